#pragma once

#include <memory>

namespace Tav {

/// A share of one overall progress, from 0 to 1, and the way to ask an operation to stop.
/// Copies and sub-reporters share that progress, and may be used from several threads.
class ProgressReporter
{
public:
    /// A root that covers the whole range. It records nothing until it is enabled.
    ProgressReporter();
    ProgressReporter(const ProgressReporter& other);
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    /// The reporter for callers that want no progress. Never enable or cancel it: every job sees it.
    static ProgressReporter& GetNullReporter();

    /// Takes effect for the updaters that are made afterwards.
    void Enable();
    void Cancel();
    double GetProgress() const;
    bool IsDone() const;

private:
    friend class ProgressUpdater;
    struct ProgressData;

    void Update(double share, bool complete);

    /// Takes `share` of the own range, or what is left of it, and says how much that was. The caller holds the lock.
    double Spend(double share);

    std::shared_ptr<ProgressData> m_data;
    double m_weight = 1; // This reporter's share of the overall range.
    double m_used = 0;   // How much of its own range is spent.
    bool m_kindFlag1 = false;
    bool m_kindFlag2 = false;
};

/// Binds an operation to its reporter, and completes the reporter's share when it goes.
class ProgressUpdater
{
public:
    explicit ProgressUpdater(ProgressReporter& reporter);
    ~ProgressUpdater();
    ProgressUpdater(const ProgressUpdater&) = delete;
    ProgressUpdater& operator=(const ProgressUpdater&) = delete;

    /// Shares are fractions of the reporter's own range.
    void Advance(double share);
    ProgressReporter CreateSubReporter(double share, int kind = 0);

    bool IsCancelled() const;

    /// Ends the recording for all reporters of this progress.
    void SetDone();

private:
    ProgressReporter& m_reporter;
    bool m_enabled;
};

} // namespace Tav
