#include "Markups/ChangeNotifier.h"
#include "Markups/MarkupImpl.h"
#include "Markups/SnapshotImpl.h"
#include "Markups/Views/SnapshotViewContext.h"

#include <algorithm>
#include <utility>

namespace Tav::ProjHier::Markups {
namespace {

/// The listeners of this thread, or null while it has none. A plain pointer in the static block: a copy made on first
/// use, or a destructor registered for the thread's end, would need memory, and the process ends when that fails.
[[gnu::tls_model("initial-exec")]] thread_local std::vector<ChangeListener>* listenersOfThisThread = nullptr;

} // namespace

void ChangeListeners::Register(ChangeListener::Function function, void* context)
{
    if (!listenersOfThisThread)
        listenersOfThisThread = new std::vector<ChangeListener>();
    std::vector<ChangeListener>& listeners = *listenersOfThisThread;
    const ChangeListener listener{function, context};
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ChangeListeners::Unregister(ChangeListener::Function function, void* context)
{
    if (!listenersOfThisThread)
        return;
    std::erase(*listenersOfThisThread, ChangeListener{function, context});
    if (listenersOfThisThread->empty())
        delete std::exchange(listenersOfThisThread, nullptr);
}

void ChangeListeners::Broadcast(const ChangeEvent& event)
{
    // A view context cares for its own snapshot only, so the event finds it. In the list, the contexts would tie their
    // trees to one thread, and make every event cost as much as there are snapshots.
    if (Snapshot::Impl* snapshot = event.snapshot.GetImpl())
        snapshot->GetViewContext().OnChange(event);

    if (!listenersOfThisThread)
        return;
    const std::vector<ChangeListener> listeners = *listenersOfThisThread;
    for (const ChangeListener& listener : listeners)
        if (listener.function)
            listener.function(event, listener.context);
}

void ChangeNotifier::Notify(ChangeEventType type)
{
    Queue(MakeEvent(type));
}

void ChangeNotifier::NotifyMarkup(ChangeEventType type, const Markup& subject)
{
    ChangeEvent event = MakeEvent(type);
    event.markup = subject;
    Queue(std::move(event));
}

void ChangeNotifier::NotifySnapshot(ChangeEventType type, const Snapshot& subject)
{
    ChangeEvent event = MakeEvent(type);
    event.snapshot = subject;
    Queue(std::move(event));
}

ChangeEvent ChangeNotifier::MakeEvent(ChangeEventType type) const
{
    return {type, Presentation(presentation.lock()), Snapshot(snapshot.lock()), Markup(markup.lock())};
}

void ChangeNotifier::Queue(ChangeEvent event)
{
    if (m_queue.empty() || m_queue.back() != event)
        m_queue.push_back(std::move(event));
    FlushUnlessHeld();
}

void ChangeNotifier::FlushUnlessHeld()
{
    if (m_holds != 0)
        return;
    // Taken out first, since a listener may cause further events.
    for (const ChangeEvent& event : std::exchange(m_queue, {}))
        ChangeListeners::Broadcast(event);
}

NotificationHold::NotificationHold(Markup markup) : m_markup(std::move(markup))
{
    if (!m_markup.IsEmpty())
        ++m_markup.GetImpl()->GetNotifier().m_holds;
}

NotificationHold::~NotificationHold()
{
    if (m_markup.IsEmpty())
        return;
    ChangeNotifier& notifier = m_markup.GetImpl()->GetNotifier();
    --notifier.m_holds;
    notifier.FlushUnlessHeld();
}

} // namespace Tav::ProjHier::Markups
