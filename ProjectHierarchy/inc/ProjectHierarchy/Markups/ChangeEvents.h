#pragma once

#include "ProjectHierarchy/Markups/Presentation.h"

namespace Tav::ProjHier::Markups {

enum class ChangeEventType : int32_t
{
    PresentationCreated = 0,
    SnapshotCreated = 3,
    MarkupAdded = 6,
    MarkupChanged = 7,
    MarkupRemoved = 8,
    SelectionCleared = 9
};

/// What happened, and to which objects. Those that are not concerned, or are gone, are empty.
struct ChangeEvent
{
    ChangeEventType type;
    Presentation presentation;
    Snapshot snapshot;
    Markup markup;

    bool operator==(const ChangeEvent&) const = default;
};

struct ChangeListener
{
    using Function = void (*)(const ChangeEvent& event, void* context);

    Function function = nullptr;
    void* context = nullptr;

    bool operator==(const ChangeListener&) const = default;
};

/// The listeners of the calling thread. A listener hears only what happens on the thread that registered it, where it
/// must also be unregistered, so no job is ever called with another job's objects.
class ChangeListeners
{
public:
    /// A pair that is registered already keeps its place.
    static void Register(ChangeListener::Function function, void* context);
    static void Unregister(ChangeListener::Function function, void* context);

    /// Calls the listeners in order. What they register or unregister counts from the next event on.
    static void Broadcast(const ChangeEvent& event);
};

/// While it exists the markup's events wait, and a run of equal ones counts once.
class NotificationHold
{
public:
    explicit NotificationHold(Markup markup);
    ~NotificationHold();
    NotificationHold(const NotificationHold&) = delete;
    NotificationHold& operator=(const NotificationHold&) = delete;

private:
    Markup m_markup;
};

} // namespace Tav::ProjHier::Markups
