// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <Qt>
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

// An Arabic keyboard types numbers with Arabic-Indic digits (U+0660-0669), or their Persian forms
// (U+06F0-06F9), and the Arabic decimal separator (U+066B). Every number read from what the user
// typed goes through here, so that they count as the Western digits and the point they stand for.
QChar WesternNumberChar(QChar ch);
QString WesternNumbers(QStringView text);

// The text's leading decimal number, 0 when it does not begin with one. Blanks before and inside
// the number are skipped; a sign, a decimal point and an exponent are read; digits and the decimal
// separator may be typed in their Arabic forms (WesternNumberChar).
double Val(QStringView text);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A stored 32-bit float as decimal text, with no more digits than it holds: 12.5, 2.5, 97.
QString SingleText(float value);

// A number rounded half to even and written without a fraction; empty text for a value that is
// not a finite number.
QString WholeNumberText(double value);

// True for a mobile number of the ranges 010, 011, 012 and 015 followed by eight digits,
// with or without the leading zero; the digits may be typed in their Arabic forms.
bool IsMobileNumber(QStringView text);

// The reading direction of the text's first strong character: left to right for a Latin letter,
// right to left for an Arabic one. A text of digits, spaces and punctuation only has no direction
// of its own and reads as `otherwise`. Drug names keep their trailing "." and doses their
// parentheses where they were typed, inside Arabic screens and on paper alike.
Qt::LayoutDirection TextDirection(QStringView text, Qt::LayoutDirection otherwise);

// The text as a left-to-right isolate (U+2066 ... U+2069): a number or a Latin name inside an
// Arabic sentence keeps its own order.
QString LeftToRight(QStringView text);

// Why the text cannot be stored as it is shown: the characters a stored field would turn into
// '?' (Kolvo::UnstorableCharacters), named after `where` (the box as the user knows it, read after
// "في"). Empty when every character is stored as itself.
QString UnstorableTextFault(const QString &where, QStringView text);

// A typed mobile number as the files have always held it: cleaned, in Western digits.
QString StoredMobile(QStringView typed);

// The alphabetical order of the texts ignoring letter case, equal ones in their order: the index
// of each text in turn. Each text is folded once, rather than at every comparison.
std::vector<qsizetype> OrderIgnoringCase(const QStringList &texts);
// The texts in that order.
void SortIgnoringCase(QStringList &texts);

} // namespace Kolvo
