// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/server/ServerRecords.h"

#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/server/ServerLink.h"
#include "core/store/PrescriptionRecord.h"
#include "core/store/RecordFile.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QtEndian>
#include <cstring>

using namespace Qt::StringLiterals;

// Keeps a table of fixed-size records in step with the rows of quorvel_records that carry its file
// name. m_versions holds at index n the version of record n as this PC knows it, with index 0
// unused. read fills it, from the server alone or from a local copy plus later changes; write
// makes it a condition of its updates; learn and changedElsewhere take in a record another PC
// saved. keepCopyIn has to come before read for the copy to be used, and read before write, since
// versions start at 0.
ServerRecords::ServerRecords(ServerLink &link, QString file, int capacity)
    : m_link(&link)
    , m_file(std::move(file))
    , m_capacity(capacity)
    , m_versions(std::size_t(capacity) + 1, 0)
{ }

QString ServerRecords::name() const
{
    return m_link ? m_link->place() + u" — "_s + m_file : m_file;
}

namespace {
IoStatus closed(const QString &name)
{
    return IoStatus::failure(name, u"الاتصال بخادم قاعدة البيانات مغلق"_s);
}
} // namespace

// Gives 0 for a number out of range, the same as for a record not read yet.
qint64 ServerRecords::version(int n) const
{
    return n >= 1 && n <= m_capacity ? m_versions[std::size_t(n)] : 0;
}

IoStatus ServerRecords::read(char *dest, qsizetype length, qsizetype count)
{
    if (!m_link)
        return closed(name());
    // A failure of the copy, even one from the server, is dropped here. readChanges fills dest
    // only at its end, so the whole read starts clean and its own status is the one reported.
    if (m_copySince >= 0) {
        if (IoStatus fromCopy = readChanges(dest, length, count); fromCopy)
            return fromCopy;
    }
    return readAll(dest, length, count);
}

IoStatus ServerRecords::readAll(char *dest, qsizetype length, qsizetype count)
{
    QSqlQuery query(m_link->database());
    // A record never written (all zero bytes) comes back as nothing: most slots of a clinic's
    // tables are, and the bytes they would cost the wire are most of a start-up's wait.
    query.prepare(u"SELECT n, version, CASE WHEN bytes = ? THEN NULL ELSE bytes END "
                  "FROM quorvel_records WHERE file = ? ORDER BY n"_s);
    query.addBindValue(QByteArray(length, '\0'));
    query.addBindValue(m_file);
    if (!query.exec())
        return m_link->failure(query.lastError(), u"تعذر قراءة %1 من الخادم"_s.arg(m_file));
    const auto damaged = [&](qsizetype rows) {
        return IoStatus::failure(name(),
                                 u"سجلات %1 على الخادم ناقصة أو تالفة: %2 سجلا من %3"_s.arg(
                                     m_file, Kolvo::LeftToRight(QString::number(rows)),
                                     Kolvo::LeftToRight(QString::number(count))));
    };
    if (query.size() != count)
        return damaged(query.size());
    // Read whole into a copy first: a table is never left half old, half new.
    QByteArray bytes(count * length, Qt::Uninitialized);
    std::vector<qint64> versions(std::size_t(m_capacity) + 1, 0);
    for (qsizetype i = 0; i < count; ++i) {
        // The rows come ordered by n, so this finds any gap or duplicate: with numbers 1, 2, 4 the
        // third pass has i = 2, expects 3 and stops.
        if (!query.next() || query.value(0).toLongLong() != i + 1)
            return damaged(i);
        const QVariant record = query.value(2);
        if (record.isNull()) {
            // The buffer starts uninitialized, so the zeros the server left out have to be written
            // here.
            std::memset(bytes.data() + i * length, 0, std::size_t(length));
        } else {
            const QByteArray value = record.toByteArray();
            if (value.size() != length)
                return damaged(i);
            std::memcpy(bytes.data() + i * length, value.constData(), std::size_t(length));
        }
        // m_versions has room up to m_capacity; records beyond that are read but have no version
        // kept.
        if (i < m_capacity)
            versions[std::size_t(i) + 1] = query.value(1).toLongLong();
    }
    // Reached only when every row has passed, so a failed read leaves both dest and the versions
    // as they were.
    std::memcpy(dest, bytes.constData(), std::size_t(bytes.size()));
    m_versions = std::move(versions);
    // Has to be set before writeCopyVersions, which refuses to run without it. The versions are
    // written only after the records were replaced, so that they do not vouch for older bytes.
    m_read = true;
    // The copy is written whole; a copy that cannot be written only costs the next start a
    // whole read again.
    if (!m_copyRecords.isEmpty() && Kolvo::ReplaceFile(m_copyRecords, bytes))
        writeCopyVersions();
    return {};
}

