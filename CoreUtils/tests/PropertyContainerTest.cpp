/*
 * Tests a tree of typed values addressed by slash-separated paths. Writes create missing parents
 * and fix an entry's type, and later writes and reads convert to it or fail. The remaining tests
 * cover error texts, copying between trees that may overlap, and iteration order. Failed calls are
 * followed by a look at what they left behind.
 */
#include <CoreUtils/PropertyContainer.h>
#include <Support/StatusChecks.h>

namespace Tav {

TEST(PropertyContainer, PathsCreateParentsButNeverPassThroughValues)
{
    PropertyContainer tree;
    ASSERT_OK(tree.Set("a/b", 5));
    EXPECT_EQ(tree.GetOr("a/b", 0), 5);
    EXPECT_FAILS_WITH(tree.Set("a/b/c", 1), "");
    EXPECT_FAILS_WITH(tree.Set("a", 1), "");
    EXPECT_FAILS_WITH(tree.SetPropertyContainer("a/b", {}), "");

    // The last name is empty, so the write fails, but the parent "p" has been created by then.
    EXPECT_FAILS_WITH(tree.Set("p/", 1), "");
    EXPECT_TRUE(tree.Has("p"));
    // A leading slash names a parent with an empty name, which Has("") then finds.
    EXPECT_OK(tree.Set("/x", 1));
    EXPECT_TRUE(tree.Has(""));
    EXPECT_EQ(tree.Set(nullptr, 1).GetFunction(), "Tav::PropertyContainer::Set") << "null is not the empty name";

    // The path runs through a value, so nothing is removed.
    tree.Remove("a/b/c");
    EXPECT_TRUE(tree.Has("a/b"));
    tree.Remove("a/b");
    EXPECT_FALSE(tree.Has("a/b"));
    EXPECT_TRUE(tree.Has("a"));
}

TEST(PropertyContainer, TheFirstWriteFixesTheType)
{
    PropertyContainer tree;
    tree.Set("n", 1);
    // The entry stays an integer: 2.0 converts without loss, 2.5 does not.
    EXPECT_OK(tree.Set("n", 2.0));
    EXPECT_FAILS_WITH(tree.Set("n", 2.5), "");
    // Read as text, a number carries its dimensions in front.
    EXPECT_EQ(tree.GetOr<std::string>("n"), "[1,1]2");
    EXPECT_OK(tree.Set("n", "5"));
    EXPECT_EQ(tree.GetOr("n", 0.0), 5.0);
    EXPECT_FAILS_WITH(tree.Set("n", "[x]5"), "Could not parse string dimensions from [x]5");
    EXPECT_FAILS_WITH(tree.Set("n", "[1,1 5"), "SplitString: improperly formatted dimensions in string");

    tree.Set("pair", std::array{1.0f, 2.0f});
    EXPECT_EQ((tree.GetOr<std::array<int32_t, 2>>("pair")), (std::array{1, 2}));
    // A pair cannot be read as a single number, so the default comes back.
    EXPECT_EQ(tree.GetOr("pair", -1.0f), -1.0f);
}

TEST(PropertyContainer, MissingAndMismatchedEntriesSayWhatIsWrong)
{
    PropertyContainer tree, out;
    tree.Set("tree/value", 1);
    int32_t number = 7;
    std::string text = "preset";
    EXPECT_FAILS_WITH(tree.Get("x/y", number), "Named data 'x/y' was not found.");
    EXPECT_FAILS_WITH(tree.Get(nullptr, text), "Named data '(null)' was not found.");
    EXPECT_FAILS_WITH(tree.GetPropertyContainer("x/y", out), "Named property container \"x/y\" was not found.");
    EXPECT_FALSE(tree.Get("tree", number).IsOk());
    // With true a missing entry is no failure; the number keeps its 7, while the text is emptied.
    EXPECT_OK(tree.Get("x", number, true));
    EXPECT_OK(tree.Get("x", text, true));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "");

    out.Set("old", 1);
    // A failed read still clears the target, so "old" is gone.
    EXPECT_FALSE(tree.GetPropertyContainer("tree/value", out).IsOk());
    EXPECT_TRUE(out.IsEmpty());
}

TEST(PropertyContainer, CopyFromReportsAFailedAssignment)
{
    PropertyContainer source, target;
    source.Set("a/n", 2.5);
    source.Set("m", 2.5);
    target.Set("m", 1);
    EXPECT_FAILS_WITH(target.CopyFrom("x", source), "Source entry 'x' was not found.");
    // The target's "m" is an integer and cannot take 2.5, so it keeps its 1.
    EXPECT_FAILS_WITH(target.CopyFrom("m", source), "");
    EXPECT_OK(target.CopyFrom("a", source));
    EXPECT_FALSE(target.Has("x"));
    EXPECT_EQ(target.GetOr("m", 0), 1);
    EXPECT_EQ(target.GetOr("a/n", 0.0), 2.5);
}

TEST(PropertyContainer, CopiesAreDeepEvenBetweenATreeAndItsOwnBranch)
{
    PropertyContainer tree;
    tree.Set("a/n", 1);
    PropertyContainer copy = tree;
    copy.Set("a/n", 2);
    EXPECT_EQ(tree.GetOr("a/n", 0), 1);

    // The source contains the branch being replaced, so it must be copied first. {a: {n}} becomes
    // {a: {a: {n}}}.
    ASSERT_OK(tree.SetPropertyContainer("a", tree));
    EXPECT_EQ(tree.GetOr("a/a/n", 0), 1);
    // Here the target owns the source; clearing it before copying would destroy the branch.
    ASSERT_OK(tree.GetPropertyContainer("a/a", tree));
    EXPECT_EQ(tree.GetOr("n", 0), 1);
}

TEST(PropertyContainer, IteratesInBytewiseOrder)
{
    PropertyContainer tree;
    // In UTF-8 "é" starts with a byte above 127, so it comes last only if bytes compare as
    // unsigned.
    for (const char* name : {"é", "b/c", "a0", "a", "B"})
        tree.Set(name, 1);
    std::string names;
    for (const auto& entry : tree)
        names += entry.GetName() + std::string(entry.IsPropertyContainer() ? "/ " : " ");
    EXPECT_EQ(names, "B a a0 b/ é ");
    // Find looks up a direct child by name and does not follow paths.
    EXPECT_EQ(tree.Find("b/c"), tree.End());
    TypeInfo type;
    EXPECT_FAILS_WITH(tree.Find("b").GetTypeInfo(type), "Data Entry is a property container.");
}

} // namespace Tav
