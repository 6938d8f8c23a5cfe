#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace Tav::OpxVistrel {

/// What the steps of a setup's layers, taken at once, must learn from each other. When the camera layer is missing,
/// each layer that stands in for it writes the camera's files over those of the one before, so those layers write in
/// their order; otherwise no layer waits for another.
///
/// A step waits only for steps before its own, which all have started, so no step waits forever.
class LayerTurns
{
public:
    explicit LayerTurns(size_t count) : m_finished(count, false) {}

    /// By the camera's step, once it has read its layer.
    void TellCameraIsMissing(bool missing)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_cameraIsMissing)
                m_cameraIsMissing = missing;
        }
        m_changed.notify_all();
    }

    bool CameraIsMissing()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_cameraIsMissing.has_value(); });
        return *m_cameraIsMissing;
    }

    /// By each step when it ends, in whatever way.
    void Finish(size_t step)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished[step] = true;
        }
        m_changed.notify_all();
    }

    void WaitForStepsBefore(size_t step)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            for (size_t before = 0; before < step; ++before)
                if (!m_finished[before])
                    return false;
            return true;
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<bool> m_cameraIsMissing;
    std::vector<bool> m_finished;
};

} // namespace Tav::OpxVistrel
