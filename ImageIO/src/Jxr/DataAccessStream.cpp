/*
 * Installs jxrlib's stream callbacks over a data source, with one position that reads, writes and
 * seeks share. The callbacks are lambdas without captures, since jxrlib holds plain function
 * pointers, so each finds its object through the stream pointer it is passed.
 */
#include "DataAccessStream.h"

namespace Tav::ImageIO {

namespace {

DataAccessStream& Self(WMPStream* stream)
{
    return *static_cast<DataAccessStream*>(stream);
}

} // namespace

DataAccessStream::DataAccessStream(DataAccessHandle data) : WMPStream{}, m_data(std::move(data))
{
    // The decoder reads whole packets, so the last read of an image is short without being an error.
    Read = [](WMPStream* stream, void* buffer, size_t count) -> ERR {
        DataAccessStream& self = Self(stream);
        const uint64_t read = self.m_data->Read(self.m_position, count, buffer);
        // A read of 4096 bytes with 100 left zeroes the other 3996 and succeeds; one that gets
        // nothing fails.
        memset(static_cast<uint8_t*>(buffer) + read, 0, count - read);
        self.m_position += read;
        return read > 0 ? WMP_errSuccess : WMP_errFileIO;
    };
    Write = [](WMPStream* stream, const void* buffer, size_t count) -> ERR {
        DataAccessStream& self = Self(stream);
        const bool written = self.m_data->Write(self.m_position, count, buffer) == count;
        // Advances by the whole count even after a short write, so that later writes keep their
        // offsets.
        self.m_position += count;
        self.m_lostWrite = self.m_lostWrite || !written;
        return written ? WMP_errSuccess : WMP_errFileIO;
    };
    SetPos = [](WMPStream* stream, size_t position) -> ERR {
        Self(stream).m_position = position;
        return WMP_errSuccess;
    };
    GetPos = [](WMPStream* stream, size_t* position) -> ERR {
        *position = Self(stream).m_position;
        return WMP_errSuccess;
    };
    EOS = [](WMPStream* stream) -> Bool { return Self(stream).m_position >= Self(stream).m_data->GetSize(); };
    Close = [](WMPStream**) -> ERR { return WMP_errSuccess; };
}

} // namespace Tav::ImageIO
