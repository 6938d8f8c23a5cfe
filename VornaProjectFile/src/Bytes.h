#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Tav::OpxFile {

static_assert(std::endian::native == std::endian::little, "Fields are stored as they lie in memory.");

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

/// An integer, or a record of them without padding.
template <class T>
concept Field = std::has_unique_object_representations_v<T> && !std::is_pointer_v<T>;

/// Appends fields, and runs of bytes that are preceded by their u64 length.
class ByteWriter
{
public:
    template <Field T>
    void Write(const T& field)
    {
        Append(&field, sizeof field);
    }

    void WriteRun(const auto& run)
    {
        Write<uint64_t>(run.size());
        Append(run.data(), run.size());
    }

    const Bytes& Get() const { return m_bytes; }

private:
    void Append(const void* data, size_t size)
    {
        m_bytes.resize(m_bytes.size() + size);
        if (size != 0)
            std::memcpy(&*(m_bytes.end() - size), data, size);
    }

    Bytes m_bytes;
};

/// Reads what a `ByteWriter` wrote. Once the bytes run out, it gives zeros and empty runs and stays spent.
class ByteReader
{
public:
    explicit ByteReader(ByteSpan bytes) : m_rest(bytes) {}

    template <Field T>
    T Read()
    {
        T field{};
        if (const ByteSpan bytes = Take(sizeof field); !bytes.empty())
            std::memcpy(&field, bytes.data(), sizeof field);
        return field;
    }

    ByteSpan ReadRun() { return Take(Read<uint64_t>()); }

    std::string ReadText()
    {
        const ByteSpan run = ReadRun();
        return {run.begin(), run.end()};
    }

    /// Whether every read so far found its bytes.
    bool IsOk() const { return m_ok; }
    bool IsAtEnd() const { return m_rest.empty(); }

private:
    ByteSpan Take(uint64_t size)
    {
        m_ok = m_ok && size <= m_rest.size();
        if (!m_ok)
            return {};
        const ByteSpan taken = m_rest.first(size);
        m_rest = m_rest.subspan(size);
        return taken;
    }

    ByteSpan m_rest;
    bool m_ok = true;
};

} // namespace Tav::OpxFile
