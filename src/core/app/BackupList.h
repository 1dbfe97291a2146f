// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ProgramState;

// The backups a restore can bring back: every hour folder of Daily and every copy taken before a
// restore, each with what its record files hold. Opening the list must not read gigabytes: each
// backup has a small summary beside its copy (<copy>.summary), written when the copy was made and
// trusted only while every counted file still has the size and the time it had then; a backup
// without one (older, or copied over since) has its record files read once, and may be given its
// summary then.
namespace Backup {

// What a copy's record files hold: the records in use (a record whose key field is not free) and
// the day of the newest prescription in use.
struct Contents
{
    int prescriptions = 0;
    int patients = 0;
    int doctors = 0;
    // Invalid when no prescription in use carries a date.
    QDate lastPrescription;

    friend bool operator==(const Contents &, const Contents &) = default;
};

struct Entry
{
    enum class Kind {
        Daily, // <tree>/Daily/YYMMDD/YYMMDD.HH/
        BeforeRestore, // <tree>/BeforeRestore/YYMMDD.HHMMSS/
    };
    Kind kind = Kind::Daily;
    // Daily: the day and the hour of its folder; before a restore: to the second.
    QDateTime moment;
    // The copy of the program folder, ending with "/"; its data is Files/ below it.
    QString folder;
    Contents contents;
    // Read from the summary rather than from the files.
    bool fromSummary = false;
    // Why its data is not whole, in Arabic, each reason one entry; empty for a sound backup.
    QStringList damage;
    // Files/DBI is missing: there is no data to bring back.
    bool noData = false;

    bool damaged() const { return !damage.isEmpty(); }
};

// The record files' contents of one data folder (Files/DBI/), each file read once through a small
// buffer (ScanRecordFile) and nothing kept. A file that is missing or no regular file counts
// nothing; of a damaged file only the whole records within its capacity are counted.
Contents CountContents(const QString &dataFolder);

// Why the data below a copy of the program folder is not whole: its Files/DBI is missing, or a
// record file is no regular file, is not a whole number of records, or holds more records than
// the program reads. Empty for sound data.
QStringList FindDamage(const QString &copyFolder, bool *noData = nullptr);

// The summary beside a copy of the program folder: "<copy>.summary".
QString SummaryPath(const QString &copyFolder);
// Counts the copy's record files and writes the summary through the one writer, with the size
// and the time of each counted file.
IoStatus WriteSummary(const QString &copyFolder);
// Removes the summary, before the copy is made again over the same folder.
void DropSummary(const QString &copyFolder);
// The summary's contents while it still describes the copy's files; nothing otherwise.
std::optional<Contents> ReadSummary(const QString &copyFolder);

// What the listing does with a backup it had to count from its files: Write gives it the summary
// that the next listing reads instead (the restore screen); Leave writes nothing.
enum class MissingSummaries { Leave, Write };

// Every backup of the program folder of that name (its last part, as the tree names it) in the
// tree, newest first.
QList<Entry> ListBackups(const QString &treeFolder, const QString &programFolderName,
                         MissingSummaries missing = MissingSummaries::Leave);
// The backups of this program folder in its tree.
QList<Entry> ListBackups(const ProgramState &state,
                         MissingSummaries missing = MissingSummaries::Leave);

// The last part of the program folder's path, under which the tree keeps its copies.
QString ProgramFolderName(const ProgramState &state);

} // namespace Backup
