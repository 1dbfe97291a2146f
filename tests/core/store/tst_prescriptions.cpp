// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "core/store/ModPresc.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Checks that prescription records survive the trip from disk into PrescriptionStore and back, and
// that edits, freezing and line deletion change just the bytes they should. Raw records are
// composed at fixed byte offsets, written to a file in a temporary directory, then loaded into the
// store. The tests call the store functions and compare both memory and the reread file. The file
// must be written before LoadPrescriptions runs, since the store works on the same path. Records
// count from 1 in the store, so record n starts at byte (n - 1) * L.
constexpr int L = 2174;

// A prescription written at the offsets of the layout table, reserved areas filled with patterns.
RecordFixture prescriptionFixture(const QByteArray &patientMobile, int lines, qint16 frozen)
{
    RecordFixture record(L);
    record.text(0, 15, patientMobile)
        .text(15, 50, "\xC7\xE4\xDD\xE1\xE6\xE4\xD2\xC7") // "انفلونزا"
        .fill(65, 150, 'R')
        .int16(215, 77); // element 0 of DrugNo is stored though unused
    for (int i = 1; i <= lines; ++i) {
        record.int16(215 + 2 * i, qint16(100 + i))
            .single(237 + 4 * i, float(i))
            .text(281 + 50 * i, 50, "1 tab every " + QByteArray::number(i) + " hours");
    }
    record.raw(831, "\x12\x34")
        .single(833, 150.0f)
        .single(837, 200.0f)
        .fill(841, 110, '\x7F')
        .raw(951, "\x01\x02\x03\x04")
        .text(955, 11, "01223456789")
        .text(966, 150, "CBC")
        .text(1116, 150, "Hb 12")
        .single(1266 + 4 * 3, 36.6f)
        .singleBits(1266 + 4 * 40, 0x7F800000) // +infinity
        .text(1430, 150, "X-ray chest")
        .text(1580, 150, "clear")
        .real(1730, 45366.5)
        .text(1738, 25, "297")
        .fill(1763, 300, '\xFE')
        .text(2063, 11, "0155")
        .int16(2074, 3)
        .int16(2076, frozen)
        .fill(2078, 18, '\x11')
        .fill(2096, 20, '\x22')
        .fill(2116, 50, '\x33')
        .real(2166, 240315143005.0);
    return record;
}

} // namespace

class TestPrescriptions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fixtureLoadsAndSavesByteForByte();
    void foreignValuesLoadUnchanged();
    void frozenSlotsAreNotWritten();
    void drugLinesCountAndDelete();
    void settingSlotsWriteTheFirstHundredRecords();

private:
    // Declared before the store so that it is destroyed after it, leaving the directory in place
    // for as long as the store exists.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PrescriptionStore> m_table;
    QString m_path;
};

// Qt Test calls this before each test function, so no file or loaded record carries over from one
// test to the next. The path has to be set before the store is built from it.
void TestPrescriptions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(PrescriptionFileName);
    m_table = std::make_unique<PrescriptionStore>(m_path, MaxPrescriptions);
}

void TestPrescriptions::fixtureLoadsAndSavesByteForByte()
{
    // The file holds a single record, far fewer than the store's capacity, and loading must still
    // succeed, with record 2 reported as the first free one.
    const QByteArray file = prescriptionFixture("01012345678", 3, 0);
    QVERIFY(writeWholeFile(m_path, file));
    QVERIFY(LoadPrescriptions(*m_table).ok());
    const PrescriptionRecord &p = (*m_table)[1];
    QCOMPARE(p.PatientMobile.text(), u"01012345678"_s);
    QCOMPARE(p.ClinicalCase.text(), u"انفلونزا"_s);
    QCOMPARE(p.DrugNo[2].value(), qint16(102));
    QCOMPARE(p.Quantity[3].value(), 3.0f);
    QCOMPARE(p.Dose[1].text(), u"1 tab every 1 hours"_s);
    QCOMPARE(p.DrugNo[4].value(), qint16(0));
    QCOMPARE(p.AmountPaid.value(), 150.0f);
    QCOMPARE(p.VisitFee.value(), 200.0f);
    QCOMPARE(p.DoctorMobile.text(), u"01223456789"_s);
    QCOMPARE(p.LabRequest.text(), u"CBC"_s);
    QCOMPARE(p.LabResults.text(), u"Hb 12"_s);
    QCOMPARE(p.LabValues[3].value(), 36.6f);
    QCOMPARE(p.ScanRequest.text(), u"X-ray chest"_s);
    QCOMPARE(p.ScanResults.text(), u"clear"_s);
    QCOMPARE(p.PrescDate.value(), 45366.5);
    QCOMPARE(p.SettingSlot.text(), u"297"_s);
    QCOMPARE(p.InsuranceMobile.text(), u"0155"_s);
    QCOMPARE(p.ClinicNo.value(), qint16(3));
    QVERIFY(!p.isFrozen());
    QCOMPARE(p.SerialNo.value(), 240315143005.0);
    QCOMPARE(FirstFreePrescription(*m_table), 2);

    (*m_table)[1].AmountPaid.setValue(175.0f);
    QVERIFY(SavePrescription(*m_table, 1).ok());
    // The copy detaches when data() is called, so the original bytes stay intact. Only the four
    // bytes at 833 may differ after the save; the patterned reserved areas must come back
    // untouched.
    QByteArray expected = file;
    qToLittleEndian<float>(175.0f, expected.data() + 833);
    QCOMPARE(readWholeFile(m_path), expected);

    QVERIFY(SaveAllPrescriptions(*m_table).ok());
    // Saving everything extends the one-record file to full capacity, 5000 * 2174 = 10,870,000
    // bytes, without disturbing record 1.
    QCOMPARE(readWholeFile(m_path).size(), 5000 * L);
    QCOMPARE(readWholeFile(m_path).left(L), expected);
}

