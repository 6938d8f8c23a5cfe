#pragma once

#include "Codecs.h"

namespace Tav::ImageIO {

/// JPEG XR. Opening reads only the headers, and keeps a share of the encoded bytes.
class JxrDecoder : public IfcImageDecoder
{
public:
    /// The first four bytes of a file: "II", 0xBC, 1.
    static constexpr uint32_t Signature = 0x01BC4949;

    JxrDecoder();
    ~JxrDecoder() override;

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
