/*
 * Numbers become text through std::to_chars, which ignores the locale, and a document that cannot
 * be written becomes a failure whose message is made from its path.
 */
#include "OpxVistrelAdaptor/Folder/XmlFile.h"

#include "OpxVistrelAdaptor/Folder/WriteFailure.h"

#include <charconv>

namespace Tav::VistrelAdaptorUtils {
namespace {

std::string NumberText(double value, std::chars_format format, int precision)
{
    char text[384]; // The largest double has 309 digits before the point.
    // A sign, 309 digits, the point and the default 6 decimals take 317 characters, and up to 73
    // decimals still fit.
    return {text, std::to_chars(text, std::end(text), value, format, precision).ptr};
}

} // namespace

std::string FixedText(double value, int decimals)
{
    return NumberText(value, std::chars_format::fixed, decimals);
}

std::string GeneralText(double value)
{
    return NumberText(value, std::chars_format::general, 6);
}

Status WriteXmlFile(const ObXmlDocument& document, const std::filesystem::path& path)
{
    return document.writeFile(path) ? TAV_SUCCESS() : TAV_FAILURE(WriteFailureText(path));
}

} // namespace Tav::VistrelAdaptorUtils
