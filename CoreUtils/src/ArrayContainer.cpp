/*
 * Keeps arrays under non-empty names and reports a bad or unknown name as a failed status.
 */
#include "CoreUtils/ArrayContainer.h"

namespace Tav {

IgnorableStatus ArrayContainer::Add(TextRef name, const Array& array)
{
    constexpr const char* Operation = "Tav::ArrayContainer::Impl::Add";
    // A null name counts as empty. A name already in use gets the new array.
    if (name.View().empty())
        return TAV_FAILURE_IN(Operation, "Empty input Name.");
    m_arrays.insert_or_assign(name.str(), array);
    return TAV_SUCCESS_IN(Operation);
}

Status ArrayContainer::Get(TextRef name, Array& out) const
{
    constexpr const char* Operation = "Tav::ArrayContainer::Impl::Get";
    const auto found = m_arrays.find(name.View());
    // `out` stays as it was on failure.
    if (found == m_arrays.end())
        return TAV_FAILURE_IN(Operation, "Named array not found.");
    out = found->second;
    return TAV_SUCCESS_IN(Operation);
}

} // namespace Tav
