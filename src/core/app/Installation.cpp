// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/Installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Works out which folder holds the program's data and, on a packaged copy, can replace a newly
// made folder with a link to an earlier one. Current takes the launcher's folder from the
// environment and leaves the decision to Locate. AdoptEarlierFolder first runs its checks, which
// change nothing, then makes the folders listed here under the earlier folder, and only then
// removes the new folder and links its name to the earlier one.
const QStringList DataFolders = {QStringLiteral("Files/DBI"), QStringLiteral("Files/PreSaved")};

// Only the launcher's empty folders, nothing the user or the program put there.
bool isUntouchedSkeleton(const QString &folder)
{
    // Hidden and system entries are asked for too, so a single dot file or a broken link counts as
    // content.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // isDir follows links and is true for a link to a folder, so isSymLink is asked as well.
        if (!entry.isDir() || entry.isSymLink())
            return false;
    }
    // A folder that does not exist also gets here, because the iterator finds nothing in it.
    return true;
}

} // namespace

Installation Installation::Locate(const QString &executableFolder, const QString &launcherFolder)
{
    // An unset variable arrives as an empty string, and one holding only spaces is treated the
    // same way.
    if (launcherFolder.trimmed().isEmpty())
        return {QDir::cleanPath(executableFolder), false};
    return {QDir::cleanPath(QDir(launcherFolder).absolutePath()), true};
}

Installation Installation::Current(const QString &executableFolder)
{
    return Locate(executableFolder, qEnvironmentVariable(FolderVariable));
}

IoStatus Installation::AdoptEarlierFolder(const QString &newFolder, const QString &earlierFolder)
{
    const QString earlier = QDir::cleanPath(QDir(earlierFolder).absolutePath());
    const QString created = QDir::cleanPath(QDir(newFolder).absolutePath());
    if (!QFileInfo(earlier + QStringLiteral("/Files/DBI")).isDir())
        return IoStatus::failure(earlier, QStringLiteral("لا يحتوي على مجلد البيانات Files/DBI"));
    // Without this early success, a folder given as its own earlier folder could go on to be
    // removed below.
    if (earlier == created)
        return {};
    if (!isUntouchedSkeleton(created))
        return IoStatus::failure(created, QStringLiteral("المجلد الجديد لم يعد فارغا"));
    for (const QString &folder : DataFolders) {
        if (!QDir().mkpath(earlier + u'/' + folder))
            return IoStatus::failure(earlier + u'/' + folder, QStringLiteral("تعذر إنشاء المجلد"));
    }
#ifdef Q_OS_UNIX
    if (!QDir(created).removeRecursively())
        return IoStatus::failure(created, QStringLiteral("تعذر حذف المجلد الجديد الفارغ"));
    // The link stores the absolute path, so it does not depend on the working folder. The new
    // folder has to be gone first, since link() does not replace an existing name.
    QFile link(earlier);
    if (!link.link(created))
        return IoStatus::failure(created, link.errorString());
    return {};
#else
    // Elsewhere a link to a file is a shortcut, not a folder the program can work in.
    return IoStatus::failure(created, QStringLiteral("ربط مجلد قديم متاح على لينكس فقط"));
#endif
}
