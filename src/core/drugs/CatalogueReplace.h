// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"

#include <QDateTime>
#include <QString>

// Replacing the whole catalogue (an import) in one step: the old file is first copied beside
// itself under a name with the date and time, then the new catalogue is written to a temporary
// file that is renamed over the old one. A failure, or a power cut, leaves the old catalogue or
// the new one on disk, never a mixture; the memory table changes only when the file did.
struct CatalogueReplacement
{
    IoStatus status;
    QString backupPath; // the copy of the old catalogue; empty when there was no old file
};

// The copy's name for a moment: Remede.vorq becomes Remede-20240315-140500.bak beside it, with
// -2, -3 ... added when that name is taken.
QString CatalogueBackupPath(const QString &cataloguePath, const QDateTime &now);

// Writes next (a changed copy of Drugs) over Drugs' file and then makes it the memory table. On
// failure Drugs, its file and the folder are as they were (a backup copy already made stays).
CatalogueReplacement ReplaceDrugCatalogue(DrugStore &Drugs, DrugStore &&next, const QDateTime &now);

// How many records hold a drug.
int DrugsInUse(const DrugStore &Drugs);

// The temporary file of a replacement: the catalogue's path with ".new" added.
QString CatalogueTemporaryPath(const QString &cataloguePath);
