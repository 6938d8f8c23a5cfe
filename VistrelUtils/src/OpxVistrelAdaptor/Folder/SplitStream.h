#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Tav::OpxVistrel {

/// Appends the pieces between delimiters, each without what precedes a "(" or follows a ")": the way back from
/// coordinate texts such as "(1.5, 2, 3)". Blanks stay.
void SplitStream(std::istream& in, char delimiter, std::vector<std::string>& tokens);

} // namespace Tav::OpxVistrel
