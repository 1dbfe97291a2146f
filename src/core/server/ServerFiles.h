// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/SharedFiles.h"

#include <QHash>
#include <QString>

class ServerLink;

// The clinic's shared files (clinical cases, lab captions, page layout, templates) as rows of the
// server, named as under the program folder's Files ("DBI/Diseases.vorq"). A file this PC has
// read is saved only while no other PC saved it since: the screen that read it is told who did,
// and shows that PC's copy once opened again. A file this PC never read (a template saved under a
// new name) is written as the record files would: a template of that name is replaced.
class ServerFiles final : public SharedFiles
{
public:
    // filesFolder: the program folder's Files folder, with its final "/".
    ServerFiles(ServerLink &link, QString filesFolder);

    bool exists(const QString &path) override;
    std::optional<QByteArray> read(const QString &path, qint64 maxBytes, IoStatus *status) override;
    IoStatus replace(const QString &path, QByteArrayView bytes) override;
    QStringList list(const QString &folder) override;
    IoStatus makeFolder(const QString &folder) override;

    // The connection is going away: everything fails from now on, nothing falls back to disk.
    void detach() { m_link = nullptr; }

private:
    // The name on the server, or empty for a path outside the shared folders.
    QString nameOf(const QString &path) const;
    IoStatus refused(const QString &path) const;

    ServerLink *m_link;
    QString m_filesFolder;
    // The version of each file as this PC last read it.
    QHash<QString, qint64> m_versions;
};
