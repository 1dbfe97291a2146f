// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/DailyBackup.h"

#include "core/app/BackupList.h"
#include "core/app/BackupTree.h"
#include "core/app/FolderCopy.h"
#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "screens/common/Pointer.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

namespace Kolvo {

bool ShellCopyFolder(FolderCopy &copy, QWidget *owner)
{
    ShowHourglass();
    QProgressDialog progress(QStringLiteral("جاري نسخ ملفات البرنامج احتياطيا ..."),
                             QStringLiteral("إلغاء"), 0, 0, owner);
    progress.setWindowTitle(QStringLiteral("نسخة احتياطية"));
    progress.setLayoutDirection(Qt::RightToLeft);
    // Every window waits while the copy runs, prescription screens (which have no parent window)
    // included, so that no screen saves in the middle of it and the copy holds one moment. It is
    // shown at once: a window that appeared later would let the first clicks through.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();

    const bool copied = copy.run([&progress](qsizetype done, qsizetype total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    ShowArrow();
    return copied;
}

bool CopyWithSummary(FolderCopy &copy, const QString &programCopy, QWidget *owner)
{
    // The summary of an earlier copy in the same folder goes first: it describes files that the
    // copy replaces.
    Backup::DropSummary(programCopy);
    const bool copied = ShellCopyFolder(copy, owner);
    // Even an incomplete copy is described as it is; the list of backups trusts a summary only
    // while the files keep the sizes and times it was written with.
    Backup::WriteSummary(programCopy);
    return copied;
}

void DailyBackup(const ProgramState &state, QWidget *owner)
{
    // When the backup tree lies inside the program folder (a program kept at a drive's root or
    // in the home folder), earlier backups are not copied into the new one.
    FolderCopy copy = Backup::ProgramFolderCopy(state);
    CopyWithSummary(copy, copy.copyFolder(), owner);
}

IoStatus BackUpBeforeChange(const ProgramState &state, QWidget *owner)
{
    if (FolderExists(u"Scripts")) {
        return IoStatus::failure(
            QDir::current().filePath(QStringLiteral("Scripts")),
            QStringLiteral("يوجد مجلد %1 في مجلد التشغيل، ومعه لا تؤخذ نسخة احتياطية")
                .arg(LeftToRight(u"Scripts")));
    }
    FolderCopy copy = Backup::ProgramFolderCopy(state);
    if (CopyWithSummary(copy, copy.copyFolder(), owner))
        return IoStatus();
    return copy.failure();
}

} // namespace Kolvo
