// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugCsv.h"

#include <QString>
#include <QStringList>

// The CSV import's column choices, remembered for each set of column headings in one small text
// file (Files/DBI/CsvColumns.txt): a clinic that receives lists of two or three kinds finds each
// kind's columns chosen again. Its text, the latest choice first:
//
//   [Columns]
//   Heading=code
//   Heading=price
//   Heading=name
//   TradeName=name
//   Price=price
//   [Columns]
//   ...
//
// A block holds the file's headings, then each field mapped with its column's heading, or with
// "#" and the column's number (from 1) for a column without one. A file read without a heading
// row has a block without headings. Lines before the first "[Columns]" are the one choice that
// earlier versions kept, with no record of the file's headings.

// The sets of headings remembered; the one used longest ago is forgotten first.
constexpr int MaxRememberedColumnSets = 20;
// The file's limit: the latest choices that fit are kept. A longer file is not the program's, and
// the choice is only a convenience: it is then not read.
constexpr qint64 MaxCsvColumnsFileBytes = 64 * 1024;

// The columns to pre-select for a file whose columns have these headings (one per column; empty
// for a column without one, all empty when the file is read without a heading row), from the
// remembered lines: the choice made for this set of headings (in any order, letter case
// ignored), exactly. Without one, the earlier versions' choice for the headings it names, and for
// each field still without a column, the column headed with the field's caption.
CsvMapping RecalledCsvColumns(const QStringList &rememberedLines, const QStringList &headings);

// The remembered lines with this choice as the latest for this set of headings.
QStringList RememberCsvColumns(const QStringList &rememberedLines, const QStringList &headings,
                               const CsvMapping &mapping);
