// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// Where the clinic's small shared files live: the clinical cases, the lab captions, the page
// layout and the prescription templates. On one PC they are files of the program folder; on a
// clinic's server, rows there that every PC reads and writes. Paths are the program folder's own
// either way, so callers never know which.
class SharedFiles
{
public:
    virtual ~SharedFiles() = default;

    // Something is at the path (on disk, links followed).
    virtual bool exists(const QString &path) = 0;
    // The whole file, at most maxBytes; nothing, with status saying why, when it cannot be read.
    virtual std::optional<QByteArray> read(const QString &path, qint64 maxBytes, IoStatus *status)
        = 0;
    // Replaces the whole file: all the new bytes or, on failure, the old file as it was.
    virtual IoStatus replace(const QString &path, QByteArrayView bytes) = 0;
    // The names of the files in the folder, sorted ignoring letter case.
    virtual QStringList list(const QString &folder) = 0;
    // Creates the folder when it is missing.
    virtual IoStatus makeFolder(const QString &folder) = 0;

    // The program folder's files, through the one file writer. Stateless: one serves every caller.
    static SharedFiles &OnDisk();
};
