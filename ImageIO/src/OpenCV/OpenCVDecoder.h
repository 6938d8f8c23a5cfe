#pragma once

#include "Codecs.h"

namespace Tav::ImageIO {

/// JPEG, PNG, TIFF, BMP, Radiance HDR, OpenEXR and WebP. The whole image is decoded when it is opened; bytes that
/// cannot be decoded open as an image of size 0.
class OpenCVDecoder : public IfcImageDecoder
{
public:
    OpenCVDecoder();
    ~OpenCVDecoder() override;

    Status Open(const Array& encoded, int32_t flags, ByteRange range) override;
    Status Open(const DataAccessHandle& source, int32_t flags, ByteRange range) override;
    uint64_t GetWidth() const override;
    uint64_t GetHeight() const override;
    int32_t GetPixelType() const override;
    TypeInfo GetTypeInfo() const override;
    Status Decode(const PropertyContainer& options, Matrix& out) override;
    void Close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tav::ImageIO
