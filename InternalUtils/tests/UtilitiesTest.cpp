/*
 * Checks small helpers that work without a server: text conversion, asset types, hue colours and
 * export options. The tests share no state, and several walk a table of inputs and expected
 * results. Only the one for asset types touches the disk.
 */
#include "Fixtures.h"

#include <InternalUtils/AssetType.h>
#include <InternalUtils/ExportKeyRecord.h>
#include <InternalUtils/ExportOptions.h>
#include <InternalUtils/HueColor.h>
#include <InternalUtils/TextUtils.h>

#include <gmock/gmock.h>

using namespace Tav::InternalUtils;

namespace {

TEST(TextUtils, UuidsAreRandomAndOfVersion4)
{
    const std::string uuid = GenerateUuidString();
    // The third group starts with the version digit; the fourth starts with 8, 9, a or b, the
    // digits whose upper two bits are 10.
    EXPECT_THAT(uuid, testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(uuid, GenerateUuidString());
}

TEST(TextUtils, WidensUtf8OfAnyLengthAndNothingElse)
{
    EXPECT_TRUE(Utf8ToWide(std::string(20000, 'a') + "ß東😀") == std::u16string(20000, u'a') + u"ß東😀");
    // In order: a lead byte whose second byte is missing, "/" in an overlong form, a continuation
    // byte on its own, and the surrogate U+D800 encoded as if it were a character.
    const std::pair<const char*, const char*> faults[] = {{"a\xC3", "Not enough space"},
                                                          {"\xC0\xAF", "Invalid UTF-8"},
                                                          {"\x80", "Invalid UTF-8"},
                                                          {"\xED\xA0\x80", "Invalid code point"}};
    for (const auto& fault : faults)
        EXPECT_THAT([&] { Utf8ToWide(fault.first); },
                    testing::ThrowsMessage<std::exception>(testing::StrEq(fault.second)));
}

TEST(TextUtils, LowersOnlyAsciiLetters)
{
    // "@" and "[" are the neighbours of "A" and "Z" in ASCII, so a range that is off by one would
    // show. Bytes above 127 pass through, even where they are not valid UTF-8.
    EXPECT_EQ(ToLower("@AZ[Ä\xC4"), "@az[Ä\xC4");
}

TEST(TextUtils, EncodesBase64OnOneLine)
{
    // The 300 zero bytes make 100 groups of four characters, with no line break among them. The
    // second row yields the digits 62 and 63, which are "+" and "/".
    const std::pair<std::string, std::string> cases[] = {{std::string(300, '\0'), std::string(400, 'A')},
                                                         {"\xFB\xFF\xFE", "+//+"},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"f", "Zg=="}};
    std::string output;
    for (const auto& [input, expected] : cases)
    {
        EXPECT_OK(Base64Encode(input, output));
        EXPECT_EQ(output, expected);
    }
    EXPECT_FAILS_WITH(Base64Encode("", output), "Empty Input String.");
    // A refused input leaves the output as it was, here the result of the last row.
    EXPECT_EQ(output, "Zg==");
}

TEST(AssetTypes, FollowTheExtension)
{
    const Testing::TempFolder folder;
    // The two rows that end in .prj.old differ because this folder exists: it gives 5, while a
    // path with nothing there gives 1.
    std::filesystem::create_directory(folder / "Project.prj.old");
    const std::tuple<std::string, int, const char*> cases[] = {
        {"photo.JPG", 3, "Image"},
        {"a.b/plan.pdf", 4, "PDF"},
        {"movie.Wmv", 6, "Video"},
        {".mp3", 7, "Audio"},
        {"notes.txt", 8, "Control"},
        {"model.cmi", 10, "CMI"},
        {"data.xyz", 5, "File"},
        {"a.png/name", 5, "File"},
        {"", 0, ""},
        {"x/PROJECT.PRJ.OLD", 1, ""},
        {folder / "Project.prj.old", 5, "File"},
    };
    for (const auto& [name, type, typeName] : cases)
    {
        EXPECT_EQ(AssetTypeFromExtension(name, false), type) << name;
        // The flag turns an image, 3, into a background image, 2, and leaves the other types
        // alone.
        EXPECT_EQ(AssetTypeFromExtension(name, true), type == 3 ? 2 : type) << name;
        EXPECT_EQ(AssetTypeToString(type), typeName);
    }
    EXPECT_EQ(AssetTypeToString(2), "BackgroundImage");
}

TEST(HueColor, RunsFromRedToBlue)
{
    // Green has reached 127 of 255 at 8192, the middle of the first quarter. The index wraps, so
    // 65536 is red again, just as 0 is.
    const std::pair<unsigned, uint32_t> cases[] = {{0, 0xFFFF0000},     {8192, 0xFFFF7F00},  {16384, 0xFFFFFE00},
                                                   {32768, 0xFF00FF00}, {49152, 0xFF00FFFE}, {65535, 0xFF0000FF},
                                                   {65536, 0xFFFF0000}};
    for (const auto& [index, color] : cases)
        EXPECT_EQ(HueColor(index), color) << index;
}

TEST(ExportOptions, ACopyHasItsOwnKeyRecord)
{
    ExportOptions options = DefaultExportOptions();
    options.Keys40->Texts6.Text5 = "changed";
    options.Keys40->PublicKey.Initialize(3233, 17);
    // One object uses the copy constructor and the other the assignment, since either could end up
    // sharing the record.
    ExportOptions copy = options, assigned;
    assigned = options;
    // Changes the original after both copies were made; a shared record would now show an empty
    // text in them.
    options.Keys40->Texts6.Text5.clear();

    for (const ExportOptions* other : {&copy, &assigned})
    {
        EXPECT_EQ(other->Keys40->Texts6.Text5, "changed");
        EXPECT_EQ(other->Keys40->PublicKey.GetModulus().ConvertToLong(), 3233);
    }
    // The defaults must come with a fresh record too, untouched by the key set above.
    EXPECT_TRUE(DefaultExportOptions().Keys40->PublicKey.GetModulus().IsZero());
}

} // namespace
