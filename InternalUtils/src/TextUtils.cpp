#include "InternalUtils/TextUtils.h"

#include <Poco/Base64Encoder.h>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <utf8cpp/utf8.h>

#include <sstream>

namespace Tav::InternalUtils {

std::string GenerateUuidString()
{
    // The generator has no state but the system's random source, so threads need no lock.
    return to_string(boost::uuids::random_generator()());
}

std::u16string Utf8ToWide(std::string_view text)
{
    std::u16string wide;
    utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
    return wide;
}

std::string ToLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    return lower;
}

Status Base64Encode(const std::string& input, std::string& output)
{
    if (input.empty())
        return TAV_FAILURE("Empty Input String.");

    std::ostringstream text;
    Poco::Base64Encoder encoder(text);
    encoder.rdbuf()->setLineLength(0);
    encoder << input;
    encoder.close();
    output = text.str();
    return TAV_SUCCESS();
}

} // namespace Tav::InternalUtils
