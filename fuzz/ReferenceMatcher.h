// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QChar>
#include <QStringView>
#include <vector>

// The wildcard rule of the search lists written the plain way, by dynamic programming over
// pattern positions and text positions, so that the compiled matcher has something independent to
// agree with:
//   *  any run, also none;  ?  any one character;  #  one digit 0-9;
//   [list] one of the list ("a-f" a range), [!list] one not in it, "[]" nothing at all;
//   a "[" with no "]" after it is itself; anything else is itself.
namespace Reference {

struct Item
{
    enum Kind { Star, Any, Digit, Char, Set };
    Item(Kind kind, QChar ch = {})
        : kind(kind)
        , ch(ch)
    { }
    Kind kind;
    QChar ch;
    bool negated = false;
    std::vector<std::pair<QChar, QChar>> ranges;
};

inline QChar fold(QChar ch, bool caseless)
{
    return caseless ? ch.toCaseFolded() : ch;
}

inline std::vector<Item> parse(QStringView pattern, bool caseless)
{
    std::vector<Item> items;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar ch = pattern[i];
        const qsizetype close = ch == u'[' ? pattern.indexOf(u']', i + 1) : -1;
        if (ch == u'*') {
            items.emplace_back(Item::Star);
        } else if (ch == u'?') {
            items.emplace_back(Item::Any);
        } else if (ch == u'#') {
            items.emplace_back(Item::Digit);
        } else if (close > i) {
            QStringView list = pattern.sliced(i + 1, close - i - 1);
            i = close + 1;
            Item set(Item::Set);
            if (!list.isEmpty() && list.front() == u'!') {
                set.negated = true;
                list = list.sliced(1);
            } else if (list.isEmpty()) {
                continue;
            }
            for (qsizetype k = 0; k < list.size();) {
                if (k + 2 < list.size() && list[k + 1] == u'-') {
                    set.ranges.push_back({fold(list[k], caseless), fold(list[k + 2], caseless)});
                    k += 3;
                } else {
                    set.ranges.push_back({fold(list[k], caseless), fold(list[k], caseless)});
                    k += 1;
                }
            }
            items.push_back(set);
            continue;
        } else {
            items.emplace_back(Item::Char, fold(ch, caseless));
        }
        ++i;
    }
    return items;
}

inline bool takes(const Item &item, QChar ch)
{
    switch (item.kind) {
    case Item::Any:
        return true;
    case Item::Digit:
        return ch >= u'0' && ch <= u'9';
    case Item::Char:
        return ch == item.ch;
    case Item::Set: {
        bool in = false;
        for (const auto &[low, high] : item.ranges)
            in = in || (low <= ch && ch <= high);
        return in != item.negated;
    }
    case Item::Star:
        break;
    }
    return false;
}

// Whether the parsed pattern matches the whole text. Two rows of the table at a time: a pattern
// typed into a search is matched against every entry of a list, and a table per entry made long
// inputs slow enough to time out under a loaded machine.
inline bool matchesItems(const std::vector<Item> &items, QStringView text, bool caseless)
{
    const std::size_t p = items.size();
    const std::size_t t = std::size_t(text.size());
    // next[j]: items from i + 1 on match the text from j on; row[j]: items from i on.
    std::vector<char> next(t + 1, 0);
    std::vector<char> row(t + 1, 0);
    next[t] = 1;
    for (std::size_t i = p; i-- > 0;) {
        for (std::size_t j = t + 1; j-- > 0;) {
            if (items[i].kind == Item::Star)
                row[j] = next[j] || (j < t && row[j + 1]);
            else
                row[j]
                    = j < t && takes(items[i], fold(text[qsizetype(j)], caseless)) && next[j + 1];
        }
        std::swap(row, next);
    }
    return next[0];
}

inline bool matches(QStringView pattern, QStringView text, bool caseless)
{
    return matchesItems(parse(pattern, caseless), text, caseless);
}

} // namespace Reference
