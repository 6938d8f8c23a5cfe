#include "Worker.h"

#include <CoreUtils/JobFailure.h>
#include <CoreUtils/OutOfMemory.h>
#include <CoreUtils/Print.h>
#include <CoreUtils/ThreadLocals.h>

#include <cerrno>
#include <new>

namespace Tav::NodeAddOns {

Worker::Worker(const Napi::Value& callback, const char* thrownText)
    : AsyncWorker(callback.As<Napi::Function>()), m_thrownText(thrownText)
{}

void Worker::Execute()
{
    // For a thread of the pool that was busy when the module loaded; cheap for the others.
    TakeThreadLocals();
    const uint64_t failures = FailedAllocations();
    bool outOfMemory = false;
    try
    {
        // Codecs and the C library report a lack of memory as they report any failure, or leave out what they had no
        // room for; the count of failed allocations, or else errno, tells.
        errno = 0;
        m_status = Run();
        outOfMemory = !m_status.IsOk() && errno == ENOMEM;
    }
    catch (const JobFailure& failure)
    {
        m_status = failure.status;
    }
    catch (const std::bad_alloc&)
    {
        m_status = TAV_FAILURE(m_thrownText);
        outOfMemory = true;
    }
    catch (...)
    {
        m_status = TAV_FAILURE(m_thrownText);
        outOfMemory = errno == ENOMEM;
    }
    // Whatever a job wrote after an allocation failed may lack what there was no room for, so it is no success.
    if (FailedAllocations() != failures)
    {
        outOfMemory = true;
        if (m_status.IsOk())
            m_status = TAV_FAILURE(m_thrownText);
    }
    // Callers know the job's error by its text, so the cause goes into the printed lines. Neither needs memory.
    if (outOfMemory)
        Print("%s The job ran out of memory.\n", m_status.GetMessage());
}

void Worker::OnOK()
{
    // Failures come this way too, because the base class takes an empty error text for a success.
    if (!m_status.IsOk())
    {
        OnError(Napi::Error::New(Env(), m_status.GetMessage()));
        return;
    }
    Napi::Object result = Napi::Object::New(Env());
    Describe(result);
    Callback().Call({Env().Undefined(), result});
}

} // namespace Tav::NodeAddOns
