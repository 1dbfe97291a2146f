// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/app/BackupList.h"

#include "core/app/BackupTree.h"
#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/store/PrescriptionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Backup {

namespace {

// The first line of a summary, followed by key=value lines. parseSummary compares it exactly, so
// changing this text makes existing summaries unreadable and their backups are counted from the
// files again.
const QString SummaryHeading = u"Quorvel backup summary 1"_s;
// A summary is a few short lines; anything longer is not one.
constexpr qint64 MaxSummaryBytes = 4096;

// What the checks need to know of a record file: its name below the data folder, the bytes in one
// record and the most records it may hold.
struct RecordFileKind
{
    QLatin1StringView name;
    int length;
    int capacity;
    // Counted in the summary; the catalogue is only checked.
    bool counted;
};

// FindDamage, fileStates and parseSummary all walk this table. A file marked as counted has its
// state written to the summary and demanded back on reading, so changing a flag to true makes
// older summaries unusable.
const RecordFileKind RecordFiles[] = {
    {PrescriptionFileName, PrescriptionRecord::Length, MaxPrescriptions, true},
    {PatientFileName, PatientRecord::Length, MaxPatients, true},
    {DoctorFileName, DoctorRecord::Length, MaxDoctors, true},
    {DrugFileName, DrugRecord::Length, MaxDrugs, false},
};

// The folder must already end with "/", as the name is simply appended. Callers that take a path
// from outside pass it through withSlash first.
QString dataFolderOf(const QString &copyFolder)
{
    return copyFolder + u"Files/DBI/"_s;
}

QString withSlash(QString folder)
{
    folder = Kolvo::NormalisePath(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString ltr(const QString &text)
{
    return Kolvo::LeftToRight(text);
}

QString number(qint64 n)
{
    return ltr(QString::number(n));
}

// The whole records within the capacity: a record cut short counts for nothing.
int wholeRecords(const QString &path, int length, int capacity)
{
    const QFileInfo info(path);
    // The smaller value is taken in 64 bits before narrowing to int, so a huge file can't overflow
    // the count. With records of 100 bytes, a file of 1050 gives 10.
    return info.isFile() ? int(std::min<qint64>(info.size() / length, capacity)) : 0;
}

// The fingerprint that decides whether a summary still describes a file. `exists` keeps a missing
// file apart from an empty one.
struct FileState
{
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;

    friend bool operator==(const FileState &, const FileState &) = default;
};

FileState stateOf(const QFileInfo &info)
{
    // A missing file gives the default state, so a file that was missing at writing and still is
    // compares equal.
    if (!info.exists())
        return {};
    // Milliseconds since the epoch are a whole number, so the time survives being written as text
    // and read back without a difference.
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Writes "-" for a missing file, otherwise the size and the time with one space between, such as
// "5120 1710500000000". parseState must accept exactly this form.
QString stateText(const FileState &state)
{
    if (!state.exists)
        return u"-"_s;
    return QString::number(state.size) + u' ' + QString::number(state.modified);
}

std::optional<FileState> parseState(const QString &text)
{
    if (text == u"-"_s)
        return FileState{};
    const QStringList parts = text.split(u' ');
    if (parts.size() != 2)
        return std::nullopt;
    bool sizeOk = false;
    bool timeOk = false;
    FileState state{true, parts[0].toLongLong(&sizeOk), parts[1].toLongLong(&timeOk)};
    // A negative size is refused, but a negative time is not: it stands for a moment before 1970.
    if (!sizeOk || !timeOk || state.size < 0)
        return std::nullopt;
    return state;
}

// The summary as written, or nothing when it is no summary; with the states of the counted
// files it was written for.
struct Summary
{
    Contents contents;
    QList<std::pair<QString, FileState>> files;
};

std::optional<Summary> parseSummary(const QString &copyFolder)
{
    const std::optional<QStringList> lines
        = Kolvo::ReadLines(SummaryPath(copyFolder), MaxSummaryBytes);
    if (!lines || lines->value(0) != SummaryHeading)
        return std::nullopt;
    QHash<QString, QString> values;
    for (qsizetype i = 1; i < lines->size(); ++i) {
        // Splits at the first "=", so a value may itself contain one. The test for 0 or less
        // refuses both a line without "=" and a line with nothing before it.
        const qsizetype equals = lines->at(i).indexOf(u'=');
        if (equals <= 0)
            return std::nullopt;
        values.insert(lines->at(i).left(equals), lines->at(i).mid(equals + 1));
    }
    Summary summary;
    // A missing key yields an empty string, which toInt refuses, so it fails in the same way as a
    // malformed number. A count above the capacity can't have come from CountContents and is
    // refused too.
    const auto count = [&](const QString &key, int capacity, int &into) {
        bool ok = false;
        into = values.value(key).toInt(&ok);
        return ok && into >= 0 && into <= capacity;
    };
    if (!count(u"prescriptions"_s, MaxPrescriptions, summary.contents.prescriptions)
        || !count(u"patients"_s, MaxPatients, summary.contents.patients)
        || !count(u"doctors"_s, MaxDoctors, summary.contents.doctors)
        || !values.contains(u"last"_s))
        return std::nullopt;
    const QString last = values.value(u"last"_s);
    // "-" means that no prescription carried a usable date, and the date stays invalid. A missing
    // `last` line was already refused above, so the two cases are not confused.
    if (last != u"-"_s) {
        summary.contents.lastPrescription = QDate::fromString(last, Qt::ISODate);
        if (!summary.contents.lastPrescription.isValid())
            return std::nullopt;
    }
    // Every counted file must have a readable state, otherwise the summary is dropped as a whole.
    // ReadSummary can therefore compare just the files listed here and still cover all counted
    // ones.
    for (const RecordFileKind &kind : RecordFiles) {
        if (!kind.counted)
            continue;
        const QString name(kind.name);
        const std::optional<FileState> state = parseState(values.value(name));
        if (!values.contains(name) || !state)
            return std::nullopt;
        summary.files.append({name, *state});
    }
    return summary;
}

// What a name of the tree says of the moment: "240315.14" (day and hour) or
// "240315.140533" with perhaps "-2" after it (to the second); nothing for other names.
std::optional<QDateTime> momentOf(const QString &name, Entry::Kind kind)
{
    static const QRegularExpression hourName(u"^(\\d\\d)(\\d\\d)(\\d\\d)\\.(\\d\\d)$"_s);
    static const QRegularExpression secondName(
        u"^(\\d\\d)(\\d\\d)(\\d\\d)\\.(\\d\\d)(\\d\\d)(\\d\\d)(-\\d+)?$"_s);
    const QRegularExpressionMatch match
        = (kind == Entry::Kind::Daily ? hourName : secondName).match(name);
    if (!match.hasMatch())
        return std::nullopt;
    // "240315.14" becomes 15 March 2024 at 14:00, and "240315.140533-2" becomes 14:05:33 of that
    // day. The "-2" is matched but not used, so copies of the same second share one moment.
    const auto part = [&](int n) { return match.captured(n).toInt(); };
    // Two-digit years are this century's, as the folders are named from the clock.
    const QDate day(2000 + part(1), part(2), part(3));
    const QTime time
        = kind == Entry::Kind::Daily ? QTime(part(4), 0) : QTime(part(4), part(5), part(6));
    // The patterns check only that there are digits. A month 13 or an hour 24 gets through them
    // and is refused here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time);
}

QStringList subfolders(const QString &folder)
{
    // Links are left out, so the listing doesn't follow one out of the tree. A folder that doesn't
    // exist gives an empty list, so a tree without Daily or BeforeRestore needs no special case.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

// The counted files' states, taken before they are counted: a file changed in between then
// fails the check at the next reading instead of passing with the counts of other bytes.
QStringList fileStates(const QString &data)
{
    QStringList states;
    for (const RecordFileKind &kind : RecordFiles) {
        if (kind.counted)
            states << QString(kind.name) + u'=' + stateText(stateOf(QFileInfo(data + kind.name)));
    }
    return states;
}

// The keys written here are the ones parseSummary looks up, so both must change together. The
// states are passed in rather than taken here because they have to be older than the counts.
IoStatus writeSummary(const QString &copyFolder, const Contents &contents,
                      const QStringList &states)
{
    QStringList lines{SummaryHeading};
    lines << u"prescriptions=%1"_s.arg(contents.prescriptions)
          << u"patients=%1"_s.arg(contents.patients) << u"doctors=%1"_s.arg(contents.doctors)
          << u"last="_s
            + (contents.lastPrescription.isValid() ? contents.lastPrescription.toString(Qt::ISODate)
                                                   : u"-"_s);
    lines << states;
    return Kolvo::WriteLines(SummaryPath(copyFolder), lines);
}

Entry describe(const QString &copyFolder, Entry::Kind kind, const QDateTime &moment,
               MissingSummaries missing)
{
    Entry entry;
    entry.kind = kind;
    entry.moment = moment;
    entry.folder = copyFolder;
    // Damage is looked for afresh at each listing and is not kept in the summary, so a valid
    // summary can't hide it. The check needs only file sizes, which keeps it quick.
    entry.damage = FindDamage(copyFolder, &entry.noData);
    if (entry.noData)
        return entry;
    // The cheap way comes first: with a summary that still matches, no record file is read at all.
    if (const std::optional<Contents> summary = ReadSummary(copyFolder)) {
        entry.contents = *summary;
        entry.fromSummary = true;
        return entry;
    }
    const QString data = dataFolderOf(copyFolder);
    const QStringList states = fileStates(data);
    entry.contents = CountContents(data);
    // A tree that cannot take it is counted again at the next opening.
    if (missing == MissingSummaries::Write)
        writeSummary(copyFolder, entry.contents, states);
    return entry;
}

} // namespace

Contents CountContents(const QString &dataFolder)
{
    // Both WriteSummary and describe pass a data folder ending with "/", but other callers need
    // not.
    const QString folder = withSlash(dataFolder);
    Contents contents;
    // 0 stands for no date seen yet. Only a day above it can replace it, so the date stays invalid
    // when no prescription has a usable one.
    Kolvo::DayNumber newest = 0;
    ScanRecordFile<PrescriptionRecord>(
        folder + PrescriptionFileName,
        wholeRecords(folder + PrescriptionFileName, PrescriptionRecord::Length, MaxPrescriptions),
        [&](int, const PrescriptionRecord &record) {
            // Free records are skipped before their date is looked at, so a leftover date in an
            // unused record can't become the newest.
            if (record.isFree())
                return;
            ++contents.prescriptions;
            const Kolvo::DayNumber day = record.PrescDate.value();
            // A prescription with a day out of range is still counted above, but it can't set the
            // newest day.
            if (Kolvo::IsDayNumberInRange(day) && day > newest)
                newest = day;
        });
    if (newest > 0)
        contents.lastPrescription = Kolvo::FromDayNumber(newest).date();
    ScanRecordFile<PatientRecord>(
        folder + PatientFileName,
        wholeRecords(folder + PatientFileName, PatientRecord::Length, MaxPatients),
        [&](int, const PatientRecord &record) { contents.patients += record.isFree() ? 0 : 1; });
    ScanRecordFile<DoctorRecord>(
        folder + DoctorFileName,
        wholeRecords(folder + DoctorFileName, DoctorRecord::Length, MaxDoctors),
        [&](int, const DoctorRecord &record) { contents.doctors += record.isFree() ? 0 : 1; });
    return contents;
}

QStringList FindDamage(const QString &copyFolder, bool *noData)
{
    const QString folder = withSlash(copyFolder);
    const QString data = dataFolderOf(folder);
    QStringList damage;
    // Cleared first, so a flag reused by the caller doesn't keep the answer for an earlier folder.
    if (noData)
        *noData = false;
    if (!QFileInfo(data).isDir()) {
        if (noData)
            *noData = true;
        // Missing data is also reported as a reason, so an entry with `noData` set counts as
        // damaged as well.
        return {u"لا يوجد فيها مجلد البيانات %1"_s.arg(ltr(u"Files/DBI"_s))};
    }
    for (const RecordFileKind &kind : RecordFiles) {
        const QString name(kind.name);
        const QFileInfo info(data + name);
        if (!info.exists())
            continue; // the program starts it empty
        if (!info.isFile()) {
            damage << u"%1 ليس ملفا عاديا"_s.arg(ltr(name));
            continue;
        }
        const qint64 size = info.size();
        // With records of 100 bytes, a size of 1050 leaves 50 over and is reported. The check goes
        // on to the capacity, so one file can give two reasons.
        if (size % kind.length != 0) {
            damage << u"حجم %1 هو %2 بايت، وليس عددا صحيحا من سجلات طول كل منها %3 بايت"_s.arg(
                ltr(name), number(size), number(kind.length));
        }
        // Only whole records are compared, so a file filled to its capacity plus part of a record
        // is reported as cut short but not as too long.
        if (size / kind.length > kind.capacity) {
            damage << u"في %1 %2 سجلا، أكثر من سعته %3"_s.arg(ltr(name), number(size / kind.length),
                                                              number(kind.capacity));
        }
    }
    return damage;
}

QString SummaryPath(const QString &copyFolder)
{
    // The trailing slashes must go before the suffix is added: "Tree/Prog/" gives
    // "Tree/Prog.summary", a file beside the copy. With the slash kept, it would land inside the
    // copy as "Tree/Prog/.summary".
    QString folder = Kolvo::NormalisePath(copyFolder);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + u".summary"_s;
}

IoStatus WriteSummary(const QString &copyFolder)
{
    const QString data = dataFolderOf(withSlash(copyFolder));
    // Must stay ahead of CountContents: with the states taken afterwards, a change made during the
    // count would go unnoticed.
    const QStringList states = fileStates(data);
    return writeSummary(copyFolder, CountContents(data), states);
}

void DropSummary(const QString &copyFolder)
{
    Kolvo::DeleteFileQuiet(SummaryPath(copyFolder));
}

std::optional<Contents> ReadSummary(const QString &copyFolder)
{
    const std::optional<Summary> summary = parseSummary(copyFolder);
    if (!summary)
        return std::nullopt;
    const QString data = dataFolderOf(withSlash(copyFolder));
    for (const auto &[name, state] : summary->files) {
        // One counted file that differs in existence, size or time rejects all the counts, and the
        // caller has to count the files again.
        if (stateOf(QFileInfo(data + name)) != state)
            return std::nullopt;
    }
    return summary->contents;
}

QList<Entry> ListBackups(const QString &treeFolder, const QString &programFolderName,
                         MissingSummaries missing)
{
    const QString tree = withSlash(treeFolder);
    // Daily copies are gathered before the BeforeRestore ones, and the stable sort at the end
    // keeps this order for equal moments.
    QList<Entry> entries;
    // Adds a folder only when its name parses as a moment and it holds a copy under this program's
    // folder name, so stray folders and copies of other programs in the tree are passed over.
    const auto add = [&](const QString &folder, Entry::Kind kind) {
        const std::optional<QDateTime> moment = momentOf(QFileInfo(folder).fileName(), kind);
        const QString copy = folder + u'/' + programFolderName + u'/';
        if (moment && QFileInfo(copy).isDir())
            entries.append(describe(copy, kind, *moment, missing));
    };
    const QString daily = tree + u"Daily/"_s;
    // Daily copies lie two levels down. The moment comes from the hour folder's name alone, as it
    // repeats the day.
    for (const QString &day : subfolders(daily)) {
        for (const QString &hour : subfolders(daily + day))
            add(daily + day + u'/' + hour, Entry::Kind::Daily);
    }
    const QString before = tree + u"BeforeRestore/"_s;
    for (const QString &moment : subfolders(before))
        add(before + moment, Entry::Kind::BeforeRestore);
    // Newest first, an hour folder counting from the start of its hour.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.moment > b.moment; });
    return entries;
}

QList<Entry> ListBackups(const ProgramState &state, MissingSummaries missing)
{
    return ListBackups(TreeFolder(state), ProgramFolderName(state), missing);
}

QString ProgramFolderName(const ProgramState &state)
{
    // cleanPath removes a trailing "/", without which fileName() would return an empty name for a
    // folder path that ends with one.
    return QFileInfo(QDir::cleanPath(state.folders.ProgramFolder)).fileName();
}

} // namespace Backup
