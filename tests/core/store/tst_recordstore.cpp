// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileSizeLimit.h"
#include "core/store/FixedText.h"
#include "core/store/LittleEndian.h"
#include "core/store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A small layout with one field of every kind:
// Name 0-9, Key 10-14, Count 15-16, Flag 17-18, Price 19-22, Stamp 23-30, Reserved 31-33.
struct TestRecord
{
    static constexpr int Length = 34;
    FixedText<10> Name;
    FixedText<5> Key;
    Int16 Count;
    Boolean Flag;
    Single Price;
    Double Stamp;
    Reserved<3> Spare;
    bool isFree() const { return Key.isEmpty(); }
};

using Store = RecordStore<TestRecord>;
constexpr int Capacity = 5000;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One record written from the offsets above, independently of the layout declaration.
QByteArray fixtureRecord(const QByteArray &name, const QByteArray &key, qint16 count, quint16 flag,
                         quint32 priceBits, double stamp, const QByteArray &spare)
{
    QByteArray record(TestRecord::Length, '\0');
    std::memcpy(record.data(), name.constData(), size_t(qMin(name.size(), qsizetype(10))));
    std::memcpy(record.data() + 10, key.constData(), size_t(qMin(key.size(), qsizetype(5))));
    qToLittleEndian<qint16>(count, record.data() + 15);
    qToLittleEndian<quint16>(flag, record.data() + 17);
    qToLittleEndian<quint32>(priceBits, record.data() + 19);
    qToLittleEndian<double>(stamp, record.data() + 23);
    std::memcpy(record.data() + 31, spare.constData(), 3);
    return record;
}

// Records 1 to capacity as the table holds them.
QByteArray tableBytes(const Store &store)
{
    return QByteArray(reinterpret_cast<const char *>(&store[1]),
                      qsizetype(store.capacity()) * TestRecord::Length);
}

// count records and a few bytes of one more, no two pages alike.
QByteArray patterned(int count, char seed)
{
    QByteArray bytes(count * TestRecord::Length + 17, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(seed + i * 7 + i / 4096);
    return bytes;
}

} // namespace

class TestRecordStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void missingFileLoadsEmptyAndIsCreated();
    void fieldsDecodeFromTheirOffsets();
    void foreignFileRoundTripsByteForByte();
    void textIsCutOrPaddedWithSpaces();
    void savingFarRecordExtendsWithFreeSlots();
    void saveAllWritesExactlyTheTable();
    void lookupsTakeTheLowestCleanedMatch();
    void recordNumbersOutsideTheStoreAreRefused();
    void failedWriteIsReportedAndMemoryKept();
    void saveFailingHalfWayLeavesTheFileAsItWas_data();
    void saveFailingHalfWayLeavesTheFileAsItWas();
    void failedLoadIsReported();
    void failedReloadKeepsTheTable();
    void scanVisitsWhatLoadReads_data();
    void scanVisitsWhatLoadReads();
    void scanRefusesWhatIsNoFile();
    void tableIsItsOwnAfterTheLoad();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestRecordStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"test.vorq"_s);
}

void TestRecordStore::missingFileLoadsEmptyAndIsCreated()
{
    Store store(m_path, Capacity);
    QVERIFY(store.loadAll().ok());
    QVERIFY(QFileInfo::exists(m_path));
    QCOMPARE(QFileInfo(m_path).size(), 0);
    QCOMPARE(store.firstFree(), 1);
    const TestRecord &slot = store[Capacity];
    QCOMPARE(slot.Name.text(), QString());
    QCOMPARE(slot.Count.value(), qint16(0));
    QCOMPARE(slot.Flag.value(), false);
    QCOMPARE(slot.Price.value(), 0.0f);
    QCOMPARE(slot.Stamp.value(), 0.0);
}

void TestRecordStore::fieldsDecodeFromTheirOffsets()
{
    const quint32 priceBits = 0x41460000; // 12.375f
    setFileBytes(m_path,
                 fixtureRecord(QByteArray("\xE3\xCD\xE3\xCF  "), "010 ", -2, 0xFFFF, priceBits,
                               45356.5, "\x01\x02\x03"));
    Store store(m_path, Capacity);
    QVERIFY(store.loadAll().ok());
    const TestRecord &slot = store[1];
    QCOMPARE(slot.Name.text(), u"محمد"_s);
    QCOMPARE(slot.Key.text(), u"010"_s);
    QCOMPARE(slot.Count.value(), qint16(-2));
    QCOMPARE(slot.Flag.value(), true);
    QCOMPARE(slot.Price.value(), 12.375f);
    QCOMPARE(slot.Stamp.value(), 45356.5);
    QCOMPARE(store.firstFree(), 2);
}

