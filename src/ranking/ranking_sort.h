// The ranking's heap sort, highest score first. Kept apart from the screen so the exact
// order of equal scores can be checked on plain values: the sort is not stable, and the
// order it gives to ties is part of what the player sees (a second sort can swap them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace mirabu::ranking {

// Max-heap sift-down over indices r..e. Both comparisons are strict: a child that only
// equals its parent stays where it is, and the left child wins over an equal right one.
template <class T, class ScoreOf>
void SiftDownByScore(std::vector<T>& list, std::size_t r, std::size_t e, ScoreOf scoreOf) {
    while (2 * r + 1 <= e) {
        const std::size_t c = 2 * r + 1;
        std::size_t m = r;
        if (scoreOf(list[m]) < scoreOf(list[c])) m = c;
        if (c + 1 <= e && scoreOf(list[m]) < scoreOf(list[c + 1])) m = c + 1;
        if (m == r) return;
        std::swap(list[r], list[m]);
        r = m;
    }
}

template <class T, class ScoreOf>
void HeapifyByScore(std::vector<T>& list, ScoreOf scoreOf) {
    const std::size_t n = list.size();
    for (std::size_t s = (n - 2) / 2 + 1; s-- > 0;) SiftDownByScore(list, s, n - 1, scoreOf);
}

// Ascending heap sort, then reversed: the highest score comes first.
template <class T, class ScoreOf>
void SortByScore(std::vector<T>& list, ScoreOf scoreOf) {
    const std::size_t n = list.size();
    if (n < 2) return;
    HeapifyByScore(list, scoreOf);
    for (std::size_t e = n - 1; e >= 1; --e) {
        std::swap(list[0], list[e]);
        SiftDownByScore(list, 0, e - 1, scoreOf);
    }
    std::reverse(list.begin(), list.end());
}

}  // namespace mirabu::ranking
