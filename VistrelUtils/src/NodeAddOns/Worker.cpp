#include "Worker.h"

#include <CoreUtils/JobFailure.h>
#include <CoreUtils/Print.h>

#include <new>

namespace Tav::NodeAddOns {

Worker::Worker(const Napi::Value& callback, const char* thrownText)
    : AsyncWorker(callback.As<Napi::Function>()), m_thrownText(thrownText)
{}

void Worker::Execute()
{
    try
    {
        m_status = Run();
    }
    catch (const JobFailure& failure)
    {
        m_status = failure.status;
    }
    catch (const std::bad_alloc&)
    {
        // Callers know the job's error by its text, so the cause goes into the printed lines.
        Print("%s The job ran out of memory.\n", m_thrownText);
        m_status = TAV_FAILURE(m_thrownText);
    }
    catch (...)
    {
        m_status = TAV_FAILURE(m_thrownText);
    }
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
