/*
 * Compresses grey, three-channel or four-channel rows with libjpeg into a growing block, then
 * copies the result into a vector. An error jumps back into Compress, which destroys the codec and
 * returns false; EncodeJpeg then frees the block, and throws only when memory ran out. The
 * callbacks find their shared state through the codec's client_data.
 */
#include "JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace Tav::ImageIO {

namespace {

/// One compression. libjpeg's errors jump back past its frames, and ours, so nothing here has a destructor.
struct Compression
{
    jpeg_compress_struct codec{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    // Valid only until Compress returns, so every libjpeg call has to be made from there.
    std::jmp_buf back{};
    bool outOfMemory = false;
    unsigned char* bytes = nullptr; ///< from malloc
    size_t capacity = 0;
    size_t size = 0;

    static Compression& Of(j_compress_ptr codec) { return *static_cast<Compression*>(codec->client_data); }
};

// Stands in for libjpeg's own error_exit, which would end the process. The message code is noted
// before the jump, to tell a lack of memory from other errors.
[[noreturn]] void JumpBack(j_common_ptr codec)
{
    auto& compression = *static_cast<Compression*>(codec->client_data);
    compression.outOfMemory = codec->err->msg_code == JERR_OUT_OF_MEMORY;
    std::longjmp(compression.back, 1);
}

// Keeps libjpeg's messages off stderr, where its default handler prints them.
void Silence(j_common_ptr) {}

/// The output goes to a block of our own, which grows by doubling.
void StartOutput(j_compress_ptr codec)
{
    Compression& compression = Compression::Of(codec);
    constexpr size_t First = 64 << 10;
    compression.bytes = static_cast<unsigned char*>(std::malloc(First));
    // ERREXIT1 ends in JumpBack and does not return, so a null block is never used below.
    if (!compression.bytes)
        ERREXIT1(codec, JERR_OUT_OF_MEMORY, 0);
    compression.capacity = First;
    compression.destination.next_output_byte = compression.bytes;
    compression.destination.free_in_buffer = First;
}

boolean GrowOutput(j_compress_ptr codec)
{
    Compression& compression = Compression::Of(codec);
    // When realloc fails the old block stays valid and `bytes` still points to it, so it can be
    // freed later.
    auto* grown = static_cast<unsigned char*>(std::realloc(compression.bytes, 2 * compression.capacity));
    if (!grown)
        ERREXIT1(codec, JERR_OUT_OF_MEMORY, 0);
    compression.bytes = grown;
    // `capacity` is still the old size here and all of it is filled. The first growth goes from
    // 65536 to 131072 bytes, with the next byte at offset 65536 and 65536 free.
    compression.destination.next_output_byte = grown + compression.capacity;
    compression.destination.free_in_buffer = compression.capacity;
    compression.capacity *= 2;
    return TRUE;
}

void EndOutput(j_compress_ptr codec)
{
    Compression& compression = Compression::Of(codec);
    // With 131072 bytes of capacity and 31072 free, the picture takes 100000.
    compression.size = compression.capacity - compression.destination.free_in_buffer;
}

J_COLOR_SPACE ColourSpace(int channels, bool redFirst)
{
    if (channels == 1)
        return JCS_GRAYSCALE;
    if (channels == 3)
        return redFirst ? JCS_EXT_RGB : JCS_EXT_BGR;
    // The X marks a byte that libjpeg skips, so a fourth channel is not stored.
    return redFirst ? JCS_EXT_RGBX : JCS_EXT_BGRX;
}

bool Compress(const JpegPixels& pixels, int quality, Compression& compression)
{
    jpeg_compress_struct& codec = compression.codec;
    codec.err = jpeg_std_error(&compression.errors);
    compression.errors.error_exit = JumpBack;
    compression.errors.output_message = Silence;
    codec.client_data = &compression; // kept by jpeg_create_compress, whose own failures jump back too
    // An error in any libjpeg call below arrives here as a nonzero value. Destroying the codec is
    // allowed even if its creation failed.
    if (setjmp(compression.back) != 0)
    {
        jpeg_destroy_compress(&codec);
        return false;
    }
    jpeg_create_compress(&codec);
    compression.destination.init_destination = StartOutput;
    compression.destination.empty_output_buffer = GrowOutput;
    compression.destination.term_destination = EndOutput;
    codec.dest = &compression.destination;

    codec.image_width = pixels.cols;
    codec.image_height = pixels.rows;
    codec.input_components = pixels.channels;
    // Has to be set before jpeg_set_defaults, which chooses the file's colour space from it.
    codec.in_color_space = ColourSpace(pixels.channels, pixels.redFirst);
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height)
    {
        // libjpeg asks for a row that is not const, but only reads it.
        auto* row = const_cast<JSAMPROW>(pixels.data + codec.next_scanline * pixels.rowBytes);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const JpegPixels& pixels, int quality)
{
    if (pixels.channels != 1 && pixels.channels != 3 && pixels.channels != 4)
        return {};
    Compression compression;
    const bool encoded = Compress(pixels, quality, compression);
    // Owns the block before anything below can throw. It may be null if the output never started,
    // which free accepts.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(compression.bytes, &std::free);
    if (compression.outOfMemory)
        throw std::bad_alloc();
    if (!encoded)
        return {};
    return std::vector<uint8_t>(compression.bytes, compression.bytes + compression.size);
}

} // namespace Tav::ImageIO
