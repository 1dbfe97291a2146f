// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerTransfer.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/server/ServerLink.h"
#include "core/store/PrescriptionRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace ServerTransfer {

namespace {
// The largest file a clinic's folder holds is the catalogue, 28 MB; anything much bigger in
// these folders is no file of ours.
constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;
const QStringList Folders = {u"DBI"_s, u"PreSaved"_s};

const char *const Schema[] = {
    "CREATE TABLE quorvel_program (name text PRIMARY KEY, value text NOT NULL)",
    // Numbers every change, so that a PC's start reads only the records changed since its last.
    "CREATE SEQUENCE quorvel_changes",
    // One row per file. A record file keeps its length and the bytes past its last record here,
    // its records in quorvel_records; any other file keeps its bytes here.
    "CREATE TABLE quorvel_files (name text PRIMARY KEY, records boolean NOT NULL, "
    "length bigint NOT NULL, bytes bytea NOT NULL, version bigint NOT NULL DEFAULT 1, "
    "changed_by text NOT NULL DEFAULT '', changed_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE quorvel_records (file text NOT NULL REFERENCES quorvel_files (name), "
    "n integer NOT NULL, bytes bytea NOT NULL, version bigint NOT NULL DEFAULT 1, "
    "changed_by text NOT NULL DEFAULT '', changed_at timestamptz NOT NULL DEFAULT now(), "
    "seq bigint NOT NULL DEFAULT 0, PRIMARY KEY (file, n))",
    "CREATE INDEX quorvel_records_seq ON quorvel_records (seq)",
    // Every PC hears each change: "r <file> <n> <version>" or "f <file> <version>".
    "CREATE FUNCTION quorvel_record_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "PERFORM pg_notify('quorvel_changes', 'r ' || NEW.file || ' ' || NEW.n || ' ' || NEW.version); "
    "RETURN NEW; END $$",
    "CREATE TRIGGER quorvel_record_changed AFTER UPDATE ON quorvel_records FOR EACH ROW "
    "EXECUTE FUNCTION quorvel_record_changed()",
    "CREATE FUNCTION quorvel_file_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "PERFORM pg_notify('quorvel_changes', 'f ' || NEW.name || ' ' || NEW.version); "
    "RETURN NEW; END $$",
    "CREATE TRIGGER quorvel_file_changed AFTER UPDATE ON quorvel_files FOR EACH ROW "
    "EXECUTE FUNCTION quorvel_file_changed()",
};

struct Failed
{
    IoStatus status;
};

void run(const ServerLink &link, QSqlQuery &query, const QString &what)
{
    if (!query.exec())
        throw Failed{link.failure(query.lastError(), what)};
}

void exec(const ServerLink &link, const QString &sql, const QString &what)
{
    QSqlQuery query(link.database());
    if (!query.exec(sql))
        throw Failed{link.failure(query.lastError(), what)};
}

const RecordFile *recordFileNamed(const QList<RecordFile> &files, const QString &name)
{
    for (const RecordFile &file : files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

// Every regular file under Files/DBI and Files/PreSaved, as "DBI/..." names, in a fixed order.
QStringList filesOf(const QString &filesFolder)
{
    QStringList names;
    for (const QString &folder : Folders) {
        const QString top = filesFolder + folder;
        if (!QFileInfo(top).isDir())
            continue;
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            const QString name = folder + u'/' + QDir(top).relativeFilePath(info.filePath());
            if (info.isSymLink()) {
                throw Failed{IoStatus::failure(
                    info.filePath(), u"في مجلد البيانات رابط إلى مكان آخر؛ لم ينقل شيء."_s)};
            }
            if (info.isDir())
                continue;
            if (!info.isFile() || !IsSafeName(name)) {
                throw Failed{IoStatus::failure(
                    info.filePath(), u"في مجلد البيانات ما ليس ملفا عاديا؛ لم ينقل شيء."_s)};
            }
            names.append(name);
        }
    }
    names.sort();
    return names;
}

void push(ServerLink &link, const QString &filesFolder, Counts &counts)
{
    for (const char *statement : Schema)
        exec(link, QString::fromLatin1(statement), u"تعذر إنشاء جداول البيانات على الخادم"_s);
    QSqlQuery program(link.database());
    // The database's own name, which tells a PC's copy of its records from a copy of another's.
    program.prepare(u"INSERT INTO quorvel_program (name, value) VALUES ('format', ?), "
                    "('id', md5(random()::text || clock_timestamp()::text))"_s);
    program.addBindValue(
        u"%1 %2"_s.arg(QString::fromUtf16(ServerLink::FormatName)).arg(ServerLink::FormatVersion));
    run(link, program, u"تعذر إنشاء جداول البيانات على الخادم"_s);

    const QList<RecordFile> recordFiles = RecordFiles();
    QStringList names = filesOf(filesFolder);
    // A record file the folder lacks is created empty, as the program does at its first start.
    for (const RecordFile &file : recordFiles) {
        if (!names.contains(file.name))
            names.append(file.name);
    }
    for (const QString &name : names) {
        const QString path = filesFolder + name;
        // Zero bytes, never a null array, which the driver would bind as NULL.
        QByteArray bytes("");
        if (QFileInfo::exists(path)) {
            IoStatus read;
            std::optional<QByteArray> content
                = Kolvo::ReadBoundedFile(path, MaxFileBytes, &read, Kolvo::Links::Refuse);
            if (!content)
                throw Failed{read};
            if (!content->isEmpty())
                bytes = *content;
        }
        const RecordFile *records = recordFileNamed(recordFiles, name);
        const qint64 recordBytes = records ? qint64(records->capacity) * records->length : 0;
        QSqlQuery file(link.database());
        file.prepare(u"INSERT INTO quorvel_files (name, records, length, bytes, changed_by) "
                     "VALUES (?, ?, ?, ?, ?)"_s);
        file.addBindValue(name);
        file.addBindValue(records != nullptr);
        file.addBindValue(qint64(bytes.size()));
        // A record file keeps here only what lies past its last record.
        file.addBindValue(
            records ? (bytes.size() > recordBytes ? bytes.sliced(recordBytes) : QByteArray(""))
                    : bytes);
        file.addBindValue(ServerLink::ThisComputer());
        run(link, file, u"تعذر نقل %1 إلى الخادم"_s.arg(name));
        if (records) {
            // Every record number gets its row, zero bytes where the file is short, so that a
            // save is always an update of an existing row. Only the file's own bytes travel.
            QSqlQuery rows(link.database());
            rows.prepare(
                u"INSERT INTO quorvel_records (file, n, bytes, changed_by) "
                "SELECT ?, g, overlay(?::bytea PLACING substring(?::bytea FROM (g - 1) * ? + 1 "
                "FOR ?) FROM 1), ? FROM generate_series(1, ?) AS g"_s);
            rows.addBindValue(name);
            rows.addBindValue(QByteArray(records->length, '\0'));
            rows.addBindValue(bytes.size() > recordBytes ? bytes.first(recordBytes) : bytes);
            rows.addBindValue(records->length);
            rows.addBindValue(records->length);
            rows.addBindValue(ServerLink::ThisComputer());
            rows.addBindValue(records->capacity);
            run(link, rows, u"تعذر نقل %1 إلى الخادم"_s.arg(name));
        }
        ++counts.files;
        counts.bytes += bytes.size();
    }
}

QByteArray pulledRecordFile(ServerLink &link, const RecordFile &file, qint64 length,
                            const QByteArray &tail)
{
    QSqlQuery query(link.database());
    query.setForwardOnly(true);
    query.prepare(u"SELECT count(*), string_agg(bytes, ''::bytea ORDER BY n), "
                  "coalesce(max(n) FILTER (WHERE version > 1), 0) "
                  "FROM quorvel_records WHERE file = ?"_s);
    query.addBindValue(file.name);
    run(link, query, u"تعذر قراءة %1 من الخادم"_s.arg(file.name));
    const qint64 recordBytes = qint64(file.capacity) * file.length;
    QByteArray records = query.next() ? query.value(1).toByteArray() : QByteArray();
    if (query.value(0).toLongLong() != file.capacity || records.size() != recordBytes) {
        throw Failed{IoStatus::failure(link.place(),
                                       u"سجلات %1 على الخادم ناقصة أو تالفة"_s.arg(file.name))};
    }
    // As the program's own saves do, a record saved past the file's end lengthens the file.
    const qint64 lastSaved = query.value(2).toLongLong() * file.length;
    const qint64 wanted = qMax(length, lastSaved);
    if (wanted <= recordBytes)
        return records.first(wanted);
    return records + tail;
}

void pull(ServerLink &link, const QString &filesFolder, Counts &counts)
{
    // One snapshot for every file: the pulled folder is the data as it stood at one moment.
    exec(link, u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s,
         u"تعذر قراءة البيانات من الخادم"_s);
    const QList<RecordFile> recordFiles = RecordFiles();
    QSqlQuery files(link.database());
    files.setForwardOnly(true);
    files.prepare(u"SELECT name, records, length, bytes FROM quorvel_files ORDER BY name"_s);
    run(link, files, u"تعذر قراءة البيانات من الخادم"_s);
    struct Pulled
    {
        QString name;
        QByteArray bytes;
    };
    struct Row
    {
        QString name;
        bool records;
        qint64 length;
        QByteArray bytes;
    };
    // Read whole before the record files are asked for: the driver keeps one result at a time.
    QList<Row> rows;
    while (files.next()) {
        rows.append({files.value(0).toString(), files.value(1).toBool(),
                     files.value(2).toLongLong(), files.value(3).toByteArray()});
    }
    files.finish();
    QList<Pulled> pulled;
    for (const Row &row : rows) {
        const QString &name = row.name;
        if (!IsSafeName(name)) {
            throw Failed{
                IoStatus::failure(link.place(),
                                  u"اسم ملف على الخادم لا يصلح اسما في مجلد البيانات: %1"_s.arg(
                                      Kolvo::LeftToRight(name)))};
        }
        const RecordFile *records = recordFileNamed(recordFiles, name);
        if (row.records != (records != nullptr)) {
            throw Failed{IoStatus::failure(
                link.place(), u"الملف %1 على الخادم ليس من النوع المعروف"_s.arg(name))};
        }
        pulled.append(
            {name, records ? pulledRecordFile(link, *records, row.length, row.bytes) : row.bytes});
    }
    for (const Pulled &file : pulled) {
        const QString path = filesFolder + file.name;
        if (!QDir().mkpath(QFileInfo(path).path())) {
            throw Failed{IoStatus::failure(QFileInfo(path).path(), u"تعذر إنشاء المجلد"_s)};
        }
        if (IoStatus written = Kolvo::ReplaceFile(path, file.bytes); !written)
            throw Failed{written};
        ++counts.files;
        counts.bytes += file.bytes.size();
    }
}
// Runs work in one transaction of the link: all of it or, on any failure, nothing.
template <typename Work>
IoStatus inOneTransaction(ServerLink &link, const QString &nothingDone, Counts *counts, Work work)
{
    QSqlDatabase db = link.database();
    if (!db.transaction())
        return link.failure(db.lastError(), nothingDone);
    Counts made;
    try {
        work(made);
    } catch (const Failed &failed) {
        db.rollback();
        return failed.status;
    }
    if (!db.commit()) {
        const IoStatus failed = link.failure(db.lastError(), nothingDone);
        db.rollback();
        return failed;
    }
    if (counts)
        *counts = made;
    return {};
}
} // namespace

QList<RecordFile> RecordFiles()
{
    const auto named = [](QLatin1StringView file) { return u"DBI/"_s + file; };
    return {
        {named(DrugFileName), DrugRecord::Length, MaxDrugs},
        {named(PrescriptionFileName), PrescriptionRecord::Length, MaxPrescriptions},
        {named(PatientFileName), PatientRecord::Length, MaxPatients},
        {named(DoctorFileName), DoctorRecord::Length, MaxDoctors},
    };
}

bool IsSafeName(const QString &name)
{
    static const QRegularExpression part(u"^[^/\\\\:*?\"<>|\\x00-\\x1f]+$"_s);
    const QStringList parts = name.split(u'/');
    if (parts.size() < 2 || !Folders.contains(parts.first()))
        return false;
    for (const QString &p : parts) {
        if (p == u"." || p == u".." || !part.match(p).hasMatch())
            return false;
    }
    return true;
}

IoStatus Push(ServerLink &link, const QString &programFolder, Counts *counts)
{
    IoStatus failure;
    if (link.content(&failure) != ServerLink::Content::Empty) {
        if (!failure)
            return failure;
        return IoStatus::failure(
            link.place(),
            u"قاعدة البيانات ليست فارغة؛ لا تنقل البيانات إلا إلى قاعدة بيانات جديدة فارغة. لم يكتب فيها شيء."_s);
    }
    return inOneTransaction(link, u"لم ينقل شيء"_s, counts, [&](Counts &made) {
        push(link, QDir(programFolder).filePath(u"Files/"_s), made);
    });
}

IoStatus Pull(ServerLink &link, const QString &target, Counts *counts)
{
    if (IoStatus checked = link.checkClinicData(); !checked)
        return checked;
    const QString filesFolder = QDir(target).filePath(u"Files/"_s);
    for (const QString &folder : Folders) {
        const QDir existing(filesFolder + folder);
        if (existing.exists()
            && !existing
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                               | QDir::NoDotAndDotDot)
                    .isEmpty()) {
            return IoStatus::failure(
                existing.path(),
                u"المجلد فيه ملفات؛ لا تكتب البيانات إلا في مجلد جديد، فلم يكتب فيه شيء."_s);
        }
    }
    return inOneTransaction(link, u"لم يكتب شيء"_s, counts,
                            [&](Counts &made) { pull(link, filesFolder, made); });
}

} // namespace ServerTransfer