void TestPrescriptions::foreignValuesLoadUnchanged()
{
    // Drug numbers no catalogue holds, a NaN quantity, text bytes of every value.
    RecordFixture record = prescriptionFixture("0100", 2, 5);
    // These land on DrugNo[1], DrugNo[2] and Quantity[1]. The NaN is given as bits because the
    // later comparison is by bytes, so its exact pattern has to survive.
    record.int16(215 + 2, -3).int16(215 + 4, 30000).singleBits(237 + 4, 0xFFC00000);
    QByteArray anyBytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        anyBytes[i] = char(i);
    record.raw(1763, anyBytes.left(255)).raw(15, anyBytes.mid(200, 50));
    QVERIFY(writeWholeFile(m_path, record));
    QVERIFY(LoadPrescriptions(*m_table).ok());
    QCOMPARE((*m_table)[1].DrugNo[1].value(), qint16(-3));
    // NaN never equals itself, so an equality check could not be used here.
    QVERIFY(std::isnan((*m_table)[1].Quantity[1].value()));
    QCOMPARE(FirstFreeLine(*m_table, 1), 3);
    QVERIFY(SavePrescription(*m_table, 1).ok());
    QCOMPARE(readWholeFile(m_path), record.bytes());
}

void TestPrescriptions::frozenSlotsAreNotWritten()
{
    // Only -1 marks a record as frozen. The second record stores 1, which is nonzero but must
    // still load as not frozen and accept saves.
    const QByteArray frozen = prescriptionFixture("0101", 1, -1);
    const QByteArray frozenAsOne = prescriptionFixture("0102", 1, 1);
    QVERIFY(writeWholeFile(m_path, frozen + frozenAsOne + prescriptionFixture("0103", 1, 0)));
    QVERIFY(LoadPrescriptions(*m_table).ok());
    QVERIFY((*m_table)[1].isFrozen());
    QVERIFY(!(*m_table)[2].isFrozen());

    // A frozen record stays as the file holds it, whatever memory now says.
    (*m_table)[1].VisitFee.setValue(999.0f);
    (*m_table)[2].VisitFee.setValue(999.0f);
    // Saving a frozen record reports success although nothing is written, so the result alone does
    // not tell a caller that the file changed.
    QVERIFY(SavePrescription(*m_table, 1).ok());
    QVERIFY(SavePrescription(*m_table, 2).ok());
    QCOMPARE(readWholeFile(m_path).left(L), frozen);
    // 999.0f is 0x4479C000, stored low byte first. The explicit length is needed because the first
    // byte is zero and would otherwise end the string.
    QCOMPARE(readWholeFile(m_path).mid(L, L).mid(837, 4), QByteArray("\x00\xC0\x79\x44", 4));

    // Freezing writes one last time; later saves do not.
    (*m_table)[3].VisitFee.setValue(300.0f);
    QVERIFY(FreezePrescription(*m_table, 3).ok());
    const QByteArray afterFreeze = readWholeFile(m_path).mid(2 * L, L);
    QCOMPARE(afterFreeze.mid(2076, 2), QByteArray("\xFF\xFF"));
    QCOMPARE(afterFreeze.mid(837, 4), QByteArray("\x00\x00\x96\x43", 4));
    (*m_table)[3].VisitFee.setValue(1.0f);
    QVERIFY(SavePrescription(*m_table, 3).ok());
    QVERIFY(DeleteDrugLine(*m_table, 3, 1).ok());
    QCOMPARE((*m_table)[3].DrugNo[1].value(), qint16(101)); // not even in memory
    QCOMPARE(readWholeFile(m_path).mid(2 * L, L), afterFreeze);

    // Valid record numbers run from 1 to 5000, so both neighbours of that range must be refused.
    QVERIFY(!SavePrescription(*m_table, 0).ok());
    QVERIFY(!FreezePrescription(*m_table, 5001).ok());
}

