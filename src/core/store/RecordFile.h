// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class ZeroedMemory;

// Byte-level access to a record file: fixed-length records numbered from 1, no header. Every call
// opens the file, does its work and closes it again.
namespace RecordFile {

// Reads records 1 to count into dest (count * length bytes). Records past the end of the file
// read as zero bytes; a missing file is created empty. A file longer than count records keeps
// its extra bytes, which are not read. A folder, a device or anything else that is not a regular
// file is refused.
IoStatus read(const QString &path, char *dest, qsizetype length, qsizetype count);

// Reads records 1 to count into block from its byte first on, where a page starts (ZeroedMemory's
// pageStart) and every byte is zero: records past the end of the file stay so, untouched. On
// Linux, from a disk of this machine, the file's pages are mapped there privately instead of
// copied (RecordFile.cpp says what that relies on). Otherwise as read.
IoStatus load(const QString &path, ZeroedMemory &block, std::size_t first, qsizetype length,
              qsizetype count);

// Reads records 1 to count in order through buffer, room for bufferRecords records, calling
// chunk(first, got) each time it holds records first to first + got - 1. A record cut short by
// the end of the file is completed with zero bytes, as read does; records the file lacks are not
// read at all. Unlike read, a missing file is refused, not created: this is for passing over a
// whole file once without keeping it, where loading full tables costs more than the reads.
IoStatus readInChunks(const QString &path, char *buffer, qsizetype length, qsizetype bufferRecords,
                      qsizetype count,
                      const std::function<void(qsizetype first, qsizetype got)> &chunk);

// Writes bytes at the start of record firstRecord. Writing past the end extends the file with
// zero bytes, which read back as never-written records. Nothing shortens the file. A write that
// fails leaves the file as it was, bytes and length, and the status carries the system's reason.
// Like read, write refuses anything that is not a regular file.
IoStatus write(const QString &path, qsizetype length, qsizetype firstRecord, QByteArrayView bytes);

} // namespace RecordFile
