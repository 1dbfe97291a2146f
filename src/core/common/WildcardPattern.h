// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <string>
#include <vector>

// The one wildcard rule of every search-as-you-type list:
//   *        any run of characters, also none
//   ?        any one character
//   #        any one digit 0-9
//   [list]   any one character of the list; "a-f" inside is a range
//   [!list]  any one character not in the list
// every other character matches itself. Inside brackets *, ? and # are plain characters.
// "[]" matches no character at all (it stands for nothing); an opening "[" without its closing
// "]" is a plain character, so a half-typed pattern still searches.
// The pattern is compiled once so that a search can test thousands of names per keystroke.
class WildcardPattern
{
public:
    WildcardPattern(QStringView pattern, Qt::CaseSensitivity sensitivity);

    bool matches(QStringView text) const;
    // The same match for a pattern ignoring letter case, over a text already folded by Folded():
    // a list searched at every keystroke folds its texts once.
    bool matchesFolded(QStringView folded) const;
    // The text folded as a pattern ignoring letter case compares it.
    static QString Folded(QStringView text);
    // The same match over code-page-1256 bytes as stored in a record, without decoding them.
    bool matchesCp1256(QByteArrayView bytes) const;

    // "*" + text + "*": the pattern of the pickers, which find every name containing the text.
    static WildcardPattern containing(QStringView text, Qt::CaseSensitivity sensitivity);

private:
    enum class Kind : unsigned char { Star, AnyChar, Digit, Literal, Set };
    struct Range
    {
        char16_t low;
        char16_t high;
    };
    struct Token
    {
        explicit Token(Kind kind, char16_t ch = 0)
            : kind(kind)
            , ch(ch)
        { }
        Kind kind;
        bool negated = false;
        char16_t ch;
        std::vector<Range> ranges;
    };

    template <typename CharAt> bool matchWith(qsizetype length, CharAt charAt) const;
    template <typename View> static bool segmentsIn(View text, const auto &segments);
    void splitIntoSegments();
    bool matchesOne(const Token &token, char16_t ch) const;
    char16_t fold(char16_t ch) const;
    static char16_t foldIgnoringCase(char16_t ch);

    std::vector<Token> m_tokens;
    Qt::CaseSensitivity m_sensitivity;
    // Every code-page byte already decoded and folded, so that scanning stored bytes costs one
    // table read per character.
    std::array<char16_t, 256> m_byteChars{};
    // A pattern of stars and plain characters only, starting and ending with a star (what the
    // search boxes make of plain typed text), is its runs of characters found in turn: one
    // substring search each instead of a character-by-character walk. Folded as the text is;
    // in the code page too when letter case counts, and nothing there when it cannot be encoded.
    bool m_segmented = false;
    std::vector<std::u16string> m_segments;
    std::vector<std::string> m_byteSegments;
    bool m_bytesSegmented = false;
    bool m_neverInBytes = false;
};
