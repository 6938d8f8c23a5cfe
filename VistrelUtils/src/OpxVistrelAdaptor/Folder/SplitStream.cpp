#include "OpxVistrelAdaptor/Folder/SplitStream.h"

#include <istream>

namespace Tav::OpxVistrel {

void SplitStream(std::istream& in, char delimiter, std::vector<std::string>& tokens)
{
    for (std::string piece; std::getline(in, piece, delimiter);)
    {
        if (const size_t open = piece.find('('); open != std::string::npos)
            piece.erase(0, open + 1);
        tokens.push_back(piece.substr(0, piece.find(')')));
    }
}

} // namespace Tav::OpxVistrel
