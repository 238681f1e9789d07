/*
 * Checks WalkSearchMatches, which goes over the rows with a match test and a selection test,
 * counts the matches into a TSearchWalk and returns the row to make current, or -1. Rows builds
 * both tests from a string with one letter per row, so each case is a short picture of the list.
 * The pressF3flag and FocusOnNextFoundItem fields carry an F3 step from one walk into the next.
 */
#include "shell/SearchWalk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows by a letter each: 'm' a match, 'M' a selected match, 's' selected, '.' neither.
struct Rows {
    std::vector<char> marks;
    explicit Rows(const char* text)
        : marks(text, text + std::char_traits<char>::length(text))
    {
    }
    // 'M' counts both as a match and as a selected row.
    bool Match(int row) const { return marks[size_t(row)] == 'm' || marks[size_t(row)] == 'M'; }
    bool Selected(int row) const { return marks[size_t(row)] == 's' || marks[size_t(row)] == 'M'; }
    int Walk(TSearchWalk& walk) const
    {
        return WalkSearchMatches(
            walk, int(marks.size()), [this](int row) { return Match(row); }, [this](int row) { return Selected(row); });
    }
};

TEST(SearchWalk, TypingASearchCountsMatchesAndKeepsASelectedMatchCurrent)
{
    TSearchWalk walk;
    // The matches are rows 1, 3 and 5; the selected row 3 is the second of them, so the index is 2
    // and row 3 is returned.
    EXPECT_EQ(Rows(".m.M.m").Walk(walk), 3);
    EXPECT_EQ(walk.SearchResCount, 3);
    EXPECT_EQ(walk.SearchResSelectedIndex, 2);

    TSearchWalk none;
    // The selected row 2 is not a match, so -1 comes back and the index stays 0.
    EXPECT_EQ(Rows(".ms.m").Walk(none), -1);
    EXPECT_EQ(none.SearchResCount, 2);
    EXPECT_EQ(none.SearchResSelectedIndex, 0);
}

TEST(SearchWalk, F3MovesToTheNextMatchAfterTheSelectedRow)
{
    struct F3Case {
        const char* rows;
        int current;
        int index;
        bool focusLeft;
    };
    // The index counts matches from 1: in "m.s.m.m" the first match after row 2 is row 4, the
    // second of three.
    const F3Case cases[] = {
        { "m.s.m.m", 4, 2, false }, // the next match after the selection
        { "m.M.m", 4, 3, false }, // from a match to the following one
        { "m.m.s..", -1, 0, true }, // none after it: the caller walks again from the top
        { "m.m.M", -1, 0, true },
    };
    for (const F3Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TSearchWalk walk;
        walk.pressF3flag = true;
        EXPECT_EQ(Rows(c.rows).Walk(walk), c.current);
        EXPECT_EQ(walk.SearchResSelectedIndex, c.index);
        EXPECT_EQ(walk.FocusOnNextFoundItem, c.focusLeft);
    }
}

TEST(SearchWalk, TheSecondWalkAfterTheLastMatchWrapsToTheFirst)
{
    TSearchWalk walk;
    walk.pressF3flag = true;
    const Rows rows("m.m.M");
    ASSERT_EQ(rows.Walk(walk), -1);
    ASSERT_TRUE(walk.FocusOnNextFoundItem);
    // With FocusOnNextFoundItem set, the walk takes the first match, row 0, as number 1 of three
    // and clears both flags.
    EXPECT_EQ(rows.Walk(walk), 0);
    EXPECT_EQ(walk.SearchResSelectedIndex, 1);
    EXPECT_FALSE(walk.FocusOnNextFoundItem);
    EXPECT_FALSE(walk.pressF3flag);
}

}
