#pragma once

#include <memory>

namespace ObXml {

/// Starts the library on the first call. False when that has failed.
bool InitializeXerces();

/// Logs a printf-style diagnostic of at most 8191 characters.
[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...);

struct Releaser
{
    void operator()(auto* object) const { object->release(); }
};

/// Owns one of the library's objects that end with `release`.
template <class T>
using Released = std::unique_ptr<T, Releaser>;

} // namespace ObXml
