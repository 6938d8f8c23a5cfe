#pragma once

#include "Helper/Protocol.h"

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace Tav::ImageIO {

/// Throws what a failed system call of ours means for the job: std::bad_alloc for ENOMEM, `JobFailure` for the rest.
[[noreturn]] void Fail(int error);

/// An owned descriptor.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~OwnedDescriptor();

    int Get() const { return m_descriptor; }
    int Release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

/// A memory file of `bytes`, open for reading and writing and ready to be sealed, under a number that no helper's own
/// descriptor has.
OwnedDescriptor MemoryFile(const char* name, uint64_t bytes);

/// Writes all of `bytes`; false on failure, with errno set.
bool WriteAll(int descriptor, std::span<const uint8_t> bytes);

/// What came back from one helper. It needs no memory from the heap, so that nothing can be thrown between the start
/// of a helper and its end.
struct Outcome
{
    static constexpr size_t Longest = sizeof JxrHelper::Ready + sizeof(JxrHelper::Answer);

    std::array<char, Longest + 1> bytes{}; ///< what it wrote, `Ready` first, up to one byte more than an answer
    size_t size = 0;
    bool timedOut = false;
    int waitStatus = 0;

    bool Started() const { return size > 0 && bytes[0] == JxrHelper::Ready; }

    /// Nothing unless the helper answered in full and ended well.
    std::optional<JxrHelper::Answer> GetAnswer() const;
};

/// The most helpers that one call of `RunHelpers` starts. More helpers for one image would each read most of its data
/// again, for little gain on a team that has other work.
inline constexpr size_t MostHelpersAtOnce = 2;

/// Starts a helper on each request, at most `MostHelpersAtOnce`, each given the encoded file and the pixel file (or
/// none, as -1), collects what each said into `outcomes`, in their order, and reaps them, whatever they do: none is
/// left behind. Throws std::bad_alloc when one said that its data did not fit under its limit, and `JobFailure` when
/// one could not be started or did not get ready.
void RunHelpers(std::span<const JxrHelper::Request> requests, int encoded, int pixels, std::span<Outcome> outcomes);

} // namespace Tav::ImageIO
