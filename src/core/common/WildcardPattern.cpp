// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/WildcardPattern.h"

#include "core/common/CodePage1256.h"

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
            m_tokens.emplace_back(Kind::Digit);
        } else if (ch == u'[' && pattern.indexOf(u']', i + 1) >= 0) {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            QStringView list = pattern.mid(i + 1, close - i - 1);
            i = close;
            Token set(Kind::Set);
            if (list.startsWith(u'!')) {
                set.negated = true;
                list = list.mid(1);
            } else if (list.isEmpty()) {
                continue; // "[]" stands for nothing
            }
            for (qsizetype k = 0; k < list.size(); ++k) {
                const char16_t low = fold(list[k].unicode());
                if (k + 2 < list.size() && list[k + 1] == u'-') {
                    // A descending range such as [z-a] holds no character.
                    const char16_t high = fold(list[k + 2].unicode());
                    if (low <= high)
                        set.ranges.push_back({low, high});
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
}

WildcardPattern WildcardPattern::containing(QStringView text, Qt::CaseSensitivity sensitivity)
{
    return WildcardPattern(QString(u'*' + text.toString() + u'*'), sensitivity);
}

char16_t WildcardPattern::fold(char16_t ch) const
{
    return m_sensitivity == Qt::CaseSensitive ? ch : QChar(ch).toCaseFolded().unicode();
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
            starToken = t++;
            starText = s;
        } else if (t < tokenCount && matchesOne(m_tokens[t], charAt(s))) {
            ++t;
            ++s;
        } else if (starToken != tokenCount) {
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokenCount && m_tokens[t].kind == Kind::Star)
        ++t;
    return t == tokenCount;
}

bool WildcardPattern::matches(QStringView text) const
{
    return matchWith(text.size(), [this, text](qsizetype i) { return fold(text[i].unicode()); });
}

bool WildcardPattern::matchesCp1256(QByteArrayView bytes) const
{
    return matchWith(bytes.size(),
                     [this, bytes](qsizetype i) { return m_byteChars[uchar(bytes[i])]; });
}
