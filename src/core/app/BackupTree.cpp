// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/BackupTree.h"

#include "core/app/ProgramState.h"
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

} // namespace Backup
