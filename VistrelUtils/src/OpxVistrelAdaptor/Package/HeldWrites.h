#pragma once

#include <CoreUtils/Print.h>
#include <CoreUtils/Status.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tav::Brevo480Vistrel {

/// The writes of a setup's faces, held back while its layers are read, so that those of all layers run at once. What
/// the thread prints meanwhile is held too, and comes out in its place among the lines of the writes: as if each layer
/// had been written before the next was read. Not for use by several threads.
class HeldWrites
{
public:
    /// Writes one step of a face. A face's steps must not depend on each other.
    using Step = std::function<Status(size_t face, size_t step)>;
    /// Called once for each face, by the thread that took the last of its steps, when all of them are taken.
    using Written = std::function<void(size_t face)>;

    /// Holds back what this thread prints, until `Run`. The lines of the thread are not a step's: they run from one
    /// `Add` to the next, so a diversion holds them rather than a `StepOutcome`.
    HeldWrites() : m_diversion(std::in_place, m_held) {}

    /// A layer of `faceCount` faces, each written in `stepCount` steps.
    void Add(size_t faceCount, size_t stepCount, Step step, Written written = {});

    /// Runs the steps of every layer at once and prints what was held. The outcome is that of writing each layer in
    /// turn by `ParallelTry` over its faces, each face's steps one after the other up to a failure: the lines of a
    /// step after a failed one are left out, and so is all that comes after a layer that failed, whose lowest failed
    /// face gives its failure, returned or thrown after the layer's lines. Once only; later lines are printed at once.
    Status Run();

private:
    struct Layer
    {
        std::string linesBefore;
        size_t faceCount;
        size_t stepCount;
        Step step;
        Written written;
    };

    std::string m_held;
    std::optional<PrintDiversion> m_diversion;
    std::vector<Layer> m_layers;
};

} // namespace Tav::Brevo480Vistrel
