#include <CoreUtils/PropertyContainer.h>
#include <Support/StatusChecks.h>

namespace Tav {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Serialized(const PropertyContainer& tree)
{
    Array array;
    EXPECT_OK(tree.Serialize(array));
    return {array.Span<uint8_t>().begin(), array.Span<uint8_t>().end()};
}

Status Read(const Bytes& bytes, PropertyContainer&& tree = {})
{
    return tree.Deserialize(Array::CopyOf(bytes.data(), bytes.size()));
}

/// The form of a tree that holds one u8, with `levels` levels made by containers or by a path.
Bytes Nested(int levels, bool byPath)
{
    Bytes bytes;
    for (int level = 1; level < levels; ++level)
        bytes.insert(bytes.end(), {1, 0, 2, 0, 'a', 0, 0, 0});
    if (byPath)
    {
        bytes = {1, 0, static_cast<uint8_t>(2 * levels), static_cast<uint8_t>(2 * levels >> 8)};
        for (int level = 1; level < levels; ++level)
            bytes.insert(bytes.end(), {'a', '/'});
    }
    else
        bytes.insert(bytes.end(), {1, 0, 2, 0});
    bytes.insert(bytes.end(), {'v', 0, 1, 0, 1, 1, 2, 42});
    return bytes;
}

} // namespace

TEST(BinaryForm, IsFixedToTheByte)
{
    const Bytes expected = {0x02, 0x00, 0x02, 0x00, 0x61, 0x00, 0x04, 0x00, 0x01, 0x01, 0x07, 0x05,
                            0x00, 0x00, 0x00, 0x02, 0x00, 0x6E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02,
                            0x00, 0x73, 0x00, 0x03, 0x00, 0x01, 0x01, 0x00, 0x68, 0x69, 0x00};
    PropertyContainer tree;
    EXPECT_EQ(Serialized(tree), (Bytes{0, 0}));
    tree.Set("n/s", "hi");
    tree.Set("a", 5);
    EXPECT_EQ(Serialized(tree), expected);

    PropertyContainer merged;
    merged.Set("a", 0.5);
    merged.Set("kept", true);
    ASSERT_OK(merged.Deserialize(Array::CopyOf(expected.data(), expected.size())));
    EXPECT_EQ(merged.GetOr("a", 0.0), 5.0);
    EXPECT_EQ(merged.GetOr<std::string>("n/s"), "hi");
    EXPECT_TRUE(merged.Has("kept"));
}

TEST(BinaryForm, MalformedInputIsNamed)
{
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "Could not get byte buffer from the provided array"},
        {{0}, "Deserialize: Empty/Invalid buffer."},
        {{1, 0, 2, 0, 'a', 0, 1, 0, 1, 1, 12, 0}, "Unexpected type ID 12"},
        {{1, 0, 2, 0, 'a', 0, 1, 0, 0, 1, 2, 0}, "Unexpected type ID 2"},
        {{1, 0, 2, 0, 'a', 'b', 1, 0, 1, 1, 2, 0}, "Unexpected end of buffer"}, // a name without its NUL
        {{1, 0, 2, 0, 'a', 0, 1, 0, 1, 1, 0, 'x'}, "Unexpected end of buffer"}, // a text without its NUL
        {{1, 0, 2, 0, 'a', 0, 1, 0, 1, 1, 11, 0}, "Unexpected end of buffer"},  // one byte for an f64
        // A second entry of the name, whose text has to be converted.
        {{2, 0, 2, 0, 'a', 0, 1, 0, 1, 1, 2, 0, 2, 0, 'a', 0, 5, 0, 1, 1, 0, '[', '1', ',', '1', 0},
         "SplitString: improperly formatted dimensions in string"},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_FAILS_WITH(Read(bytes), message);
}

TEST(BinaryForm, NoDamageGetsAnythingButAStatus)
{
    PropertyContainer tree;
    tree.Set("flags", std::array{true, false});
    tree.Set("pose/position", std::array{1.0, 2.0, 3.0});
    tree.Set("pose/x/name", "[1,1]7");
    const Bytes valid = Serialized(tree);

    for (size_t at = 0; at < valid.size(); ++at)
    {
        EXPECT_FALSE(Read({valid.begin(), valid.begin() + at}).IsOk()) << at;
        for (int value = 0; value < 256; ++value)
        {
            Bytes damaged = valid;
            damaged[at] = value;
            PropertyContainer read;
            read.Deserialize(Array::CopyOf(damaged.data(), damaged.size())).IgnoreFailure();
            // The sanitizer objects to a bool that is neither 0 nor 1.
            const auto flags = read.GetOr<std::array<bool, 2>>("flags");
            EXPECT_LE(flags[0] + flags[1], 2);
            Read(damaged, PropertyContainer(tree)).IgnoreFailure();
        }
    }
}

TEST(BinaryForm, NestingIsBounded)
{
    for (const bool byPath : {false, true})
    {
        EXPECT_OK(Read(Nested(256, byPath)));
        EXPECT_FAILS_WITH(Read(Nested(257, byPath)), "Property containers are nested too deeply.");
        EXPECT_FALSE(Read(Nested(30000, byPath)).IsOk());
    }
}

TEST(BinaryForm, ATreeThatCouldNotBeReadBackIsNotWritten)
{
    std::string deepPath = "v";
    for (int level = 1; level < 257; ++level)
        deepPath += "/v";
    PropertyContainer trees[5];
    trees[0].Set("text", std::string(65535, 'x'));
    trees[1].Set(std::string(65535, 'x'), 1);
    trees[2].Set("block", TypeInfo::Of<double>(255, 255), std::vector<double>(255 * 255).data());
    trees[3].Set(deepPath, 1);
    for (int entry = 0; entry < 65536; ++entry)
        trees[4].Set(std::to_string(entry), true);

    for (const PropertyContainer& tree : trees)
    {
        Array out;
        EXPECT_FALSE(tree.Serialize(out).IsOk());
        EXPECT_EQ(out.GetData(), nullptr);
    }
    trees[0].Set("text", std::string(65534, 'x'));
    EXPECT_OK(Read(Serialized(trees[0])));
}

} // namespace Tav
