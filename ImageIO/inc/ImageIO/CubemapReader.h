#pragma once

#include "ImageIO/Reader.h"

#include <CoreUtils/Cubemap.h>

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

    /// Reads one face, numbered as `Cubemap` numbers them, for a caller that checks that the faces fit together and
    /// wants each as soon as it is there. Different faces may be read at once.
    Status ReadFace(const PropertyContainer& options, int face, Matrix& out);

    /// What the container holds besides its faces. `Read` adds the layout of the faces' pixels.
    const PropertyContainer& GetMetadata() const;

    void Close();

    /// 0 when the faces are single images.
    uint64_t GetLevelCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tav::ImageIO
