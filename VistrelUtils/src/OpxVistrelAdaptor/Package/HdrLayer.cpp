/*
 * Makes two sets of face images from the float colour of a setup: shared-exponent HDR and
 * tone-mapped 8-bit. All faces are read into one panorama and measured, since the gain is common
 * to them. The HDR pixels are packed from the linear values, then the same buffer is tone-mapped
 * in place and scaled to bytes. The encoding is only queued in `HeldWrites`, which keeps the two
 * byte images alive until it has run.
 */
#include "AdaptorImpl.h"
#include "HeldWrites.h"
#include "LayerBlob.h"
#include "OpxVistrelAdaptor/Folder/FaceImages.h"
#include "Scaling.h"
#include "ToneMapping.h"

#include <CoreUtils/Print.h>
#include <ImageIO/Hdr.h>

#include <algorithm>
#include <array>

namespace Tav::Brevo480Vistrel {

namespace {

namespace fs = std::filesystem;
using namespace VistrelAdaptorUtils;

/// Added to every pixel of a job of type 0.
constexpr double ColorOffset[] = {0.01969, 0.010446, 0.013098};

/// Reads the six faces into one list of pixels, as exposure depends on all of them, and measures each block of pixels
/// while it is fresh in the cache.
Status ReadPanorama(const PackageFolder& package, const fs::path& layerFolder, const BlobFormat& format,
                    const Eigen::Vector3d& offset, Samples<float>& panorama, ToneMapper::Statistics& statistics)
{
    const size_t faceSamples = format.GetSampleCount();
    std::array<LayerBlob, FaceCount> blobs;
    for (size_t face = 0; face < blobs.size(); ++face)
    {
        TAV_TRY(blobs[face].Open(package, layerFolder / FaceBlobNames[face], format, sizeof(float)));
        // A longer blob is refused before the panorama is allocated. A shorter one is left to
        // `ReadAt`.
        if (blobs[face].GetSampleCount() > faceSamples)
            return blobs[face].Refuse("it is longer than a face");
    }
    panorama = Samples<float>(blobs.size() * faceSamples);

    // A block may begin in one face and end in the next.
    const size_t pixelCount = panorama.size() / 3;
    // Rounded up, so a last, shorter block has its place too. Each block writes only its own part,
    // so the threads share no statistics.
    std::vector<ToneMapper::Statistics> parts((pixelCount + BlockSize - 1) / BlockSize);
    const Status read = ParallelTry(parts.size(), [&](size_t block) {
        const size_t begin = 3 * block * BlockSize, end = 3 * std::min(pixelCount, (block + 1) * BlockSize);
        for (size_t at = begin; at < end;)
        {
            // A read stops at the end of the block or of the face, whichever is first. If a face
            // had 300 samples and a block 192, block 1 would cover samples 192 to 383: 108 from
            // face 0 at 192, then 84 from the start of face 1.
            const size_t face = at / faceSamples, count = std::min(end, (face + 1) * faceSamples) - at;
            TAV_TRY(blobs[face].ReadAt(at - face * faceSamples, &panorama[at], count));
            at += count;
        }
        parts[block] = ToneMapper::Measure(panorama.subspan(begin, end - begin), begin / 3, pixelCount, offset);
        return TAV_SUCCESS();
    });
    TAV_TRY(read);
    // Added in block order after all reads are done, so rounding does not depend on which thread
    // finished first.
    for (const ToneMapper::Statistics& part : parts)
        statistics += part;
    return TAV_SUCCESS();
}

/// Gives the panorama's shared-exponent pixels, and then tone-maps it in place.
Samples<uint8_t> Expose(const ToneMapper& mapper, std::span<float> panorama)
{
    // Four bytes a pixel: three channels and the shared exponent.
    Samples<uint8_t> packed(panorama.size() / 3 * 4);
    ForEachBlock(panorama.size() / 3, [&](size_t first, size_t end) {
        constexpr size_t PixelsAtOnce = 256;
        std::array<float, 3 * PixelsAtOnce> linear;
        // Short runs keep the linear copy in a small array on the stack, 768 floats, instead of a
        // second panorama.
        for (size_t start = first; start < end; start += PixelsAtOnce)
        {
            const size_t count = std::min(PixelsAtOnce, end - start);
            for (size_t pixel = 0; pixel < count; ++pixel)
            {
                const Eigen::Vector3f gained = mapper.ApplyGain(&panorama[3 * (start + pixel)]);
                std::copy_n(gained.data(), 3, &linear[3 * pixel]);
            }
            ImageIO::HdrPackPixels(linear.data(), count, reinterpret_cast<ImageIO::HdrPixel*>(&packed[4 * start]));
        }
        // Must follow the packing of the same pixels, as it overwrites the linear values that
        // `ApplyGain` reads. Blocks do not overlap, so other threads are not disturbed.
        mapper.ToneMap(panorama.subspan(3 * first, 3 * (end - first)));
    });
    return packed;
}

Status WriteFaceOfPanorama(Samples<uint8_t>& panorama, uint8_t channels, int32_t width, const fs::path& setupFolder,
                           size_t faceIndex, const char* layer)
{
    Matrix face;
    // The images lie one after the other in equal parts. With 3 channels and a width of 4, six
    // faces take 288 bytes, 48 each, and face 2 starts at byte 96.
    TAV_TRY(face.SetCapacityExternal(TypeInfo::Create<uint8_t>(channels), width, width, 0,
                                     &panorama[panorama.size() / FaceCount * faceIndex]));
    return WriteFaceAtAllLevels(face, setupFolder, static_cast<int32_t>(faceIndex), layer);
}

} // namespace

Status Brevo480VistrelAdaptor::Impl::ProcessHdrColorSetupBlobs(const Path& layerFolder, const SetupMetadata& setup,
                                                               const PropertyContainer& properties,
                                                               LayerFaceSizes& faceSizes, HeldWrites& writes) const
{
    const BlobFormat format = BlobFormat::Of(properties, 3);
    struct Faces
    {
        Samples<uint8_t> hdr;
        Samples<uint8_t> camera;
    };
    // Shared with the queued step below, which runs after this function has returned.
    const auto faces = std::make_shared<Faces>();
    {
        // By far the largest buffer: it goes before the encoders take their memory.
        Samples<float> panorama;
        const Eigen::Vector3d offset = jobType == 0u ? Eigen::Vector3d(ColorOffset) : Eigen::Vector3d(0, 0, 0);
        ToneMapper::Statistics statistics;
        TAV_TRY(ReadPanorama(sourceFolder, layerFolder, format, offset, panorama, statistics));
        Print("numElems = %zu\n", panorama.size() / 3);

        // The gain comes from the statistics of the whole panorama, so no pixel can be exposed
        // before the last one is measured.
        const ToneMapper mapper(statistics, panorama.size() / 3, offset, setup.adaptation);
        Print("avgLogLum = %f\nhdrgain = %f\n", mapper.GetAverageLogLuminance(), mapper.GetGain());
        faces->hdr = Expose(mapper, panorama);
        // Has to come after `Expose`, which has by now replaced the linear values with tone-mapped
        // ones.
        TAV_TRY(GetScaledImage<float>(panorama, 3, faces->camera));
    }

    const fs::path setupFolder = targetFolder / setup.folderName;
    // Everything is captured by value, since the locals are gone when the step runs. The two steps
    // of a face read different buffers and write different layers, so they may run at the same
    // time.
    writes.Add(FaceCount, 2, [faces, width = format.width, setupFolder](size_t face, size_t step) {
        return step == 0 ? WriteFaceOfPanorama(faces->camera, 3, width, setupFolder, face, Layer::Camera)
                         : WriteFaceOfPanorama(faces->hdr, 4, width, setupFolder, face, Layer::Hdr);
    });
    faceSizes.emplace(Layer::Camera, format.width);
    faceSizes.emplace(Layer::Hdr, format.width);
    return TAV_SUCCESS();
}

} // namespace Tav::Brevo480Vistrel
