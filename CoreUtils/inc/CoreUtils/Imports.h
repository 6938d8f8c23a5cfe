#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace Tav {

/// A function that loaded libraries call by name, and what they are to call in its place.
struct Redirection
{
    const char* symbol;
    void* replacement;
};

/// Makes the libraries that are loaded now, and that `chooses` picks by path, call each replacement where they called
/// its symbol through their table of imports. A replacement calls what the process sees first under that name, as the
/// libraries did; an import that someone else has changed already is left alone. Libraries loaded later keep their
/// own tables. Gives how many imports were changed.
///
/// The calls already under way finish as they started, so this may run while other threads call those functions.
/// It throws nothing: without memory for its work, it changes nothing.
size_t RedirectImports(bool (*chooses)(std::string_view path), std::span<const Redirection> redirections);

} // namespace Tav
