/*
 * Builds documents through the node and document methods, writes them to disk and checks the exact
 * bytes or what the loader reads back. The fixture starts each test with a document whose root is
 * r, and WriteAndReadBack sends it through the file. Further tests cover nodes and files that must
 * be refused, the lifetime of nodes, and a process that exits while threads still use the library.
 */
#include <ObXml/ObXmlDocument.h>

#include <Support/Files.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::string_literals;

namespace {

class ObXmlWrite : public testing::Test
{
protected:
    // Throws when the file cannot be loaded again, which fails the test with the message and the
    // file's content and spares callers a root they cannot use. The node returned outlives the
    // local document.
    ObXmlNodePtr WriteAndReadBack()
    {
        EXPECT_TRUE(document->writeFile(path));
        std::string error;
        const auto loaded = loadObXmlDocument(path, error);
        if (!loaded->isLoaded())
            throw std::runtime_error(error + " in " + Testing::ReadFile(path));
        return loaded->getRootNode();
    }

    Testing::TempFolder folder;
    // Has a letter beyond ASCII, a blank and an escape: code that took the path for a URL would
    // turn %25 into % and use another file.
    std::filesystem::path path = folder / "Übersicht 100%25.xml";
    ObXmlDocumentPtr document = createObXmlDocument("r");
    // Must stay below document, since members are initialised in the order of declaration. A test
    // that replaces document has to fetch root again.
    ObXmlNodePtr root = document->getRootNode();
};

TEST_F(ObXmlWrite, WritesEveryKindOfNodeWithAttributesInTheOrderSet)
{
    document = createObXmlDocument("p:Root", "urn:example");
    root = document->getRootNode();
    root->setAttribute("z", "1");
    root->setAttribute("a", "2");
    EXPECT_TRUE(document->insertBeforeInDocument(document->createProcessingInstruction("style", "a=\"b\""), root));
    EXPECT_TRUE(document->appendToDocument(document->createComment("end")));

    const auto list = root->appendElement("p:List");
    // Setting y again changes its value but not its place, so it is still written before x.
    list->appendElement("item", "", {{"y", "old"}, {"x", "2"}, {"z", "3"}})->setAttribute(u"y", u"1");
    document->appendElementWithText(list, u"wide", u"größer");
    document->appendElementWithAttribute(list, "one", "t", "k", "v");
    document->appendElementWithAttributes(list, "two", "t", {"b"s, "a"s}, {"1"s, "2"s});
    // Two names but one value: nothing is created, and the expected file below has no such
    // element.
    EXPECT_EQ(document->appendElementWithAttributes(list, "none", "t", {"b"s, "a"s}, {"1"s}), nullptr);
    document->appendNameValueElement(list, "pair", "t", "n", "v");
    document->appendComment(list, "note");

    // Longer than the new content, so a writer that did not truncate the file would leave a tail
    // of x.
    Testing::WriteFile(path, std::string(5000, 'x'));
    ASSERT_TRUE(document->writeFile(path));
    EXPECT_EQ(Testing::ReadFile(path), R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<?style a="b"?>
<p:Root xmlns:p="urn:example" z="1" a="2">

  <p:List>
    <item y="1" x="2" z="3"></item>
    <wide>größer</wide>
    <one k="v">t</one>
    <two b="1" a="2">t</two>
    <pair name="n" value="v">t</pair>
    <!--note-->
  </p:List>

</p:Root>
<!--end-->
)");
}

TEST_F(ObXmlWrite, AnyTextCanBeReadBack)
{
    // These must come back unchanged. A parser turns a raw carriage return into a line feed, and
    // tabs and line breaks in attributes into blanks, so they survive only if written as character
    // references.
    const std::string kept[] = {
        "<&>\"' ]]> --?>-", "a\r\nb\tc\r", "  ", "\n", " x ", "Straße 東京 😀", "\x7F\xC2\x85\xE2\x80\xA8", ""};
    // Each control character is replaced on its own, but a cut sequence or an encoded surrogate
    // gives a single U+FFFD. The s suffix keeps the first text from ending at its null character.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"a\x01\x1B-\0z"s, "a\uFFFD\uFFFD-\uFFFDz"}, // Control characters
        {"caf\xE9 x", "caf\uFFFD x"},                // Latin-1
        {"cut\xF0\x9F", "cut\uFFFD"},
        {"\xED\xA0\x80!", "\uFFFD!"}, // Half of a surrogate pair
        {"\xEF\xBF\xBF", "\uFFFD"},   // U+FFFF
    };
    for (const std::string& text : kept)
        cases.emplace_back(text, text);

    for (const auto& [text, expected] : cases)
    {
        root->appendElement("e", text, {{"v", text}});
        // As names, comments and instructions the texts may be altered, so these are not compared;
        // they just must not spoil the file.
        root->appendElement(text, "", {{text, ""}});
        document->appendComment(root, text);
        root->appendChild(document->createProcessingInstruction(text, text));
    }
    // A low surrogate before a high one forms no pair, so each is replaced separately.
    document->appendElementWithText(root, u"wide", std::u16string{0xDC00, u'-', 0xD800});
    root->appendElement("1st floor\xFF");

