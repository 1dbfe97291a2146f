// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Tables for spreadsheets: UTF-8 with a byte-order mark (so that a spreadsheet reads the Arabic
// as it is), cells separated by commas, rows ended by CR LF.
namespace Kolvo {

// One cell as written. A cell that a spreadsheet would take for a formula (it begins with "=",
// "+", "-", "@", a tab or a CR and is not a plain number) gets a leading apostrophe, which makes
// it text; a cell holding a comma, a semicolon, a tab, a quote, a line end or that apostrophe is
// quoted.
QString CsvCell(const QString &cell);

QByteArray CsvDocument(const QList<QStringList> &rows);

// Reads a document as CsvDocument writes it, or any RFC 4180 text with or without the mark.
QList<QStringList> ParseCsv(QByteArrayView document);

// Writes the document whole or not at all: the previous file stays until the new one is complete.
IoStatus WriteCsvFile(const QString &path, const QList<QStringList> &rows);

} // namespace Kolvo
