// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDate>
#include <QString>

// Writes a full-size program folder: 20000 drugs, 5000 prescriptions with all ten lines used,
// 10000 patients with Arabic names, 30 doctors, the page layout and a case list. The same seed
// gives the same bytes.
namespace FullFolder {

constexpr unsigned DefaultSeed = 1256;

// Creates programFolder/Files/DBI with the files; false when a file cannot be written.
bool Generate(const QString &programFolder, unsigned seed = DefaultSeed);

// The archives of ten earlier periods beside a generated folder's prescriptions, in
// Files/DBI/Archive: each a copy of the prescription file moved back by 210 days more than the
// one after it (the prescriptions span 209 days), named for the periods before `newest`. False
// when a file cannot be read or written.
constexpr int Archives = 10;
constexpr int DaysPerArchive = 210;
bool AddArchives(const QString &programFolder, QDate newest);

} // namespace FullFolder
