#pragma once

#include <Poco/Dynamic/Var.h>

#include <istream>

namespace Tav::VistrelAdaptorUtils {

/// Parses a whole stream. Throws a Poco::Exception on a syntax error, and on nesting that no real input needs.
Poco::Dynamic::Var ParseJsonDocument(std::istream& in);

} // namespace Tav::VistrelAdaptorUtils
