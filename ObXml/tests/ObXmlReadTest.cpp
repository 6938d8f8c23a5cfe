/*
 * Feeds small XML texts to the loader and checks what comes back through nodes and paths. A test
 * passes its text to the fixture's Load, which stores it in a temporary folder, loads that file
 * and leaves any message in the shared error member. The later tests turn to input that must be
 * refused: malformed files, odd paths, external entities, runaway expansion and deep nesting. A
 * refusal still yields a document object, so the tests ask isLoaded instead of looking for null.
 */
#include <ObXml/ObXmlDocument.h>

#include <Support/Files.h>

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::HasSubstr;

namespace {

// A count of zero or less gives an empty string.
std::string Repeated(std::string_view text, int count)
{
    std::string repeated;
    while (count-- > 0)
        repeated += text;
    return repeated;
}

class ObXmlRead : public testing::Test
{
protected:
    // Each call overwrites the same doc.xml, and the loader writes its message into the member
    // that the tests inspect afterwards.
    ObXmlDocumentPtr Load(std::string_view text)
    {
        Testing::WriteFile(folder / "doc.xml", text);
        return loadObXmlDocument(folder / "doc.xml", error);
    }

    Testing::TempFolder folder;
    // A marker rather than an empty string, so a test can tell that a successful load did not
    // write to it.
    std::string error = "untouched";
};

TEST_F(ObXmlRead, FindsChildrenByExactNameAndGivesTheirFirstText)
{
    // The document pointer is a temporary that ends with this statement, so every check below also
    // relies on the node keeping its tree alive.
    const auto root = Load("<p:r>\n <p:a>one<!--c-->more</p:a><A/><!--c--><b><![CDATA[x]]><p:a/></b>"
                           "<p:a>Stra\xC3\x9F\x65 \xF0\x9F\x98\x80</p:a></p:r>")
                          ->getRootNode();
    EXPECT_EQ(error, "untouched");
    ASSERT_TRUE(root && root->isValid());
    EXPECT_EQ(root->getName(), "p:r");
    EXPECT_EQ(root->getText(), "\n ");
    // p:a, A, b and p:a count; the comment and the line break between them do not.
    EXPECT_EQ(root->getChildren().size(), 4u);
    ASSERT_EQ(root->getChildren("p:a").size(), 2u);
    EXPECT_EQ(root->getChildren("p:a")[1]->getText(), "Straße 😀");
    // The comment splits the content into "one" and "more", and just the first piece is returned.
    EXPECT_EQ(root->getChildText("p:a"), "one");
    // The element exists, so the fallback is not used, although its CDATA section does not count
    // as text here.
    EXPECT_EQ(root->getChildText("b", "fallback"), "");
    EXPECT_EQ(root->getChildText("a", "fallback"), "fallback");
    EXPECT_EQ(root->getChild(""), nullptr);
}

TEST_F(ObXmlRead, ConvertsAttributesAndPathValuesAlike)
{
    // The fallbacks are 7 and true, which is what the empty text gives. Integers stop at the first
    // character that does not fit, so "2.5e1" is 2 but 25 as a double, and the short form wraps:
    // 70000 - 65536 = 4464. The texts that count as true begin with 1, y or T; a leading blank,
    // minus, 2 or o gives false.
    const struct
    {
        std::string text;
        uint16_t asUShort;
        uint32_t asUInt;
        bool asBool;
        double asDouble;
    } cases[] = {
        {"", 7, 7, true, 7},           {"12abc", 12, 12, true, 12}, {" 70000", 4464, 70000, false, 70000},
        {"-1", 65535, ~0u, false, -1}, {"2.5e1", 2, 2, false, 25},  {"yes", 0, 0, true, 0},
        {"True", 0, 0, true, 0},       {"on", 0, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The same text goes into an attribute and an element, so one row tests both ways of
        // reading. It is not escaped, so a row must not contain quotes or markup.
        const auto document = Load("<r v='" + c.text + "'><v>" + c.text + "</v></r>");
        const auto root = document->getRootNode();
        EXPECT_EQ(root->getAttribute("v", "fallback"), c.text);
        EXPECT_EQ(root->getAttributeAsUShort("v", 7), c.asUShort);
        EXPECT_EQ(root->getAttributeAsUInt("v", 7), c.asUInt);
        EXPECT_EQ(root->getAttributeAsBool("v", true), c.asBool);
        // Exact comparison works because every number in the table fits a float without rounding.
        EXPECT_EQ(root->getAttributeAsFloat("v", 7), c.asDouble);
        EXPECT_EQ(root->getAttributeAsDouble("v", 7), c.asDouble);
        EXPECT_EQ(document->getStringValue("v", "fallback"), c.text);
        EXPECT_EQ(document->getUShortValue("v", 7), c.asUShort);
        EXPECT_EQ(document->getUIntValue("v", 7), c.asUInt);
        // The cast turns ~0u into -1, which lets the unsigned column serve the signed getter too.
        EXPECT_EQ(document->getIntValue("v", 7), int32_t(c.asUInt));
        EXPECT_EQ(document->getBoolValue("v", true), c.asBool);
        EXPECT_EQ(document->getFloatValue("v", 7), c.asDouble);
        EXPECT_EQ(document->getDoubleValue("v", 7), c.asDouble);
    }
}

TEST_F(ObXmlRead, APathGivesAllTextOfItsFirstMatch)
{
    const auto document = Load("<r><a><b>1<i>2</i>3</b><b>4</b></a><c><b>5</b></c></r>");
    // Joins the text of all descendants, 1, 2 and 3, and ignores the second b.
    EXPECT_EQ(document->getStringValue("a/b"), "123");
    EXPECT_EQ(document->getStringValue(".//i"), "2");
    EXPECT_EQ(document->getIntValue(document->getRootNode()->getChild("c"), "b"), 5);
    // Paths start at the root element, and b is no direct child of it. A path without a match
    // gives the fallback, whereas one that cannot be evaluated throws, as below.
    EXPECT_EQ(document->getStringValue("b", "fallback"), "fallback");
    EXPECT_EQ(document->getRootNode()->getAttribute("missing", "fallback"), "fallback");
    for (const char* path : {"a[", "", "unknown:prefix"})
        EXPECT_THROW(document->getStringValue(path), std::invalid_argument) << path;
}

TEST_F(ObXmlRead, ABadFileGivesADocumentThatIsNotLoadedAndHarmless)
{
    for (const char* text : {"", "<a><b></a>", "<a>\xFF</a>", "<a>\x01</a>", "<a>&nbsp;</a>",
                             "<?xml version='1.0' encoding='no-such'?><a/>",
                             // Only a warning.
                             "<!DOCTYPE a [<!NOTATION n SYSTEM 'x'><!NOTATION n SYSTEM 'x'>]><a/>"})
    {
        // Cleared in each round, so that a message left by the previous text cannot satisfy the
        // check below.
        error.clear();
        const auto document = Load(text);
        EXPECT_FALSE(document->isLoaded()) << text;
        EXPECT_NE(error, "");
        EXPECT_EQ(document->getIntValue("a", 3), 3);
        EXPECT_EQ(document->appendElementWithText(document->getRootNode(), "a"), nullptr);
        EXPECT_FALSE(document->writeFile(folder / "out.xml"));
    }
}

TEST_F(ObXmlRead, OpensOnlyRegularLocalFiles)
{
    ASSERT_TRUE(Load("<a/>")->isLoaded());
    // Opening a pipe for reading normally blocks until a writer comes, so a loader that did not
    // check the file type first could hang here.
    ASSERT_EQ(mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
    // Names the good file written above, so a refusal can come only from the form of the path.
    const std::filesystem::path url = "file://" + (folder / "doc.xml").string();
    for (const auto& path : {url, folder / "missing.xml", folder / "pipe.xml", folder.Path()})
    {
        EXPECT_FALSE(loadObXmlDocument(path, error)->isLoaded());
        EXPECT_THAT(error, HasSubstr(path.string()));
    }
}

TEST_F(ObXmlRead, NeverResolvesExternalEntities)
{
    // Both files really exist, so a parser that followed the references would succeed and be
    // noticed.
    Testing::WriteFile(folder / "secret.txt", "secret");
    Testing::WriteFile(folder / "secret.dtd", "<!ENTITY x 'secret'>");
    // Holds the opening quote only; each use adds the extension and the closing quote.
    const std::string secret = "'" + (folder / "secret").string();

    EXPECT_FALSE(Load("<!DOCTYPE a [<!ENTITY x SYSTEM " + secret + ".txt'>]><a>&x;</a>")->isLoaded());
    EXPECT_FALSE(Load("<!DOCTYPE a [<!ENTITY % p SYSTEM " + secret + ".dtd'>%p;]><a>&x;</a>")->isLoaded());

    // As in a web page, whose document type lies elsewhere.
    const auto page = Load("<!DOCTYPE a SYSTEM " + secret + ".dtd'><a>[&x;]</a>");
    ASSERT_TRUE(page->isLoaded()) << error;
    // The reference leaves nothing behind; had the outer file been read, this would be "[secret]".
    EXPECT_EQ(page->getRootNode()->getText(), "[]");
}

TEST_F(ObXmlRead, ExpandsEntitiesWithinLimits)
{
    const auto modest = Load("<!DOCTYPE a [<!ENTITY x 'R&amp;D'><!ENTITY y '&x; lab'>]><a b='&y;'>The &y;.</a>");
    ASSERT_TRUE(modest->isLoaded()) << error;
    EXPECT_EQ(modest->getRootNode()->getText(), "The R&D lab.");
    EXPECT_EQ(modest->getRootNode()->getAttribute("b"), "R&D lab");

    // Each of the twelve levels b to m refers ten times to the one before, so &m; stands for 10^12
    // references to a. As a is empty, they produce no text, and a limit on the output's length
    // alone would not stop them.
    std::string ladder = "<!ENTITY a ''>", reversedLadder = ladder;
    for (char level = 'b'; level <= 'm'; ++level)
    {
        const std::string rung =
            std::string("<!ENTITY ") + level + " '" + Repeated(std::string{'&', char(level - 1), ';'}, 10) + "'>";
        ladder += rung;
        // Puts m first and a last, so each entity refers to one that is declared later.
        reversedLadder.insert(0, rung);
    }
    // The fourth text would grow from about 100 KB to 100 million characters. The two after it
    // stay small when expanded, but have 20000 references, once in text and once in an attribute.
    const std::string bombs[] = {
        "<!DOCTYPE r [" + ladder + "]><r>&m;</r>",
        // Refused where they are declared, in either order.
        "<!DOCTYPE r [" + ladder + "]><r/>",
        "<!DOCTYPE r [" + reversedLadder + "]><r/>",
        "<!DOCTYPE r [<!ENTITY a '" + std::string(100000, 'x') + "'>]><r>" + Repeated("&a;", 1000) + "</r>",
        "<!DOCTYPE r [<!ENTITY a 'x'>]><r>" + Repeated("&a;", 20000) + "</r>",
        "<!DOCTYPE r [<!ENTITY a 'x'>]><r v='" + Repeated("&a;", 20000) + "'/>",
        "<!DOCTYPE r [<!ATTLIST e v CDATA '" + std::string(100000, 'x') + "'>]><r>" + Repeated("<e/>", 1000) + "</r>",
    };
    for (const std::string& bomb : bombs)
        EXPECT_FALSE(Load(bomb)->isLoaded()) << bomb.substr(0, 60);
}

TEST_F(ObXmlRead, RefusesAnAttributeListBeforeExpandingItsDefaults)
{
    // A parser that got as far as the default would complain of the unknown entity.
    EXPECT_FALSE(Load("<!DOCTYPE r [<!ATTLIST r v CDATA '&unknown;'>]><r/>")->isLoaded());
    // The message matters because the unknown entity alone would also make the load fail.
    EXPECT_EQ(error, "attribute lists are not supported");
}

TEST_F(ObXmlRead, DeepNestingDoesNotExhaustTheStack)
{
    const auto nested = [](int depth) { return Repeated("<a>", depth) + "x" + Repeated("</a>", depth); };
    EXPECT_EQ(Load(nested(ObXmlDocument::MaxDepth))->getStringValue("a"), "x");
    // A depth counter that was not lowered at the end of each element would climb to 2001 here,
    // though the real depth is 2.
    EXPECT_TRUE(Load("<r>" + Repeated("<a/><b></b>", 1000) + "</r>")->isLoaded());
    // The first depth tests the exact limit, the second one would strain a recursive parser.
    for (const int depth : {ObXmlDocument::MaxDepth + 1, 200000})
    {
        EXPECT_FALSE(Load(nested(depth))->isLoaded());
        EXPECT_EQ(error, "elements are nested too deeply");
    }

    // A long flat list is fine; it is the nesting of brackets below that is refused.
    EXPECT_TRUE(Load("<!DOCTYPE r [<!ELEMENT r (a" + Repeated(",a", 200000) + ")>]><r/>")->isLoaded());
    // The brackets are never closed, so this is malformed in any case. What counts is that the
    // call returns instead of exhausting the stack.
    EXPECT_FALSE(Load("<!DOCTYPE r [<!ELEMENT r " + Repeated("(a,", 200000) + "a>]><r/>")->isLoaded());
    // The library does not free its stack of open brackets.
    EXPECT_FALSE(Load("<!DOCTYPE r [<!ELEMENT r " + std::string(200000, '(') + "a>]><r/>")->isLoaded());
}

} // namespace
