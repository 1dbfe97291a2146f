// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Csv.h"
#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Drug lists and price lists received as spreadsheets saved as CSV (read by Kolvo::ParseCsv):
// which column holds which drug field, the prices and units in them, and what an import makes of
// the rows.

// A list of the catalogue's 20000 drugs takes a few megabytes; this leaves room for many more
// columns and rows than any drug list has.
constexpr qint64 MaxCsvFileBytes = 64LL * 1024 * 1024;

// Reads and parses a drug list: a regular file of at most MaxCsvFileBytes whose rows each have at
// most Kolvo::MaxCsvFields fields. A failure names the file and says why in Arabic.
IoStatus ReadDrugCsvFile(const QString &path, Kolvo::CsvTable &table);

// A price as written in a list or typed in the catalogue editor: "12.5", "12,50", "1,250.75",
// "1.250,75"; a comma followed by exactly three digits groups thousands. The Arabic digits and
// separators count as the Western ones ("١٢٫٥" is 12.5). Nothing for text that is not a finite
// number of at most 100000000, or is negative.
std::optional<float> ParseCsvPrice(QStringView text);
// A units count: a whole number from 0 to 32767 ("20", "20.0").
std::optional<qint16> ParseCsvUnits(QStringView text);

// The drug fields a column can be mapped to, in the order the mapping screen shows them.
enum class CsvField { TradeName, GenericName, Company, Price, Shape, Pharmacology, UnitsCount };
constexpr int CsvFieldCount = 7;
QString CsvFieldCaption(CsvField field);
QString CsvFieldKey(CsvField field);

// For each field, the column (from 0) it is read from; -1 when no column is mapped to it.
struct CsvMapping
{
    std::array<int, CsvFieldCount> columns{-1, -1, -1, -1, -1, -1, -1};
    int &operator[](CsvField field) { return columns[std::size_t(field)]; }
    int operator[](CsvField field) const { return columns[std::size_t(field)]; }
};

// The text by which a trade name is matched: as the catalogue would store it (spaces collapsed,
// cut to the field's width), letter case ignored. A stored name has the key of the name it was
// stored from.
QString DrugNameKey(QStringView name);

// A row skipped because its trade name differs from an earlier row's only past the field's 50
// characters: stored, the two names would be one, so the catalogue cannot hold both drugs.
struct CsvLongName
{
    int line = 0; // the row's line in the file
    int earlierLine = 0; // the line of the earlier row with the same first 50 characters
    QString name; // the whole name as the file has it, on one line
};

struct CsvImportSummary
{
    int updated = 0; // drugs whose price changed
    int unchanged = 0; // drugs found with the same price
    int added = 0;
    // Rows whose whole name repeats an earlier row's, or (when adding) names a drug already there.
    int duplicates = 0;
    QList<CsvLongName> longNames; // rows differing from an earlier row only past 50 characters
    int notFound = 0; // price rows naming no drug of the catalogue
    int notFitting = 0; // new drugs for which no free record was left
    QList<int> notFittingLines; // their lines in the file
    QList<int> unreadableLines; // rows without a name, or with a price or units not a number

    bool changed() const { return updated > 0 || added > 0; }
};

// The rows an import reads: all but the heading row (when the first row holds the headings) and
// blank rows.
qsizetype CsvRowsRead(const Kolvo::CsvTable &table, bool firstRowHeadings);

// Sets the price of every drug whose trade name matches a row. The first row naming a drug
// decides its price; later rows naming it count as duplicates, or as long names when their names
// differ from the first row's past the field's width.
CsvImportSummary UpdatePricesFromCsv(DrugStore &Drugs, const Kolvo::CsvTable &table,
                                     const CsvMapping &mapping, bool firstRowHeadings);
// Puts every row whose trade name is not in the catalogue into the lowest free record: names and
// texts in upper case, cut to the field widths, with no alternative. The reserved bytes of the slot
// stay.
CsvImportSummary AddDrugsFromCsv(DrugStore &Drugs, const Kolvo::CsvTable &table,
                                 const CsvMapping &mapping, bool firstRowHeadings);

// The summary as the user reads it, in Arabic.
QString CsvSummaryText(const CsvImportSummary &summary, bool prices);
