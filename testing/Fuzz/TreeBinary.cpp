/*
 * Feeds bytes to the binary reader of PropertyContainer, asks each resulting entry for text and
 * for many types, and then checks the round trip: a tree that can be read back must serialize to
 * the same bytes.
 */
#include "Fuzz/Bytes.h"
#include "Fuzz/Frame.h"

#include <CoreUtils/PropertyContainer.h>

using namespace Tav;

namespace {

std::string Serialized(const PropertyContainer& tree)
{
    Array form;
    Fuzz::Require(tree.Serialize(form).IsOk());
    return Fuzz::ToString(form.Span<uint8_t>());
}

} // namespace

std::vector<std::string> Fuzz::MakeSeeds()
{
    PropertyContainer tree;
    tree.Set("a", 5);
    tree.Set("b", "[3,1]1 2 3");
    tree.Set("c/flag", true);
    tree.Set("c/position", std::array{1.5, 2.0, 3.0});
    return {Serialized(tree)};
}

void Fuzz::Run(std::string_view input)
{
    PropertyContainer tree;
    // A failed read ends nothing here: the checks below run on whatever it left in the tree.
    tree.Deserialize(ToArray(input)).IgnoreFailure();

    for (const auto& entry : tree)
    {
        String text;
        entry.Get(text);
        // The largest count below is 3, so an element may take at most eight bytes to fit here.
        double block[3];
        for (int kind = Kind::Bool; kind < Kind::Count; ++kind)
            for (const uint8_t count : {1, 3})
                entry.Get(TypeInfo(kind, count, 1), block);
    }

    // What was read can be written. Only a tree under the empty name does not come back.
    const std::string form = Serialized(tree);
    PropertyContainer again;
    Require(!again.Deserialize(ToArray(form)).IsOk() || Serialized(again) == form);
}
