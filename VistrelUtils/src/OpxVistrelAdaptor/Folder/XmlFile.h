#pragma once

#include <CoreUtils/Status.h>
#include <ObXml/ObXmlDocument.h>

#include <array>

// What the writers of the XML files share.

namespace Tav::VistrelAdaptorUtils {

/// As "%f" prints it, whatever the locale of the host.
std::string FixedText(double value, int decimals = 6);

/// As "%g" and a default stream print it: six significant digits.
std::string GeneralText(double value);

/// One child element per coordinate, named by `axes`.
template <size_t N>
void AppendCoordinates(const ObXmlNodePtr& parent, const std::array<const char*, 3>& axes,
                       const std::array<double, N>& point)
{
    for (size_t i = 0; i < N; ++i)
        parent->appendElement(axes[i], FixedText(point[i]));
}

/// A failure names the file.
Status WriteXmlFile(const ObXmlDocument& document, const std::filesystem::path& path);

} // namespace Tav::VistrelAdaptorUtils
