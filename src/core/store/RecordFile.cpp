// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/RecordFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace RecordFile {

IoStatus read(const QString &path, char *dest, qsizetype length, qsizetype count)
{
    const qint64 total = qint64(length) * count;
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        if (!file.open(QIODevice::WriteOnly))
            return IoStatus::failure(path, file.errorString());
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    const qint64 got = file.read(dest, total);
    if (got < 0)
        return IoStatus::failure(path, file.errorString());
    std::memset(dest + got, 0, std::size_t(total - got));
    return {};
}

IoStatus write(const QString &path, qsizetype length, qsizetype firstRecord, QByteArrayView bytes)
{
    const qint64 offset = qint64(length) * (firstRecord - 1);
    QFile file(path);
    // Unbuffered, so that a full disk fails the write itself rather than a later flush.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return IoStatus::failure(path, file.errorString());
    if (file.size() < offset && !file.resize(offset))
        return IoStatus::failure(path, file.errorString());
    if (!file.seek(offset))
        return IoStatus::failure(path, file.errorString());
    if (file.write(bytes.data(), bytes.size()) != bytes.size())
        return IoStatus::failure(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return IoStatus::failure(path, file.errorString());
    return {};
}

} // namespace RecordFile
