#pragma once

#include <CoreUtils/Matrix.h>

#include <span>
#include <vector>

#include "Jxrlib.h"

namespace Tav::ImageIO {

/// What a decode that jxrlib refuses, or that cannot be laid out, fails with.
inline constexpr const char* JxrDecodeFailed = "Failed to JXR-decode.";

/// What the helper read of an image's headers.
struct JxrHeaders
{
    bool opened = false;     ///< jxrlib took them.
    bool consistent = false; ///< They agree with each other and with the bytes there are.
    COLORFORMAT colorFormat = Y_ONLY;
    uint64_t width = 0;
    uint64_t height = 0;
    PKPixelFormatGUID format{};
};

/// Rows of an image, which one helper decodes.
struct DecodeBand
{
    uint64_t top = 0;
    uint64_t rows = 0;
};

/// How a decode of a large image at its full size is shared among helpers at once, with `threads` at hand: in bands
/// of rows from the top down, which take about the same time each. jxrlib reads the data of every row above a band as
/// well, so that each band is shorter than the one above it.
std::vector<DecodeBand> SplitIntoBands(uint64_t rows, uint64_t cols, size_t threads);

/// Encoded JPEG XR data, which only a helper process decodes: one with no rights but to use memory and to answer,
/// and with limits on its memory and time in proportion to the image. Whatever damaged data makes jxrlib do, it
/// ends that process and fails the call, and the data cannot reach the decode of any other.
///
/// The data lies in a sealed memory file that every helper of this object maps; pixels come back in a memory file
/// of their own, which becomes the image's storage. The host maps both before a helper does, and holds room for what
/// each helper may map beyond them (see `HelperRoom`), so that its address-space limit bounds its helpers too. An
/// object serves one thread at a time.
///
/// A helper that cannot be started throws `JobFailure`, and a lack of memory, in the host or in a helper,
/// std::bad_alloc.
class SandboxedJxr
{
public:
    /// Copies the bytes.
    explicit SandboxedJxr(std::span<const uint8_t> encoded);
    ~SandboxedJxr();
    SandboxedJxr(const SandboxedJxr&) = delete;
    SandboxedJxr& operator=(const SandboxedJxr&) = delete;

    Status Probe(JxrHeaders& headers) const;

    /// Decodes the image at 1/2^reduction of its size, which must give `rows` x `cols`, in the stored format, whose
    /// type is `type`; a large one at its full size in bands, each by a helper of its own. `out` gets zeroed rows where
    /// jxrlib writes none, as it would from a fresh matrix.
    Status Decode(unsigned reduction, const TypeInfo& type, uint64_t rows, uint64_t cols, Matrix& out) const;

private:
    void Unmap();

    void* m_mapping = nullptr; ///< the host's own view of the data, read-only
    int m_file = -1;
    uint64_t m_size = 0;
};

} // namespace Tav::ImageIO
