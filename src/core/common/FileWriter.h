// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <optional>

// The one way the program writes a file; nothing else opens a file for writing (a CI check keeps
// it so). A write never goes through a link, into a folder or to a device: each would put the
// clinic's bytes somewhere else, or lose them. A whole file is written beside its target under a
// temporary name, unbuffered so that a full disk fails the write itself, synced, its size
// checked, and only then renamed over the target; any failure leaves the old file as it was and
// says which file and the system's reason. QSaveFile is not used because on Qt 6.4 its commit can
// report success after its final buffered flush failed, leaving an empty file.
class FileWriter
{
public:
    struct Options
    {
        // The temporary name beside the target; by default the target's name with ".new", or a
        // short name of its own when the target's name leaves the file system no room for that.
        QString temporary;
        // The written file's permissions; by default those of the file it replaces, or the
        // system's default for a new file.
        std::optional<QFileDevice::Permissions> permissions;
        // A target the user made read-only is refused unless this is set (the backup replaces its
        // own earlier copies of read-only files).
        bool replaceReadOnly = false;
    };

    explicit FileWriter(QString path);
    FileWriter(QString path, Options options);
    // Removes the temporary file when commit was not reached.
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // Checks the target and the temporary name and creates the temporary file. A stale temporary
    // file of a killed write is removed first, only when it is a regular file.
    IoStatus open();
    // Every byte, or a failure; after a failure the writer only cancels.
    IoStatus write(QByteArrayView bytes);
    // Puts the written bytes in the target's place.
    IoStatus commit();
    // Drops what was written; the target stays as it was.
    void cancel();

    const QString &path() const { return m_path; }
    const QString &temporaryPath() const { return m_temporary; }
    qint64 written() const { return m_written; }

private:
    IoStatus fail(const QString &path, const QString &reason);

    QString m_path;
    QString m_temporary;
    Options m_options;
    QFile m_file;
    qint64 m_written = 0;
    IoStatus m_failure;
    bool m_created = false;
};

namespace Kolvo {

// Ok when nothing is at the path or it is a regular file that is no link; otherwise a failure
// that says what is there.
IoStatus CheckWriteTarget(const QString &path);

// The bytes as the whole file, through FileWriter.
IoStatus ReplaceFile(const QString &path, QByteArrayView bytes,
                     const FileWriter::Options &options = {});

// Copies a regular file through FileWriter; the target's old copy stays until the new one is
// whole. With keepPermissions the copy gets the source's permissions (an executable stays one).
IoStatus CopyFileSafely(const QString &source, const QString &target, bool keepPermissions = false,
                        bool replaceReadOnly = false);

// Writes bytes at offset inside the regular file (created when missing), for the record files
// that are changed one record at a time. Writing past the end extends the file with zero bytes.
// A write that fails half-way puts back the bytes it covered and the old length, so that no torn
// record is loaded at the next start.
IoStatus WriteInPlace(const QString &path, qint64 offset, QByteArrayView bytes);

// For a change that spans several files and must land whole: each file is first written complete
// under a staged name of its own (ReplaceFile), and once every one is on the disk each is renamed
// over its target here. The staged file must be a regular file and the target nothing or a regular
// file, never a link or a folder; the rename replaces the target in one step and is synced.
IoStatus MoveIntoPlace(const QString &staged, const QString &target);

// Renames a folder, whole, to a name on the same file system where nothing is yet: nothing is
// replaced, and a link at either name is refused. Both parent folders are synced, so that a
// power cut after the call leaves the folder under its new name. A rename is the one step that
// moves a folder of many files at once: nothing is ever half there.
IoStatus MoveFolder(const QString &from, const QString &to);

} // namespace Kolvo