void TestPrescriptions::drugLinesCountAndDelete()
{
    QVERIFY(writeWholeFile(m_path,
                           prescriptionFixture("01", 0, 0) + prescriptionFixture("02", 4, 0)
                               + prescriptionFixture("03", 10, 0)));
    QVERIFY(LoadPrescriptions(*m_table).ok());
    // DrugNo[0] holds 77 even in this record without lines, so a count of 0 shows that element 0
    // is left out.
    QCOMPARE(CountDrugLines(*m_table, 1), 0);
    QCOMPARE(FirstFreeLine(*m_table, 1), 1);
    QCOMPARE(CountDrugLines(*m_table, 2), 4);
    QCOMPARE(CountDrugLines(*m_table, 3), 10);
    // Zero means no line is free, which is unambiguous because usable lines start at 1.
    QCOMPARE(FirstFreeLine(*m_table, 3), 0);
    QCOMPARE(CountDrugLines(*m_table, 0), 0);

    // Line 2 of 4: lines 3 and 4 move up whole, line 4 empties.
    QVERIFY(DeleteDrugLine(*m_table, 2, 2).ok());
    const PrescriptionRecord &p = (*m_table)[2];
    QCOMPARE(CountDrugLines(*m_table, 2), 3);
    QCOMPARE(p.DrugNo[1].value(), qint16(101));
    QCOMPARE(p.DrugNo[2].value(), qint16(103));
    QCOMPARE(p.Dose[2].text(), u"1 tab every 3 hours"_s);
    QCOMPARE(p.Quantity[2].value(), 3.0f);
    QCOMPARE(p.DrugNo[3].value(), qint16(104));
    QCOMPARE(p.Quantity[4].value(), 0.0f);
    // The shift must stay within the usable lines and leave element 0 alone.
    QCOMPARE(p.DrugNo[0].value(), qint16(77));
    const QByteArray saved = readWholeFile(m_path).mid(L, L);
    QCOMPARE(saved.mid(215 + 2 * 2, 2), QByteArray("\x67\x00", 2));
    QCOMPARE(saved.mid(281 + 50 * 10, 50), QByteArray(50, ' '));

    // Line 10 of 10: only line 10 empties.
    QVERIFY(DeleteDrugLine(*m_table, 3, 10).ok());
    QCOMPARE(CountDrugLines(*m_table, 3), 9);
    QCOMPARE((*m_table)[3].DrugNo[9].value(), qint16(109));
    // The raw text is compared because text() leaves out padding, while this check needs all 50
    // characters to be spaces.
    QCOMPARE((*m_table)[3].Dose[10].rawText(), QString(50, u' '));
    QCOMPARE((*m_table)[3].Quantity[10].value(), 0.0f);
}

void TestPrescriptions::settingSlotsWriteTheFirstHundredRecords()
{
    QVERIFY(writeWholeFile(m_path,
                           prescriptionFixture("01", 1, -1) + RecordFixture(L).bytes()
                               + prescriptionFixture("03", 1, 0)));
    QVERIFY(LoadPrescriptions(*m_table).ok());
    PageLayoutValues layout;
    layout.PageHeight = 297;
    layout.PageWidth = 210;
    layout.BlueHeight = 40.5f;
    layout.YellowHeight = 80;
    layout.GreenHeight = 0;
    QVERIFY(SaveSettingSlots(*m_table, layout).ok());
    const QByteArray bytes = readWholeFile(m_path);
    // The three-record file grows to 100 records, 217,400 bytes, although only five settings are
    // stored.
    QCOMPARE(bytes.size(), 100 * L);
    // One setting goes into each of records 1 to 5, in this order. Whole numbers carry no decimal
    // point, and a zero height is written as "0" rather than left blank. The third value, for
    // example, sits at 2 * 2174 + 1738 = 6086.
    const QByteArray expected[] = {"297", "210", "40.5", "80", "0"};
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(bytes.mid((n - 1) * L + 1738, 25), expected[n - 1].leftJustified(25, ' '));
    // The frozen record is written too; free records stay free.
    QCOMPARE(bytes.mid(2076, 2), QByteArray("\xFF\xFF"));
    // A second store loads the file, so these checks see what was saved rather than what the first
    // store holds in memory. Records 2 and 4 now carry a setting, which must not make them count
    // as occupied.
    PrescriptionStore reread(m_path, MaxPrescriptions);
    QVERIFY(LoadPrescriptions(reread).ok());
    QVERIFY(reread[2].isFree());
    QVERIFY(reread[4].isFree());
    QCOMPARE(FirstFreePrescription(reread), 2);
    // Records 6 to 100 are entirely zero bytes, their setting slots included, rather than padded
    // with spaces.
    QCOMPARE(bytes.mid(5 * L), QByteArray(95 * L, '\0'));
}

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestPrescriptions)
#include "tst_prescriptions.moc"
