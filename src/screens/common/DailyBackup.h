// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

class ProgramState;
class QWidget;

namespace Kolvo {

// Copies the source folder with everything below it into the target folder, replacing existing
// files without a question, with a progress window the user can cancel, which blocks every window
// of the program meanwhile. True when everything was copied and nothing cancelled. Folders in
// excluded are not copied.
bool ShellCopyFolder(const QString &source, const QString &target, QWidget *owner,
                     const QStringList &excluded = {});

// Copies the whole program folder into this hour's folder of the backup tree. Nothing is
// reported: a folder that cannot be created, a full disk or a cancelled copy leave what was
// copied so far, and the caller goes on closing or clearing.
void DailyBackup(const ProgramState &state, QWidget *owner);

} // namespace Kolvo
