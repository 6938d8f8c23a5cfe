#pragma once

#include "ImageIO/Reader.h"

#include <CoreUtils/Cubemap.h>

#include <functional>

namespace Tav::ImageIO {

/// Reads the container that `CubemapWriter` makes.
///
/// A reader serves one thread at a time, but decodes its faces in parallel: the source's `Read` must allow that.
class CubemapReader
{
public:
    CubemapReader();
    ~CubemapReader();

    Status Open(const DataAccessHandle& source);

    /// Reads every face with the same options. After a failure `out` is empty.
    Status Read(const PropertyContainer& options, Cubemap& out);

    /// The same, and hands each face to `decoded` as soon as it is decoded, on the thread that decoded it: the faces
    /// are decoded at once, so `decoded` may run for several at a time.
    Status Read(const PropertyContainer& options, Cubemap& out,
                const std::function<void(int face, const Matrix& pixels)>& decoded);

    void Close();

    /// 0 when the faces are single images.
    uint64_t GetLevelCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tav::ImageIO