// Takes the local copy and lays over it the rows whose seq is above m_copySince: with 120 there, a
// record saved under 121 is fetched and one at 120 is not. write gives a record a new seq with
// every save, which is what makes changes findable.
IoStatus ServerRecords::readChanges(char *dest, qsizetype length, qsizetype count)
{
    // The copy must be whole, records and versions, or it is not used at all.
    IoStatus status;
    const std::optional<QByteArray> records
        = Kolvo::ReadBoundedFile(m_copyRecords, count * length, &status);
    const std::optional<QByteArray> versions
        = Kolvo::ReadBoundedFile(m_copyVersions, count * 8, &status);
    // Both sizes must be exact: 200 records of 64 bytes need 12800 bytes of records and 1600 of
    // versions.
    if (!records || !versions || records->size() != count * length || versions->size() != count * 8)
        return IoStatus::failure(m_copyRecords, u"no whole copy"_s);
    QSqlQuery query(m_link->database());
    query.prepare(u"SELECT n, version, bytes FROM quorvel_records WHERE file = ? AND seq > ?"_s);
    query.addBindValue(m_file);
    query.addBindValue(m_copySince);
    if (!query.exec())
        return m_link->failure(query.lastError(), u"تعذر قراءة %1 من الخادم"_s.arg(m_file));
    QByteArray bytes = *records;
    std::vector<qint64> read(std::size_t(m_capacity) + 1, 0);
    // The versions file has no entry for the unused index 0: record 1 is at byte 0 and record 3 at
    // byte 16, eight little-endian bytes apiece, as writeCopyVersions lays them out.
    for (qsizetype i = 0; i < count && i < m_capacity; ++i)
        read[std::size_t(i) + 1] = qFromLittleEndian<qint64>(versions->constData() + i * 8);
    while (query.next()) {
        const int n = query.value(0).toInt();
        const QByteArray record = query.value(2).toByteArray();
        // One row that does not fit gives up the copy altogether, and read turns to the whole
        // table.
        if (n < 1 || n > count || record.size() != length)
            return IoStatus::failure(m_copyRecords, u"no whole copy"_s);
        std::memcpy(bytes.data() + (n - 1) * length, record.constData(), std::size_t(length));
        read[std::size_t(n)] = query.value(1).toLongLong();
        // Brings the records file up to date as well. The versions file is left to
        // writeCopyVersions.
        copyRecord(n, record);
    }
    std::memcpy(dest, bytes.constData(), std::size_t(bytes.size()));
    m_versions = std::move(read);
    m_read = true;
    return {};
}

// Only remembers the places. A negative since makes read pass over the copy, while a records path
// that is not empty still has readAll write a new one.
void ServerRecords::keepCopyIn(QString recordsPath, QString versionsPath, qint64 since)
{
    m_copyRecords = std::move(recordsPath);
    m_copyVersions = std::move(versionsPath);
    m_copySince = since;
}

IoStatus ServerRecords::writeCopyVersions() const
{
    // Versions never read would let the next start trust records this run never brought up to
    // date.
    if (!m_read)
        return IoStatus::failure(m_copyVersions, u"not read in this run"_s);
    if (m_copyVersions.isEmpty())
        return {};
    // Sized by m_capacity, whereas readChanges expects count entries, so a copy is accepted only
    // when read is asked for exactly m_capacity records.
    QByteArray bytes(qsizetype(m_capacity) * 8, Qt::Uninitialized);
    for (int n = 1; n <= m_capacity; ++n)
        qToLittleEndian<qint64>(m_versions[std::size_t(n)], bytes.data() + (n - 1) * 8);
    return Kolvo::ReplaceFile(m_copyVersions, bytes);
}

// The result of the write is not passed on: the caller's outcome depends on the server alone.
void ServerRecords::copyRecord(int n, QByteArrayView bytes) const
{
    if (!m_copyRecords.isEmpty())
        RecordFile::write(m_copyRecords, bytes.size(), n, bytes);
}

