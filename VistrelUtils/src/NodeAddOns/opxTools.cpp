#include "Functions.h"
#include "Preparation.h"

namespace Tav::NodeAddOns {

namespace {

constexpr struct
{
    const char* name;
    Napi::Value (*entry)(const Napi::CallbackInfo&);
} Exports[] = {
    {"validateHeader", ValidateHeader},
    {"authenticateHeader", AuthenticateHeader},
    {"isExpired", IsExpired},
    {"extractVistrelData", ExtractVistrelData},
    {"extractVistrelDataWithPassword", ExtractVistrelDataWithPassword},
    {"createOpxFileFromVistrelFolder", CreateOpxFileFromVistrelFolder},
    {"extractKroTrek", ExtractKroTrek},
    {"halfToFloat", HalfToFloat},
};

napi_value Init(napi_env env, napi_value exports)
{
    PrepareForJobs(env);
    for (const auto& [name, entry] : Exports)
        Napi::Object(env, exports).Set(name, Napi::Function::New(env, entry));
    return exports;
}

void RegisterOpxToolsModule()
{
    static napi_module record{1, 0, __FILE__, Init, "opxTools", nullptr, {}};
    napi_module_register(&record);
}

} // namespace

} // namespace Tav::NodeAddOns

extern "C" {

/// Runs when the library is mapped into the process, which happens once.
[[gnu::visibility("default"),
  gnu::section(".init_array")]] void (*_register_opxTools_)() = Tav::NodeAddOns::RegisterOpxToolsModule;

/// What Node looks for when the library is mapped already, as it is for a worker thread that follows another.
[[gnu::visibility("default")]] napi_value napi_register_module_v1(napi_env env, napi_value exports)
{
    return Tav::NodeAddOns::Init(env, exports);
}
}
