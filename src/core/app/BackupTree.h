// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/FolderCopy.h"

#include <QString>

class ProgramState;

// The backup tree: <root>/<program name>_backup/Daily/YYMMDD/YYMMDD.HH/<program folder>/...
// One hour folder per backup hour; a second backup in the same hour copies over the first, file by
// file, and a file it cannot copy keeps the first backup's copy. Beside Daily,
// Catalogue/<program folder>/ holds the copy of the drug catalogue that each import makes.
namespace Backup {

// <root>/<program name>_backup/: everything the backups ever wrote lies below it.
QString TreeFolder(const ProgramState &state);

// <tree>/Catalogue/<program folder>/: the catalogue's copies, one for each import (not created
// here); empty when no backup root is set.
QString CatalogueFolder(const ProgramState &state);

// Creates the levels of the tree for the current moment and returns the hour folder that
// receives the copy of the program folder. Folders that cannot be created are left to the copy,
// which then fails quietly.
QString PrepareHourFolder(const ProgramState &state);

// The copy of the whole program folder into this hour's folder (prepared here). It leaves out the
// backup tree, when it lies inside the program folder, the single-copy lock: a folder restored
// with the lock of the copy that was running would refuse every start, and the catalogue copies
// beside the catalogue that CatalogueFolder holds already: each is a whole catalogue, and the
// tree would otherwise receive it again at every backup.
FolderCopy ProgramFolderCopy(const ProgramState &state);

} // namespace Backup
