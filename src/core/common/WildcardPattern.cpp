// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/WildcardPattern.h"

#include "core/common/CodePage1256.h"

#include <QVarLengthArray>
#include <algorithm>
#include <string_view>

// Compiles a wildcard pattern once into tokens, then tests texts against it, given either as
// UTF-16 or as code page 1256 bytes. Literals and stars that begin and end with a star are also
// split into segments, which plain substring searches find in order; other patterns walk the
// tokens and backtrack to the last star. Pattern characters are folded here and text characters
// when they are matched, so both sides must go through the same fold. The byte table has to be
// filled before the split, which looks segment characters up in it.
WildcardPattern::WildcardPattern(QStringView pattern, Qt::CaseSensitivity sensitivity)
    : m_sensitivity(sensitivity)
{
    for (int byte = 0; byte < 256; ++byte)
        m_byteChars[byte] = fold(Kolvo::Cp1256ToChar(uchar(byte)).unicode());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t ch = pattern[i].unicode();
        if (ch == u'*') {
            // Consecutive stars mean no more than one.
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Star)
                m_tokens.emplace_back(Kind::Star);
        } else if (ch == u'?') {
            m_tokens.emplace_back(Kind::AnyChar);
        } else if (ch == u'#') {
            // A "[" with no "]" after it fails this test and ends up as a literal.
            m_tokens.emplace_back(Kind::Digit);
        } else if (ch == u'[' && pattern.indexOf(u']', i + 1) >= 0) {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            QStringView list = pattern.mid(i + 1, close - i - 1);
            i = close;
            Token set(Kind::Set);
            // "[!]" leaves a negated set without ranges, which matches any one character.
            if (list.startsWith(u'!')) {
                set.negated = true;
                list = list.mid(1);
            } else if (list.isEmpty()) {
                continue; // "[]" stands for nothing
            }
            for (qsizetype k = 0; k < list.size(); ++k) {
                const char16_t low = fold(list[k].unicode());
                // A dash makes a range only with a character on each side; in "[a-]" it is an
                // ordinary member.
                if (k + 2 < list.size() && list[k + 1] == u'-') {
                    // A descending range such as [z-a] holds no character.
                    const char16_t high = fold(list[k + 2].unicode());
                    if (low <= high)
                        set.ranges.push_back({low, high});
                    // The dash and the upper end are passed over even when the range was dropped,
                    // so they do not become members themselves.
                    k += 2;
                } else {
                    set.ranges.push_back({low, low});
                }
            }
            m_tokens.push_back(std::move(set));
        } else {
            m_tokens.emplace_back(Kind::Literal, fold(ch));
        }
    }
    splitIntoSegments();
}

void WildcardPattern::splitIntoSegments()
{
    const bool plain = std::all_of(m_tokens.begin(), m_tokens.end(), [](const Token &token) {
        return token.kind == Kind::Star || token.kind == Kind::Literal;
    });
    // The segment search is not anchored, so a pattern such as "ab*" cannot use it: it would also
    // accept "xab".
    if (!plain || m_tokens.empty() || m_tokens.front().kind != Kind::Star
        || m_tokens.back().kind != Kind::Star)
        return;
    m_segmented = true;
    // Each star opens a segment and the literals after it fill it: "*ab*cd*" gives "ab", "cd" and
    // an empty one. A lone "*" ends with no segments and matches every text.
    for (const Token &token : m_tokens) {
        if (token.kind == Kind::Star)
            m_segments.emplace_back();
        else
            m_segments.back().push_back(token.ch);
    }
    m_segments.pop_back(); // after the last star
    // A search over raw bytes cannot ignore letter case, so the byte segments are built for
    // case-sensitive patterns only.
    if (m_sensitivity != Qt::CaseSensitive)
        return;
    m_bytesSegmented = true;
    for (const std::u16string &segment : m_segments) {
        std::string bytes;
        for (const char16_t ch : segment) {
            const auto byte = std::find(m_byteChars.begin(), m_byteChars.end(), ch);
            if (byte == m_byteChars.end()) {
                // A character the code page lacks cannot occur in any byte text, so one is enough
                // to rule out every match.
                m_neverInBytes = true;
                return;
            }
            bytes.push_back(char(byte - m_byteChars.begin()));
        }
        m_byteSegments.push_back(std::move(bytes));
    }
}

template <typename View> bool WildcardPattern::segmentsIn(View text, const auto &segments)
{
    // Taking the earliest place for each segment leaves the most text for the rest, so no other
    // place needs trying. Segments may not overlap: "*aba*ba*" does not match "abab", as only "b"
    // is left after "aba".
    typename View::size_type from = 0;
    for (const auto &segment : segments) {
        const auto at = text.find(segment, from);
        if (at == View::npos)
            return false;
        from = at + segment.size();
    }
    return true;
}

