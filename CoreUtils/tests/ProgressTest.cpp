/*
 * Tests how progress made in nested reporters adds up in the root, and when it is ignored. An
 * updater completes its reporter's share when destroyed, so the scopes in these tests matter.
 */
#include <CoreUtils/ProgressReporter.h>

#include <gtest/gtest.h>

namespace Tav {

TEST(Progress, SubReportersCoverTheirShareAndCompleteIt)
{
    ProgressReporter root;
    root.Enable();
    {
        ProgressUpdater updater(root);
        updater.Advance(0.1);
        // A negative step adds nothing.
        updater.Advance(-1);
        ProgressReporter half = updater.CreateSubReporter(0.5);
        // Only 0.4 is left after 0.1 and 0.5, so the share is cut from 0.7 to 0.4.
        ProgressReporter rest = updater.CreateSubReporter(0.7);
        {
            ProgressUpdater step(half);
            step.Advance(0.2);
            // 0.1 + 0.5 * 0.2.
            EXPECT_DOUBLE_EQ(root.GetProgress(), 0.2);
        }
        EXPECT_DOUBLE_EQ(root.GetProgress(), 0.6);

        ProgressReporter detached = updater.CreateSubReporter(-1);
        ProgressUpdater(detached).Advance(1);
        ProgressUpdater step(rest);
        step.Advance(0.5);
        // 0.6 + 0.4 * 0.5.
        EXPECT_DOUBLE_EQ(root.GetProgress(), 0.8);
        EXPECT_FALSE(root.IsDone());
    }
    EXPECT_DOUBLE_EQ(root.GetProgress(), 1);
    EXPECT_TRUE(root.IsDone());
}

TEST(Progress, NothingIsRecordedBeforeEnablingOrAfterDone)
{
    ProgressReporter root;
    // Made before Enable, so it stays without effect afterwards.
    ProgressUpdater disabled(root);
    root.Enable();
    disabled.Advance(0.5);
    {
        ProgressUpdater updater(root);
        updater.Advance(0.4);
        // Keeps the destructor from filling up the remaining 0.6.
        updater.SetDone();
    }
    EXPECT_DOUBLE_EQ(root.GetProgress(), 0.4);

    EXPECT_FALSE(disabled.IsCancelled());
    root.Cancel();
    EXPECT_TRUE(disabled.IsCancelled());
}

} // namespace Tav
