// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/drugs/DrugRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Replacing the whole catalogue (an import) in one step: the old file is first copied, under a
// name with the date and time, beside itself and into the backup tree's folder of catalogue
// copies; then the new catalogue is written to a temporary file that is renamed over the old one.
// A failure, or a power cut, leaves the old catalogue or the new one on disk, never a mixture; the
// memory table changes only when the file did.
//
// Only the newest copy stays beside the catalogue, so that the data folder (and every backup of
// it) does not grow by a catalogue at each import: once the new catalogue is in place, each
// earlier copy there is removed, but only when the tree holds the same bytes under its name
// (copied there first when it does not). Nothing in the tree is ever deleted. When the tree cannot
// be written (no backup root, a full disk), the copies stay beside the catalogue, and a later
// import moves them.
struct CatalogueReplacement
{
    IoStatus status;
    QString backupPath; // the copy beside the catalogue; empty when there was no old file
    QString treePath; // the same copy in the backup tree; empty when it could not go there
    IoStatus treeStatus; // why the copy is not in the backup tree
    QStringList keptBeside; // earlier copies that stay beside the catalogue: the tree took none
};

// The copy's name for a moment: Remede.vorq becomes Remede-20240315-140500.bak beside it, with
// -2, -3 ... added when that name is taken there or in copiesFolder.
QString CatalogueBackupPath(const QString &cataloguePath, const QDateTime &now,
                            const QString &copiesFolder);

// Whether the file name is one CatalogueBackupPath gives the catalogue's copies.
bool IsCatalogueCopyName(const QString &fileName, const QString &cataloguePath);

// Writes next (a changed copy of Drugs) over Drugs' file and then makes it the memory table.
// copiesFolder is the backup tree's folder of catalogue copies, made when missing; empty when
// there is no backup tree. On failure Drugs, its file and the folder are as they were (a copy
// already made stays). On a clinic's server the records there are replaced instead, in one
// transaction, and no copy is made: the server's backup is the pull.
CatalogueReplacement ReplaceDrugCatalogue(DrugStore &Drugs, DrugStore &&next, const QDateTime &now,
                                          const QString &copiesFolder);

// How many records hold a drug.
int DrugsInUse(const DrugStore &Drugs);

// The temporary file of a replacement: the catalogue's path with ".new" added.
QString CatalogueTemporaryPath(const QString &cataloguePath);
