// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/CodePage1256.h"
#include "core/common/Text.h"
#include "core/common/WildcardPattern.h"

#include <QByteArrayView>
#include <QString>
#include <array>

namespace FixedTextDetail {
// The field without NULs and spaces at either end: its cleaned value when no NUL sits inside.
QByteArrayView trimPadding(QByteArrayView field);
// Compares a field's cleaned bytes (NULs dropped, outer spaces trimmed) with an already cleaned
// argument, without building the cleaned field.
bool cleanedEquals(QByteArrayView field, QByteArrayView cleanedArgument);
bool isBlank(QByteArrayView field);
// Compares the field with spaces trimmed from both ends (NULs kept) against a trimmed argument.
bool trimmedEquals(QByteArrayView field, QByteArrayView trimmedArgument);
// Matches the field's cleaned value against the pattern, decoding nothing unless a NUL sits
// inside the value.
bool cleanedMatches(QByteArrayView field, const WildcardPattern &pattern);
} // namespace FixedTextDetail

// A text field of N characters, kept as the code-page-1256 bytes stored in the file. A field
// never written holds zero bytes; writing pads with spaces.
template <std::size_t N> class FixedText
{
public:
    static constexpr qsizetype Width = qsizetype(N);

    // The field's value: its characters through CleanText.
    QString text() const { return Kolvo::CleanText(rawText()); }
    // Every stored character, NULs and padding included.
    QString rawText() const { return Kolvo::DecodeCp1256(bytes()); }
    // Cut to the first N characters, or padded on the right with spaces.
    void setText(QStringView text)
    {
        const qsizetype written = Kolvo::EncodeCp1256Prefix(text, m_bytes.data(), Width);
        std::fill(m_bytes.begin() + written, m_bytes.end(), ' ');
    }
    // True when the value is empty: nothing but NULs and spaces.
    bool isEmpty() const { return FixedTextDetail::isBlank(bytes()); }
    // True when the value equals cleaned bytes (see Kolvo::CleanText) without decoding.
    bool equalsCleaned(QByteArrayView cleanedBytes) const
    {
        return FixedTextDetail::cleanedEquals(bytes(), cleanedBytes);
    }
    // True when the field with only its outer spaces trimmed equals the trimmed bytes.
    bool equalsTrimmed(QByteArrayView trimmedBytes) const
    {
        return FixedTextDetail::trimmedEquals(bytes(), trimmedBytes);
    }
    // True when the field's value (as text() gives it) matches the pattern.
    bool matches(const WildcardPattern &pattern) const
    {
        return FixedTextDetail::cleanedMatches(bytes(), pattern);
    }
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), Width); }
    // The stored bytes without NULs and spaces at either end.
    QByteArrayView trimmedBytes() const { return FixedTextDetail::trimPadding(bytes()); }
    void clear() { m_bytes.fill(0); }

private:
    std::array<char, N> m_bytes{};
};
