// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/store/PrescriptionRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The archive files of a data folder as the history and the accounts read them. An archive is
// written once and never changed, so each is read whole once per run and only the few fields
// that those screens search are kept: ten full archives take about 3 MB here instead of 109 MB.
// A whole record is read from its file when a screen shows or prints it. Nothing here writes.
class ArchiveShelf
{
public:
    struct File
    {
        QString path;
        QString name;
        QDate first; // the days of its oldest and newest prescriptions
        QDate last;
        int records = 0;
    };

    // One archived prescription: where it is, and what is searched or summed.
    struct Entry
    {
        FixedText<15> PatientMobile;
        FixedText<11> DoctorMobile;
        Double PrescDate;
        Single AmountPaid;
        Single VisitFee;
        Int16 ClinicNo;
        quint16 file = 0; // index into files()
        quint16 number = 0; // record number in its file, from 1
    };

    explicit ArchiveShelf(QString dataFolder);

    // Reads the archives when they have not been read since the start or since forget(). A file
    // that cannot be read, or is no archive (its size not a whole number of records, or more
    // records than a prescription file holds), is left out and named in problems().
    void load();
    bool isLoaded() const { return m_loaded; }
    // A new archive was made or the files were replaced: the next load reads them again.
    void forget();

    const std::vector<File> &files() const { return m_files; }
    // Every archived prescription in use, file by file in the order of their first days, each
    // file's records in their order.
    const std::vector<Entry> &entries() const { return m_entries; }
    const QList<IoStatus> &problems() const { return m_problems; }

    // The whole record, read again from its file; nothing when the file is gone or changed since
    // it was read, with status saying why.
    std::optional<PrescriptionRecord> record(const Entry &entry, IoStatus *status = nullptr) const;

    // "2025-01-04 – 2025-06-30": the period of file index, each day a left-to-right isolate.
    QString period(int file) const;

private:
    QString m_dataFolder;
    QString m_folder;
    bool m_loaded = false;
    std::vector<File> m_files;
    std::vector<Entry> m_entries;
    QList<IoStatus> m_problems;
};
