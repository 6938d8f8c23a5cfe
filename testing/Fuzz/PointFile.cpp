/*
 * Reads a fuzzed point file as a cube face and checks that two of the reader's queries agree.
 */
#include "Fuzz/Frame.h"

#include <Scans/SampleScan.h>
#include <cubeprobe/ImpCubeFaceReader.h>

std::vector<std::string> Fuzz::MakeSeeds()
{
    std::vector<std::string> seeds;
    for (const float version : {1.0f, 1.1f, 1.2f})
        seeds.push_back(EncodePointFile(MakeSampleFace(Testing::SampleScan{.faceSize = 4, .version = version}, 1)));
    return seeds;
}

void Fuzz::Run(std::string_view input)
{
    ImpCubeFaceReader reader;
    if (!reader.Read(AsFile(input)))
        return;
    Pnt3Dbl point;
    // The values take in both ends, 0 and 1, and a point just short of the upper one.
    for (const double u : {0.0, 0.3, 0.99999, 1.0})
        for (const double v : {0.0, 0.6, 0.99999, 1.0})
            Require(!reader.GetPoint(u, v, point, true) || reader.HasPoint(u, v));
}
