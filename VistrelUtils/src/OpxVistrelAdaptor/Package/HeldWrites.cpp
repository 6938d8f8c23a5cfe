#include "HeldWrites.h"

#include <CoreUtils/Parallel.h>

#include <exception>

namespace Tav::Brevo480Vistrel {

namespace {

void PrintHeld(const std::string& lines)
{
    if (!lines.empty())
        Print("%s", lines.c_str());
}

} // namespace

void HeldWrites::Add(size_t faceCount, size_t stepCount, Step step)
{
    m_layers.push_back({std::move(m_held), faceCount, stepCount, std::move(step)});
    m_held.clear();
}

Status HeldWrites::Run()
{
    m_diversion.reset();

    struct Outcome
    {
        std::string lines;
        Status status;
        std::exception_ptr thrown;
    };
    struct Task
    {
        const Layer* layer;
        size_t face;
        size_t step;
    };
    std::vector<Task> tasks;
    for (const Layer& layer : m_layers)
        for (size_t face = 0; face < layer.faceCount; ++face)
            for (size_t step = 0; step < layer.stepCount; ++step)
                tasks.push_back({&layer, face, step});

    std::vector<Outcome> outcomes(tasks.size());
    ParallelFor(tasks.size(), [&](size_t index) {
        const Task& task = tasks[index];
        Outcome& outcome = outcomes[index];
        try
        {
            const PrintDiversion diversion(outcome.lines);
            outcome.status = task.layer->step(task.face, task.step);
        }
        catch (...)
        {
            outcome.thrown = std::current_exception();
        }
    });

    auto outcome = outcomes.begin();
    for (const Layer& layer : m_layers)
    {
        PrintHeld(layer.linesBefore);
        Status failure = TAV_SUCCESS();
        std::exception_ptr thrown;
        for (size_t face = 0; face < layer.faceCount; ++face)
        {
            const auto faceEnd = outcome + static_cast<std::ptrdiff_t>(layer.stepCount);
            for (; outcome != faceEnd; ++outcome)
            {
                PrintHeld(outcome->lines);
                if (outcome->thrown || !outcome->status.IsOk())
                    break;
            }
            if (outcome != faceEnd)
            {
                thrown = thrown ? thrown : outcome->thrown;
                failure = failure.IsOk() && !outcome->thrown ? outcome->status : failure;
                outcome = faceEnd;
            }
        }
        if (thrown)
            std::rethrow_exception(thrown);
        if (!failure.IsOk())
            return failure;
    }
    PrintHeld(m_held);
    m_held.clear();
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
