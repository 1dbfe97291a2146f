// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/RecordSource.h"

#include <QString>
#include <vector>

class ServerLink;

// A record file's records on the database server: one row per record number, holding the
// record's exact bytes and a version that every save raises. A save succeeds only while the row
// still has the version this PC last read, so two PCs never overwrite each other unseen: the
// loser is told who saved first, and its table takes that PC's copy.
class ServerRecords final : public RecordSource
{
public:
    // file: the record file's name as the server keeps it ("DBI/Presc.vorq").
    ServerRecords(ServerLink &link, QString file, int capacity);

    QString name() const override;
    IoStatus read(char *dest, qsizetype length, qsizetype count) override;
    IoStatus write(qsizetype length, qsizetype first, QByteArrayView bytes) override;

    const QString &file() const { return m_file; }
    // Another PC saved record n as version: a newer copy is fetched and handed to the table.
    // Returns whether the table changed; a failure to fetch leaves it as it was and is reported.
    bool learn(int n, qint64 version, IoStatus *failure = nullptr);
    qint64 version(int n) const;
    // The connection is going away (the program ends): every later read or write fails, and
    // nothing falls back to the record files.
    void detach() { m_link = nullptr; }

    // This PC's copy of the records (a record file and the versions beside it), complete for
    // every change the server numbered up to since (-1: no copy yet). A read then fetches only
    // the records changed after it; every record read, saved or heard is written into the copy
    // at once, so that it never holds a record the server does not.
    void keepCopyIn(QString recordsPath, QString versionsPath, qint64 since);
    // Writes the versions of the copy, once the program ends; the copy's records are written.
    // Refused when this run never read the records.
    IoStatus writeCopyVersions() const;

private:
    IoStatus changedElsewhere(int n, qsizetype length);
    // "the prescription number n" and the like, for the user.
    QString recordName(int n) const;
    IoStatus readAll(char *dest, qsizetype length, qsizetype count);
    IoStatus readChanges(char *dest, qsizetype length, qsizetype count);
    // Record n as the server holds it, into the copy.
    void copyRecord(int n, QByteArrayView bytes) const;

    ServerLink *m_link;
    QString m_file;
    int m_capacity;
    std::vector<qint64> m_versions;
    QString m_copyRecords;
    QString m_copyVersions;
    qint64 m_copySince = -1;
    // The records were read in this run: only then do the versions describe the copy.
    bool m_read = false;
};
