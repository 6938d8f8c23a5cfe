#include "Fuzz/Frame.h"

#include <CoreUtils/PropertyContainerJson.h>

#include <algorithm>
#include <sstream>

using namespace Tav;

std::vector<std::string> Fuzz::MakeSeeds()
{
    return {R"({"n": 5, "t": "TRUE", "a/b": [[1, 2.5], [3, false]], "list": ["x\n\u00e9", {"o": "{\"k\": null}"}]})"};
}

void Fuzz::Run(std::string_view input)
{
    for (const bool typed : {false, true})
    {
        PropertyContainer tree;
        std::istringstream in{std::string(input)};
        if (!ReadPropertyContainerJson(tree, in, typed))
            continue;

        // What the writer makes is JSON again, although arrays and embedded objects can make it too deep to read.
        std::stringstream written;
        WritePropertyContainerJson(tree, written, 0, true);
        const auto openers =
            std::ranges::count_if(written.str(), [](char c) { return c == '{' || c == '[' || c == '/'; });
        Require(ReadPropertyContainerJson(tree, written, typed) || openers > PropertyContainer::MaxDepth);
    }
}
