// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/BackupTree.h"

#include "core/app/ProgramState.h"
#include "core/app/SingleCopyLock.h"
#include "core/common/Files.h"
#include "core/drugs/CatalogueReplace.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Backup {

QString TreeFolder(const ProgramState &state)
{
    return Kolvo::NormalisePath(state.backupRoot) + state.programName + u"_backup/"_s;
}

QString CatalogueFolder(const ProgramState &state)
{
    if (state.backupRoot.isEmpty())
        return QString();
    QString folder = TreeFolder(state) + u"Catalogue/"_s;
    // Named as the hour folders name the program folder, so that two program folders on one
    // drive keep their catalogues apart.
    const QString program = QFileInfo(QDir::cleanPath(state.folders.ProgramFolder)).fileName();
    if (!program.isEmpty())
        folder += program + u'/';
    return folder;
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
    const QDir program(state.folders.ProgramFolder);
    const QString catalogue = state.Drugs.path();
    const QString catalogueFolder = program.relativeFilePath(QFileInfo(catalogue).absolutePath());
    const QString copies = CatalogueFolder(state);
    copy.excludeFiles([=](const QString &relativePath) {
        if (SingleCopyLock::isLockFile(relativePath, QString::fromUtf16(ProgramState::ProperName)))
            return true;
        // This PC's copy of a server's records only spares its starts a whole read: the backup
        // of a server's data is the pull beside this copy.
        if (relativePath.startsWith(QString::fromUtf16(ProgramFolders::ServerCopyFolder) + u'/'))
            return true;
        const QFileInfo file(relativePath);
        if (copies.isEmpty() || file.path() != catalogueFolder
            || !IsCatalogueCopyName(file.fileName(), catalogue))
            return false;
        // An import gives each copy a name taken in neither place and writes it whole, so a file
        // of that name and size in the tree is this copy.
        const QFileInfo inTree(copies + file.fileName());
        return inTree.isFile() && inTree.size() == QFileInfo(program.filePath(relativePath)).size();
    });
    return copy;
}

} // namespace Backup
