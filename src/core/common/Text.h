// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace Kolvo {

// Every NUL removed, then leading and trailing spaces (the space character only). Every stored
// text field is shown and compared through this.
QString CleanText(QStringView text);

// The number of characters a text field stores for the text: its CleanText in the code page,
// where a character outside the Basic Multilingual Plane is one character, not two.
qsizetype StoredLength(QStringView text);

// CleanText of the text less its last n characters.
QString DropLastChars(QStringView text, int n);

// The text's leading decimal number, 0 when it does not begin with one. Blanks before and inside
// the number are skipped; a sign, a decimal point and an exponent are read.
double Val(QStringView text);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A stored 32-bit float as decimal text, with no more digits than it holds: 12.5, 2.5, 97.
QString SingleText(float value);

// A number rounded half to even and written without a fraction; empty text for a value that is
// not a finite number.
QString WholeNumberText(double value);

// True for a mobile number of the ranges 010, 011, 012 and 015 followed by eight digits,
// with or without the leading zero.
bool IsMobileNumber(QStringView text);

// The alphabetical order of the texts ignoring letter case, equal ones in their order: the index
// of each text in turn. Each text is folded once, rather than at every comparison.
std::vector<qsizetype> OrderIgnoringCase(const QStringList &texts);
// The texts in that order.
void SortIgnoringCase(QStringList &texts);

} // namespace Kolvo
