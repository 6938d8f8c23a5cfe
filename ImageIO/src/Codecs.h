#pragma once

#include "Bytes.h"

#include <CoreUtils/Matrix.h>

#include <memory>

namespace Tav::ImageIO {

/// A decoder serves one thread at a time. What it has opened can be decoded any number of times.
class IfcImageDecoder
{
public:
    virtual ~IfcImageDecoder() = default;

    /// Both close first, and keep what they need to decode later.
    virtual Status Open(const Array& encoded, int32_t flags, ByteRange range) = 0;
    virtual Status Open(const DataAccessHandle& source, int32_t flags, ByteRange range) = 0;

    /// 0 when nothing is open.
    virtual uint64_t GetWidth() const = 0;
    virtual uint64_t GetHeight() const = 0;

    virtual int32_t GetPixelType() const = 0;
    virtual TypeInfo GetTypeInfo() const = 0;

    /// Gives `out` new storage and leaves its metadata alone.
    virtual Status Decode(const PropertyContainer& options, Matrix& out) = 0;
    virtual void Close() = 0;
};

/// An encoder serves one thread at a time.
class IfcImageEncoder
{
public:
    virtual ~IfcImageEncoder() = default;

    /// `out` becomes the encoded bytes followed by `reserve` more, which are the caller's to fill.
    virtual Status Encode(const PropertyContainer& options, const Matrix& image, Array& out, uint64_t reserve) = 0;
};

/// The decoder for data that begins with these four bytes.
std::shared_ptr<IfcImageDecoder> CreateDecoder(uint32_t signature);

/// Null when the image type is missing or unknown.
std::shared_ptr<IfcImageEncoder> CreateEncoder(const PropertyContainer& options, const Matrix& image);

} // namespace Tav::ImageIO
