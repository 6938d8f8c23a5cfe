/*
 * Writes a sample package from the command line: the arguments choose between
 * SamplePackage::Survey and Single, and the exit code tells wrong usage, 2, from an exception
 * while writing, 1.
 */
#include "Packages/SamplePackage.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

using Testing::SamplePackage;
using Color = Testing::SampleSetup::Color;

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, which the check for at least 1 then turns away.
    const int faceSize = argc > 2 ? std::atoi(argv[2]) : 1024;
    const std::string content = argc > 3 ? argv[3] : "survey";
    if (argc < 2 || argc > 4 || faceSize < 1 || (content != "survey" && content != "plain" && content != "hdr"))
    {
        std::fputs("Usage: make-sample-package <folder> [<face size> [survey|plain|hdr]]\n"
                   "  survey      three setups with every layer, and tags (the default, at size 1024)\n"
                   "  plain, hdr  one setup with intensity and that kind of colour\n",
                   stderr);
        return 2;
    }

    try
    {
        if (content == "survey")
            SamplePackage::Survey(faceSize).Write(argv[1]);
        else
            SamplePackage::Single(faceSize, content == "hdr" ? Color::Hdr : Color::Plain).Write(argv[1]);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
