/*
 * Turns one stored face into a square image of bytes. The declared buffer type picks the sample
 * type, and `ReadImage` then opens the blob, sizes the image and takes the samples in by one of
 * three ways: straight into the image, scaled piece by piece, or held whole for the histograms.
 * `Open` has to succeed before any read, since it sets the path and sample size that the reads
 * work from. Reads share no stream, so pieces can run side by side.
 */
#include "LayerBlob.h"

#include "Scaling.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>

#include <limits>

namespace Tav::Brevo480Vistrel {

namespace {

namespace fs = std::filesystem;

constexpr const char* Operation = "Tav::Brevo480Vistrel::Brevo480VistrelAdaptor::Impl::ReadLayerBlob";
constexpr uintmax_t MaxBlobSize = std::numeric_limits<int32_t>::max();
/// What one thread reads at a time.
constexpr size_t PieceBytes = size_t{2} << 20;
/// What a piece that is not read in place takes at a time: little enough to come from malloc's heap.
constexpr size_t ReadBytes = size_t{64} << 10;

/// The values of "bufferType". Every other one means float.
enum BufferType : int32_t
{
    UnsignedByte = 1,
    UnsignedShort = 2,
    Opaque16Bits = 3,
    Double = 5
};

template <class T>
Status ReadImage(const PackageFolder& package, const fs::path& path, const BlobFormat& format, Matrix& image)
{
    LayerBlob blob;
    TAV_TRY(blob.Open(package, path, format, sizeof(T)));
    // Checked after `Open`, so a file that is missing or too short is reported as such first.
    if (format.bufferType == Opaque16Bits)
        return blob.Refuse("bufferType 3 cannot be converted");

    const TypeInfo type = TypeInfo::Create<uint8_t>(static_cast<uint8_t>(format.channels));
    // The size is bounded by now: `Open` has found a whole face in a file of at most 2147483647
    // bytes, so one channel of bytes allows a width of 46340 at most.
    TAV_TRY(image.SetCapacity(type, format.width, format.width));
    if constexpr (std::is_same_v<T, uint8_t>)
    {
        // Fills all rows from the first one on, which needs rows that follow each other without
        // gaps.
        return blob.Read(image.GetRow(0), format.GetSampleCount());
    }
    else if (format.channels == 1)
    {
        // Each sample is scaled alone, so the face need not be held as it is stored.
        return blob.ReadPieces(format.GetSampleCount(), [&](const void* samples, size_t first, size_t count) {
            ScaleSingleChannel<T>({static_cast<const T*>(samples), count}, image.GetRow(0) + first);
        });
    }
    else
    {
        // Samples beyond the face still count in the histograms.
        const Samples<T> samples(blob.GetSampleCount());
        TAV_TRY(blob.Read(samples.data(), samples.size()));
        Samples<uint8_t> bytes;
        TAV_TRY(GetScaledImage<T>(samples, format.channels, bytes));
        std::copy_n(bytes.data(), format.GetSampleCount(), image.GetRow(0));
        return TAV_SUCCESS();
    }
}

} // namespace

BlobFormat BlobFormat::Of(const PropertyContainer& properties, int32_t channels)
{
    // A negative width becomes 0, which `Open` refuses; cast to unsigned as it is, it would give a
    // meaningless sample count.
    return {std::max(properties.GetOr<int32_t>("width"), 0), channels, properties.GetOr<int32_t>("bufferType")};
}

Status LayerBlob::Open(const PackageFolder& package, const fs::path& path, const BlobFormat& format, size_t sampleSize)
{
    if (path.empty())
        return TAV_FAILURE_IN(Operation, "Invalid BlobFile path");
    if (!package.Has(path))
        return TAV_FAILURE_IN(Operation, "BlobFile not found");

    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    m_path = path;
    m_sampleSize = sampleSize;
    // On an error `size` is no real size, hence the 0. The division drops a partial sample: 23
    // bytes of two-byte samples count as 11, one short of a 2 by 2 face with three channels.
    m_sampleCount = error ? 0 : size / sampleSize;
    Print("numElems = %zu\n", m_sampleCount);
    Print("readFile %s\n", path.c_str());

    m_file.open(path, std::ios::binary);
    if (error || !m_file)
        return Refuse("");
    if (size > MaxBlobSize)
        return Refuse("it is too large");
    if (format.width < 1)
        return Refuse("the layer's width is below 1");
    if (m_sampleCount < format.GetSampleCount())
        return Refuse("it is shorter than a face");
    return TAV_SUCCESS_IN(Operation);
}

Status LayerBlob::ForEachPiece(size_t count,
                               const std::function<Status(size_t first, size_t count, std::ifstream& file)>& read) const
{
    // A piece holds 262144 doubles, so 600000 of them make three pieces, the last with 75712. The
    // lower bound of 1 keeps the divisor below above zero.
    const size_t perPiece = std::max<size_t>(PieceBytes / m_sampleSize, 1);
    return ParallelTry((count + perPiece - 1) / perPiece, [&](size_t piece) {
        const size_t first = piece * perPiece;
        std::ifstream file(m_path, std::ios::binary);
        if (!file.seekg(static_cast<std::streamoff>(first * m_sampleSize)))
            return Refuse("");
        return read(first, std::min(perPiece, count - first), file);
    });
}

Status LayerBlob::ReadAt(size_t first, void* samples, size_t count) const
{
    // A range past the end of the file makes the read fall short, which sets the stream's fail
    // state and so ends in the failure; `samples` may be partly filled by then.
    std::ifstream file(m_path, std::ios::binary);
    if (!file.seekg(static_cast<std::streamoff>(first * m_sampleSize)) ||
        !file.read(static_cast<char*>(samples), static_cast<std::streamsize>(count * m_sampleSize)))
        return Refuse("");
    return TAV_SUCCESS_IN(Operation);
}

Status LayerBlob::Read(void* samples, size_t count) const
{
    return ForEachPiece(count, [&](size_t first, size_t pieceCount, std::ifstream& file) {
        // Pieces fill separate parts of `samples`, so the threads need no lock.
        char* start = static_cast<char*>(samples) + first * m_sampleSize;
        if (!file.read(start, static_cast<std::streamsize>(pieceCount * m_sampleSize)))
            return Refuse("");
        return TAV_SUCCESS_IN(Operation);
    });
}

Status LayerBlob::ReadPieces(size_t count,
                             const std::function<void(const void* samples, size_t first, size_t count)>& take) const
{
    return ForEachPiece(count, [&](size_t first, size_t pieceCount, std::ifstream& file) {
        // A few samples at a time, which stay in the cache until they are taken.
        const size_t perRead = std::max<size_t>(ReadBytes / m_sampleSize, 1);
        const Samples<uint8_t> buffer(perRead * m_sampleSize);
        for (size_t done = 0; done < pieceCount; done += perRead)
        {
            const size_t now = std::min(perRead, pieceCount - done);
            if (!file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(now * m_sampleSize)))
                return Refuse("");
            // The next read overwrites the buffer, so `take` must be done with it on return, and
            // must bear calls from several threads. For two-byte samples the second piece starts
            // at 1048576, and its third read passes 1048576 + 65536 = 1114112.
            take(buffer.data(), first + done, now);
        }
        return TAV_SUCCESS_IN(Operation);
    });
}

Status LayerBlob::Refuse(const std::string& reason) const
{
    return TAV_FAILURE_IN(Operation, "Failed to read blob " + m_path.string() + (reason.empty() ? "" : ": ") + reason);
}

Status ReadImageFromBlob(const PackageFolder& package, const fs::path& path, const BlobFormat& format, Matrix& image)
{
    switch (format.bufferType)
    {
    case UnsignedByte:
        return ReadImage<uint8_t>(package, path, format, image);
    case UnsignedShort:
    case Opaque16Bits:
        return ReadImage<uint16_t>(package, path, format, image);
    case Double:
        return ReadImage<double>(package, path, format, image);
    default:
        return ReadImage<float>(package, path, format, image);
    }
}

} // namespace Tav::Brevo480Vistrel
