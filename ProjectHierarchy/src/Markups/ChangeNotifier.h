#pragma once

#include "ProjectHierarchy/Markups/ChangeEvents.h"

#include <vector>

namespace Tav::ProjHier::Markups {

/// Sends the events of one presentation, snapshot or markup: at once, or when the last hold on it ends.
class ChangeNotifier
{
public:
    /// The objects that the events name.
    std::weak_ptr<Presentation::Impl> presentation;
    std::weak_ptr<Snapshot::Impl> snapshot;
    std::weak_ptr<Markup::Impl> markup;

    void Notify(ChangeEventType type);
    void NotifyMarkup(ChangeEventType type, const Markup& subject);
    void NotifySnapshot(ChangeEventType type, const Snapshot& subject);

private:
    friend class NotificationHold;

    ChangeEvent MakeEvent(ChangeEventType type) const;
    void Queue(ChangeEvent event);
    void FlushUnlessHeld();

    std::vector<ChangeEvent> m_queue;
    int32_t m_holds = 0;
};

} // namespace Tav::ProjHier::Markups