void TestRecordStore::foreignFileRoundTripsByteForByte()
{
    // What another program may have left: a NaN with a payload, a boolean of 5, NULs inside and
    // after text, spaces before it, reserved bytes set, and a trailing partial record.
    QByteArray original;
    original += fixtureRecord(QByteArray("a\0b  \0\0x", 8), QByteArray(" k\0 ", 4), 7, 5,
                              0x7FA00001, std::nan("1"), "\xAB\xCD\xEF");
    original += fixtureRecord("", "", 0, 0, 0, 0.0, QByteArray(3, '\0')); // never written
    original += fixtureRecord("\xFF\x80", "99", 1, 0, 0xFF800000, -1.25, "\x00\xFF\x00");
    Store store(m_path, 3);
    setFileBytes(m_path, original + QByteArray("tail", 4));
    QVERIFY(store.loadAll().ok());
    QCOMPARE(store[1].Name.text(), u"ab  x"_s);
    QCOMPARE(store[1].Key.text(), u"k"_s);
    QVERIFY(store[2].isFree());

    QVERIFY(store.saveOne(1).ok());
    QVERIFY(store.saveAll().ok());
    QCOMPARE(fileBytes(m_path), original + QByteArray("tail", 4));
}

void TestRecordStore::textIsCutOrPaddedWithSpaces()
{
    Store store(m_path, Capacity);
    QVERIFY(store.loadAll().ok());
    store[1].Name.setText(u"Paracetamol 500"_s);
    store[1].Key.setText(u"ab"_s);
    store[2].Name.setText(u"دواء ٥"_s);
    store[2].Key.setText(u"x"_s);
    QVERIFY(store.saveOne(1).ok());
    QVERIFY(store.saveOne(2).ok());
    const QByteArray bytes = fileBytes(m_path);
    QCOMPARE(bytes.mid(0, 10), QByteArray("Paracetamo"));
    QCOMPARE(bytes.mid(10, 5), QByteArray("ab   "));
    // The code page has no Arabic-Indic digits: the digit is stored as the one it means.
    QCOMPARE(bytes.mid(34, 10), QByteArray("\xCF\xE6\xC7\xC1 5    "));

    Store reread(m_path, Capacity);
    QVERIFY(reread.loadAll().ok());
    QCOMPARE(reread[1].Name.text(), u"Paracetamo"_s);
    QCOMPARE(reread[1].Key.text(), u"ab"_s);
}

void TestRecordStore::savingFarRecordExtendsWithFreeSlots()
{
    Store store(m_path, Capacity);
    QVERIFY(store.loadAll().ok());
    for (int n = 1; n <= 10; ++n) {
        store[n].Key.setText(QString::number(n));
        QVERIFY(store.saveOne(n).ok());
    }
    store[4000].Key.setText(u"far"_s);
    QVERIFY(store.saveOne(4000).ok());
    QCOMPARE(QFileInfo(m_path).size(), 4000 * TestRecord::Length);

    Store reread(m_path, Capacity);
    QVERIFY(reread.loadAll().ok());
    QCOMPARE(reread.firstFree(), 11);
    for (int n = 11; n < 4000; ++n)
        QVERIFY(reread[n].isFree());
    QCOMPARE(reread[4000].Key.text(), u"far"_s);
    QCOMPARE(fileBytes(m_path).mid(10 * TestRecord::Length, 3989 * TestRecord::Length),
             QByteArray(3989 * TestRecord::Length, '\0'));
}

void TestRecordStore::saveAllWritesExactlyTheTable()
{
    Store store(m_path, 30);
    QVERIFY(store.loadAll().ok());
    store[30].Key.setText(u"last"_s);
    QVERIFY(store.saveAll().ok());
    QCOMPARE(QFileInfo(m_path).size(), 30 * TestRecord::Length);

    store.clearAll();
    QVERIFY(store.saveAll().ok());
    QCOMPARE(fileBytes(m_path), QByteArray(30 * TestRecord::Length, '\0'));
}

