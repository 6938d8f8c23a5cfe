/*
 * Checks that writes collected by HeldWrites print and fail as if they had run one after the
 * other. Add takes a number of faces, a number of steps and the function for one step, and Run
 * returns the outcome. The Writes helper prints a name such as a21, for layer a, face 2 and step
 * 1, so the printed text shows which steps ran and in what order they are reported.
 */
#include "OpxVistrelAdaptor/Package/HeldWrites.h"

#include <CoreUtils/Print.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>

namespace Tav::Brevo480Vistrel {
namespace {

/// Two layers of three faces in two steps. Each step prints its name, and those listed fail or throw.
struct Writes
{
    std::string printed;
    Status status;

    // Keeps the status and the text as members, which is of use only when nothing throws.
    Writes(const std::set<std::string>& failing, const std::set<std::string>& throwing)
    {
        Run(failing, throwing, printed);
    }

    // The text goes to a string of the caller, so that it outlives an exception.
    void Run(const std::set<std::string>& failing, const std::set<std::string>& throwing, std::string& sink)
    {
        const PrintDiversion diversion(sink);
        HeldWrites writes;
        Print("before\n");
        for (const char* layer : {"a", "b"})
        {
            // Captures by copy, because the step may run after this loop has moved on to the next
            // layer.
            writes.Add(3, 2, [=](size_t face, size_t step) {
                const std::string name = FormatText("%s%zu%zu", layer, face, step);
                // Printed before the outcome is decided, so a step that fails or throws still
                // shows its line.
                Print("%s\n", name.c_str());
                if (throwing.contains(name))
                    throw std::runtime_error(name);
                return failing.contains(name) ? TAV_FAILURE(name) : TAV_SUCCESS();
            });
            // Called right after Add, yet it has to appear behind the lines of the layer, and not
            // at all if the layer failed.
            Print("after %s\n", layer);
        }
        status = writes.Run();
        Print("end\n");
    }
};

TEST(HeldWrites, PrintsAsIfEachLayerWasWrittenInTurn)
{
    const Writes all({}, {});
    EXPECT_TRUE(all.status.IsOk());
    EXPECT_EQ(all.printed,
              "before\na00\na01\na10\na11\na20\na21\nafter a\nb00\nb01\nb10\nb11\nb20\nb21\nafter b\nend\n");
}

TEST(HeldWrites, StopsEachFaceAtItsFailureAndTheSetupAfterTheLayer)
{
    // Face 1 stops after a10 and so never prints a11, but face 2 still gets its turn. Of the two
    // failures the one of the lower face is returned, and layer b is not reported.
    const Writes failed({"a20", "a10", "b00"}, {});
    EXPECT_STREQ(failed.status.GetMessage(), "a10");
    EXPECT_EQ(failed.printed, "before\na00\na01\na10\na20\nend\n");

    const Writes late({"b11"}, {});
    EXPECT_STREQ(late.status.GetMessage(), "b11");
    EXPECT_EQ(late.printed, "before\na00\na01\na10\na11\na20\na21\nafter a\nb00\nb01\nb10\nb11\nb20\nb21\nend\n");
}

TEST(HeldWrites, GivesTheLowestFailedFacesFailureThrownOrReturnedAfterItsLayersLines)
{
    std::string printed;
    try
    {
        // The constructor first makes a clean run into its own text; the run that matters is the
        // second. Three faces fail here, and the exception of face 0 wins. "end" is missing
        // because the exception leaves Run before it.
        Writes({}, {}).Run({"a21"}, {"a11", "a01", "b00"}, printed);
        ADD_FAILURE() << "nothing was thrown";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "a01");
    }
    EXPECT_EQ(printed, "before\na00\na01\na10\na11\na20\na21\n");

    // A face's returned failure is given back before the exception of a face after it.
    const Writes returned({"a01"}, {"a21", "a11", "b00"});
    EXPECT_STREQ(returned.status.GetMessage(), "a01");
    EXPECT_EQ(returned.printed, "before\na00\na01\na10\na11\na20\na21\nend\n");
}

TEST(HeldWrites, TellsOfEachFaceOnceAllItsStepsAreTaken)
{
    constexpr size_t Faces = 40, Steps = 3;
    // Atomic, so that the counts hold even if faces are handled on several threads at once.
    std::vector<std::atomic<size_t>> taken(Faces);
    std::vector<std::atomic<size_t>> toldAfter(Faces);
    std::vector<std::atomic<size_t>> told(Faces);
    HeldWrites writes;
    writes.Add(
        Faces, Steps,
        [&](size_t face, size_t) {
            ++taken[face];
            return TAV_SUCCESS();
        },
        [&](size_t face) {
            // Notes how many steps were done when the face was told of. A call made too early
            // would leave fewer than three here.
            toldAfter[face] = taken[face].load();
            ++told[face];
        });
    ASSERT_TRUE(writes.Run().IsOk());
    for (size_t face = 0; face < Faces; ++face)
    {
        EXPECT_EQ(told[face], 1u) << face;
        EXPECT_EQ(toldAfter[face], Steps) << face;
    }
}

} // namespace
} // namespace Tav::Brevo480Vistrel
