// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/CodePage1256.h"
#include "core/common/IoStatus.h"
#include "core/common/Text.h"
#include "core/store/FixedText.h"
#include "core/store/RecordFile.h"
#include "core/store/RecordSource.h"
#include "core/store/ZeroedMemory.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

// A record layout is a struct of byte fields in file order: no padding, no alignment, exactly
// Length bytes, with an isFree() that tests its key field.
template <typename R>
concept RecordLayout = std::is_trivially_copyable_v<R> && alignof(R) == 1
    && sizeof(R) == std::size_t(R::Length) && requires(const R &record)
{
    {
        record.isFree()
        } -> std::same_as<bool>;
};

// The memory table of one record file: slots 0 to capacity, slot n mirroring record n. Slot 0
// stands for no record and is never loaded, saved or searched. The slots are zeroed memory
// (ZeroedMemory): a table costs only the records read into it and the pages touched since.
template <RecordLayout R> class RecordStore
{
public:
    RecordStore(QString path, int capacity)
        : m_path(std::move(path))
        , m_capacity(capacity)
        , m_slots(bytesFor(capacity), R::Length)
    {
        setSource(std::make_shared<FileRecords>(m_path));
    }
    // A copy is a scratch table (a catalogue built before it replaces the table): it reads and
    // writes the same place, but newer records another PC saves reach only the original.
    RecordStore(const RecordStore &other)
        : m_path(other.m_path)
        , m_capacity(other.m_capacity)
        , m_slots(other.m_slots)
        , m_source(other.m_source)
    { }
    // Takes other's path and slots. A table on its file stays on a file, the other's; the place
    // of a server table is shared as a copy's is.
    RecordStore &operator=(const RecordStore &other)
    {
        if (this == &other)
            return *this;
        m_path = other.m_path;
        m_capacity = other.m_capacity;
        m_slots = other.m_slots;
        ++m_changes;
        if (other.onFile())
            setSource(std::make_shared<FileRecords>(m_path));
        else
            m_source = other.m_source;
        return *this;
    }

    // Takes every slot of other, a table of the same capacity built elsewhere (a catalogue read
    // from a list); this table keeps its own path and source.
    void takeSlotsOf(RecordStore &&other)
    {
        if (other.m_capacity == m_capacity) {
            m_slots.swap(other.m_slots);
            ++m_changes;
        }
    }

    // The record file's path. Loads and saves go through source(), which is that file unless the
    // program works on a server.
    const QString &path() const { return m_path; }
    RecordSource &source() const { return *m_source; }
    bool onFile() const { return dynamic_cast<const FileRecords *>(m_source.get()) != nullptr; }
    // From now on records are read from and written to source. It may hand back newer copies of
    // records, which replace their slots at once.
    void setSource(std::shared_ptr<RecordSource> source)
    {
        m_source = std::move(source);
        m_source->setRefresh([this](int n, QByteArrayView bytes) {
            if (isRecordNumber(n) && bytes.size() == R::Length) {
                std::memcpy(static_cast<void *>(slot(n)), bytes.data(), R::Length);
                ++m_changes;
            }
        });
    }
    int capacity() const { return m_capacity; }
    // Counts the times the slots may have changed other than through operator[]: a load, a save,
    // slots taken from another table, a newer copy from another PC. What is built from a table
    // (a search index) is built again once this differs from when it was built.
    quint64 changes() const { return m_changes; }
    bool isRecordNumber(int n) const { return n >= 1 && n <= capacity(); }

    // Slot n, 0 to capacity; any other n is a programming error.
    R &operator[](int n) { return *slot(checked(n)); }
    const R &operator[](int n) const { return *slot(checked(n)); }
    // Record n, or nullptr when n is no record number: for numbers read from files, which may
    // hold anything.
    const R *record(int n) const { return isRecordNumber(n) ? slot(n) : nullptr; }

    // Reads records 1 to capacity; records past the end of the file are free slots. They are read
    // into fresh zeroed memory, so those records cost nothing, with record 1 starting a page, so
    // that a record file's pages can be mapped in rather than copied. A load that fails leaves the
    // table as it was: an empty one would take record 1 for the next new record.
    IoStatus loadAll()
    {
        ZeroedMemory next(bytesFor(m_capacity), R::Length);
        IoStatus status = m_source->load(next, R::Length, R::Length, capacity());
        if (status) {
            m_slots.swap(next);
            ++m_changes;
        }
        return status;
    }

    // Writes slot n to record n. A number outside 1..capacity never reaches the file.
    IoStatus saveOne(int n) const
    {
        if (!isRecordNumber(n)) {
            return IoStatus::failure(
                m_source->name(),
                QStringLiteral("رقم السجل %1 خارج المدى من 1 إلى %2").arg(n).arg(capacity()));
        }
        return saveRange(n, 1);
    }

    // Writes slots 1 to capacity over records 1 to capacity.
    IoStatus saveAll() const { return saveRange(1, capacity()); }

    // Writes slots first to first + count - 1 in one opening of the file.
    IoStatus saveRange(int first, int count) const
    {
        if (count < 1 || !isRecordNumber(first) || !isRecordNumber(first + count - 1)) {
            return IoStatus::failure(m_source->name(),
                                     QStringLiteral("السجلات من %1 إلى %2 خارج المدى من 1 إلى %3")
                                         .arg(first)
                                         .arg(first + count - 1)
                                         .arg(capacity()));
        }
        ++m_changes;
        return m_source->write(R::Length, first, bytesOf(first, count));
    }

    // The lowest free slot, 0 when every slot is in use.
    int firstFree() const
    {
        for (int n = 1; n <= capacity(); ++n) {
            if (slot(n)->isFree())
                return n;
        }
        return 0;
    }

    // How many slots hold a record.
    int inUse() const
    {
        return int(std::count_if(slot(1), slot(1) + capacity(),
                                 [](const R &record) { return !record.isFree(); }));
    }

    // The lowest slot other than `except` whose cleaned field equals the cleaned value, letter
    // case significant; 0 when none does.
    template <std::size_t W>
    int find(FixedText<W> R::*field, QStringView value, int except = 0) const
    {
        const QString cleaned = Kolvo::CleanText(value);
        QByteArray bytes(cleaned.size(), Qt::Uninitialized);
        // A character the code page cannot hold is in no stored field.
        if (!Kolvo::EncodeCp1256Into(cleaned, bytes.data()))
            return 0;
        for (int n = 1; n <= capacity(); ++n) {
            if (n != except && (slot(n)->*field).equalsCleaned(bytes))
                return n;
        }
        return 0;
    }

    // Every slot back to zero bytes, as a record never written.
    void clearAll()
    {
        m_slots = ZeroedMemory(bytesFor(m_capacity), R::Length);
        ++m_changes;
    }

private:
    static std::size_t bytesFor(int capacity) { return (std::size_t(capacity) + 1) * R::Length; }
    R *slot(int n) { return reinterpret_cast<R *>(m_slots.data()) + n; }
    const R *slot(int n) const { return reinterpret_cast<const R *>(m_slots.data()) + n; }
    int checked(int n) const
    {
        if (n < 0 || n > m_capacity)
            throw std::out_of_range("record slot out of range");
        return n;
    }

    QByteArrayView bytesOf(int first, int count) const
    {
        return QByteArrayView(reinterpret_cast<const char *>(slot(first)),
                              qsizetype(count) * R::Length);
    }

    QString m_path;
    int m_capacity;
    ZeroedMemory m_slots;
    mutable quint64 m_changes = 0;
    std::shared_ptr<RecordSource> m_source;
};

// Visits records 1 to count of a record file in order, visit(n, record), through a buffer of
// about 256 KiB that is reused: a pass over a whole file that keeps none of it stays in the same
// few pages of memory. Records the file lacks are not visited; they are free slots.
template <RecordLayout R, typename Visit>
IoStatus ScanRecordFile(const QString &path, int count, Visit &&visit)
{
    std::vector<R> buffer(std::size_t(std::max(1, (256 * 1024) / R::Length)));
    return RecordFile::readInChunks(path, reinterpret_cast<char *>(buffer.data()), R::Length,
                                    qsizetype(buffer.size()), count,
                                    [&](qsizetype first, qsizetype got) {
                                        for (qsizetype i = 0; i < got; ++i)
                                            visit(int(first + i), buffer[std::size_t(i)]);
                                    });
}
