// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/RecordFile.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/store/ZeroedMemory.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace RecordFile {
namespace {

#ifdef Q_OS_UNIX
// Maps the file's first bytes (at most total) over dest, privately: loading costs neither a copy
// nor memory of its own, pages never touched stay shared with the system's cache of the file, and
// the first change to a page gives the table its own copy of that page alone. The mapping never
// reaches past the file's end, where a page would be a fault rather than zeros: every writer of
// record files replaces a file by renaming a new one over it, which leaves the mapped one whole,
// or writes records in place without ever shortening it. False when the file is not mapped, and
// dest is then zero bytes as before.
bool mapInto(QFile &file, char *dest, qint64 total)
{
    const std::size_t page = ZeroedMemory::PageSize();
    const qint64 bytes = qMin(file.size(), total);
    if (reinterpret_cast<std::uintptr_t>(dest) % page != 0 || bytes <= 0)
        return false;
    const std::size_t mapped = (std::size_t(bytes) + page - 1) / page * page;
    if (mmap(dest, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, file.handle(), 0)
        != MAP_FAILED)
        return true;
    // A failed fixed mapping may have taken the zero pages that were there: they are put back,
    // and the file is read as on a system without mappings.
    if (mmap(dest, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
        == MAP_FAILED)
        throw std::bad_alloc();
    return false;
}
#endif

} // namespace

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
#ifdef Q_OS_UNIX
    if (mapInto(file, dest, total))
        return {};
#endif
    if (file.read(dest, total) < 0)
        return IoStatus::failure(path, file.errorString());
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
