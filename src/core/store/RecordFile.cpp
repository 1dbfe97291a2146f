// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/store/RecordFile.h"

#include "core/store/FixedText.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace FixedTextDetail {
namespace {
bool isPadding(char byte)
{
    return byte == '\0' || byte == ' ';
}
} // namespace

bool isBlank(QByteArrayView field)
{
    return std::all_of(field.begin(), field.end(), isPadding);
}

bool cleanedEquals(QByteArrayView field, QByteArrayView cleanedArgument)
{
    // Dropping NULs first and trimming spaces after is the same as trimming both from the ends;
    // inside, only NULs are skipped.
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isPadding(field[begin]))
        ++begin;
    while (end > begin && isPadding(field[end - 1]))
        --end;
    qsizetype k = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (field[i] == '\0')
            continue;
        if (k >= cleanedArgument.size() || field[i] != cleanedArgument[k])
            return false;
        ++k;
    }
    return k == cleanedArgument.size();
}
bool trimmedEquals(QByteArrayView field, QByteArrayView trimmedArgument)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field[begin] == ' ')
        ++begin;
    while (end > begin && field[end - 1] == ' ')
        --end;
    return field.sliced(begin, end - begin) == trimmedArgument;
}
bool cleanedMatches(QByteArrayView field, const WildcardPattern &pattern)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isPadding(field[begin]))
        ++begin;
    while (end > begin && isPadding(field[end - 1]))
        --end;
    const QByteArrayView value = field.sliced(begin, end - begin);
    if (!value.contains('\0'))
        return pattern.matchesCp1256(value);
    QByteArray withoutNuls = value.toByteArray();
    withoutNuls.replace('\0', QByteArray());
    return pattern.matchesCp1256(withoutNuls);
}
} // namespace FixedTextDetail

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
