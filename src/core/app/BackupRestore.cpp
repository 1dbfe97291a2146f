// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/BackupRestore.h"

#include "core/app/BackupList.h"
#include "core/app/BackupTree.h"
#include "core/app/ProgramState.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Restore {

namespace {

struct Places
{
    explicit Places(const QString &programFolder)
    {
        QString program = Kolvo::NormalisePath(programFolder);
        if (!program.endsWith(u'/'))
            program += u'/';
        files = program + u"Files"_s;
        staging = program + u"Files.restore"_s;
        staged = staging + u"/Files"_s;
        old = staging + u"/OldFiles"_s;
        journal = staging + u"/journal"_s;
    }

    QString files; // the program's data
    QString staging; // beside it
    QString staged; // the backup's Files, copied whole
    QString old; // the program's Files once set aside
    QString journal; // there from a complete staged copy until the new Files is in place
};

// A folder itself, not a link to one: only such a folder is ever removed or renamed here.
bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
}

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool removeFolder(const QString &path)
{
    if (!exists(path))
        return true;
    if (!isRealFolder(path))
        return false;
    return QDir(path).removeRecursively();
}

IoStatus stopped(const Places &places)
{
    return IoStatus::failure(places.staging, u"توقف الاسترجاع قبل اكتماله"_s);
}

// The program's Files back in its place after the staged copy could not take it.
IoStatus putOldBack(const Places &places, const IoStatus &why)
{
    if (const IoStatus back = Kolvo::MoveFolder(places.old, places.files); !back) {
        // The journal stays: the next start completes the swap.
        return IoStatus::failure(
            why.path(),
            u"%1، وتعذرت إعادة المجلد الأصلي إلى مكانه: %2"_s.arg(why.reason(), back.reason()));
    }
    QFile::remove(places.journal);
    removeFolder(places.staging);
    return why;
}

} // namespace

FolderCopy BeforeRestoreCopy(const ProgramState &state)
{
    const QString folder = Backup::TreeFolder(state) + u"BeforeRestore/"_s;
    const QString moment = state.clock.now().toString(u"yyMMdd.HHmmss"_s);
    QString name = moment;
    for (int n = 2; exists(folder + name); ++n)
        name = moment + u'-' + QString::number(n);
    const QString copy = folder + name + u'/' + Backup::ProgramFolderName(state) + u'/';
    return FolderCopy(state.folders.ProgramFolder + u"Files"_s, copy);
}

QString StagingFolder(const QString &programFolder)
{
    return Places(programFolder).staging + u'/';
}

IoStatus PrepareStaging(const QString &programFolder)
{
    const Places places(programFolder);
    if (!exists(places.staging))
        return {};
    if (exists(places.journal)) {
        return IoStatus::failure(places.journal,
                                 u"استرجاع سابق لم يكتمل بعد، ويكتمل عند إعادة تشغيل البرنامج"_s);
    }
    if (!removeFolder(places.staging))
        return IoStatus::failure(places.staging, u"تعذر حذف بقايا استرجاع سابق لم يكتمل"_s);
    return {};
}

FolderCopy StagingCopy(const QString &programFolder, const QString &backupFolder)
{
    QString backup = Kolvo::NormalisePath(backupFolder);
    if (!backup.endsWith(u'/'))
        backup += u'/';
    return FolderCopy(backup + u"Files"_s, Places(programFolder).staging);
}

void DropStaging(const QString &programFolder)
{
    const Places places(programFolder);
    // Never while a journal says the staged copy is to be put in place.
    if (!exists(places.journal))
        removeFolder(places.staging);
}

IoStatus SwapStaged(const QString &programFolder, const GoOn &goOn)
{
    const Places places(programFolder);
    const auto reached = [&](Step step) { return !goOn || goOn(step); };
    if (!isRealFolder(places.staged))
        return IoStatus::failure(places.staged, u"النسخة المراد استرجاعها لم تنسخ كاملة"_s);
    if (!isRealFolder(places.files))
        return IoStatus::failure(places.files, u"مجلد البيانات غير موجود"_s);
    if (!reached(Step::Staged))
        return stopped(places);

    if (const IoStatus written
        = Kolvo::ReplaceFile(places.journal, "Quorvel restore: the staged Files is complete\n");
        !written) {
        removeFolder(places.staging);
        return written;
    }
    if (!reached(Step::JournalWritten))
        return stopped(places);

    if (const IoStatus aside = Kolvo::MoveFolder(places.files, places.old); !aside) {
        QFile::remove(places.journal);
        removeFolder(places.staging);
        return aside;
    }
    if (!reached(Step::OldFilesAside))
        return stopped(places);

    if (const IoStatus in = Kolvo::MoveFolder(places.staged, places.files); !in)
        return putOldBack(places, in);
    if (!reached(Step::NewFilesIn))
        return stopped(places);

    // From here the restore is done; what is left over is removed at the next start.
    QFile::remove(places.journal);
    if (!reached(Step::JournalRemoved))
        return stopped(places);
    removeFolder(places.staging);
    return {};
}

bool Interrupted(const QString &programFolder)
{
    return exists(Places(programFolder).journal);
}

IoStatus ReplaceFiles(const QString &programFolder, const QString &backupFolder,
                      const FolderCopy::Progress &progress, const GoOn &goOn)
{
    if (const IoStatus prepared = PrepareStaging(programFolder); !prepared)
        return prepared;
    FolderCopy copy = StagingCopy(programFolder, backupFolder);
    if (!copy.run(progress)) {
        DropStaging(programFolder);
        return copy.failure();
    }
    return SwapStaged(programFolder, goOn);
}

Recovery CompleteInterrupted(const QString &programFolder)
{
    const Places places(programFolder);
    if (!exists(places.staging))
        return {};
    const auto failed = [](const IoStatus &why) {
        return Recovery{Recovery::Outcome::Failed, why};
    };
    if (!isRealFolder(places.staging)) {
        return failed(IoStatus::failure(places.staging,
                                        u"في مكان مجلد الاسترجاع ملف أو رابط لم يصنعه البرنامج"_s));
    }
    if (!exists(places.journal)) {
        // The staged copy never completed, or the swap had: Files is whole as it is. Without
        // Files, though, the staging folder may hold the only data left: nothing is removed.
        if (!isRealFolder(places.files)) {
            return failed(IoStatus::failure(
                places.files, u"مجلد البيانات غير موجود، وبقي مجلد استرجاع لم يكتمل بجانبه"_s));
        }
        if (!removeFolder(places.staging)) {
            return failed(IoStatus::failure(places.staging, u"تعذر حذف بقايا استرجاع لم يكتمل"_s));
        }
        return {Recovery::Outcome::StagingDropped, {}};
    }

    // The staged copy is complete: the swap goes on from where it stopped.
    const bool files = exists(places.files);
    const bool staged = exists(places.staged);
    const bool old = exists(places.old);
    if (staged) {
        if (files && old) {
            return failed(IoStatus::failure(
                places.staging, u"مجلد البيانات والنسخة الجديدة والقديمة كلها موجودة"_s));
        }
        if (files) {
            if (const IoStatus aside = Kolvo::MoveFolder(places.files, places.old); !aside)
                return failed(aside);
        }
        if (const IoStatus in = Kolvo::MoveFolder(places.staged, places.files); !in)
            return failed(in);
    } else if (!files) {
        return failed(IoStatus::failure(places.files, u"مجلد البيانات غير موجود"_s));
    }
    QFile::remove(places.journal);
    removeFolder(places.staging);
    return {Recovery::Outcome::Completed, {}};
}

} // namespace Restore