void TestRecordStore::lookupsTakeTheLowestCleanedMatch()
{
    Store store(m_path, 10);
    QVERIFY(store.loadAll().ok());
    store[3].Name.setText(u"Ali"_s);
    store[3].Key.setText(u"333"_s);
    store[5].Name.setText(u"  Ali"_s);
    store[5].Key.setText(u"555"_s);
    store[7].Name.setText(u"علي"_s);
    QCOMPARE(store.find(&TestRecord::Name, u"Ali"), 3);
    QCOMPARE(store.find(&TestRecord::Name, u" Ali  "), 3);
    QCOMPARE(store.find(&TestRecord::Name, u"ali"), 0);
    QCOMPARE(store.find(&TestRecord::Name, u"Al"), 0);
    QCOMPARE(store.find(&TestRecord::Name, u"علي"), 7);
    QCOMPARE(store.find(&TestRecord::Key, u"555"), 5);
    // A character the code page lacks matches nothing, not a stored "?".
    store[8].Name.setText(u"?"_s);
    QCOMPARE(store.find(&TestRecord::Name, u"\u4E2D"), 0);
    QCOMPARE(store.find(&TestRecord::Name, u"?"), 8);
}

void TestRecordStore::recordNumbersOutsideTheStoreAreRefused()
{
    Store store(m_path, 30);
    QVERIFY(store.loadAll().ok());
    for (int n : {0, -1, 31, 100000}) {
        const IoStatus status = store.saveOne(n);
        QVERIFY2(!status.ok(), qPrintable(QString::number(n)));
        QCOMPARE(status.path(), m_path);
    }
    QCOMPARE(QFileInfo(m_path).size(), 0);
}

void TestRecordStore::failedWriteIsReportedAndMemoryKept()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    QVERIFY(QFile::link(u"/dev/full"_s, m_path));
    Store store(m_path, 10);
    store[1].Key.setText(u"typed"_s);
    for (const IoStatus &status : {store.saveOne(1), store.saveOne(3), store.saveAll()}) {
        QVERIFY(!status.ok());
        QCOMPARE(status.path(), m_path);
        QVERIFY(!status.reason().isEmpty());
    }
    // Nothing is written through a link: here a device behind it would lose every record.
    QVERIFY(store.saveOne(1).reason().startsWith(u"الملف رابط"_s));
    QCOMPARE(store[1].Key.text(), u"typed"_s);
}

void TestRecordStore::saveFailingHalfWayLeavesTheFileAsItWas_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // The file holds records 1 to 10, and the disk has room for 10 more bytes.
    QTest::newRow("new record past the end") << 11 << 1;
    QTest::newRow("far record") << 20 << 1;
    QTest::newRow("last records and one past the end") << 9 << 3;
    QTest::newRow("save all") << 1 << 20;
}

void TestRecordStore::saveFailingHalfWayLeavesTheFileAsItWas()
{
#ifndef Q_OS_LINUX
    QSKIP("needs RLIMIT_FSIZE");
#else
    QFETCH(int, first);
    QFETCH(int, count);
    QByteArray before;
    for (int n = 1; n <= 10; ++n)
        before += fixtureRecord("name", QByteArray::number(n), qint16(n), 0, 0, n, "\x07\x08\x09");
    setFileBytes(m_path, before);
    Store store(m_path, 20);
    QVERIFY(store.loadAll().ok());
    for (int n = 1; n <= 20; ++n)
        store[n].Name.setText(u"changed"_s);

    IoStatus status;
    {
        FileSizeLimit disk(before.size() + 10);
        QVERIFY(disk.active());
        status = store.saveRange(first, count);
    }
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), m_path);
    QCOMPARE(status.reason(), FileSizeLimit::reason());
    QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(store[first].Name.text(), u"changed"_s);
#endif
}

void TestRecordStore::failedLoadIsReported()
{
    QVERIFY(QDir().mkdir(m_path)); // a folder where the file should be
    Store store(m_path, 10);
    const IoStatus status = store.loadAll();
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), m_path);

    Store nowhere(m_dir->filePath(u"missing/test.vorq"_s), 10);
    QVERIFY(!nowhere.loadAll().ok());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"missing"_s)));
}

// A table emptied by a failed reload would give record 1 to the next new record, over the real
// one: the screens that reload (next and previous, the accounts) go on with the table they had.
void TestRecordStore::failedReloadKeepsTheTable()
{
    const QByteArray records = patterned(40, 'k');
    setFileBytes(m_path, records);
    Store store(m_path, 50);
    QVERIFY(store.loadAll().ok());
    const QByteArray loaded = tableBytes(store);
    const quint64 changes = store.changes();

    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir().mkdir(m_path));
    QVERIFY(!store.loadAll().ok());
    QCOMPARE(tableBytes(store), loaded);
    QCOMPARE(store.changes(), changes);
}

