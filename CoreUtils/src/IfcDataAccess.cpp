#include "CoreUtils/IfcDataAccess.h"

namespace Tav {

Status IfcDataAccess::EnableLogging()
{
    return TAV_FAILURE("");
}

Status IfcDataAccess::GetColocatedDataSource(const char*, const char*, std::unique_ptr<IfcDataAccess>&)
{
    return TAV_FAILURE("");
}

Status IfcDataAccess::ListColocatedDataSources(Array&)
{
    return TAV_FAILURE("");
}

Status IfcDataAccess::GetReadSubSectionHandle(uint64_t, uint64_t, std::unique_ptr<IfcDataAccess>&)
{
    return TAV_FAILURE("");
}

bool DataAccessHandle::Attach(IfcDataAccess* object)
{
    if (!object || object->InUse(false))
        return false;
    Reset();
    object->InUse(true);
    m_access.reset(object, [](IfcDataAccess* last) {
        last->Close();
        delete last;
    });
    return true;
}

} // namespace Tav
