// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/people/NamesByMobile.h"
#include "core/people/PatientHistory.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks what the history of a patient shows: which prescriptions belong to a mobile, how their
// rows and drug lines are worded, and that the NamesByMobile index gives the same names as a scan
// of the tables. Every test works on the records that init() sets up.
class TestPatientHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listsThePatientsPrescriptionsNewestFirst_data();
    void listsThePatientsPrescriptionsNewestFirst();
    void rowShowsDayCaseAndFee_data();
    void rowShowsDayCaseAndFee();
    void drugLinesCutNamesAndTrimDoses();
    void indexAnswersAsTheScan_data();
    void indexAnswersAsTheScan();

private:
    std::unique_ptr<TestProgram> m_program;
    // Points into m_program and owns nothing. init() must set both together, or this would point
    // into a program already destroyed.
    ProgramState *m_state = nullptr;
};

// Qt Test calls this before each test function and each data row, so records changed by one case
// never reach the next.
void TestPatientHistory::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // Slots are the prescription numbers. Slot 3 holds the shared mobile with a space on either
    // side, and slot 15 holds it one digit short.
    const std::pair<int, QString> owners[] = {
        {7, u"01011111111"_s}, {12, u"01011111111"_s},  {40, u"01011111111"_s},
        {9, u"01022222222"_s}, {3, u" 01011111111 "_s}, {15, u"0101111111"_s},
        {20, u"A0101"_s},
    };
    for (const auto &[n, mobile] : owners)
        m_state->PrescriptionTable[n].PatientMobile.setText(mobile);
}

void TestPatientHistory::listsThePatientsPrescriptionsNewestFirst_data()
{
    QTest::addColumn<QString>("mobile");
    // The order matters as well as the content: newest first means the highest prescription number
    // first.
    QTest::addColumn<QList<int>>("numbers");
    // Padding on either side is no difference; a shorter mobile is another patient's.
    QTest::newRow("three and a padded one") << u"01011111111"_s << QList<int>{40, 12, 7, 3};
    QTest::newRow("typed with spaces") << u"  01011111111"_s << QList<int>{40, 12, 7, 3};
    QTest::newRow("another patient") << u"01022222222"_s << QList<int>{9};
    QTest::newRow("one digit less") << u"0101111111"_s << QList<int>{15};
    // Slot 20 holds A0101, so a comparison that ignored case would list it.
    QTest::newRow("letter case counts") << u"a0101"_s << QList<int>{};
    // Free slots have an empty mobile: no choice lists none of them.
    QTest::newRow("empty") << QString() << QList<int>{};
    QTest::newRow("blank") << u"   "_s << QList<int>{};
    // The character has no byte in the records' code page, so no stored mobile can equal this
    // text.
    QTest::newRow("not in the code page") << u"010\u4E00"_s << QList<int>{};
}

void TestPatientHistory::listsThePatientsPrescriptionsNewestFirst()
{
    QFETCH(QString, mobile);
    QFETCH(QList<int>, numbers);
    QList<int> listed;
    for (const auto &row : PatientHistory::PrescriptionsOf(m_state->PrescriptionTable, mobile))
        listed << row.number;
    QCOMPARE(listed, numbers);
}

// The fee is shown as short as it can be: no decimals for 150, a plain 0 rather than a blank, and
// the half kept in 12.5.
void TestPatientHistory::rowShowsDayCaseAndFee_data()
{
    QTest::addColumn<float>("fee");
    QTest::addColumn<QString>("shown");
    QTest::newRow("150") << 150.0f << u"150"_s;
    QTest::newRow("0") << 0.0f << u"0"_s;
    QTest::newRow("not rounded") << 12.5f << u"12.5"_s;
}

void TestPatientHistory::rowShowsDayCaseAndFee()
{
    QFETCH(float, fee);
    QFETCH(QString, shown);
    // Slot 40 is the highest number with this mobile, so its row comes first in the list.
    PrescriptionRecord &p = m_state->PrescriptionTable[40];
    p.VisitFee.setValue(fee);
    p.ClinicalCase.setText(u"  نزلة برد  "_s);
    // One minute before midnight: the time of day must not push the shown day on to 6 March.
    p.PrescDate.setValue(Kolvo::ToDayNumber(QDateTime(QDate(2024, 3, 5), QTime(23, 59))));
    const auto rows = PatientHistory::PrescriptionsOf(m_state->PrescriptionTable, u"01011111111"_s);
    QCOMPARE(rows.first().number, 40);
    QCOMPARE(rows.first().visitFee, shown);
    QCOMPARE(rows.first().clinicalCase, u"نزلة برد"_s);
    QCOMPARE(rows.first().day, u"2024-03-05"_s);
    // A prescription without a date shows no day rather than 30 December 1899.
    QCOMPARE(rows.last().number, 3);
    QCOMPARE(rows.last().day, QString());
}

