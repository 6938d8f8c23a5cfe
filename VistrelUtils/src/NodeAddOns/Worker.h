#pragma once

#include <CoreUtils/Status.h>

#include <napi.h>

namespace Tav::NodeAddOns {

/// Runs one job on a thread of the host's pool and answers through an error-first callback, whatever goes wrong.
/// A worker owns copies of all it needs, and deletes itself after the callback.
class Worker : public Napi::AsyncWorker
{
protected:
    /// `thrownText` is the error message for a job that throws.
    Worker(const Napi::Value& callback, const char* thrownText);

    /// Runs on the pool's thread, where no JavaScript value may be touched.
    virtual Status Run() = 0;

    /// Fills the callback's result object after a success.
    virtual void Describe(Napi::Object& result) const = 0;

private:
    void Execute() final;
    void OnOK() final;

    const char* m_thrownText;
    Status m_status;
};

/// Queues a worker of the given kind, and gives what its JavaScript function returns.
template <class Kind, class... Arguments>
Napi::Value Start(const Napi::Value& callback, Arguments&&... arguments)
{
    (new Kind(callback, std::forward<Arguments>(arguments)...))->Queue();
    return callback.Env().Undefined();
}

} // namespace Tav::NodeAddOns
