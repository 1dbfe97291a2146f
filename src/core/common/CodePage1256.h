// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// The Windows Arabic code page in which every stored text and every text file of the program
// is kept. Every byte has a character, so decoding never fails; a character the code page
// cannot hold is encoded as '?'.
namespace Kolvo {

QChar Cp1256ToChar(unsigned char byte);
// The byte for a character, or -1 when the code page cannot hold it.
int CharToCp1256(QChar ch);

QString DecodeCp1256(QByteArrayView bytes);
QByteArray EncodeCp1256(QStringView text);
// Writes text.size() bytes to out; returns false when some character had to become '?'.
bool EncodeCp1256Into(QStringView text, char *out);

} // namespace Kolvo
