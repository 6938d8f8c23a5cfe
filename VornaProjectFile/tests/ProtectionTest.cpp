/*
 * Checks passwords and expiry dates, both through the static checks that need only the header's
 * bytes and through opening the file. Each test finalizes with certain protection settings and
 * compares the answers. The last test pins the password hash to a value computed elsewhere, so
 * that a change of algorithm cannot pass unnoticed.
 */
#include "PasswordHash.h"
#include "ProjectFileTest.h"

#include <ctime>

namespace Tav::OpxFile {
namespace {

class Protections : public ProjectFileTest
{
protected:
    static Array ToArray(const std::string& bytes)
    {
        return Array::CopyOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    /// Valid, has a password, has an expiry date, has expired, and accepts this password.
    std::array<bool, 5> CheckHeader(const char* password) const
    {
        // Only the header is handed over, so the answers cannot depend on the rest of the file.
        const Array header = ToArray(ReadFile(path).substr(0, Reader::HeaderSize));
        std::array<bool, 5> facts{};
        facts[0] = Reader::ValidateHeader(header, facts[1], facts[2]);
        // The answer is preset to true, so a check that left it unset would make a file without an
        // expiry date look expired.
        EXPECT_OK(Reader::IsExpired(header, facts[3] = true));
        EXPECT_OK(Reader::AuthenticateHeader(header, password, facts[4]));
        return facts;
    }
};

TEST_F(Protections, AreAbsentByDefault)
{
    ASSERT_OK(builder->Finalize());
    // Without a password in the file, whatever is offered is accepted.
    EXPECT_THAT(CheckHeader("anything"), ElementsAre(true, false, false, false, true));

    Reader reader;
    PropertyContainer info;
    EXPECT_FAILS_WITH(reader.GetFileInfo(info), "No project file is open.");
    ASSERT_OK(reader.Open(path.string(), "anything"));
    ASSERT_OK(reader.GetFileInfo(info));
    EXPECT_EQ(Json(info), Json(Tree({{"ProjectName", "Werk Süd"},
                                     {"CreatedBy", "ProjectBuilder"},
                                     {"ContentVersion", 2},
                                     {"FileType", 2},
                                     {"HasPassword", false}})));
}

TEST_F(Protections, APasswordIsAskedForAndNotStored)
{
    // The date counts seconds as std::time does, so this file is good for another hour.
    ASSERT_OK(builder->Finalize(Tree({{"Password", "open sesame"}, {"ExpirationDate", std::time(nullptr) + 3600}})));
    EXPECT_THAT(CheckHeader("open sesame"), ElementsAre(true, true, true, false, true));
    EXPECT_THAT(CheckHeader("Open sesame"), ElementsAre(true, true, true, false, false));
    // Giving no password and giving a wrong one are told apart.
    EXPECT_FAILS_WITH(Open(), "The project file needs a password.");
    EXPECT_FAILS_WITH(Open("open"), "The password is wrong.");
    EXPECT_OK(Open("open sesame"));
    EXPECT_THAT(ReadFile(path), testing::Not(HasSubstr("sesame")));
}

TEST_F(Protections, AnExpiredFileStaysShut)
{
    // An empty password counts as none, but a date of 0 is a real date long past and does not mean
    // "no expiry".
    ASSERT_OK(builder->Finalize(Tree({{"Password", ""}, {"ExpirationDate", 0}})));
    EXPECT_THAT(CheckHeader(""), ElementsAre(true, false, true, true, true));
    EXPECT_FAILS_WITH(Open(), "The project file has expired.");
}

TEST_F(Protections, ThatCannotBeUnderstoodAreRefused)
{
    // Names of settings are case-sensitive. Ignoring this one would deliver a file without the
    // protection that was asked for.
    EXPECT_FAILS_WITH(builder->Finalize(Tree({{"password", "x"}})),
                      "The protection setting 'password' is unknown or of the wrong type.");
    EXPECT_FALSE(builder->Finalize(Tree({{"ExpirationDate", "tomorrow"}})).IsOk());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Protections, TheHeaderChecksTakeAnyNumberOfBytes)
{
    ASSERT_OK(builder->Finalize());
    const std::string file = ReadFile(path);
    // Bytes after the header do no harm, one byte too few is refused, and 256 bytes are long
    // enough but are no header.
    for (const auto& [bytes, isValid] : std::map<std::string, bool>{
             {file, true}, {file.substr(0, Reader::HeaderSize - 1), false}, {"", false}, {Pattern(256), false}})
    {
        // Preset to true to show that ValidateHeader clears both, even when it refuses the bytes.
        bool hasPassword = true, hasExpiration = true, answer = false;
        EXPECT_EQ(Reader::ValidateHeader(ToArray(bytes), hasPassword, hasExpiration), isValid);
        EXPECT_FALSE(hasPassword || hasExpiration);
        // For bytes that are no header the status itself fails, so "no header" is not confused
        // with "wrong password".
        EXPECT_EQ(Reader::AuthenticateHeader(ToArray(bytes), "", answer).IsOk(), isValid);
        EXPECT_EQ(Reader::IsExpired(ToArray(bytes), answer).IsOk(), isValid);
    }
}

TEST(PasswordHashes, AreSaltedPbkdf2)
{
    // From Python: hashlib.pbkdf2_hmac('sha256', 'pässword'.encode(), bytes(range(16)), 600000)
    const PasswordHash known{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                             {0x37, 0x02, 0xfe, 0xc5, 0x29, 0xa2, 0x80, 0xd8, 0x80, 0x3a, 0x09,
                              0x7e, 0x23, 0x68, 0xc4, 0x69, 0x10, 0x86, 0x86, 0x03, 0x38, 0x32,
                              0xb0, 0x18, 0xba, 0x14, 0x63, 0xdb, 0x15, 0x7c, 0x7b, 0xea}};
    // The umlaut makes the result depend on the password being hashed as UTF-8, as in the Python
    // call.
    EXPECT_TRUE(known.Matches("pässword"));
    // Equal passwords give different hashes because each call takes a new salt.
    EXPECT_NE(PasswordHash::Of("same").Hash, PasswordHash::Of("same").Hash);
}

} // namespace
} // namespace Tav::OpxFile
