#pragma once

#include <napi.h>

/// The JavaScript functions, as index.d.ts describes them. They run on the JavaScript thread; all but `HalfToFloat`
/// only check their arguments and queue a worker.
namespace Tav::NodeAddOns {

Napi::Value ValidateHeader(const Napi::CallbackInfo& call);
Napi::Value AuthenticateHeader(const Napi::CallbackInfo& call);
Napi::Value IsExpired(const Napi::CallbackInfo& call);

Napi::Value ExtractVistrelData(const Napi::CallbackInfo& call);
Napi::Value ExtractVistrelDataWithPassword(const Napi::CallbackInfo& call);
Napi::Value CreateOpxFileFromVistrelFolder(const Napi::CallbackInfo& call);
Napi::Value ExtractKroTrek(const Napi::CallbackInfo& call);

Napi::Value HalfToFloat(const Napi::CallbackInfo& call);

} // namespace Tav::NodeAddOns