// Saves consecutive records, all or none: 192 bytes at a length of 64 with first 5 are records 5,
// 6 and 7. length must be above zero, as it divides the size.
IoStatus ServerRecords::write(qsizetype length, qsizetype first, QByteArrayView bytes)
{
    if (!m_link)
        return closed(name());
    const qsizetype count = bytes.size() / length;
    // The last record is first + count - 1, so three records from 10 need a capacity of at least
    // 12.
    if (count < 1 || first < 1 || first + count - 1 > m_capacity)
        return IoStatus::failure(name(), u"السجلات خارج المدى"_s);
    QSqlDatabase db = m_link->database();
    const QString who = ServerLink::ThisComputer();
    // A single UPDATE is atomic by itself; several need a transaction to succeed or fail together.
    const bool several = count > 1;
    if (several && !db.transaction())
        return m_link->failure(db.lastError(), u"لم يحفظ التغيير"_s);
    // Raised only once the whole save is in: a save that fails halfway keeps the old versions.
    std::vector<std::pair<int, qint64>> saved;
    QSqlQuery query(db);
    // If version 7 is held, the row is written only while it is still at 7, and 8 comes back. No
    // row comes back if another PC has already moved it on.
    query.prepare(
        u"UPDATE quorvel_records SET bytes = ?, version = version + 1, changed_by = ?, "
        "seq = nextval('quorvel_changes'), "
        "changed_at = now() WHERE file = ? AND n = ? AND version = ? RETURNING version"_s);
    for (qsizetype i = 0; i < count; ++i) {
        const int n = int(first + i);
        query.addBindValue(bytes.sliced(i * length, length).toByteArray());
        query.addBindValue(who);
        query.addBindValue(m_file);
        query.addBindValue(n);
        query.addBindValue(m_versions[std::size_t(n)]);
        if (!query.exec()) {
            // The error is worded before the rollback, while it still belongs to the failed
            // statement.
            const IoStatus failed = m_link->failure(query.lastError(), u"لم يحفظ التغيير"_s);
            if (several)
                db.rollback();
            return failed;
        }
        // The rollback comes first, so that changedElsewhere reads the row outside the abandoned
        // transaction and nothing of this save remains.
        if (!query.next()) {
            if (several)
                db.rollback();
            return changedElsewhere(n, length);
        }
        saved.emplace_back(n, query.value(0).toLongLong());
    }
    if (several && !db.commit()) {
        const IoStatus failed = m_link->failure(db.lastError(), u"لم يحفظ التغيير"_s);
        db.rollback();
        return failed;
    }
    // Runs after the commit, so the local copy receives nothing the server turned down. n - first
    // finds the record's slice: with first 5, record 6 is the second one.
    for (const auto &[n, version] : saved) {
        m_versions[std::size_t(n)] = version;
        copyRecord(n, bytes.sliced((n - first) * length, length));
    }
    return {};
}

// The "/" in the comparison makes the whole last part of the name match, not just its ending.
// Other files get the general wording.
QString ServerRecords::recordName(int n) const
{
    const QString number = Kolvo::LeftToRight(QString::number(n));
    if (m_file.endsWith(u'/' + PrescriptionFileName))
        return u"الروشتة رقم "_s + number;
    if (m_file.endsWith(u'/' + PatientFileName))
        return u"بيانات المريض رقم "_s + number;
    if (m_file.endsWith(u'/' + DoctorFileName))
        return u"بيانات الطبيب رقم "_s + number;
    if (m_file.endsWith(u'/' + DrugFileName))
        return u"الدواء رقم "_s + number;
    return u"السجل رقم "_s + number;
}

// Takes over the other PC's record and still returns a failure. Since the version is updated along
// with the bytes, the next write of n is checked against what the program now holds.
IoStatus ServerRecords::changedElsewhere(int n, qsizetype length)
{
    QSqlQuery query(m_link->database());
    query.prepare(u"SELECT bytes, version, changed_by, changed_at FROM quorvel_records "
                  "WHERE file = ? AND n = ?"_s);
    query.addBindValue(m_file);
    query.addBindValue(n);
    // A record of the wrong size is not taken over, and the old version stays, so a further save
    // is still refused.
    if (!query.exec() || !query.next() || query.value(0).toByteArray().size() != length)
        return m_link->failure(query.lastError(), u"لم يحفظ التغيير"_s);
    m_versions[std::size_t(n)] = query.value(1).toLongLong();
    refresh(n, query.value(0).toByteArray());
    copyRecord(n, query.value(0).toByteArray());
    const QString when = query.value(3).toDateTime().toLocalTime().toString(u"HH:mm:ss"_s);
    return IoStatus::changedElsewhere(
        name(),
        u"حفظ الجهاز %1 %2 في %3 قبل أن يحفظ هذا الجهاز تغييره، فلم يكتب فوقه. يعرض البرنامج الآن ما حفظه الجهاز الآخر؛ أعد تغييرك عليه إن كان ما زال لازما."_s
            .arg(Kolvo::LeftToRight(query.value(2).toString()), recordName(n),
                 Kolvo::LeftToRight(when)));
}

// version is the number reported for record n, and a fetch follows only if it is above the one
// held: holding 8, a report of 8 does nothing and 9 reads the row. This PC's own saves are skipped
// that way, as write has already noted their versions. False therefore also means there was
// nothing to do; failure is set only when the fetch went wrong.
bool ServerRecords::learn(int n, qint64 version, IoStatus *failure)
{
    if (!m_link || n < 1 || n > m_capacity || version <= m_versions[std::size_t(n)])
        return false;
    QSqlQuery query(m_link->database());
    query.prepare(u"SELECT bytes, version FROM quorvel_records WHERE file = ? AND n = ?"_s);
    query.addBindValue(m_file);
    query.addBindValue(n);
    if (!query.exec() || !query.next()) {
        if (failure)
            *failure = m_link->failure(query.lastError(), u"تعذر قراءة تغيير جهاز آخر"_s);
        return false;
    }
    // The row's own version is kept, not the reported one, as the row may have moved on: told of 9
    // but finding 10, this notes 10 and a later report of 10 is ignored.
    m_versions[std::size_t(n)] = query.value(1).toLongLong();
    refresh(n, query.value(0).toByteArray());
    copyRecord(n, query.value(0).toByteArray());
    return true;
}
