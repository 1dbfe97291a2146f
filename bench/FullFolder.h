// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

// Writes a full-size program folder: 20000 drugs, 5000 prescriptions with all ten lines used,
// 10000 patients with Arabic names, 30 doctors, the page layout and a case list. The same seed
// gives the same bytes.
namespace FullFolder {

constexpr unsigned DefaultSeed = 1256;

// Creates programFolder/Files/DBI with the files; false when a file cannot be written.
bool Generate(const QString &programFolder, unsigned seed = DefaultSeed);

} // namespace FullFolder
