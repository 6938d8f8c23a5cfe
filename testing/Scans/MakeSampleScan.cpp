/*
 * Writes a sample scan from the command line, a point file and a mask for each cube face. It exits
 * with 2 for a wrong number of arguments and with 1 when a step throws, such as a number that does
 * not parse; faces written before that stay.
 */
#include "Scans/Mask.h"
#include "Scans/SampleScan.h"
#include "Support/Files.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // The program's name counts too, so X, Y and Z come all together or not at all.
    if (argc != 2 && argc != 3 && argc != 6)
    {
        std::fputs("usage: make-sample-scan FOLDER [FACE_SIZE [X Y Z]]\n"
                   "Writes the six point files and masks of a scan of the sample room, taken from (X, Y, Z).\n",
                   stderr);
        return 2;
    }

    try
    {
        Testing::SampleScan scan;
        scan.faceSize = argc > 2 ? std::stoi(argv[2]) : 1024;
        if (argc > 3)
            scan.scanner = {std::stod(argv[3]), std::stod(argv[4]), std::stod(argv[5])};

        const std::filesystem::path folder = argv[1];
        for (int face = 0; face < 6; ++face)
        {
            const Testing::PointFile points = Testing::MakeSampleFace(scan, face);
            Testing::WriteFile(folder / Testing::PointFileName(face), Testing::EncodePointFile(points));
            // The 1024 is the file number that PointFileName takes by default, not the face size.
            Testing::WriteFile(folder / ("Img_" + std::to_string(face) + "_1024.PNG"), Testing::EncodeMask(points));
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make-sample-scan: %s\n", error.what());
        return 1;
    }
}
