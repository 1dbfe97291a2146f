// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QString>
#include <QStringList>

class FolderCopy;
class ProgramState;
class QWidget;

namespace Kolvo {

// Runs the copy with a progress window the user can cancel, which blocks every window of the
// program meanwhile. True when everything was copied and nothing cancelled.
bool ShellCopyFolder(FolderCopy &copy, QWidget *owner);
// The same for a copy into the backup tree, followed by the summary beside programCopy, the copy
// of the program folder that holds Files (Backup::WriteSummary), which lets the list of backups
// open without reading them.
bool CopyWithSummary(FolderCopy &copy, const QString &programCopy, QWidget *owner);

// Copies the whole program folder into this hour's folder of the backup tree, without the
// single-copy lock (Backup::ProgramFolderCopy). Nothing is reported: a folder that cannot be
// created, a full disk or a cancelled copy leave what was copied so far, and the caller goes on
// closing or clearing.
void DailyBackup(const ProgramState &state, QWidget *owner);

// The same backup, taken before a command removes or moves data, which must not go on without it:
// ok when every file was copied; otherwise which file or folder stopped it and why. A "Scripts"
// folder in the working folder means no backup is taken at all, which is a failure here.
IoStatus BackUpBeforeChange(const ProgramState &state, QWidget *owner);

} // namespace Kolvo
