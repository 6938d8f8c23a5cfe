/*
 * Turns the command line into a sample project and writes it to the path in the first argument.
 * Options change only the fields they name, so the rest keep the defaults of the sample. Wrong
 * usage ends with code 2 before anything is written, and an exception from parsing or writing ends
 * with code 1.
 */
#include "Projects/SampleProject.h"

#include <Support/Files.h>

#include <cstdio>
#include <exception>

namespace {

/// False for an option that is unknown or lacks its value.
bool ReadOptions(int argc, char** argv, Testing::SampleProject& sample)
{
    for (int i = 2; i < argc; ++i)
    {
        // The name is kept before `i` moves on to the value. Only --uniform takes no value, so it
        // is tested first. A last argument of "--setups" makes `++i` equal `argc` and is refused,
        // while a value that is no number makes std::stoi throw.
        const std::string_view option = argv[i];
        if (option == "--uniform")
            sample.uniform = true;
        else if (++i == argc)
            return false;
        else if (option == "--setups")
            sample.setupCount = std::stoi(argv[i]);
        else if (option == "--face-size")
            sample.faceSize = std::stoi(argv[i]);
        else if (option == "--flat-hdr")
            sample.flatHdr = Testing::ReadFile(argv[i]);
        else if (option == "--password")
            sample.password = argv[i];
        else if (option == "--expiry")
            sample.expiry = std::stoll(argv[i]);
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
try
{
    Testing::SampleProject sample;
    if (argc < 2 || argv[1][0] == '-' || !ReadOptions(argc, argv, sample))
    {
        std::fputs("usage: make-sample-project FILE [OPTION]...\n"
                   "Writes a project file about the sample room.\n"
                   "  --setups N        the number of setups (4)\n"
                   "  --face-size N     the size of their faces (64)\n"
                   "  --uniform         all setups alike: camera, HDR, intensity, points and markups\n"
                   "  --flat-hdr FILE   the bytes of the HDR layer of the setups with flat panoramas\n"
                   "  --password TEXT\n"
                   "  --expiry SECONDS  the moment, counted from 1970, from which the file no longer opens\n",
                   stderr);
        return 2;
    }
    sample.Write(argv[1]);
    return 0;
}
catch (const std::exception& error)
{
    std::fprintf(stderr, "make-sample-project: %s\n", error.what());
    return 1;
}
