// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/ProgramState.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {
QString defaultBackupRoot(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return programFolder.left(1) + u":/"_s;
#else
    Q_UNUSED(programFolder);
    return QDir::homePath() + u'/';
#endif
}
} // namespace

ProgramState::ProgramState(const QString &programFolder, QString programName, const Clock &clock)
    : folders(programFolder)
    , programName(std::move(programName))
    , clock(clock)
    , backupRoot(defaultBackupRoot(folders.ProgramFolder))
{ }
