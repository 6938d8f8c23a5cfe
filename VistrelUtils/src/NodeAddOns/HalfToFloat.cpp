#include "Functions.h"

#include <bit>

namespace Tav::NodeAddOns {

namespace {

/// The IEEE 754 binary16 number of these bits. Every one of them is exact as a float.
float Widen(uint16_t half)
{
    const uint32_t exponent = half >> 10 & 0x1F;
    const uint32_t fraction = half & 0x3FF;
    const uint32_t wideExponent = exponent == 0x1F ? 0xFF : exponent - 15 + 127;
    const float magnitude = exponent == 0 ? static_cast<float>(fraction) * 0x1p-24f
                                          : std::bit_cast<float>(wideExponent << 23 | fraction << 13);
    return half & 0x8000 ? -magnitude : magnitude;
}

Napi::Value Refuse(Napi::Env env, const char* complaint)
{
    Napi::TypeError::New(env, complaint).ThrowAsJavaScriptException();
    return env.Null();
}

} // namespace

Napi::Value HalfToFloat(const Napi::CallbackInfo& call)
{
    if (call.Length() < 2)
        return Refuse(call.Env(), "Wrong number of arguments, Expects two uint8_t");
    if (!call[0].IsNumber() || !call[1].IsNumber())
        return Refuse(call.Env(), "Incorrect argument types, Expects uint8_t");

    const uint32_t hi = call[0].As<Napi::Number>().Uint32Value();
    const uint32_t lo = call[1].As<Napi::Number>().Uint32Value();
    return Napi::Number::New(call.Env(), Widen(static_cast<uint16_t>(hi * 256 + lo)));
}

} // namespace Tav::NodeAddOns