void TestRecordStore::scanVisitsWhatLoadReads_data()
{
    // The scan's buffer holds 256 KiB of records; the sizes cross its edges.
    constexpr qint64 perBuffer = (256 * 1024) / TestRecord::Length;
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("count");
    QTest::newRow("empty file") << qint64(0) << 100;
    QTest::newRow("part of one record") << qint64(7) << 100;
    QTest::newRow("a few records and a torn one") << qint64(3 * TestRecord::Length + 11) << 100;
    QTest::newRow("one full buffer") << perBuffer * TestRecord::Length << 2 * int(perBuffer);
    QTest::newRow("a buffer and a torn record")
        << perBuffer * TestRecord::Length + 5 << 2 * int(perBuffer);
    QTest::newRow("more records than asked")
        << qint64(3 * perBuffer + 2) * TestRecord::Length << int(perBuffer) + 17;
}

void TestRecordStore::scanVisitsWhatLoadReads()
{
    QFETCH(qint64, size);
    QFETCH(int, count);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 13) % 251);
    setFileBytes(m_path, bytes);

    Store store(m_path, count);
    QVERIFY(store.loadAll().ok());
    int visited = 0;
    bool sameBytes = true;
    const IoStatus status
        = ScanRecordFile<TestRecord>(m_path, count, [&](int n, const TestRecord &record) {
              sameBytes = sameBytes && n == visited + 1
                  && std::memcmp(&record, &store[n], TestRecord::Length) == 0;
              visited = n;
          });
    QVERIFY(status.ok());
    QVERIFY(sameBytes);
    const qint64 records = (size + TestRecord::Length - 1) / TestRecord::Length;
    QCOMPARE(visited, int(qMin(records, qint64(count))));
    QCOMPARE(fileBytes(m_path), bytes);
}

void TestRecordStore::scanRefusesWhatIsNoFile()
{
    int visited = 0;
    const auto visit = [&](int, const TestRecord &) { ++visited; };
    QVERIFY(!ScanRecordFile<TestRecord>(m_path, 10, visit).ok());
    QVERIFY(!QFileInfo::exists(m_path)); // a scan creates nothing
    QVERIFY(QDir().mkdir(m_path));
    const IoStatus status = ScanRecordFile<TestRecord>(m_path, 10, visit);
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), m_path);
    QCOMPARE(visited, 0);
}

// The records are loaded without a copy, yet the table answers only to the program: a change in
// memory reaches the file only by a save, and a file replaced since the load changes nothing until
// the next load.
void TestRecordStore::tableIsItsOwnAfterTheLoad()
{
    const QByteArray first = patterned(4000, 'a'); // 4000 records and part of one more
    setFileBytes(m_path, first);
    Store store(m_path, Capacity);
    QVERIFY(store.loadAll().ok());
    QByteArray expected = first + QByteArray(TestRecord::Length - 17, '\0');
    expected += QByteArray((Capacity - 4001) * TestRecord::Length, '\0');
    QCOMPARE(tableBytes(store), expected);

    // Changed in memory, not saved: the file stays as it was.
    store[7].Key.setText(u"mine"_s);
    store[4500].Key.setText(u"far"_s);
    QCOMPARE(fileBytes(m_path), first);

    // Another program replaces the file whole, as every writer of these files does.
    const QByteArray second = patterned(3000, 'q');
    const QString staged = m_path + u".new"_s;
    setFileBytes(staged, second);
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QFile::rename(staged, m_path));
    std::memcpy(expected.data() + 6 * TestRecord::Length, &store[7], TestRecord::Length);
    std::memcpy(expected.data() + 4499 * TestRecord::Length, &store[4500], TestRecord::Length);
    QCOMPARE(tableBytes(store), expected);

    // A copy is a table of its own from then on.
    const Store copy = store;
    store[8].Key.setText(u"later"_s);
    QCOMPARE(tableBytes(copy), expected);

    // A save writes the table's record into the file that is there now, and only that record.
    QVERIFY(store.saveOne(7).ok());
    QByteArray replaced = second;
    replaced.replace(6 * TestRecord::Length, TestRecord::Length,
                     expected.mid(6 * TestRecord::Length, TestRecord::Length));
    QCOMPARE(fileBytes(m_path), replaced);

    // The next load reads the file that is there.
    QVERIFY(store.loadAll().ok());
    QCOMPARE(tableBytes(store).left(replaced.size()), replaced);
    QCOMPARE(store[4500].Key.text(), QString());

    // Emptied, the table is all zero bytes and the file unchanged until saved.
    store.clearAll();
    QCOMPARE(tableBytes(store), QByteArray(Capacity * TestRecord::Length, '\0'));
    QCOMPARE(fileBytes(m_path), replaced);
}

QTEST_GUILESS_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