    const auto readBack = WriteAndReadBack();
    const auto elements = readBack->getChildren("e");
    ASSERT_EQ(elements.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(elements[i]->getText(), cases[i].second);
        EXPECT_EQ(elements[i]->getAttribute("v"), cases[i].second);
    }
    EXPECT_EQ(readBack->getChildText("wide"), "\uFFFD-\uFFFD");
    // An underscore goes in front because a name cannot begin with a digit, and the blank and the
    // bad byte become underscores. This element has to be the last one appended.
    EXPECT_EQ(readBack->getChildren().back()->getName(), "_1st_floor_");
}

TEST_F(ObXmlWrite, EveryCharacterIsSafeInANameAndInAText)
{
    // Covers all UTF-16 units in 256 blocks of 256. A block holds high or low surrogates but not
    // both, so all of them are unpaired.
    for (uint32_t first = 0; first < 0x10000; first += 0x100)
    {
        std::u16string text;
        // The counter is wider than 16 bits because the last block ends at 0x10000, which a
        // char16_t could never reach.
        for (uint32_t c = first; c < first + 0x100; ++c)
            text += char16_t(c);
        document->appendElementWithText(root, text, text)->setAttribute(text, text);
    }
    EXPECT_EQ(WriteAndReadBack()->getChildren().size(), 0x100u);
}

TEST_F(ObXmlWrite, RefusesNodesThatHaveNoPlace)
{
    const auto comment = document->appendComment(root, "c");
    const auto leaf = document->createElementWithText("leaf", "");
    EXPECT_FALSE(comment->setAttribute("a", "b"));
    EXPECT_EQ(comment->appendElement("a"), nullptr);
    EXPECT_FALSE(root->appendChild(nullptr));
    EXPECT_FALSE(leaf->appendChild(leaf));
    // The new a stays in the tree; only the attempt to put the root below its own descendant
    // fails.
    EXPECT_FALSE(root->appendElement("a")->appendChild(root));
    EXPECT_FALSE(root->appendChild(createObXmlDocument("other")->createComment("c")));
    // The document already has its root element.
    EXPECT_FALSE(document->appendToDocument(leaf));
    EXPECT_FALSE(document->insertBeforeInDocument(document->createComment("c"), nullptr));
    EXPECT_EQ(document->createProcessingInstruction("XML", ""), nullptr);
    EXPECT_FALSE(createObXmlDocument("prefix:withoutNamespace")->isLoaded());
    // The one child is the a from above: comments are not counted, and the refused calls left
    // nothing behind.
    EXPECT_EQ(WriteAndReadBack()->getChildren().size(), 1u);
}

TEST_F(ObXmlWrite, ReportsAFileThatWasNotWritten)
{
    // This Linux device can be opened, but writing to it fails for lack of space, so the error
    // appears only after opening.
    EXPECT_FALSE(document->writeFile("/dev/full"));
    EXPECT_FALSE(document->writeFile(folder / "missing" / "a.xml"));

    // The root is at depth 1, so the loop ends with deepest exactly at MaxDepth, which can still
    // be read back. One more level makes writeFile refuse what the loader would not accept.
    auto deepest = root;
    for (int depth = 1; depth < ObXmlDocument::MaxDepth; ++depth)
        deepest = deepest->appendElement("a");
    WriteAndReadBack();
    deepest->appendElement("a");
    EXPECT_FALSE(document->writeFile(path));
}

TEST_F(ObXmlWrite, ANodeOutlivesItsDocument)
{
    root->appendElement("a", "text");
    // After release the document gives no root, and the reset then drops the pointer itself; the
    // node held by the fixture still works.
    document->release();
    EXPECT_EQ(document->getRootNode(), nullptr);
    document.reset();
    EXPECT_EQ(root->getChildText("a"), "text");
}

/// Exits with 0 while four threads are writing and reading documents.
void ExitWhileBusy(const std::filesystem::path& folder)
{
    // Static, because the exit handler captures nothing and the detached threads outlive this
    // call's locals.
    static std::atomic<int> rounds = 0;
    // Registered before the first document, so it runs after whatever that has left to be destroyed.
    std::atexit([] {
        // Demands 20 more rounds during exit, which shows that the threads can still work at that
        // stage.
        for (const int goal = rounds + 20; rounds < goal;)
            std::this_thread::yield();
    });
    // The number and the path are captured by value, as the threads run on after the loop. Each
    // has its own file, so they do not overwrite one another.
    for (int job = 0; job < 4; ++job)
        std::thread([job, file = folder / std::to_string(job)] {
            for (;; ++rounds)
            {
                const auto written = createObXmlDocument("r");
                written->getRootNode()->appendElement("job", std::to_string(job));
                // The fallback -1 matches no job, so a failed load aborts as well, and the exit
                // code is then not 0.
                if (!written->writeFile(file) || loadObXmlDocument(file)->getIntValue("job", -1) != job)
                    std::abort();
            }
        }).detach();
    // Makes sure that the library is in use before the exit begins.
    while (rounds < 20)
        std::this_thread::yield();
    std::exit(0);
}

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST(ObXmlDeathTest, TheProcessMayExitWhileOtherThreadsUseDocuments)
{
    const Testing::TempFolder folder;
    // The statement runs in a child process, so its exit does not end the test program.
    EXPECT_EXIT(ExitWhileBusy(folder.Path()), testing::ExitedWithCode(0), "");
}

} // namespace
