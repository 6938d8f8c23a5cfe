/*
 * Checks the arguments of a JavaScript call before anything reads them, and turns a JavaScript
 * list of numbers into bytes. Problems are reported by leaving a JavaScript exception pending and
 * returning false, whereupon the caller must return at once.
 */
#include "Arguments.h"

#include <vector>

namespace Tav::NodeAddOns {

namespace {

bool HasType(const Napi::Value& argument, Parameter::Type type)
{
    switch (type)
    {
    case Parameter::List:
        return argument.IsArray();
    case Parameter::Number:
        return argument.IsNumber();
    case Parameter::Text:
        return argument.IsString();
    case Parameter::Callback:
        return argument.IsFunction();
    }
    return false;
}

/// Null when the arguments are in order.
const char* FindComplaint(const Napi::CallbackInfo& call, const char* usage,
                          std::initializer_list<Parameter> parameters)
{
    // Only too few arguments are refused; extra ones are ignored.
    if (call.Length() < parameters.size())
        return usage;
    // The first misfit from the left decides the message. Types come before the search for NUL, so
    // that only real strings are read as text.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (const Parameter& parameter = parameters.begin()[i]; !HasType(call[i], parameter.type))
            return parameter.complaint;

    // The text would end at the NUL, and so name another file or pass for another password.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (call[i].IsString() && TextOf(call[i]).find('\0') != std::string::npos)
            return "Paths and passwords must not contain NUL characters";
    return nullptr;
}

} // namespace

bool CheckArguments(const Napi::CallbackInfo& call, const char* usage, std::initializer_list<Parameter> parameters)
{
    const char* complaint = FindComplaint(call, usage, parameters);
    if (complaint)
        Napi::Error::New(call.Env(), complaint).ThrowAsJavaScriptException();
    return !complaint;
}

// Relies on `CheckArguments` having found a list and a number. `header` is set only on success.
bool ReadHeader(const Napi::CallbackInfo& call, Array& header)
{
    const Napi::Env env = call.Env();
    const int32_t count = call[1].As<Napi::Number>().Int32Value();
    std::vector<uint8_t> bytes;
    // A count of zero or less gives an empty header.
    for (int32_t i = 0; i < count; ++i)
    {
        // Frees the handle of each element at once, so a long list does not pile them up.
        const Napi::HandleScope scope(env);
        const Napi::Value element = call[0].As<Napi::Array>().Get(static_cast<uint32_t>(i));
        if (element.IsEmpty()) // A getter threw, or the thread is ending.
            return false;
        // Converting before the type check is deliberate: the failed conversion raises the
        // promised exception. Only the low byte is kept, so 300 becomes 44.
        bytes.push_back(static_cast<uint8_t>(element.As<Napi::Number>().Uint32Value()));
        if (!element.IsNumber()) // The conversion threw.
            return false;
    }
    header = Array::CopyOf(bytes.data(), bytes.size());
    return true;
}

} // namespace Tav::NodeAddOns
