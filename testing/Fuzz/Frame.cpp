/*
 * Joins libFuzzer to a target's MakeSeeds and Run: start-up writes the seeds as numbered files,
 * then each input goes to Run.
 */
#include "Fuzz/Frame.h"

#include <Support/Files.h>

#include <cstdlib>

namespace Fuzz {

const std::filesystem::path& Scratch()
{
    // Made at the first call, so a target that needs no files gets no folder.
    static const Testing::TempFolder folder;
    return folder.Path();
}

std::string AsFile(std::string_view bytes)
{
    const std::filesystem::path path = Scratch() / "input.bin";
    Testing::WriteFile(path, bytes);
    return path;
}

void Require(bool condition)
{
    // An abort is no exception, so a catch block in a target cannot swallow a failed check.
    if (!condition)
        std::abort();
}

} // namespace Fuzz

/// When the last argument is a corpus folder, the seeds are put into it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::filesystem::path corpus = (*argv)[*argc - 1];
    int number = 0;
    if (std::filesystem::is_directory(corpus))
        for (const std::string& seed : Fuzz::MakeSeeds())
            Testing::WriteFile(corpus / ("seed-" + std::to_string(number++)), seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    Fuzz::Run({data, size});
    return 0;
}
