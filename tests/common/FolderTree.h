// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Every entry below root, hidden ones included, as paths relative to it in name order: what a
// test compares to show that nothing was created or removed.
inline QStringList folderTree(const QString &root)
{
    QStringList entries;
    const QDir dir(root);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        entries << info.fileName();
        if (info.isDir()) {
            for (const QString &below : folderTree(info.absoluteFilePath()))
                entries << info.fileName() + u'/' + below;
        }
    }
    return entries;
}
