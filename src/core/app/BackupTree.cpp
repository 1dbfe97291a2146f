// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/BackupTree.h"

#include "core/app/ProgramState.h"
#include "core/app/SingleCopyLock.h"
#include "core/common/Files.h"

using namespace Qt::StringLiterals;

namespace Backup {

QString TreeFolder(const ProgramState &state)
{
    return Kolvo::NormalisePath(state.backupRoot) + state.programName + u"_backup/"_s;
}

QString PrepareHourFolder(const ProgramState &state)
{
    QString path = TreeFolder(state);
    Kolvo::EnsureFolder(path);
    path += u"Daily/";
    Kolvo::EnsureFolder(path);
    // The clock is read once for the day and again for the hour: at midnight the two may differ.
    path += state.clock.now().toString(u"yyMMdd") + u'/';
    Kolvo::EnsureFolder(path);
    path += state.clock.now().toString(u"yyMMdd.HH") + u'/';
    Kolvo::EnsureFolder(path);
    return path;
}

FolderCopy ProgramFolderCopy(const ProgramState &state)
{
    FolderCopy copy(state.folders.ProgramFolder, PrepareHourFolder(state));
    copy.exclude(TreeFolder(state));
    copy.excludeFiles([](const QString &relativePath) {
        return SingleCopyLock::isLockFile(relativePath,
                                          QString::fromUtf16(ProgramState::ProperName));
    });
    return copy;
}

} // namespace Backup
