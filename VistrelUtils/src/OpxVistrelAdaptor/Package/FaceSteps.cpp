/*
 * Runs the steps of all faces in one parallel loop, each into an outcome slot of its own, so no
 * lock is needed. The calling thread then goes through the slots in order of face and step,
 * printing the lines and choosing the failure to report.
 */
#include "FaceSteps.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>

#include <exception>
#include <string>
#include <vector>

namespace Tav::Brevo480Vistrel {

Status RunFaceSteps(size_t faceCount, size_t stepCount, const std::function<Status(size_t face, size_t step)>& step)
{
    struct Outcome
    {
        std::string lines;
        Status status;
        std::exception_ptr thrown;
    };
    std::vector<Outcome> outcomes(faceCount * stepCount);
    ParallelFor(outcomes.size(), [&](size_t index) {
        Outcome& outcome = outcomes[index];
        try
        {
            const PrintDiversion diversion(outcome.lines);
            // With a `stepCount` of 2, index 5 is step 1 of face 2.
            outcome.status = step(index / stepCount, index % stepCount);
        }
        catch (...)
        {
            outcome.thrown = std::current_exception();
        }
    });

    Status result = TAV_SUCCESS();
    std::exception_ptr thrown;
    for (size_t face = 0; face < faceCount; ++face)
    {
        for (size_t index = face * stepCount; index < (face + 1) * stepCount; ++index)
        {
            const Outcome& outcome = outcomes[index];
            if (!outcome.lines.empty())
                Print("%s", outcome.lines.c_str());
            if (outcome.thrown)
            {
                thrown = thrown ? thrown : outcome.thrown;
                // This ends the current face only: the lines of later faces are still printed.
                break;
            }
            if (!outcome.status.IsOk())
            {
                result = result.IsOk() ? outcome.status : result;
                break;
            }
        }
    }
    // An exception outranks a returned failure, even one of a lower face.
    if (thrown)
        std::rethrow_exception(thrown);
    return result;
}

} // namespace Tav::Brevo480Vistrel
