#pragma once

#include "CoreUtils/Array.h"

#include <map>
#include <string>

namespace Tav {

/// Named arrays that travel beside a property tree. It holds and hands out shares, never copies of the elements.
class ArrayContainer
{
public:
    /// Replaces what was stored under `name`. Fails only for the empty name.
    IgnorableStatus Add(TextRef name, const Array& array);
    Status Get(TextRef name, Array& out) const;
    bool Has(TextRef name) const { return m_arrays.contains(name.View()); }

private:
    std::map<std::string, Array, std::less<>> m_arrays;
};

} // namespace Tav
