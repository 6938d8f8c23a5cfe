#pragma once

#include <ProjectHierarchy/IfcConnection.h>

#include <mutex>
#include <string>

/// The failure for a file that is one of ours, but no longer as it was written.
#define TAV_DAMAGED(reason)                                                                                            \
    TAV_STATUS(::Tav::IfcConnection::DamagedCode, std::string("The project file is damaged: ") + (reason))

namespace Tav::OpxFile {

inline constexpr const char* ReadOnlyMessage = "The project takes no more changes.";

/// Keeps the first of the failures that are noted on any thread, for whoever has to judge the whole job.
class FirstFailure
{
public:
    /// Gives its argument back.
    IgnorableStatus Note(const Status& status)
    {
        if (!status.IsOk())
        {
            const std::lock_guard lock(m_mutex);
            if (m_first.IsOk())
                m_first = status;
        }
        return status;
    }

    Status Get() const
    {
        const std::lock_guard lock(m_mutex);
        return m_first;
    }

private:
    mutable std::mutex m_mutex;
    Status m_first;
};

} // namespace Tav::OpxFile
