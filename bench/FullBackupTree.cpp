// SPDX-License-Identifier: LicenseRef-Proprietary
#include "FullBackupTree.h"

#include "core/app/BackupList.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/store/PrescriptionRecord.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FullBackupTree {

namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdString());
}

// The written bytes on the disk, so that they can be dropped from the cache.
bool syncFile(const QString &path)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    // The result is kept until the descriptor is closed, so that a failed sync does not leak it.
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

} // namespace

// Makes one hour folder per pass and stops at the first failure, leaving the folders already made
// in place.
bool Generate(const QString &programFolder, const QString &treeFolder, int backups,
              const QString &withoutSummaries)
{
    const QString source = programFolder + u"/Files/DBI/"_s;
    const QDate first(2024, 1, 1);
    QString catalogue;
    for (int k = 0; k < backups; ++k) {
        // Eight copies a day, at hours 08 to 15: k = 7 gives 240101.15, k = 8 gives 240102.08 and
        // k = 10 gives 240102.10.
        const QDate day = first.addDays(k / 8);
        const QString hour = day.toString(u"yyMMdd"_s) + u'.'
            + QStringLiteral("%1").arg(8 + k % 8, 2, 10, QChar(u'0'));
        const QString relative
            = u"Daily/"_s + day.toString(u"yyMMdd"_s) + u'/' + hour + u"/Clinic/"_s;
        const QString copy = treeFolder + u'/' + relative;
        const QString data = copy + u"Files/DBI/"_s;
        if (!QDir().mkpath(data))
            return false;
        std::error_code error;
        for (const QString &name :
             {QString(PrescriptionFileName), QString(PatientFileName), QString(DoctorFileName)}) {
            // Without an overwrite option copy_file reports an error for an existing target, so
            // the tree folder must not already hold these copies.
            std::filesystem::copy_file(fsPath(source + name), fsPath(data + name), error);
            if (error || !syncFile(data + name))
                return false;
        }
        const QString drugs = data + QString(DrugFileName);
        // The first pass makes the one real copy and the later passes link to it, which needs the
        // whole tree on one file system.
        if (catalogue.isEmpty()) {
            std::filesystem::copy_file(fsPath(source + QString(DrugFileName)), fsPath(drugs),
                                       error);
            catalogue = drugs;
        } else {
            std::filesystem::create_hard_link(fsPath(catalogue), fsPath(drugs), error);
        }
        if (error)
            return false;
        // The twin's links are made before WriteSummary runs for this copy. In the other order the
        // directory listing below would pick up the summary, and the second tree would have one
        // too.
        if (!withoutSummaries.isEmpty()) {
            const QString twin = withoutSummaries + u'/' + relative + u"Files/DBI/"_s;
            if (!QDir().mkpath(twin))
                return false;
            for (const QString &name : QDir(data).entryList(QDir::Files)) {
                // Hard links also tie this second tree to the file system of the first.
                std::filesystem::create_hard_link(fsPath(data + name), fsPath(twin + name), error);
                if (error)
                    return false;
            }
        }
        if (!Backup::WriteSummary(copy))
            return false;
    }
    return true;
}

bool Evict(const QString &treeFolder)
{
    // The page cache belongs to the file and not to its name, so evicting one tree also drops the
    // contents it shares with its hard-linked twin.
    QDirIterator it(treeFolder, QDir::Files, QDirIterator::Subdirectories);
    bool evicted = true;
    while (it.hasNext()) {
        const QString path = it.next();
        const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return false;
        // The call stands before the && so that it still runs for every later file once one has
        // failed. A length of 0 means up to the end of the file.
        evicted = ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED) == 0 && evicted;
        ::close(handle);
    }
    return evicted;
}

} // namespace FullBackupTree
