#include "CoreUtils/ProgressReporter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Tav {

struct ProgressReporter::ProgressData
{
    std::mutex dataMutex; // Guards `progress`, and the spent share of every reporter.
    double progress = 0;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> enabled = false;
    std::atomic<bool> done = false;
    std::condition_variable changed;
};

ProgressReporter::ProgressReporter() : m_data(std::make_shared<ProgressData>()) {}

ProgressReporter::ProgressReporter(const ProgressReporter& other)
    : m_data(other.m_data), m_weight(other.m_weight), m_kindFlag1(other.m_kindFlag1), m_kindFlag2(other.m_kindFlag2)
{
    const std::lock_guard lock(m_data->dataMutex);
    m_used = other.m_used;
}

ProgressReporter& ProgressReporter::GetNullReporter()
{
    // Never destroyed: a job may still be running when the host exits.
    static auto* const reporter = new ProgressReporter;
    return *reporter;
}

void ProgressReporter::Enable()
{
    m_data->enabled = true;
}

void ProgressReporter::Cancel()
{
    m_data->cancelled = true;
}

double ProgressReporter::GetProgress() const
{
    const std::lock_guard lock(m_data->dataMutex);
    return m_data->progress;
}

bool ProgressReporter::IsDone() const
{
    return m_data->done;
}

double ProgressReporter::Spend(double share)
{
    share = std::min(share, 1 - m_used);
    m_used = std::min(m_used + share, 1.0);
    return share;
}

void ProgressReporter::Update(double share, bool complete)
{
    if (!(share >= 0))
        return;
    const std::lock_guard lock(m_data->dataMutex);
    if (!m_data->done)
    {
        // A root that completes makes up for sub-reporters that never ran.
        const double spent = Spend(share);
        const double gained = complete && m_weight >= 1 ? share : spent;
        m_data->progress = std::min(m_data->progress + gained * m_weight, 1.0);
        m_data->done = m_data->progress >= 0.99999999;
    }
    m_data->changed.notify_all();
}

ProgressUpdater::ProgressUpdater(ProgressReporter& reporter) : m_reporter(reporter), m_enabled(reporter.m_data->enabled)
{}

ProgressUpdater::~ProgressUpdater()
{
    if (m_enabled)
        m_reporter.Update(1, true);
}

void ProgressUpdater::Advance(double share)
{
    if (m_enabled)
        m_reporter.Update(share, false);
}

ProgressReporter ProgressUpdater::CreateSubReporter(double share, int kind)
{
    if (!m_enabled)
        return m_reporter;
    if (!(share >= 0))
        return {};

    ProgressReporter child = m_reporter;
    child.m_used = 0;
    child.m_kindFlag1 |= kind == 1;
    child.m_kindFlag2 |= kind == 2;
    {
        const std::lock_guard lock(m_reporter.m_data->dataMutex);
        child.m_weight *= m_reporter.Spend(share);
    }
    return child;
}

bool ProgressUpdater::IsCancelled() const
{
    return m_reporter.m_data->cancelled;
}

void ProgressUpdater::SetDone()
{
    if (!m_enabled)
        return;
    const std::lock_guard lock(m_reporter.m_data->dataMutex);
    m_reporter.m_data->done = true;
}

} // namespace Tav
