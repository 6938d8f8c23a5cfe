#include "JxrMemory.h"

#include <CoreUtils/Imports.h>
#include <CoreUtils/JobFailure.h>
#include <CoreUtils/OutOfMemory.h>

#include <dlfcn.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <mutex>
#include <utility>

namespace Tav::ImageIO {

namespace {

/// What comes before each block of jxrlib's: its links in the list of the guard that was open when it was made, or
/// links to itself. As large as malloc's alignment, which the block keeps.
struct alignas(16) Block
{
    Block* previous;
    Block* next;
};

struct Guard
{
    std::jmp_buf exit;
    Block taken; ///< the head of a ring of what jxrlib holds
};

[[gnu::tls_model("initial-exec")]] thread_local Guard* guard = nullptr;

using Malloc = void* (*)(size_t);
using Calloc = void* (*)(size_t, size_t);
using Free = void (*)(void*);
Malloc realMalloc = nullptr;
Calloc realCalloc = nullptr;
Free realFree = nullptr;

void* Keep(void* raw)
{
    auto* block = static_cast<Block*>(raw);
    if (guard)
    {
        Block& head = guard->taken;
        *block = {&head, head.next};
        head.next->previous = block;
        head.next = block;
    }
    else
        *block = {block, block};
    return block + 1;
}

void* Failed()
{
    NoteFailedAllocation();
    errno = ENOMEM;
    if (guard)
        std::longjmp(guard->exit, 1);
    return nullptr;
}

void* JxrMalloc(size_t size)
{
    void* raw = size <= SIZE_MAX - sizeof(Block) ? realMalloc(size + sizeof(Block)) : nullptr;
    return raw ? Keep(raw) : Failed();
}

void* JxrCalloc(size_t count, size_t size)
{
    size_t bytes = 0;
    const bool fits = !__builtin_mul_overflow(count, size, &bytes) && bytes <= SIZE_MAX - sizeof(Block);
    void* raw = fits ? realCalloc(1, bytes + sizeof(Block)) : nullptr;
    return raw ? Keep(raw) : Failed();
}

void JxrFree(void* data)
{
    if (!data)
        return;
    Block* block = static_cast<Block*>(data) - 1;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    realFree(block);
}

bool IsJxrlib(std::string_view path)
{
    return path.find("/libjpegxr.so") != std::string_view::npos ||
           path.find("/libjxrglue.so") != std::string_view::npos;
}

/// Nothing in here may throw: an exception that leaves call_once needs memory, or ends the process.
bool Redirect()
{
    realMalloc = reinterpret_cast<Malloc>(dlsym(RTLD_DEFAULT, "malloc"));
    realCalloc = reinterpret_cast<Calloc>(dlsym(RTLD_DEFAULT, "calloc"));
    realFree = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "free"));
    const Redirection redirections[] = {{"malloc", reinterpret_cast<void*>(JxrMalloc)},
                                        {"calloc", reinterpret_cast<void*>(JxrCalloc)},
                                        {"free", reinterpret_cast<void*>(JxrFree)}};
    return realMalloc && realCalloc && realFree && RedirectImports(IsJxrlib, redirections) > 0;
}

/// Apart from the guard, which its caller holds: the objects of the function that calls setjmp, and that change before
/// the jump, are not to be read after it.
[[gnu::noinline]] bool Attempt(Guard& here, void (*work)(void*), void* context)
{
    if (setjmp(here.exit) != 0)
        return false;
    work(context);
    return true;
}

} // namespace

bool GuardJxrAllocations()
{
    static std::once_flag once;
    static bool guarded = false;
    std::call_once(once, [] { guarded = Redirect(); });
    return guarded;
}

bool WithJxrMemory(void (*work)(void*), void* context)
{
    if (!GuardJxrAllocations())
        throw JobFailure{TAV_FAILURE("jxrlib's allocations cannot be guarded, so it is not used.")};
    Guard here;
    here.taken = {&here.taken, &here.taken};
    Guard* const outer = std::exchange(guard, &here);
    const bool completed = Attempt(here, work, context);
    // What jxrlib still holds after a failure is freed; after a success, it is left to jxrlib, outside any guard.
    for (Block* block = here.taken.next; block != &here.taken;)
    {
        Block* const next = block->next;
        if (completed)
            *block = {block, block};
        else
            realFree(block);
        block = next;
    }
    guard = outer;
    return completed;
}

} // namespace Tav::ImageIO
