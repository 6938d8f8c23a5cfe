// The JPEG XR decoder, as a program of its own. The host starts one for each look at untrusted data, so that
// whatever jxrlib does with damaged data (crash, loop, or eat memory) ends this process and nothing else.
//
// It takes its request, maps its input and output, limits itself, and then restricts itself to memory and to
// writing its answer before it lets jxrlib see a byte.

#include "Jxr/Helper/Filter.h"
#include "Jxr/Helper/Protocol.h"

#include <CoreUtils/CheckedMath.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "Jxr/Helper/EncodedImage.h"

using namespace Tav;
using namespace Tav::ImageIO::JxrHelper;

namespace {

bool ReadAll(int descriptor, void* buffer, size_t count)
{
    auto* at = static_cast<char*>(buffer);
    while (count > 0)
    {
        const ssize_t read = ::read(descriptor, at, count);
        if (read <= 0)
            return false;
        at += read;
        count -= static_cast<size_t>(read);
    }
    return true;
}

bool WriteAll(int descriptor, const void* buffer, size_t count)
{
    const auto* at = static_cast<const char*>(buffer);
    while (count > 0)
    {
        const ssize_t written = ::write(descriptor, at, count);
        if (written <= 0)
            return false;
        at += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

/// Sets a limit, but never above the one that came with the process, since a limit may only be lowered. The host
/// reserves in its own address space what the helper's limit grants beyond the files that both map.
bool Limit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit given{};
    if (getrlimit(resource, &given) != 0)
        return false;
    const rlimit limit{std::min(soft, given.rlim_max), std::min(hard, given.rlim_max)};
    return setrlimit(resource, &limit) == 0;
}

/// The whole of a memory file that has exactly `bytes`; null otherwise. Private mappings may be written, and the
/// changes stay in this process.
uint8_t* Map(int descriptor, uint64_t bytes, int sharing)
{
    struct stat file
    {};
    if (bytes == 0 || fstat(descriptor, &file) != 0 || static_cast<uint64_t>(file.st_size) != bytes)
        return nullptr;
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, sharing, descriptor, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<uint8_t*>(mapped);
}

void Describe(EncodedImage& image, Answer& answer)
{
    answer.colorFormat = image.GetColorFormat();
    answer.width = image.GetWidth();
    answer.height = image.GetHeight();
    std::memcpy(answer.pixelFormat, &image.GetFormat(), sizeof answer.pixelFormat);
}

Answer Run(const Request& request, std::span<uint8_t> encoded, std::span<uint8_t> pixels)
{
    Answer answer;
    EncodedImage image(encoded);
    answer.opened = image.Open();
    if (!answer.opened)
        return answer;
    Describe(image, answer);

    // The host refuses these before it looks any further.
    if (answer.colorFormat >= YUV_420 && answer.colorFormat <= CMYK)
        return answer;
    answer.consistent = image.IsConsistent();
    if (answer.consistent && request.task == Task::Decode)
        answer.decoded = image.Decode(request.reduction, request.pixelBytes, request.rows, request.cols, request.top,
                                      request.bandRows, pixels);
    return answer;
}

} // namespace

int main()
{
    // Should the host end, this process ends with it; and if the host has ended already, its parent is another.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Request request;
    if (!ReadAll(RequestPipe, &request, sizeof request) || request.magic != Magic || getppid() != request.host ||
        (request.task != Task::Probe && request.task != Task::Decode))
        return BadRequest;
    close_range(FirstUnused, ~0U, 0);

    if (!Limit(RLIMIT_CORE, 0, 0) || !Limit(RLIMIT_AS, request.addressSpace, request.addressSpace) ||
        !Limit(RLIMIT_CPU, request.cpuSeconds, request.cpuSeconds + 1))
        return NoLimits;

    errno = 0;
    uint8_t* const encoded = Map(EncodedFile, request.encodedBytes, MAP_PRIVATE);
    const auto pixelCount = CheckedProduct(request.rows, request.cols);
    const auto pixelBytes = pixelCount ? CheckedProduct(*pixelCount, request.pixelBytes) : std::nullopt;
    const bool decodes = request.task == Task::Decode;
    uint8_t* const pixels = decodes && pixelBytes ? Map(PixelFile, *pixelBytes, MAP_SHARED) : nullptr;
    if (!encoded || (decodes && !pixels))
        return errno == ENOMEM ? NoMemory : NoMapping;
    for (const Descriptor descriptor : {RequestPipe, EncodedFile, PixelFile})
        close(descriptor);

    if (!RestrictToDecoding(AnswerPipe) || !WriteAll(AnswerPipe, &Ready, sizeof Ready))
        return NoFilter;
    errno = 0;
    const Answer answer = Run(request, {encoded, request.encodedBytes}, {pixels, decodes ? *pixelBytes : 0});
    // jxrlib reports a lack of memory as it reports damage; errno tells the two apart.
    const bool complete = answer.opened && (!decodes || answer.decoded);
    if (!complete && errno == ENOMEM)
        _exit(NoMemory);
    WriteAll(AnswerPipe, &answer, sizeof answer);
    // Nothing may run after the answer: no destructor, and no buffer flushed into the pipe.
    _exit(0);
}
