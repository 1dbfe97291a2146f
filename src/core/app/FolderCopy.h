// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QString>
#include <QStringList>
#include <functional>

// Copies a folder with everything below it into a target folder, as target/<folder name>/...,
// replacing existing files without a question, each only by a complete copy: a file that cannot
// be copied keeps its earlier copy, and nothing in the target is ever deleted. Symbolic links and
// device files are skipped, so a copy never loops or reads forever. Each copy keeps its file's
// permissions, so that a restored program still runs.
class FolderCopy
{
public:
    // Called after each file with the files done and the total; returning false cancels the copy.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    FolderCopy(QString source, QString targetFolder);

    // A folder below the source that is not copied (the backup tree, when it lies inside the
    // program folder).
    void exclude(const QString &folder);
    // Files that are not copied: those for whose path, relative to the source folder ("a/b.txt"),
    // the test is true.
    void excludeFiles(std::function<bool(const QString &relativePath)> test);

    // Where the copy goes: target/<folder name>, without a "/" at the end.
    QString copyFolder() const;

    // True when every file was copied and the copy was not cancelled.
    bool run(const Progress &progress = {});
    // After a run that returned false: the first file or folder that could not be copied, and
    // why; or the hour folder with the cancellation. Ok after a complete run.
    const IoStatus &failure() const { return m_failure; }

private:
    // Every file and every folder below folder, empty folders included.
    void collect(const QString &folder, QStringList &files, QStringList &folders) const;
    bool isExcluded(const QString &folder) const;

    QString m_source;
    QString m_target;
    QStringList m_excluded;
    std::function<bool(const QString &relativePath)> m_excludedFiles;
    IoStatus m_failure;
};
