// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

class QTextStream;
struct ProgramFolders;

// quorvel-data export: the records in use of one store (drugs, prescriptions, patients or
// doctors), each with its record number, as CSV for a spreadsheet (UTF-8 with a byte-order mark,
// cells as Kolvo::CsvCell writes them) or as JSON. Array fields are one column per element in CSV
// and one array in JSON. Returns 0, or 2 with the reason on err when the store is unknown or its
// file cannot be read. With withArchives the prescriptions of every archive file follow those of
// the prescription file, each row led by its archive's file name.
int ExportStore(const ProgramFolders &folders, const QString &store, bool json, bool withArchives,
                QTextStream &out, QTextStream &err);
