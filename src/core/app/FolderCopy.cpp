// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/FolderCopy.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {
// Copies a folder with all its subfolders below a target folder, going on past failures and
// keeping the first one for the caller. Exclusions are registered before the run, which lists the
// source, creates the folders, filters the files and copies them one by one. Folders are compared
// by canonical path, or by cleaned absolute path while they do not exist.
QString canonicalOrClean(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}
} // namespace

FolderCopy::FolderCopy(QString source, QString targetFolder)
    : m_source(canonicalOrClean(Kolvo::NormalisePath(source)))
    , m_target(QDir::cleanPath(Kolvo::NormalisePath(targetFolder)))
{
    // Never copy the target into itself.
    exclude(m_target);
}

void FolderCopy::exclude(const QString &folder)
{
    m_excluded.append(canonicalOrClean(Kolvo::NormalisePath(folder)));
}

// Holds one test: a second call replaces the first, while excluded folders add up.
void FolderCopy::excludeFiles(std::function<bool(const QString &relativePath)> test)
{
    m_excludedFiles = std::move(test);
}

// Source D:/App and target E:/Hour give E:/Hour/App.
QString FolderCopy::copyFolder() const
{
    return m_target + u'/' + QFileInfo(m_source).fileName();
}

// Equality is enough: collect does not enter an excluded folder, so nothing below it is ever asked
// about.
bool FolderCopy::isExcluded(const QString &folder) const
{
    const QString path = canonicalOrClean(folder);
    return m_excluded.contains(path);
}

// A parent is listed before its children. Links are left out, so the walk does not follow them out
// of the source.
void FolderCopy::collect(const QString &folder, QStringList &files, QStringList &folders) const
{
    const QDir dir(folder);
    const auto filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | filters, QDir::Name))
        files.append(info.absoluteFilePath());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | filters, QDir::Name)) {
        if (isExcluded(info.absoluteFilePath()))
            continue;
        folders.append(info.absoluteFilePath());
        collect(info.absoluteFilePath(), files, folders);
    }
}

bool FolderCopy::run(const Progress &progress)
{
    m_failure = IoStatus();
    if (!QFileInfo(m_source).isDir()) {
        m_failure = IoStatus::failure(m_source, QStringLiteral("المجلد غير موجود"));
        return false;
    }
    const QString root = copyFolder();
    QStringList files;
    QStringList folders;
    collect(m_source, files, folders);
    const QDir source(m_source);
    bool complete = true;
    const auto makeFolder = [&](const QString &folder) {
        // The system's reason is kept: a file in the way, a full disk and a read-only one each
        // need something else done.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
        // The second test catches a file that holds the folder's name when no error was reported.
        if (!error && QFileInfo(folder).isDir())
            return;
        if (complete) {
            const QString why = error ? QString::fromLocal8Bit(error.message())
                                      : QStringLiteral("يوجد ملف بهذا الاسم");
            m_failure = IoStatus::failure(
                folder, QStringLiteral("تعذر إنشاء المجلد: %1").arg(Kolvo::LeftToRight(why)));
        }
        complete = false;
    };
    makeFolder(root);
    for (const QString &folder : folders)
        makeFolder(root + u'/' + source.relativeFilePath(folder));
    // Filtered before the loop, so the total given to the progress counts only files to be copied.
    // Folders stay, even if emptied by this.
    if (m_excludedFiles) {
        files.removeIf(
            [&](const QString &file) { return m_excludedFiles(source.relativeFilePath(file)); });
    }
    qsizetype done = 0;
    for (const QString &file : files) {
        const QString target = root + u'/' + source.relativeFilePath(file);
        // The backup replaces its own earlier copy even where it kept a read-only permission.
        if (const IoStatus copied = Kolvo::CopyFileSafely(file, target, true, true); !copied) {
            if (complete)
                m_failure = copied;
            complete = false;
        }
        // A failed file counts too, so the progress still reaches its total.
        ++done;
        if (progress && !progress(done, files.size())) {
            m_failure = IoStatus::failure(m_target, QStringLiteral("أوقف النسخ قبل اكتماله"));
            return false;
        }
    }
    return complete;
}
