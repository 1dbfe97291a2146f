// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

class FolderCopy;
class ProgramState;
class QWidget;

namespace Kolvo {

// Runs the copy with a progress window the user can cancel, which blocks every window of the
// program meanwhile. True when everything was copied and nothing cancelled.
bool ShellCopyFolder(FolderCopy &copy, QWidget *owner);

// Copies the whole program folder into this hour's folder of the backup tree, without the
// single-copy lock (Backup::ProgramFolderCopy). Nothing is reported: a folder that cannot be
// created, a full disk or a cancelled copy leave what was copied so far, and the caller goes on
// closing or clearing.
void DailyBackup(const ProgramState &state, QWidget *owner);

} // namespace Kolvo
