#pragma once

#include "ImageIO/Options.h"

#include <CoreUtils/IfcDataAccess.h>

#include <memory>

namespace Tav::ImageIO {

/// Reads a plain image file, or an image or pyramid made by `Writer`.
///
/// A reader serves one thread at a time, and holds a share of what it has opened until it is closed.
/// It throws std::bad_alloc when memory runs out, so that a failed status always speaks of the data.
class Reader
{
public:
    Reader();
    ~Reader();

    /// Bytes that no codec knows open as an image of size 0, which `Read` then refuses.
    Status Open(const DataAccessHandle& source, int32_t flags = 0);
    Status Open(const Array& bytes, int32_t flags = 0);

    /// Decodes the image, or one level of a pyramid, into new storage. `out` gets the stored metadata, and under
    /// `Option::PixelType` the layout of its pixels: unless the options ask for one, that is BGR for most colour files.
    Status Read(const PropertyContainer& options, Matrix& out);

    void Close();

    /// For a pyramid, the size of level 0.
    uint64_t GetWidth() const;
    uint64_t GetHeight() const;

    /// 0 for a single image.
    uint64_t GetLevelCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// Whether a `Reader` would hand the data to jxrlib, which damaged data can crash.
bool IsJpegXr(const DataAccessHandle& source);

} // namespace Tav::ImageIO
