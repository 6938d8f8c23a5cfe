#include <CoreUtils/PropertyContainerJson.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Tav {

namespace {

std::string Written(const PropertyContainer& tree, int indent = -1000)
{
    std::ostringstream out;
    WritePropertyContainerJson(tree, out, indent, true);
    return out.str();
}

template <class T>
std::string WrittenValue(const T& value)
{
    PropertyContainer tree;
    tree.Set("v", value);
    const std::string text = Written(tree);
    return text.substr(8, text.size() - 9);
}

bool Read(PropertyContainer& tree, const std::string& json, bool typed)
{
    std::istringstream in(json);
    return ReadPropertyContainerJson(tree, in, typed);
}

/// Every value's path and type, then its text form.
std::string Listing(const PropertyContainer& tree, const std::string& prefix = "")
{
    std::string listing = tree.IsEmpty() ? prefix + ";" : "";
    for (const auto& entry : tree)
    {
        TypeInfo type;
        if (entry.GetTypeInfo(type).IsOk())
            listing +=
                prefix + entry.GetName() + " " + type.GetName() + " " + tree.GetOr<std::string>(entry.GetName()) + ";";
        else
            listing += Listing(*entry.GetTree(), prefix + entry.GetName() + "/");
    }
    return listing;
}

std::string Repeated(std::string_view piece, int count)
{
    std::string text;
    while (count-- > 0)
        text += piece;
    return text;
}

} // namespace

TEST(JsonForm, LaysOutNestedTrees)
{
    PropertyContainer tree;
    EXPECT_EQ(Written(tree, 0), "{\n}");
    EXPECT_EQ(Written(tree, -1), "{ }");
    tree.Set("a", 1);
    tree.Set("b/c", "x");
    tree.Set("d", std::array{1.5, 2.0, -0.25});
    EXPECT_EQ(Written(tree, 0), "{\n \"a\" : 1,\n \"b\" : {\n   \"c\" : \"x\"\n  },\n \"d\" : [1.5,2,-0.25]\n}");
    EXPECT_EQ(Written(tree, -1), "{ \"a\" : 1, \"b\" : {\n  \"c\" : \"x\"\n }, \"d\" : [1.5,2,-0.25]}");
}

TEST(JsonForm, NoValueCanBreakTheText)
{
    EXPECT_EQ(WrittenValue(std::array{true, false}), "[true,false]");
    EXPECT_EQ(WrittenValue(int8_t{-65}), "-65");
    EXPECT_EQ(WrittenValue(std::array{NAN, -INFINITY, 0.1f}), "[null,null,0.1]");
    EXPECT_EQ(WrittenValue("a\"\\\t\x1f/é"), R"("a\"\\\t\u001f/é")");
    EXPECT_EQ(WrittenValue(R"({"a": [1, "}"]})"), R"({"a": [1, "}"]})");
    EXPECT_EQ(WrittenValue("{guid}"), R"("{guid}")");
    EXPECT_EQ(WrittenValue(R"({}, "admin" : {})"), R"("{}, \"admin\" : {}")");
}

TEST(JsonForm, ReadsInBothModes)
{
    const struct
    {
        const char* json;
        bool typed;
        const char* expected;
    } cases[] = {
        {R"({"n": 5, "t": "TRUE", "e": "", "r": [1, 2]})", false, "n str 5;r/;t bl [1,1]1;"},
        {R"({"n": 5, "t": "TRUE", "e": "", "r": [1, 2]})", true, "e str ;n i32 [1,1]5;r i32:2 [2,1]1 2;t bl [1,1]1;"},
        {R"({"m": [[1, true], [3, 4.5]]})", true, "m f64:2:2 [2,2]1 1 3 4.5;"},
        {R"({"m": [[1, 2, 3]], "b": [true, false]})", true, "b bl:2 [2,1]1 0;m i32:3 [3,1]1 2 3;"},
        {R"({"m": [[1, 2], [3]]})", true, "m/0 i32:2 [2,1]1 2;m/1 i32 [1,1]3;"},
        {R"({"m": ["a", 1], "o": [{"k": 1}]})", true, "m/0 str a;m/1 i32 [1,1]1;o/0/k i32 [1,1]1;"},
        {R"({"a": "3000000000", "b": " 7 ", "c": "7 px", "d": null})", true,
         "a f64 [1,1]3e+09;b i32 [1,1]7;c str 7 px;d str null;"},
    };
    for (const auto& [json, typed, expected] : cases)
    {
        PropertyContainer tree;
        EXPECT_TRUE(Read(tree, json, typed)) << json;
        EXPECT_EQ(Listing(tree), expected) << json;
    }

    PropertyContainer tree;
    ASSERT_TRUE(Read(tree, "{\"long\": [" + Repeated("1,", 254) + "1]}", true));
    EXPECT_TRUE(tree.Has("long/254"));
}

TEST(JsonForm, MalformedOrTooDeepTextLeavesTheTreeAlone)
{
    const auto byBraces = [](int levels) { return Repeated("{\"a\":", levels) + "1" + Repeated("}", levels); };
    const auto byPath = [](int levels) { return "{\"0\": 1, \"" + Repeated("a/", levels - 1) + "a\": 1}"; };
    for (const bool typed : {false, true})
    {
        PropertyContainer tree;
        for (const std::string& json :
             {std::string("{\"a\": 1,"), byBraces(257), byPath(257), Repeated("[", 200000), byPath(200000)})
            EXPECT_FALSE(Read(tree, json, typed));
        EXPECT_TRUE(tree.IsEmpty());
        for (const std::string& json : {byBraces(256), byPath(256), "{\"s\": \"\\\"" + Repeated("[", 300) + "\"}"})
            EXPECT_TRUE(Read(tree, json, typed));
    }
}

} // namespace Tav
