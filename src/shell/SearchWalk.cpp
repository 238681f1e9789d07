/*
 * Counts matching rows and picks the new current row in one pass. pressF3flag and
 * FocusOnNextFoundItem carry state from row to row, so that a selected row met while F3 is pending
 * hands the focus to the next match after it.
 */
#include "shell/SearchWalk.h"

int WalkSearchMatches(TSearchWalk& walk, int rowCount, const std::function<bool(int)>& isMatch,
    const std::function<bool(int)>& isSelected)
{
    walk.SearchResCount = 0;
    walk.SearchResSelectedIndex = 0;
    int newCurrent = -1;
    for (int row = 0; row < rowCount; ++row) {
        // once a match took the selection, no later row is selected any more
        bool selected = newCurrent < 0 ? isSelected(row) : false;
        if (isMatch(row)) {
            ++walk.SearchResCount;
            // A pending focus takes the first match. Otherwise, with F3 not pressed, a selected
            // match is taken, and taking one clears both flags.
            if (walk.FocusOnNextFoundItem || (!walk.pressF3flag && selected)) {
                walk.SearchResSelectedIndex = walk.SearchResCount;
                newCurrent = row;
                selected = true;
                walk.FocusOnNextFoundItem = false;
                walk.pressF3flag = false;
            }
        }
        // This also applies to a selected row that does not match, so the next match below it is
        // taken.
        if (selected && walk.pressF3flag)
            walk.FocusOnNextFoundItem = true;
    }
    return newCurrent;
}
