// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/RecordFile.h"

#include "core/common/Files.h"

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
    } else if (IoStatus status = Kolvo::CheckRegularFile(path); !status) {
        // A device would load as thousands of records of zeros or noise, and take every save.
        return status;
    }
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    const qint64 got = file.read(dest, total);
    if (got < 0)
        return IoStatus::failure(path, file.errorString());
    std::memset(dest + got, 0, std::size_t(total - got));
    return {};
}

IoStatus readInChunks(const QString &path, char *buffer, qsizetype length, qsizetype bufferRecords,
                      qsizetype count,
                      const std::function<void(qsizetype first, qsizetype got)> &chunk)
{
    if (IoStatus status = Kolvo::CheckRegularFile(path); !status)
        return status;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return IoStatus::failure(path, file.errorString());
    for (qsizetype first = 1; first <= count;) {
        const qsizetype wanted = qMin(bufferRecords, count - first + 1);
        const qint64 got = file.read(buffer, qint64(wanted) * length);
        if (got < 0)
            return IoStatus::failure(path, file.errorString());
        const qsizetype records = qsizetype((got + length - 1) / length);
        if (records == 0)
            break;
        std::memset(buffer + got, 0, std::size_t(qint64(records) * length - got));
        chunk(first, records);
        if (got < qint64(wanted) * length)
            break;
        first += records;
    }
    return {};
}

IoStatus write(const QString &path, qsizetype length, qsizetype firstRecord, QByteArrayView bytes)
{
    const qint64 offset = qint64(length) * (firstRecord - 1);
    // What is written to a device is lost; the user is told instead.
    if (QFileInfo::exists(path)) {
        if (IoStatus status = Kolvo::CheckRegularFile(path); !status)
            return status;
    }
    QFile file(path);
    // Unbuffered, so that a full disk fails the write itself rather than a later flush.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return IoStatus::failure(path, file.errorString());

    // What the write covers of the file as it is, put back when the write fails half-way: a torn
    // record, or a file grown past its end, would load at the next start as real data.
    const qint64 oldSize = file.size();
    QByteArray old;
    if (offset < oldSize) {
        const qint64 covered = qMin(qint64(bytes.size()), oldSize - offset);
        if (!file.seek(offset))
            return IoStatus::failure(path, file.errorString());
        old = file.read(covered);
        if (old.size() != covered)
            return IoStatus::failure(path, file.errorString());
    }

    if ((oldSize >= offset || file.resize(offset)) && file.seek(offset)
        && Kolvo::WriteAll(file, bytes)) {
        file.close();
        if (file.error() != QFileDevice::NoError)
            return IoStatus::failure(path, file.errorString());
        return {};
    }

    const QString reason = file.errorString();
    // Cutting the grown part first frees the space that putting the old bytes back may need.
    const bool restored = (file.size() == oldSize || file.resize(oldSize))
        && (old.isEmpty() || (file.seek(offset) && Kolvo::WriteAll(file, old)));
    if (!restored) {
        return IoStatus::failure(path,
                                 QStringLiteral("%1; the file could not be put back as it was: %2")
                                     .arg(reason, file.errorString()));
    }
    return IoStatus::failure(path, reason);
}

} // namespace RecordFile
