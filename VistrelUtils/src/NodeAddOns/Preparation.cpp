#include "Preparation.h"

#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Parallel.h>
#include <CoreUtils/ThreadLocals.h>
#include <ImageIO/Start.h>
#include <ObXml/ObXmlDocument.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace Tav::NodeAddOns {

namespace {

/// How long the threads of Node's pool are awaited. They come at once when the pool is idle, as it is when a host
/// loads its modules; a thread busy with other work takes its data with its first job instead.
constexpr auto Patience = std::chrono::milliseconds(250);

/// As many threads as Node's pool has, which libuv reads from this variable when its pool first gets work.
size_t PoolSize()
{
    const char* setting = std::getenv("UV_THREADPOOL_SIZE");
    return std::clamp(setting ? std::atol(setting) : 4L, 1L, 1024L);
}

/// The pool's threads meet here. Each waits for the others, so that no thread takes the work of two.
struct Meeting
{
    std::mutex mutex;
    std::condition_variable arrived;
    size_t expected = 0;
    size_t present = 0;

    /// Waits until all have come, or until `Patience` is over.
    void Attend(bool counts)
    {
        std::unique_lock lock(mutex);
        present += counts ? 1 : 0;
        arrived.notify_all();
        arrived.wait_for(lock, Patience, [&] { return present >= expected; });
    }
};

struct Visit
{
    Meeting* meeting;
    napi_async_work work = nullptr;
};

void TakeOnPoolThread(napi_env, void* data)
{
    TakeThreadLocals();
    static_cast<Visit*>(data)->meeting->Attend(true);
}

void EndVisit(napi_env env, napi_status, void* data)
{
    auto* visit = static_cast<Visit*>(data);
    napi_delete_async_work(env, visit->work);
    delete visit;
}

/// Queues one visit to the pool; false when Node refused it.
bool Queue(napi_env env, Meeting& meeting)
{
    napi_value name;
    auto* visit = new Visit{&meeting};
    if (napi_create_string_utf8(env, "opxTools threads", NAPI_AUTO_LENGTH, &name) == napi_ok &&
        napi_create_async_work(env, nullptr, name, TakeOnPoolThread, EndVisit, visit, &visit->work) == napi_ok)
    {
        if (napi_queue_async_work(env, visit->work) == napi_ok)
            return true;
        napi_delete_async_work(env, visit->work);
    }
    delete visit;
    return false;
}

} // namespace

void PrepareForJobs(napi_env env)
{
    static std::once_flag once;
    std::call_once(once, [env] {
        StartThreads();
        // Here and not in the first job, as a start that fails for want of memory cannot be tried again.
        startObXml();
        ImageIO::StartCodecs();
        // After the codecs, which load libraries of their own.
        WatchAllocations();
        // Never destroyed: a visit that waited in vain may still be queued when the host exits.
        static Meeting& meeting = *new Meeting();
        meeting.expected = PoolSize();
        for (size_t queued = 0; queued < meeting.expected; ++queued)
            if (!Queue(env, meeting))
                return;
        meeting.Attend(false);
    });
}

} // namespace Tav::NodeAddOns
