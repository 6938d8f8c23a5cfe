#pragma once

#include "CoreUtils/Status.h"

#include <cerrno>
#include <new>

namespace Tav {

/// Gives the status of `work`, but throws std::bad_alloc when it failed after an allocation of this thread did.
///
/// Codecs report a lack of memory as they report bad data. A conversion skips bad data and goes on, so it would lose
/// a sound layer and still succeed. errno is the one trace that all their allocators leave.
template <class Work>
Status ThrowIfOutOfMemory(const Work& work)
{
    errno = 0;
    const Status status = work();
    if (!status.IsOk() && errno == ENOMEM)
        throw std::bad_alloc();
    return status;
}

} // namespace Tav
