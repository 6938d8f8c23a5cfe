#include "CoreUtils/OutOfMemory.h"

#include "CoreUtils/Imports.h"

#include <dirent.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Tav {

namespace {

/// In the static block, which a thread gets with its start: a copy made on first use would need memory.
[[gnu::tls_model("initial-exec")]] thread_local uint64_t failures = 0;

/// The watched calls, by their place in `Watched`.
enum Call : size_t
{
    Malloc,
    Calloc,
    Realloc,
    ReallocArray,
    AlignedAlloc,
    Memalign,
    Valloc,
    Pvalloc,
    PosixMemalign,
    Strdup,
    Strndup,
    Fopen,
    Fopen64,
    Fdopen,
    Tmpfile,
    Tmpfile64,
    Realpath,
    Getcwd,
    Opendir,
    Fdopendir,
    CallCount,
};

/// What each name led to before the watch.
std::array<void*, CallCount> originals{};

/// Calls the original, and counts a null that it gave for want of memory. A null from realloc for a size of 0, or from
/// fopen for a missing file, is not one; nor is a null after which errno is ENOMEM from before, as a call that
/// succeeds may leave it.
template <Call call, class Result, class... Arguments>
Result Watch(Arguments... arguments)
{
    const int before = errno;
    errno = 0;
    const Result result = reinterpret_cast<Result (*)(Arguments...)>(originals[call])(arguments...);
    if (result == nullptr && errno == ENOMEM)
        ++failures;
    if (errno == 0)
        errno = before;
    return result;
}

int WatchPosixMemalign(void** block, size_t alignment, size_t size)
{
    const int error =
        reinterpret_cast<int (*)(void**, size_t, size_t)>(originals[PosixMemalign])(block, alignment, size);
    if (error == ENOMEM)
        ++failures;
    return error;
}

const std::array<Redirection, CallCount> Watched = {{
    {"malloc", reinterpret_cast<void*>(Watch<Malloc, void*, size_t>)},
    {"calloc", reinterpret_cast<void*>(Watch<Calloc, void*, size_t, size_t>)},
    {"realloc", reinterpret_cast<void*>(Watch<Realloc, void*, void*, size_t>)},
    {"reallocarray", reinterpret_cast<void*>(Watch<ReallocArray, void*, void*, size_t, size_t>)},
    {"aligned_alloc", reinterpret_cast<void*>(Watch<AlignedAlloc, void*, size_t, size_t>)},
    {"memalign", reinterpret_cast<void*>(Watch<Memalign, void*, size_t, size_t>)},
    {"valloc", reinterpret_cast<void*>(Watch<Valloc, void*, size_t>)},
    {"pvalloc", reinterpret_cast<void*>(Watch<Pvalloc, void*, size_t>)},
    {"posix_memalign", reinterpret_cast<void*>(WatchPosixMemalign)},
    {"strdup", reinterpret_cast<void*>(Watch<Strdup, char*, const char*>)},
    {"strndup", reinterpret_cast<void*>(Watch<Strndup, char*, const char*, size_t>)},
    {"fopen", reinterpret_cast<void*>(Watch<Fopen, FILE*, const char*, const char*>)},
    {"fopen64", reinterpret_cast<void*>(Watch<Fopen64, FILE*, const char*, const char*>)},
    {"fdopen", reinterpret_cast<void*>(Watch<Fdopen, FILE*, int, const char*>)},
    {"tmpfile", reinterpret_cast<void*>(Watch<Tmpfile, FILE*>)},
    {"tmpfile64", reinterpret_cast<void*>(Watch<Tmpfile64, FILE*>)},
    {"realpath", reinterpret_cast<void*>(Watch<Realpath, char*, const char*, char*>)},
    {"getcwd", reinterpret_cast<void*>(Watch<Getcwd, char*, char*, size_t>)},
    {"opendir", reinterpret_cast<void*>(Watch<Opendir, DIR*, const char*>)},
    {"fdopendir", reinterpret_cast<void*>(Watch<Fdopendir, DIR*, int>)},
}};

/// The C library's own calls, the loader's and the sanitizers' are left alone, and so is the program, whose path is
/// empty. jxrlib's allocations are guarded where it is used.
bool IsWatched(std::string_view path)
{
    constexpr std::string_view Unwatched[] = {"/libc.so",   "/ld-linux",   "/libm.so",  "/libpthread.so", "/libdl.so",
                                              "/librt.so",  "/libasan",    "/libtsan",  "/libubsan",      "/liblsan",
                                              "/libjpegxr", "/libjxrglue", "linux-vdso"};
    if (path.empty())
        return false;
    for (const std::string_view name : Unwatched)
        if (path.find(name) != std::string_view::npos)
            return false;
    return true;
}

} // namespace

void WatchAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t call = 0; call < CallCount; ++call)
            originals[call] = dlsym(RTLD_DEFAULT, Watched[call].symbol);
        RedirectImports(IsWatched, Watched);
    });
}

uint64_t FailedAllocations()
{
    return failures;
}

void NoteFailedAllocation()
{
    ++failures;
}

} // namespace Tav
