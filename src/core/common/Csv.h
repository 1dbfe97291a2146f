// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

// Tables for spreadsheets. The program writes UTF-8 with a byte-order mark (so that a spreadsheet
// reads the Arabic as it is), cells separated by commas, rows ended by CR LF. It reads what a
// spreadsheet saves as CSV: UTF-8 (with or without the mark) or code page 1256; fields separated
// by commas, semicolons or tabs; quoted fields may hold separators, doubled quotes and line breaks.
namespace Kolvo {

struct CsvTable
{
    QList<QStringList> rows;
    QList<int> lines; // the line of the file (from 1) on which each row starts
    QChar separator = u',';
    bool utf8 = true;
    // The line on which a row of more than MaxCsvFields fields starts; 0 when there is none. The
    // parse stops there, so the rows end before it.
    int tooWideLine = 0;
    // The line on which the file passed MaxCsvCells fields in all; 0 when it did not. The parse
    // stops there too.
    int tooLongLine = 0;
};

// The tables the program reads (drug lists, price lists, its own exports) have a few columns; a
// row with more fields than this is none of them (or is read with the wrong separator), and its
// fields would only fill the memory and the screen.
constexpr int MaxCsvFields = 1000;
// The catalogue's 20000 drugs with a hundred columns each, the largest table read. A bound on the
// file's size alone does not bound the memory: a file of commas or of empty lines is a field for
// every byte.
constexpr qint64 MaxCsvCells = 2'000'000;

// Text that is not valid UTF-8 is read as code page 1256. The separator is the one most used on
// the first line, quoted parts left out (a comma on a tie). A quote opens a quoted field only at
// the field's start; elsewhere it is a character of the field.
CsvTable ParseCsv(QByteArrayView bytes);

// One cell as written. A cell that a spreadsheet would take for a formula (it begins with "=",
// "+", "-", "@", a tab or a CR and is not a plain number) gets a leading apostrophe, which makes
// it text; a cell holding a comma, a semicolon, a tab, a quote, a line end or that apostrophe is
// quoted.
QString CsvCell(const QString &cell);

QByteArray CsvDocument(const QList<QStringList> &rows);

// Writes the document whole or not at all: the previous file stays until the new one is complete.
IoStatus WriteCsvFile(const QString &path, const QList<QStringList> &rows);

} // namespace Kolvo
