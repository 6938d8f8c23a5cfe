#pragma once

// jxrlib's headers define many short macros; include this one last.
#include <memory>

#include <JXRGlue.h>

#undef min
#undef max

namespace Tav::ImageIO {

struct JxrRelease
{
    template <class T>
    void operator()(T* object) const
    {
        object->Release(&object);
    }
};

template <class T>
using JxrPtr = std::unique_ptr<T, JxrRelease>;

/// Null when jxrlib's `create` function fails.
template <class T>
JxrPtr<T> MakeJxr(ERR (*create)(T**))
{
    T* object = nullptr;
    return JxrPtr<T>(Failed(create(&object)) ? nullptr : object);
}

} // namespace Tav::ImageIO
