#include "Scans/SampleScan.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3 && argc != 6)
    {
        std::fputs("usage: make-sample-scan FOLDER [FACE_SIZE [X Y Z]]\n"
                   "Writes the six point files of a scan of the sample room, taken from (X, Y, Z).\n",
                   stderr);
        return 2;
    }

    try
    {
        Testing::SampleScan scan;
        scan.faceSize = argc > 2 ? std::stoi(argv[2]) : 1024;
        if (argc > 3)
            scan.scanner = {std::stod(argv[3]), std::stod(argv[4]), std::stod(argv[5])};
        Testing::WriteSampleScan(argv[1], scan);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make-sample-scan: %s\n", error.what());
        return 1;
    }
}