// DrugNo and Dose count from 1 while the returned lines count from 0, so what is written at 1 is
// read back from lines[0].
void TestPatientHistory::drugLinesCutNamesAndTrimDoses()
{
    const QString longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI"_s; // 45
    m_state->Drugs[5].TradeName.setText(longName);
    m_state->Drugs[6].TradeName.setText(u"  PANADOL  "_s);
    PrescriptionRecord &p = m_state->PrescriptionTable[7];
    p.DrugNo[1].setValue(5);
    p.Dose[1].setText(u"   1 tab every 8 hours   "_s);
    p.DrugNo[2].setValue(6);
    p.DrugNo[3].setValue(30000); // read from a damaged file
    p.Dose[3].setText(u"after meals"_s);

    const auto lines = PatientHistory::DrugLinesOf(m_state->PrescriptionTable, m_state->Drugs, 7);
    // The 45 characters are cut to 30, which ends the name at "...XYZ0123".
    QCOMPARE(lines[0].tradeName, longName.left(30));
    QCOMPARE(lines[0].dose, u"1 tab every 8 hours"_s);
    QCOMPARE(lines[1].tradeName, u"PANADOL"_s);
    QCOMPARE(lines[1].dose, QString()); // never written: NULs only
    // Drug 30000 is not looked up and gives no name, yet the dose beside it is still shown, since
    // it can be read without the drug.
    QCOMPARE(lines[2].tradeName, QString());
    QCOMPARE(lines[2].dose, u"after meals"_s);
    for (int k = 3; k < DrugLines; ++k)
        QVERIFY(lines[k].tradeName.isEmpty() && lines[k].dose.isEmpty());
    // Zero, a negative number and one past the last prescription must give blank lines instead of
    // reaching outside the table.
    for (int n : {0, -1, MaxPrescriptions + 1}) {
        for (const auto &line :
             PatientHistory::DrugLinesOf(m_state->PrescriptionTable, m_state->Drugs, n))
            QVERIFY(line.tradeName.isEmpty() && line.dose.isEmpty());
    }
}

// There is no column for the expected name: the scan gives the answer that the index has to match,
// whether that is a name or nothing.
void TestPatientHistory::indexAnswersAsTheScan_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::newRow("known") << u"01011111111"_s;
    QTest::newRow("padded") << u"  01011111111 "_s;
    // Slots 4 and 9 share this mobile, so the index has to settle on the same holder as the scan.
    QTest::newRow("second of two with one mobile") << u"01033333333"_s;
    QTest::newRow("stored with a NUL inside") << u"0104444"_s;
    QTest::newRow("unknown") << u"01099999999"_s;
    // Three characters are too short for a lookup and four are enough. Slots 12 and 11 hold these
    // two mobiles, so the length rule decides and not a missing record.
    QTest::newRow("three characters") << u"010"_s;
    QTest::newRow("four characters") << u"0105"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("letter case") << u"abcd"_s;
}

void TestPatientHistory::indexAnswersAsTheScan()
{
    QFETCH(QString, mobile);
    PatientStore &patients = m_state->PatientTable;
    const std::pair<int, QString> people[]
        = {{2, u"01011111111"_s}, {4, u"01033333333"_s}, {9, u"01033333333"_s},
           {11, u"0105"_s},       {12, u"010"_s},        {13, u"ABCD"_s}};
    for (const auto &[n, number] : people) {
        patients[n].Mobile.setText(number);
        // The slot number is part of the name, so an answer from the wrong slot cannot pass for
        // the right one.
        patients[n].Name.setText(u"مريض %1"_s.arg(n));
    }
    // Bytes another program may have left: "0104" NUL "444" (the mobile starts at byte 50).
    patients[20].Mobile.setText(u"0104"_s);
    // Written straight into the record at byte 54, just after "0104". The literal is split because
    // "\0444" in one piece would be read as the octal escape \044 followed by a 4.
    std::memcpy(reinterpret_cast<char *>(&patients[20]) + 50 + 4,
                "\0"
                "444",
                4);
    patients[20].Name.setText(u"مريض 20"_s);
    // For the empty case the doctor gets "x", so this slot does hold a mobile, but not the one
    // asked for.
    m_state->DoctorTable[3].Mobile.setText(mobile.isEmpty() ? u"x"_s : mobile);
    m_state->DoctorTable[3].Name.setText(u"د. سامي"_s);

    // Made only after the tables are filled, so that index and scan answer from the same records.
    const NamesByMobile names(patients, m_state->DoctorTable);
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.PatientMobile.setText(mobile);
    p.DoctorMobile.setText(mobile);
    QCOMPARE(names.patientName(mobile), PatientNameByMobile(patients, mobile));
    // The stored fields, as a listed prescription holds them, against a scan for their text.
    QCOMPARE(names.patientName(p.PatientMobile),
             PatientNameByMobile(patients, p.PatientMobile.rawText()));
    QCOMPARE(names.doctorName(p.DoctorMobile),
             DoctorNameByMobile(m_state->DoctorTable, p.DoctorMobile.rawText()));
}

QTEST_MAIN(TestPatientHistory)
#include "tst_patienthistory.moc"
