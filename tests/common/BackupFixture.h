// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "common/RecordFixture.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <utility>

// Data folders as the backups hold them, their record files built byte by byte at the layouts'
// offsets: a prescription's patient mobile at 0 (15 bytes) and its date at 1730 (a double of
// days from 30 December 1899), a patient's and a doctor's mobile at 50 (11 bytes).
namespace BackupFixture {

constexpr int PrescriptionLength = 2174;
constexpr int PatientLength = 786;
constexpr int DoctorLength = 427;
constexpr int DrugLength = 1433;

inline double dayNumber(QDate day)
{
    return double(QDate(1899, 12, 30).daysTo(day));
}

// count prescriptions; those listed are in use, each with its date (0 for none). The last slot
// holds only spaces in its mobile and a date later than all: a free record the program once
// blanked, whose date must count for nothing.
inline QByteArray prescriptions(int count, const QList<std::pair<int, double>> &used)
{
    QByteArray file;
    for (int n = 1; n <= count; ++n) {
        RecordFixture record(PrescriptionLength);
        record.real(1730, 0.0);
        for (const auto &[slot, day] : used) {
            if (slot == n)
                record.text(0, 15, "0101234" + QByteArray::number(n)).real(1730, day);
        }
        if (n == count)
            record.fill(0, 15, ' ').real(1730, dayNumber(QDate(2030, 1, 1)));
        file += record.bytes();
    }
    return file;
}

// count patients or doctors (length), those listed in use; the rest never written, but for one
// whose mobile holds only spaces.
inline QByteArray people(int length, int count, const QList<int> &used)
{
    QByteArray file;
    for (int n = 1; n <= count; ++n) {
        RecordFixture record(length, 'x'); // names and reserved bytes: not the key
        record.fill(50, 11, used.contains(n) ? '7' : '\0');
        if (n == count && !used.contains(n))
            record.fill(50, 11, ' ');
        file += record.bytes();
    }
    return file;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeWholeFile(path, bytes);
}

// Every file below root with its bytes, by path relative to root.
inline QMap<QString, QByteArray> filesUnder(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readWholeFile(path));
    }
    return files;
}

} // namespace BackupFixture
