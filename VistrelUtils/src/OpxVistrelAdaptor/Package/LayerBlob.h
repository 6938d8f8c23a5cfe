#pragma once

#include "OpxVistrelAdaptor/Folder/FolderLayout.h"
#include "PackageFolder.h"

#include <CoreUtils/Matrix.h>

#include <fstream>
#include <functional>

namespace Tav::Brevo480Vistrel {

/// The files in a layer's folder, by the number of the face file that each becomes.
inline constexpr std::array<const char*, VistrelAdaptorUtils::FaceCount> FaceBlobNames{"negx", "posy", "posx",
                                                                                       "negy", "posz", "negz"};

/// What a layer's properties say about its blobs.
struct BlobFormat
{
    static BlobFormat Of(const PropertyContainer& properties, int32_t channels);

    /// Of a whole face. Cannot overflow.
    uint64_t GetSampleCount() const { return uint64_t(width) * uint64_t(width) * uint64_t(channels); }

    /// Not negative.
    int32_t width = 0;
    int32_t channels = 1;
    int32_t bufferType = 0;
};

/// One face of a layer as a package stores it: a bare array of little-endian samples.
class LayerBlob
{
public:
    /// Announces the blob on standard output. Fails unless it holds at least a whole face, so that no declared size
    /// is believed before the bytes were seen.
    Status Open(const PackageFolder& package, const std::filesystem::path& path, const BlobFormat& format,
                size_t sampleSize);

    /// Without a partial last one.
    size_t GetSampleCount() const { return m_sampleCount; }

    /// Reads `count` samples from sample `first` on, with a stream of its own, so that several reads may run at once.
    Status ReadAt(size_t first, void* samples, size_t count) const;

    /// Reads the first `count` samples, in pieces at once.
    Status Read(void* samples, size_t count) const;

    /// Reads the first `count` samples in pieces at once, and gives each to `take` with the index of its first.
    Status ReadPieces(size_t count,
                      const std::function<void(const void* samples, size_t first, size_t count)>& take) const;

    /// The failure of a blob that cannot be used.
    Status Refuse(const std::string& reason) const;

private:
    /// Calls `read(first, count, file)` for pieces of the first `count` samples at once, each with a stream of its own
    /// placed at its first sample.
    Status ForEachPiece(size_t count,
                        const std::function<Status(size_t first, size_t count, std::ifstream& file)>& read) const;

    std::filesystem::path m_path;
    std::ifstream m_file;
    size_t m_sampleSize = 0;
    size_t m_sampleCount = 0;
};

/// Reads a blob as a square image of bytes, scaling wider samples down.
Status ReadImageFromBlob(const PackageFolder& package, const std::filesystem::path& path, const BlobFormat& format,
                         Matrix& image);

} // namespace Tav::Brevo480Vistrel
