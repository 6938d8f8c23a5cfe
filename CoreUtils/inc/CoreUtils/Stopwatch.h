#pragma once

#include <chrono>
#include <optional>
#include <utility>

namespace Tav {

/// Measures elapsed time on the monotonic clock.
class Stopwatch
{
public:
    void Start() { m_start = Clock::now(); }

    /// The seconds since `Start`, or 0 when it is not running.
    double Stop()
    {
        const auto start = std::exchange(m_start, std::nullopt);
        return start ? std::chrono::duration<double>(Clock::now() - *start).count() : 0;
    }

private:
    using Clock = std::chrono::steady_clock;

    std::optional<Clock::time_point> m_start;
};

} // namespace Tav
