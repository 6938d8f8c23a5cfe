#pragma once

#include <CoreUtils/Array.h>

#include <napi.h>

#include <initializer_list>
#include <string>

namespace Tav::NodeAddOns {

struct Parameter
{
    enum Type
    {
        List,
        Number,
        Text,
        Callback
    };

    Type type;
    /// The message for an argument of another type.
    const char* complaint;
};

constexpr Parameter ThirdIsPassword{Parameter::Text, "Third argument must be string password"};
constexpr Parameter ThirdIsCallback{Parameter::Callback, "Third argument must be a callback( error, data ) function"};
constexpr Parameter FourthIsCallback{Parameter::Callback, "Fourth argument must be a callback( error, data ) function"};

/// False, with a JavaScript `Error` thrown, when there are too few arguments (`usage` is the message then) or one
/// does not fit its parameter.
bool CheckArguments(const Napi::CallbackInfo& call, const char* usage, std::initializer_list<Parameter> parameters);

/// The low bytes of as many elements of the first argument as the second one says. False, with a JavaScript exception
/// thrown, at the first element that is missing or not a number.
bool ReadHeader(const Napi::CallbackInfo& call, Array& header);

/// An argument that is known to be a string, in UTF-8.
inline std::string TextOf(const Napi::Value& argument)
{
    return argument.As<Napi::String>().Utf8Value();
}

} // namespace Tav::NodeAddOns
