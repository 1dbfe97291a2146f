// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

class QTextStream;
struct ProgramFolders;

// quorvel-data check: one pass over the folder's record files and page layout, reporting on out
// what would stop the program (a file it cannot read) or show a clinic wrong data (a value no
// record can hold, a reference to nothing, a mobile two people hold). Returns 0 when nothing is
// damaged, 1 when something is, 2 (with the reason on err) when a record file is missing: then
// there is nothing to check the others against.
int CheckProgramFolder(const ProgramFolders &folders, QTextStream &out, QTextStream &err);
