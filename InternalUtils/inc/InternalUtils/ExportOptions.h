#pragma once

#include <CoreUtils/IfcDataAccess.h>

#include <set>

namespace Tav::InternalUtils {

struct ExportKeyRecord;

/// Always holds an `ExportKeyRecord` of its own, and keeps Crypto++ out of this header.
class OwnedKeyRecord
{
public:
    OwnedKeyRecord();
    OwnedKeyRecord(const OwnedKeyRecord& other);
    OwnedKeyRecord& operator=(const OwnedKeyRecord& other);
    ~OwnedKeyRecord();

    ExportKeyRecord* operator->() { return m_record.get(); }
    const ExportKeyRecord* operator->() const { return m_record.get(); }

private:
    std::unique_ptr<ExportKeyRecord> m_record;
};

/// The settings with which a project file is finalised. The conversions only pass them on, so the fields are named by
/// type and position. A copy shares the handle and nothing else.
struct ExportOptions
{
    String Text1;
    bool Flag2 = true;
    bool Flag3 = true;
    bool Flag4 = true;
    bool Flag5 = false;
    bool Flag6 = false;
    bool Flag7 = false;
    bool Flag8 = false;
    bool Flag9 = false;
    bool Flag10 = false;
    bool Flag11 = true;
    bool Flag12 = false;
    bool Flag13 = true;
    bool Flag14 = true;
    bool Flag15 = true;
    bool Flag16 = true;
    bool Flag17 = true;
    bool Flag18 = true;
    bool Flag19 = true;
    bool Flag20 = true;
    bool Flag21 = true;
    String Text22;
    bool Flag23 = false;
    int32_t Number24 = 1;
    bool Flag25 = false;
    int32_t Number26 = 5120;
    int64_t Number27 = 50000;
    String Text28;
    DataAccessHandle Handle29;
    std::set<int64_t> Ids30;
    std::set<int64_t> Ids31;
    std::set<int64_t> Ids32;
    int32_t Number33 = 0;
    int64_t Number34 = 0;
    int32_t Number35 = 0;
    int64_t Number36 = 0;
    bool Flag37 = true;
    bool Flag38 = false;
    bool Flag39 = false;
    OwnedKeyRecord Keys40;
    bool Flag41 = false;
    bool Flag42 = false;
    bool Flag43 = false;
    bool Flag44 = false;
    bool Flag45 = false;
};

const ExportOptions& DefaultExportOptions();

} // namespace Tav::InternalUtils
