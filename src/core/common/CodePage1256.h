// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// The Windows Arabic code page in which every stored text and every text file of the program
// is kept. Every byte has a character, so decoding never fails; a character the code page
// cannot hold is encoded as one '?', a character outside the Basic Multilingual Plane (two
// UTF-16 units, an emoji say) included. The encoders write the Arabic-Indic and Persian digits and
// the Arabic decimal separator, which the code page lacks, as the ASCII digits and point they
// stand for (Kolvo::WesternNumberChar).
namespace Kolvo {

QChar Cp1256ToChar(unsigned char byte);
// The byte for a character, or -1 when the code page cannot hold it.
int CharToCp1256(QChar ch);

QString DecodeCp1256(QByteArrayView bytes);
QByteArray EncodeCp1256(QStringView text);
// The number of bytes the text takes in the code page: one for each character.
qsizetype Cp1256Length(QStringView text);
// Writes Cp1256Length(text) bytes to out (never more than text.size()); returns false when some
// character had to become '?' or a Western digit, so that no stored text reads back as the text.
bool EncodeCp1256Into(QStringView text, char *out);
// Writes the bytes of the text's first `capacity` characters to out and returns how many.
qsizetype EncodeCp1256Prefix(QStringView text, char *out, qsizetype capacity);

// The characters of the text that a stored field would show as '?': those the code page cannot
// hold, other than the Arabic forms of digits, which are stored as the digits they stand for.
// Each is listed once, in the order it first appears; a surrogate pair is one character.
QString UnstorableCharacters(QStringView text);

} // namespace Kolvo
