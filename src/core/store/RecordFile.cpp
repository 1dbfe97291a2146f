// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/RecordFile.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace RecordFile {

IoStatus read(const QString &path, char *dest, qsizetype length, qsizetype count)
{
    const qint64 total = qint64(length) * count;
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        if (IoStatus created = Kolvo::ReplaceFile(path, {}); !created)
            return created;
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
    return Kolvo::WriteInPlace(path, qint64(length) * (firstRecord - 1), bytes);
}

} // namespace RecordFile
