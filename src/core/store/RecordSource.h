// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/store/RecordFile.h"
#include "core/store/ZeroedMemory.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

// Where a record table's bytes live: the record file beside the program (the default, one PC)
// or a database server that several PCs share. The tables and every rule above them read and
// write through this and never know which one they have.
class RecordSource
{
public:
    virtual ~RecordSource() = default;

    // Names the place in messages: the file's path, or the server's table.
    virtual QString name() const = 0;
    // Reads records 1 to count into dest (count * length bytes); records the source lacks read as
    // zero bytes.
    virtual IoStatus read(char *dest, qsizetype length, qsizetype count) = 0;
    // The same into a table's fresh block, from its byte first on (a page boundary), every byte
    // zero. A record file maps its pages there rather than copy them.
    virtual IoStatus load(ZeroedMemory &block, std::size_t first, qsizetype length, qsizetype count)
    {
        return read(block.data() + first, length, count);
    }
    // Writes bytes (whole records) at the start of record first. On failure nothing of them is
    // kept.
    virtual IoStatus write(qsizetype length, qsizetype first, QByteArrayView bytes) = 0;

    // Set by the table it feeds: a source that learns a newer copy of record n (another PC saved
    // it) hands its bytes here, and the table takes them over its slot.
    using Refresh = std::function<void(int n, QByteArrayView bytes)>;
    void setRefresh(Refresh refresh) { m_refresh = std::move(refresh); }

protected:
    void refresh(int n, QByteArrayView bytes) const
    {
        if (m_refresh)
            m_refresh(n, bytes);
    }

private:
    Refresh m_refresh;
};

// The record file itself, opened for each call: what the program always did.
class FileRecords final : public RecordSource
{
public:
    explicit FileRecords(QString path)
        : m_path(std::move(path))
    { }

    QString name() const override { return m_path; }
    IoStatus read(char *dest, qsizetype length, qsizetype count) override
    {
        return RecordFile::read(m_path, dest, length, count);
    }
    IoStatus load(ZeroedMemory &block, std::size_t first, qsizetype length,
                  qsizetype count) override
    {
        return RecordFile::load(m_path, block, first, length, count);
    }
    IoStatus write(qsizetype length, qsizetype first, QByteArrayView bytes) override
    {
        return RecordFile::write(m_path, length, first, bytes);
    }

private:
    QString m_path;
};
