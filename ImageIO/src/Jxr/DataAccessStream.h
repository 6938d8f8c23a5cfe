#pragma once

#include <CoreUtils/IfcDataAccess.h>

#include "Jxrlib.h"

namespace Tav::ImageIO {

/// A jxrlib stream over a data source. It must outlive the codec that is given it; closing it does nothing.
class DataAccessStream : public WMPStream
{
public:
    explicit DataAccessStream(DataAccessHandle data);
    DataAccessStream(const DataAccessStream&) = delete;
    DataAccessStream& operator=(const DataAccessStream&) = delete;

    /// jxrlib does not look at the result of every write.
    bool HasLostWrite() const { return m_lostWrite; }

private:
    DataAccessHandle m_data;
    uint64_t m_position = 0;
    bool m_lostWrite = false;
};

} // namespace Tav::ImageIO
