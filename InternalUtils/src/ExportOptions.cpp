#include "InternalUtils/ExportOptions.h"

#include "InternalUtils/ExportKeyRecord.h"

namespace Tav::InternalUtils {

OwnedKeyRecord::OwnedKeyRecord() : m_record(std::make_unique<ExportKeyRecord>()) {}

OwnedKeyRecord::OwnedKeyRecord(const OwnedKeyRecord& other)
    : m_record(std::make_unique<ExportKeyRecord>(*other.m_record))
{}

OwnedKeyRecord& OwnedKeyRecord::operator=(const OwnedKeyRecord& other)
{
    *m_record = *other.m_record;
    return *this;
}

OwnedKeyRecord::~OwnedKeyRecord() = default;

const ExportOptions& DefaultExportOptions()
{
    // Never destroyed: a job may still be copying it while the process exits.
    static const ExportOptions* const defaults = new ExportOptions;
    return *defaults;
}

} // namespace Tav::InternalUtils
