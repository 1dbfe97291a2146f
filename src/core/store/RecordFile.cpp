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

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <sys/vfs.h>
#endif

namespace RecordFile {
namespace {

// Opens the record file for reading; a missing one is created empty first.
IoStatus openForReading(const QString &path, QFile &file)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        if (IoStatus created = Kolvo::ReplaceFile(path, {}); !created)
            return created;
    } else if (IoStatus status = Kolvo::CheckRegularFile(path); !status) {
        // A device would load as thousands of records of zeros or noise, and take every save.
        return status;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    return {};
}

#ifdef Q_OS_LINUX
// A file on a disk of this machine. A mapped page is read only when first touched, so a file on a
// network share that drops, or on anything else that may fail later, is read at once instead:
// its failure is then the load's, reported, and not a crash in the middle of some later work.
bool onLocalDisk(const QFile &file)
{
    struct statfs system = {};
    if (fstatfs(file.handle(), &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case 0xEF53: // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0xF2F52010: // f2fs
    case 0x2FC12FC1: // zfs
    case 0x01021994: // tmpfs
    case 0x794C7630: // overlayfs
        return true;
    default:
        return false;
    }
}

// Maps the file's first bytes (at most total) over dest, privately: loading costs neither a copy
// nor memory of its own, pages never touched stay shared with the system's cache of the file, and
// the first change to a page gives the table its own copy of that page alone, which always comes
// before the page is saved. The mapping never reaches past the file's end, where a page would be
// a fault rather than zeros: every writer of record files, ours, replaces a file by renaming a new
// one over it, which leaves the mapped one whole, or writes records in place without ever
// shortening it. Another program that shortens or rewrites the file in place while the program
// runs is not guarded against; the single-copy lock keeps out the one program that would. False
// when the file is not mapped, and dest is then zero bytes as before.
bool mapInto(QFile &file, char *dest, qint64 total)
{
    const std::size_t page = ZeroedMemory::PageSize();
    const qint64 bytes = qMin(file.size(), total);
    if (reinterpret_cast<std::uintptr_t>(dest) % page != 0 || bytes <= 0 || !onLocalDisk(file))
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
    QFile file;
    if (IoStatus opened = openForReading(path, file); !opened)
        return opened;
    const qint64 got = file.read(dest, total);
    if (got < 0)
        return IoStatus::failure(path, file.errorString());
    std::memset(dest + got, 0, std::size_t(total - got));
    return {};
}

IoStatus load(const QString &path, ZeroedMemory &block, std::size_t first, qsizetype length,
              qsizetype count)
{
    const qint64 total = qint64(length) * count;
    Q_ASSERT(first + std::size_t(total) <= block.size());
    char *dest = block.data() + first;
    QFile file;
    if (IoStatus opened = openForReading(path, file); !opened)
        return opened;
#ifdef Q_OS_LINUX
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
