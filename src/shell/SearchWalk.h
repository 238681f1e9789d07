#pragma once

#include <functional>

// The search through the list's rows that a full rebuild makes: it counts the rows that match,
// and picks the match that becomes the current row. Typing a search makes a selected match
// current; F3 makes the first match after the selected row current (the caller walks once more,
// from the top, when there is none after it).
struct TSearchWalk {
    bool pressF3flag = false;
    bool FocusOnNextFoundItem = false;
    int SearchResCount = 0;
    int SearchResSelectedIndex = 0; // 1-based number of the current match, 0 for none
};

// Walks rowCount rows in order and returns the row that becomes the only selected and current
// one, or -1. From that row on, the rows after it count as not selected.
int WalkSearchMatches(TSearchWalk& walk, int rowCount, const std::function<bool(int)>& isMatch,
    const std::function<bool(int)>& isSelected);
