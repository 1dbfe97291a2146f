// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/archive/ArchiveShelf.h"

#include "core/archive/PrescriptionArchive.h"
#include "core/common/Dates.h"
#include "core/common/Files.h"
#include "core/common/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Length = PrescriptionRecord::Length;

// A null date stands for no usable stamp: zero, or a number outside the range the date functions
// accept.
QDate dayOf(double stamp)
{
    if (stamp == 0 || !Kolvo::IsDayNumberInRange(stamp))
        return {};
    return Kolvo::FromDayNumber(Kolvo::DateOnly(stamp)).date();
}

} // namespace

ArchiveShelf::ArchiveShelf(QString dataFolder)
    : m_dataFolder(dataFolder)
    , m_folder(PrescriptionArchive::FolderOf(dataFolder))
{ }

void ArchiveShelf::forget()
{
    m_loaded = false;
    m_files.clear();
    m_entries.clear();
    m_problems.clear();
}

void ArchiveShelf::load()
{
    if (m_loaded)
        return;
    forget();
    // Set before the reading, so that a missing folder or a bad file is not tried again at each
    // call; only forget() leads to another read.
    m_loaded = true;
    const QDir folder(m_folder);
    if (!folder.exists())
        return;
    // Only files named as archives are read: a file dropped there by hand is no archive.
    // An archive whose journal is still unsettled may hold prescriptions that the prescription
    // file holds too: it counts once the next start has settled it.
    const QString pending = PrescriptionArchive::PendingArchive(m_dataFolder);
    // The wildcard lets through names such as Presc-old.vorq; IsArchiveName then demands the
    // digits. Sorting by name sorts by first day, because the name begins with it as yyyyMMdd.
    QStringList names;
    for (const QString &name : folder.entryList({u"Presc-*.vorq"_s}, QDir::Files, QDir::Name)) {
        if (PrescriptionArchive::IsArchiveName(name) && name != pending)
            names.append(name);
    }
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (IoStatus regular = Kolvo::CheckRegularFile(path); !regular) {
            m_problems.append(regular);
            continue;
        }
        const qint64 size = QFileInfo(path).size();
        // The upper bound also keeps the narrowing of the record count to int, and of each record
        // number to quint16, within range.
        if (size % Length != 0 || size / Length > MaxPrescriptions) {
            m_problems.append(
                IoStatus::failure(path,
                                  u"حجمه %1 بايت، وليس عددا صحيحا من الروشتات لا يزيد على %2"_s.arg(
                                      Kolvo::LeftToRight(QString::number(size)),
                                      Kolvo::LeftToRight(QString::number(MaxPrescriptions)))));
            continue;
        }
        File file{path, name, {}, {}, int(size / Length)};
        // The place this file will take in m_files if its read succeeds. A file that fails is
        // never added, so the next one gets the same index.
        const auto index = quint16(m_files.size());
        const std::size_t firstEntry = m_entries.size();
        // The period is kept as day numbers while reading: a date object per record would cost
        // more than the read itself.
        double first = 0;
        double last = 0;
        const IoStatus read = ScanRecordFile<PrescriptionRecord>(
            path, file.records, [&](int n, const PrescriptionRecord &record) {
                // Free records are skipped but still counted in n, so the number kept in an entry
                // finds the record's place in the file.
                if (record.isFree())
                    return;
                // Added before the date is looked at: a prescription without a usable date is
                // listed all the same and only stays out of the file's period.
                m_entries.push_back({record.PatientMobile, record.DoctorMobile, record.PrescDate,
                                     record.AmountPaid, record.VisitFee, record.ClinicNo, index,
                                     quint16(n)});
                const double stamp = record.PrescDate.value();
                if (stamp == 0 || !Kolvo::IsDayNumberInRange(stamp))
                    return;
                const double day = Kolvo::DateOnly(stamp);
                // Zero means that no day has been seen yet. Days 45700, 45690 and 45710 leave
                // first at 45690 and last at 45710.
                if (first == 0 || day < first)
                    first = day;
                if (last == 0 || day > last)
                    last = day;
            });
        file.first = dayOf(first);
        file.last = dayOf(last);
        if (!read) {
            // Takes back the entries added before the read failed; left in, they would point at
            // whichever file gets this index next.
            m_entries.resize(firstEntry);
            m_problems.append(read);
            continue;
        }
        m_files.push_back(file);
    }
}

std::optional<PrescriptionRecord> ArchiveShelf::record(const Entry &entry, IoStatus *status) const
{
    const auto fail = [&](const QString &path, const QString &reason) {
        if (status)
            *status = IoStatus::failure(path, reason);
        return std::nullopt;
    };
    // An entry copied before forget() may carry an index that the present list no longer has.
    if (entry.file >= m_files.size())
        return fail(m_folder, u"لا يوجد ملف أرشيف بهذا الرقم"_s);
    const File &file = m_files[entry.file];
    if (IoStatus regular = Kolvo::CheckRegularFile(file.path); !regular) {
        if (status)
            *status = regular;
        return std::nullopt;
    }
    QFile input(file.path);
    // Compared before the seek: with another size, the record numbers taken at loading need not
    // fit the file any more.
    if (input.size() != qint64(file.records) * Length)
        return fail(file.path, u"تغير حجم ملف الأرشيف منذ قراءته"_s);
    // Numbers start at 1, so record 1 lies at offset 0 and record 3 at twice the record length.
    if (!input.open(QIODevice::ReadOnly) || !input.seek(qint64(entry.number - 1) * Length))
        return fail(file.path, input.errorString());
    PrescriptionRecord record{};
    if (input.read(reinterpret_cast<char *>(&record), Length) != Length)
        return fail(file.path, input.errorString());
    // The bytes must still be the prescription that was listed.
    if (std::memcmp(&record.PatientMobile, &entry.PatientMobile, sizeof entry.PatientMobile) != 0
        || std::memcmp(&record.PrescDate, &entry.PrescDate, sizeof entry.PrescDate) != 0)
        return fail(file.path, u"تغير ملف الأرشيف منذ قراءته"_s);
    return record;
}

QString ArchiveShelf::period(int file) const
{
    // The sign is tested first, because a negative index would turn into a huge one in the cast.
    if (file < 0 || std::size_t(file) >= m_files.size())
        return {};
    const File &f = m_files[std::size_t(file)];
    return Kolvo::LeftToRight(Kolvo::DayText(f.first)) + u" – "_s
        + Kolvo::LeftToRight(Kolvo::DayText(f.last));
}
