// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/CodePage1256.h"
#include "core/print/PrintPlan.h"
#include "core/store/RecordStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// A broken property is a finding like a crash: libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            Fuzz::fail(#condition, __FILE__, __LINE__);                                            \
    } while (false)

namespace Fuzz {

// A print font whose glyphs are a hundredth of an em wide, so that no line is ever too wide for
// its band: the plan keeps one line per text, which the targets count, while the line heights
// and ink still make it measure and shrink as on paper.
class NarrowMeasure : public PrintMeasure
{
public:
    static double em(double size) { return size * 25.4 / 72; }
    double width(const QString &text, double size) const override
    {
        return double(text.size()) * 0.01 * em(size);
    }
    double ascent(double size) const override { return 0.8 * em(size); }
    double lineHeight(double size) const override { return 1.2 * em(size); }
    double inkTop(const QString &, double size) const override { return -0.8 * em(size); }
    double inkBottom(const QString &, double size) const override { return 0.25 * em(size); }
};

inline const PrintMeasure &printMeasure()
{
    static const NarrowMeasure measure;
    return measure;
}

[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "\nProperty broken: %s\n  at %s:%d\n", what, file, line);
    std::abort();
}

// The fuzzer's bytes, read from the end: each text is a length byte preceded by that many bytes of
// UTF-8; each number is raw little-endian bytes. What is left at the front is the file's content.
// A seed is therefore a real file with its search texts appended.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_rest(reinterpret_cast<const char *>(data), qsizetype(size))
    { }

    QString takeText()
    {
        if (m_rest.isEmpty())
            return {};
        const qsizetype length = qMin<qsizetype>(uchar(m_rest.back()), m_rest.size() - 1);
        m_rest.chop(1);
        const QByteArrayView text = m_rest.last(length);
        m_rest.chop(length);
        return QString::fromUtf8(text);
    }

    template <typename T> T takeNumber()
    {
        T value{};
        const qsizetype n = qMin<qsizetype>(qsizetype(sizeof(T)), m_rest.size());
        std::memcpy(&value, m_rest.data() + m_rest.size() - n, std::size_t(n));
        m_rest.chop(n);
        return value;
    }

    QByteArrayView rest() const { return m_rest; }

    // The rest cut at every separator into at most count parts (missing parts are empty).
    QList<QByteArrayView> split(QByteArrayView separator, int count) const
    {
        QList<QByteArrayView> parts;
        QByteArrayView rest = m_rest;
        while (parts.size() + 1 < count) {
            const qsizetype at = rest.indexOf(separator);
            if (at < 0)
                break;
            parts.append(rest.first(at));
            rest = rest.sliced(at + separator.size());
        }
        parts.append(rest);
        while (parts.size() < count)
            parts.append(QByteArrayView());
        return parts;
    }

private:
    QByteArrayView m_rest;
};

// The separator between the files of a program-folder input.
inline constexpr QByteArrayView FileSeparator = "|QVFILE|";

// A folder of the process's own for the files a target writes, in memory where the system has
// such a folder, removed when the fuzzer ends normally.
inline const QString &workFolder()
{
    static QTemporaryDir dir = [] {
#ifdef Q_OS_LINUX
        if (QDir(QStringLiteral("/dev/shm")).exists())
            return QTemporaryDir(QStringLiteral("/dev/shm/quorvel-fuzz-XXXXXX"));
#endif
        return QTemporaryDir();
    }();
    static const QString path = dir.path();
    return path;
}

inline QString workFile(const QString &name)
{
    return workFolder() + u'/' + name;
}

inline void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename R> QByteArrayView slotBytes(const R &record)
{
    return QByteArrayView(reinterpret_cast<const char *>(&record), R::Length);
}

// What the file must hold as record n of a table loaded from these bytes: its bytes, zeros past
// the end of the file.
inline QByteArray expectedRecord(QByteArrayView file, qsizetype length, int n)
{
    const qsizetype start = qsizetype(n - 1) * length;
    QByteArray record(length, '\0');
    if (start < file.size())
        record.replace(0, qMin(length, file.size() - start),
                       file.sliced(start).first(qMin(length, file.size() - start)));
    return record;
}

// The file holds exactly the table in memory: what was written reads back the same. (Compared
// with the file's bytes rather than a second table, which would cost a large allocation a run.)
template <typename R> void checkReloadEquals(const RecordStore<R> &table)
{
    const QByteArray file = readFile(table.path());
    for (int n = 1; n <= table.capacity(); ++n)
        FUZZ_CHECK(slotBytes(table[n]) == expectedRecord(file, R::Length, n));
}

// Loads the file's bytes into the table and checks the record-file contract: every slot holds its
// record's bytes exactly; writing the whole table back leaves the file as it was (extended with
// zero records when it was shorter); reading it again gives the same table.
template <typename R> void loadAndCheckRoundTrip(RecordStore<R> &table, QByteArrayView file)
{
    writeFile(table.path(), file);
    FUZZ_CHECK(table.loadAll().ok());
    for (int n = 1; n <= table.capacity(); ++n)
        FUZZ_CHECK(slotBytes(table[n]) == expectedRecord(file, R::Length, n));

    FUZZ_CHECK(table.saveAll().ok());
    const QByteArray written = readFile(table.path());
    const qsizetype tableBytes = qsizetype(table.capacity()) * R::Length;
    FUZZ_CHECK(written.size() == qMax(file.size(), tableBytes));
    FUZZ_CHECK(written.first(qMin(file.size(), tableBytes))
               == file.first(qMin(file.size(), tableBytes)));
    if (file.size() > tableBytes)
        FUZZ_CHECK(written.sliced(tableBytes) == file.sliced(tableBytes));
    else
        FUZZ_CHECK(written.sliced(file.size()).count('\0') == written.size() - file.size());
    checkReloadEquals(table);
    FUZZ_CHECK(table.loadAll().ok());
    for (int n = 1; n <= table.capacity(); ++n)
        FUZZ_CHECK(slotBytes(table[n]) == expectedRecord(written, R::Length, n));
}

// A text as the code page stores it: cut to the field, every character the code page cannot hold
// as '?'.
inline QString storedForm(const QString &text, qsizetype width)
{
    // One byte for each character, a surrogate pair being one.
    return Kolvo::DecodeCp1256(Kolvo::EncodeCp1256(text).left(width));
}

} // namespace Fuzz
