// An allocator to preload into a process, which makes allocations fail on demand: a test can then see what happens
// when memory runs out at any one point, and not only where a real limit happens to strike.
//
// FAILING_ALLOCATOR_FROM=N: while armed, every allocation of a thread other than the main one fails, from the N-th
// on, counted from 0. SIGUSR2 arms it, and disarms it again. The main thread is spared, because a JavaScript engine
// ends the process when its own memory runs out.
// FAILING_ALLOCATOR_COUNT=M: only M of them fail; by default, all do.
// When the process ends, it prints to standard error how many allocations it counted while armed.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<bool> armed = false;
std::atomic<uint64_t> counted = 0;
uint64_t failFrom = UINT64_MAX;
uint64_t failCount = UINT64_MAX;
const pid_t mainThread = getpid();

uint64_t Setting(const char* name, uint64_t otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

void Toggle(int)
{
    armed = !armed;
}

[[gnu::constructor]] void Start()
{
    failFrom = Setting("FAILING_ALLOCATOR_FROM", UINT64_MAX);
    failCount = Setting("FAILING_ALLOCATOR_COUNT", UINT64_MAX);
    struct sigaction action
    {};
    action.sa_handler = Toggle;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &action, nullptr);
}

[[gnu::destructor]] void Report()
{
    std::fprintf(stderr, "failing-allocator: %llu allocations counted\n",
                 static_cast<unsigned long long>(counted.load()));
}

/// Whether this allocation is to fail, which counts it.
bool Fails()
{
    if (!armed || gettid() == mainThread)
        return false;
    const uint64_t index = counted++;
    if (index < failFrom || index - failFrom >= failCount)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

extern "C" {

[[gnu::visibility("default")]] void* malloc(size_t size)
{
    return Fails() ? nullptr : __libc_malloc(size);
}

[[gnu::visibility("default")]] void* calloc(size_t count, size_t size)
{
    return Fails() ? nullptr : __libc_calloc(count, size);
}

[[gnu::visibility("default")]] void* realloc(void* block, size_t size)
{
    return Fails() ? nullptr : __libc_realloc(block, size);
}

[[gnu::visibility("default")]] void* memalign(size_t alignment, size_t size)
{
    return Fails() ? nullptr : __libc_memalign(alignment, size);
}

[[gnu::visibility("default")]] void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

[[gnu::visibility("default")]] int posix_memalign(void** block, size_t alignment, size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* const allocated = memalign(alignment, size);
    if (!allocated)
        return ENOMEM;
    *block = allocated;
    return 0;
}

[[gnu::visibility("default")]] void* valloc(size_t size)
{
    return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

[[gnu::visibility("default")]] void* pvalloc(size_t size)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}
}