// The text goes in unescaped: a "*", "?", "#" or bracketed list inside it still works as a
// wildcard.
WildcardPattern WildcardPattern::containing(QStringView text, Qt::CaseSensitivity sensitivity)
{
    return WildcardPattern(QString(u'*' + text.toString() + u'*'), sensitivity);
}

char16_t WildcardPattern::foldIgnoringCase(char16_t ch)
{
    if (ch < 128)
        return ch >= u'A' && ch <= u'Z' ? char16_t(ch + (u'a' - u'A')) : ch;
    return QChar(ch).toCaseFolded().unicode();
}

char16_t WildcardPattern::fold(char16_t ch) const
{
    return m_sensitivity == Qt::CaseSensitive ? ch : foldIgnoringCase(ch);
}

// Folding turns one UTF-16 unit into one, so the result has the length of the text and its
// positions still correspond.
QString WildcardPattern::Folded(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        folded[i] = QChar(foldIgnoringCase(text[i].unicode()));
    return folded;
}

bool WildcardPattern::matchesOne(const Token &token, char16_t ch) const
{
    switch (token.kind) {
    case Kind::AnyChar:
        return true;
    case Kind::Digit:
        return ch >= u'0' && ch <= u'9';
    case Kind::Literal:
        return token.ch == ch;
    case Kind::Set: {
        bool inList = false;
        for (const Range &range : token.ranges) {
            if (ch >= range.low && ch <= range.high) {
                inList = true;
                break;
            }
        }
        // A plain set needs the character in its list, a negated one needs it absent.
        return inList != token.negated;
    }
    case Kind::Star:
        break;
    }
    return false;
}

// charAt gives the text's characters already folded. Every token but the star takes exactly one
// character, so the classic matcher that remembers only the last star and backtracks to it is
// complete and needs no recursion.
template <typename CharAt> bool WildcardPattern::matchWith(qsizetype length, CharAt charAt) const
{
    const std::size_t tokenCount = m_tokens.size();
    std::size_t t = 0;
    qsizetype s = 0;
    std::size_t starToken = tokenCount;
    qsizetype starText = 0;
    while (s < length) {
        if (t < tokenCount && m_tokens[t].kind == Kind::Star) {
            // The star first takes no characters; its place is kept so that it can take more
            // later.
            starToken = t++;
            starText = s;
        } else if (t < tokenCount && matchesOne(m_tokens[t], charAt(s))) {
            ++t;
            ++s;
        } else if (starToken != tokenCount) {
            // The star takes one more character and the tokens after it start again. With "a*bc"
            // on "abbc", the first "b" fits but the second is not "c", so the star takes the first
            // "b" and "bc" then fits.
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, and only stars can match nothing. An empty pattern therefore matches
    // only an empty text.
    while (t < tokenCount && m_tokens[t].kind == Kind::Star)
        ++t;
    return t == tokenCount;
}

bool WildcardPattern::matches(QStringView text) const
{
    if (m_segmented) {
        if (m_sensitivity == Qt::CaseSensitive)
            return segmentsIn(std::u16string_view(text.utf16(), std::size_t(text.size())),
                              m_segments);
        QVarLengthArray<char16_t, 256> folded(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            folded[i] = fold(text[i].unicode());
        return segmentsIn(std::u16string_view(folded.data(), std::size_t(folded.size())),
                          m_segments);
    }
    return matchWith(text.size(), [this, text](qsizetype i) { return fold(text[i].unicode()); });
}

// For a pattern that ignores case, the text must already have been through Folded: the segment
// search compares it as it stands.
bool WildcardPattern::matchesFolded(QStringView folded) const
{
    if (m_segmented)
        return segmentsIn(std::u16string_view(folded.utf16(), std::size_t(folded.size())),
                          m_segments);
    // Folding is idempotent: the walk may fold again.
    return matches(folded);
}

bool WildcardPattern::matchesCp1256(QByteArrayView bytes) const
{
    // This test comes first because the byte segments were left incomplete when the flag was set.
    if (m_neverInBytes)
        return false;
    if (m_bytesSegmented)
        return segmentsIn(std::string_view(bytes.data(), std::size_t(bytes.size())),
                          m_byteSegments);
    // A byte from 128 up may be negative as a char, so it is made unsigned before it indexes the
    // table.
    return matchWith(bytes.size(),
                     [this, bytes](qsizetype i) { return m_byteChars[uchar(bytes[i])]; });
}
