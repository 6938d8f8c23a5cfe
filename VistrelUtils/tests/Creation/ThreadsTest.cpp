#include "CreationTest.h"

#include <Projects/ProjectBuilder.h>

#include <omp.h>

namespace {

using namespace Tav;
using namespace Testing;

/// The bytes of each layer, and what packing printed.
struct Packed
{
    std::string printed;
    std::vector<std::string> layers;
};

class Threads : public CreationTest
{
protected:
    static constexpr const char* Layers[] = {"camera", "hdr", "scanintensity"};

    Packed PackOnThreads(int threads)
    {
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        const Status packed = Pack();
        omp_set_num_threads(before);
        Must(packed);

        Packed result{.printed = printed, .layers = {}};
        for (const char* layer : Layers)
        {
            DataAccessHandle handle;
            Must(setups.at(0).GetPanoAccessHandle(layer, handle, "rb"));
            result.layers.push_back(ReadBytes(handle));
        }
        setups.clear();
        project = {};
        std::filesystem::remove(file);
        return result;
    }
};

TEST_F(Threads, PackTheSameLayersAndLinesOnOneThreadAsOnAll)
{
    // Each HDR face is a task of its own, and the face that gives the options may come last: it does in a build whose
    // loops start their tasks from the last, and on one thread it is then the only one left to encode the others.
    for (int face = 0; face < 6; ++face)
    {
        const std::string name = std::to_string(face);
        Write("A/" + name + ".jpg",
              Encode(MakePicture(32, 32, ImageIO::PixelType::Rgb, Kind::U8, FaceBrightness(face)), "jpg"));
        Write("A/hdr_" + name + ".hdr",
              Encode(MakePicture(32, 32, ImageIO::PixelType::Rgb, Kind::F32, FaceBrightness(face)), "hdr"));
    }
    AddSetup("A", {.name = "A",
                   .levels = Level("ox:Cube", "", ".jpg") + Level("ox:hdr", "hdr_", ".hdr") +
                             Level("ox:scanintensity", "", ".jpg")});

    const Packed one = PackOnThreads(1), all = PackOnThreads(omp_get_max_threads());
    EXPECT_EQ(one.printed, all.printed);
    ASSERT_EQ(one.layers.size(), all.layers.size());
    for (size_t layer = 0; layer < one.layers.size(); ++layer)
    {
        EXPECT_FALSE(one.layers[layer].empty()) << Layers[layer];
        EXPECT_EQ(one.layers[layer], all.layers[layer]) << Layers[layer];
    }
}

} // namespace
