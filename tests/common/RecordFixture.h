// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <cstring>

// Builds a record byte by byte at the offsets of a layout table, independently of the layout
// declarations under test.
class RecordFixture
{
public:
    explicit RecordFixture(int length, char fill = '\0')
        : m_bytes(length, fill)
    { }

    // Text bytes at offset, padded with spaces to width (or cut).
    RecordFixture &text(int offset, int width, const QByteArray &bytes)
    {
        const QByteArray padded = bytes.leftJustified(width, ' ', true);
        std::memcpy(m_bytes.data() + offset, padded.constData(), size_t(width));
        return *this;
    }
    RecordFixture &raw(int offset, const QByteArray &bytes)
    {
        std::memcpy(m_bytes.data() + offset, bytes.constData(), size_t(bytes.size()));
        return *this;
    }
    RecordFixture &fill(int offset, int width, char byte)
    {
        std::memset(m_bytes.data() + offset, byte, size_t(width));
        return *this;
    }
    RecordFixture &int16(int offset, qint16 value) { return put(offset, value); }
    RecordFixture &int32(int offset, qint32 value) { return put(offset, value); }
    RecordFixture &single(int offset, float value) { return put(offset, value); }
    RecordFixture &singleBits(int offset, quint32 bits) { return put(offset, bits); }
    RecordFixture &real(int offset, double value) { return put(offset, value); }

    const QByteArray &bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    template <typename T> RecordFixture &put(int offset, T value)
    {
        qToLittleEndian<T>(value, m_bytes.data() + offset);
        return *this;
    }

    QByteArray m_bytes;
};

inline QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record layout's bytes, and a record made of bytes.
template <typename R> QByteArray recordBytes(const R &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), R::Length);
}
template <typename R> R recordFrom(const QByteArray &bytes)
{
    R record{};
    std::memcpy(&record, bytes.constData(), std::size_t(qMin<qsizetype>(bytes.size(), R::Length)));
    return record;
}

// Every file and folder under root (files only when asked), as paths relative to it, sorted.
inline QStringList entriesUnder(const QString &root, QDir::Filters kinds = QDir::AllEntries)
{
    QStringList entries;
    QDirIterator it(root, kinds | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

inline bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}
