/*
 * Collects the write steps of several layers along with the lines printed before each, then runs
 * all steps in one parallel loop. Afterwards the calling thread goes through layers, faces and
 * steps in the order they were added, giving back the printed lines and stopping after the first
 * layer that failed.
 */
#include "HeldWrites.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/StepOutcome.h>

#include <atomic>
#include <span>

namespace Tav::Brevo480Vistrel {

namespace {

void PrintHeld(const std::string& lines)
{
    if (!lines.empty())
        Print("%s", lines.c_str());
}

/// Prints what a face's steps printed, one after the other up to the first that failed, which it gives.
StepOutcome<>* GiveBackPrintedUpToFailure(std::span<StepOutcome<>> steps)
{
    for (StepOutcome<>& step : steps)
    {
        step.GiveBackPrinted();
        if (step.Failed())
            return &step;
    }
    return nullptr;
}

} // namespace

void HeldWrites::Add(size_t faceCount, size_t stepCount, Step step, Written written)
{
    m_layers.push_back({std::move(m_held), faceCount, stepCount, std::move(step), std::move(written)});
    // The diversion goes on writing to this same string, and a moved-from string has no certain
    // content, so it is emptied for the next layer's lines.
    m_held.clear();
}

Status HeldWrites::Run()
{
    // Printing must be direct again first, or the lines given back below would be held once more.
    m_diversion.reset();

    struct Task
    {
        // Points into `m_layers`, so no layer may be added while the steps run.
        const Layer* layer;
        size_t face;
        size_t step;
        /// Of all the faces of all layers.
        size_t faceSlot;
    };
    std::vector<Task> tasks;
    size_t faceSlots = 0;
    for (const Layer& layer : m_layers)
        for (size_t face = 0; face < layer.faceCount; ++face, ++faceSlots)
            for (size_t step = 0; step < layer.stepCount; ++step)
                tasks.push_back({&layer, face, step, faceSlots});

    // One counter per face of each layer: two layers of 6 faces with 2 steps and 1 step make 12
    // counters and 18 tasks.
    std::vector<std::atomic<size_t>> stepsLeft(faceSlots);
    for (const Task& task : tasks)
        ++stepsLeft[task.faceSlot];
    std::vector<StepOutcome<>> outcomes(tasks.size());
    ParallelFor(tasks.size(), [&](size_t index) {
        const Task& task = tasks[index];
        outcomes[index].Take([&] { return task.layer->step(task.face, task.step); });
        // The decrement is atomic, so exactly one task sees 0. A returned failure counts as taken
        // too, so `written` does not mean that the face succeeded.
        if (--stepsLeft[task.faceSlot] == 0 && task.layer->written)
            task.layer->written(task.face);
    });

    auto outcome = outcomes.begin();
    for (const Layer& layer : m_layers)
    {
        PrintHeld(layer.linesBefore);
        StepOutcome<>* failed = nullptr;
        for (size_t face = 0; face < layer.faceCount; ++face)
        {
            StepOutcome<>* const faceFailed = GiveBackPrintedUpToFailure(std::span(outcome, layer.stepCount));
            failed = failed ? failed : faceFailed;
            // Outcomes lie in the order of the tasks, so this moves on by a whole face even if an
            // early step of it failed.
            outcome += static_cast<std::ptrdiff_t>(layer.stepCount);
        }
        if (failed)
            return failed->GiveBack();
    }
    PrintHeld(m_held);
    m_held.clear();
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
