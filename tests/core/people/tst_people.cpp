// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/people/PeopleSearch.h"
#include "core/people/PersonRules.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One patient record of 786 bytes as it lies in the file. Name and mobile are given as bytes of
// the Arabic code page, not as UTF-8.
QByteArray patientFixture(const QByteArray &name, const QByteArray &mobile)
{
    // The fields follow each other without a gap, from 0 to 775 + 11 = 786. The numbers and raw
    // bytes between the texts are not zero, so a save that loses or moves them changes the file.
    return RecordFixture(786)
        .text(0, 50, name)
        .text(50, 11, mobile)
        .text(61, 100, "\xC7\xE1\xDE\xC7\xE5\xD1\xC9") // "القاهرة"
        .int16(161, -2)
        .int16(163, 515)
        .raw(165, "\x01\x02\x03\x04\x05\x06\x07\x08")
        .int16(173, 9)
        .text(175, 300, "DM HTN")
        .text(475, 300, "GLUCOPHAGE CONCOR")
        .text(775, 11, "01511111111");
}

// The same for a doctor: 427 bytes, the last field being the four bytes from 423. The specialty at
// 171 is Arabic, so its decoding is tested as well.
QByteArray doctorFixture(const QByteArray &name, const QByteArray &mobile)
{
    return RecordFixture(427)
        .text(0, 50, name)
        .text(50, 11, mobile)
        .text(61, 100, "Giza")
        .raw(161, "\xAA\xBB\xCC\xDD\xEE\xFF\x00\x11\x22\x33")
        .text(171, 100, "\xC8\xC7\xD8\xE4\xC9") // "باطنة"
        .text(271, 50, "0233334444 - 0233335555")
        .int32(321, -123456)
        .text(325, 30, "x")
        .text(355, 30, "y")
        .text(385, 30, "z")
        .int16(415, 1)
        .int16(417, -1)
        .int32(419, 7)
        .int32(423, 8);
}

} // namespace

// Tests the patient and doctor files down to the byte, the lookups by name and mobile, the name
// search, and the rules a mobile must meet before it is saved. Records are numbered from 1, and 0
// is the answer for no record. Tests about files write them with the fixtures above and load them;
// the others fill a store in memory.
class TestPeople : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void patientFixtureLoadsAndSavesByteForByte();
    void patientLookups_data();
    void patientLookups();
    void patientSlotsAndNumbers();
    void doctorFixtureLoadsAndSavesByteForByte();
    void doctorLookupsAndNumbers();
    void nameSearch_data();
    void nameSearch();
    void mobileRules_data();
    void mobileRules();
    void mobileOfAnotherPersonIsRefused();
    void mobilesHeldTwiceAreFound();

private:
    // Replaced before each test. The old folder is deleted with its object, so no test finds the
    // files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPeople::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestPeople::patientFixtureLoadsAndSavesByteForByte()
{
    const QString path = m_dir->filePath(PatientFileName);
    const QByteArray file = patientFixture("\xE3\xCD\xE3\xCF \xDA\xE1\xED", "01012345678")
        + patientFixture("Ali", "01199999999");
    QVERIFY(writeWholeFile(path, file));
    PatientStore table(path, MaxPatients);
    QVERIFY(LoadPatients(table).ok());
    const PatientRecord &p = table[1];
    QCOMPARE(p.Name.text(), u"محمد علي"_s);
    QCOMPARE(p.Mobile.text(), u"01012345678"_s);
    QCOMPARE(p.Address.text(), u"القاهرة"_s);
    QCOMPARE(p.ChronicDiseases.text(), u"DM HTN"_s);
    QCOMPARE(p.ChronicDrugs.text(), u"GLUCOPHAGE CONCOR"_s);
    QCOMPARE(p.InsuranceMobile.text(), u"01511111111"_s);

    // The new address is longer than the old one but must stay within its 100 bytes and push
    // nothing along.
    table[2].Address.setText(u"Alexandria, a much longer address than before"_s);
    QVERIFY(SavePatient(table, 2).ok());
    QByteArray expected = file;
    // Record 2 starts at byte 786 and its address 61 bytes later, at 847, padded with spaces to
    // the full width. All other bytes of both records must come back as they were.
    expected.replace(
        786 + 61, 100,
        QByteArray("Alexandria, a much longer address than before").leftJustified(100, ' '));
    QCOMPARE(readWholeFile(path), expected);
}

// Each key is tried both as a mobile and as a name, so a row also shows that the wrong kind of
// lookup finds nothing.
void TestPeople::patientLookups_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("nameByMobile");
    QTest::addColumn<int>("numberByName");
    QTest::addColumn<QString>("mobileByName");
    QTest::newRow("mobile") << u"01012345678"_s << u"Mona Adel"_s << 0 << QString();
    // Slots 3 and 4 both hold 0155; the lower one answers.
    QTest::newRow("mobile of 4") << u"0155"_s << u"Short"_s << 0 << QString();
    // Slot 5 does hold 015. The spaces are trimmed before the length is judged, so these five
    // characters count as three and are refused.
    QTest::newRow("mobile of 3 is refused") << u" 015 "_s << QString() << 0 << QString();
    QTest::newRow("name") << u"Mona Adel"_s << QString() << 2 << u"01012345678"_s;
    QTest::newRow("name with outer spaces")
        << u"  Mona Adel "_s << QString() << 2 << u"01012345678"_s;
    // Only the outer spaces are dropped; those inside the name have to match exactly.
    QTest::newRow("name with two inner spaces") << u"Mona  Adel"_s << QString() << 0 << QString();
    QTest::newRow("name in other case") << u"mona adel"_s << QString() << 0 << QString();
    QTest::newRow("name of 2") << u"Al"_s << QString() << 4 << u"0155"_s;
    // Slot 6 is called A, so the refusal comes from the length and not from a missing record.
    QTest::newRow("name of 1 is refused") << u"A"_s << QString() << 0 << QString();
    QTest::newRow("same name twice: the lower") << u"Short"_s << QString() << 3 << u"0155"_s;
}

void TestPeople::patientLookups()
{
    QFETCH(QString, key);
    QFETCH(QString, nameByMobile);
    QFETCH(int, numberByName);
    QFETCH(QString, mobileByName);
    const QString path = m_dir->filePath(PatientFileName);
    // The order here sets the slots: Nobody 1, Mona Adel 2, Short 3, Al 4, the second Short 5 and
    // A 6.
    QVERIFY(writeWholeFile(path,
                           patientFixture("Nobody", "") + patientFixture("Mona Adel", "01012345678")
                               + patientFixture("Short", "0155") + patientFixture("Al", "0155")
                               + patientFixture("Short", "015") + patientFixture("A", "0177")));
    PatientStore table(path, MaxPatients);
    QVERIFY(LoadPatients(table).ok());
    QCOMPARE(PatientNameByMobile(table, key), nameByMobile);
    QCOMPARE(PatientNumberByName(table, key), numberByName);
    QCOMPARE(PatientMobileByName(table, key), mobileByName);
}

void TestPeople::patientSlotsAndNumbers()
{
    const QString path = m_dir->filePath(PatientFileName);
    QVERIFY(writeWholeFile(path, patientFixture("One", "0101") + patientFixture("Two", "0102")));
    PatientStore table(path, MaxPatients);
    QVERIFY(LoadPatients(table).ok());
    QCOMPARE(FirstFreePatient(table), 3);

    // Saving record 5 into a file of 2 leaves records 3 and 4 empty.
    table[5].Mobile.setText(u"0105"_s);
    QVERIFY(SavePatient(table, 5).ok());
    // The file grows to end with record 5: 5 * 786 = 3930 bytes, with NULs in the gap.
    QCOMPARE(readWholeFile(path).size(), 5 * 786);
    QCOMPARE(readWholeFile(path).mid(2 * 786, 2 * 786), QByteArray(2 * 786, '\0'));

    // A patient saved without a mobile keeps the name but frees the slot.
    table[1].Mobile.setText(QString());
    QVERIFY(SavePatient(table, 1).ok());
    // The mobile alone decides whether a slot is free, so the next new patient would get slot 1
    // although a name is still in it.
    QCOMPARE(FirstFreePatient(table), 1);
    QCOMPARE(PatientNumberByName(table, u"One"), 1);

    // The slots run from 1 to 10000. A number outside them is refused with the path of the file,
    // and the size check after the loop shows that nothing was written.
    for (int n : {0, -1, 10001}) {
        const IoStatus status = SavePatient(table, n);
        QVERIFY(!status.ok());
        QCOMPARE(status.path(), path);
    }
    QCOMPARE(readWholeFile(path).size(), 5 * 786);

    for (int n = 1; n <= MaxPatients; ++n)
        table[n].Mobile.setText(u"0100"_s);
    // With a mobile in every slot there is none to offer, and 0 says so.
    QCOMPARE(FirstFreePatient(table), 0);
    QVERIFY(SaveAllPatients(table).ok());
    // Saving all writes the free slots too: 10000 * 786 bytes.
    QCOMPARE(readWholeFile(path).size(), 7860000);
}

void TestPeople::doctorFixtureLoadsAndSavesByteForByte()
{
    const QString path = m_dir->filePath(DoctorFileName);
    const QByteArray file = doctorFixture("Dr. Hany", "01000000001");
    QVERIFY(writeWholeFile(path, file));
    DoctorStore table(path, MaxDoctors);
    QVERIFY(LoadDoctors(table).ok());
    QCOMPARE(table[1].Name.text(), u"Dr. Hany"_s);
    QCOMPARE(table[1].Specialty.text(), u"باطنة"_s);
    QCOMPARE(table[1].Phones.text(), u"0233334444 - 0233335555"_s);
    QCOMPARE(table[1].Address.text(), u"Giza"_s);
    // An unchanged record is written back over itself, so any byte the record type failed to keep
    // would differ here.
    QVERIFY(SaveDoctor(table, 1).ok());
    QCOMPARE(readWholeFile(path), file);
    QVERIFY(SaveAllDoctors(table).ok());
    // The whole table is 30 records: the one loaded and 29 empty ones made of NULs.
    QCOMPARE(readWholeFile(path), file + QByteArray(29 * 427, '\0'));
}

void TestPeople::doctorLookupsAndNumbers()
{
    const QString path = m_dir->filePath(DoctorFileName);
    QVERIFY(writeWholeFile(path,
                           doctorFixture("Hany", "01000000001") + doctorFixture("Sara", "0122")
                               + doctorFixture("Hany", "01000000003")));
    DoctorStore table(path, MaxDoctors);
    QVERIFY(LoadDoctors(table).ok());
    QCOMPARE(FirstFreeDoctor(table), 4);
    // Slots 1 and 3 are both called Hany; the outer spaces are ignored and the lower slot answers.
    QCOMPARE(DoctorMobileByName(table, u" Hany "), u"01000000001"_s);
    QCOMPARE(DoctorMobileByName(table, u"H"), QString());
    QCOMPARE(DoctorMobileByName(table, u"hany"), QString());
    QCOMPARE(DoctorNameByMobile(table, u"0122"), u"Sara"_s);
    // Three digits are too few, and the start of the stored 0122 is no match for it either.
    QCOMPARE(DoctorNameByMobile(table, u"012"), QString());
    // Unlike the patient's number, the doctor's comes as text, with an empty string when nobody
    // holds the mobile.
    QCOMPARE(DoctorNumberByMobile(table, u"01000000003"), u"3"_s);
    QCOMPARE(DoctorNumberByMobile(table, u"0199"), QString());

    for (int n : {0, 31}) {
        QVERIFY(!SaveDoctor(table, n).ok());
    }
    QCOMPARE(readWholeFile(path).size(), 3 * 427);
    for (int n = 1; n <= MaxDoctors; ++n)
        table[n].Mobile.setText(u"0100"_s);
    QCOMPARE(FirstFreeDoctor(table), 0);
}

// The generated main() needs only the class declaration above, so the methods after it may be
// defined later in the file.
QTEST_GUILESS_MAIN(TestPeople)
void TestPeople::nameSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Both names contain the typed letters. They come in the order of their slots, 2 before 3, and
    // not sorted by alphabet.
    QTest::newRow("inside a name, slot order") << u"مد"_s << QStringList{u"محمد علي"_s, u"احمد"_s};
    QTest::newRow("letter case counts") << u"ab"_s << QStringList{};
    QTest::newRow("a NUL inside is not part of the name") << u"AB"_s << QStringList{u"AB"_s};
    // The star stands for a run of characters and # for a single digit.
    QTest::newRow("wildcards") << u"م*ع"_s << QStringList{u"محمد علي"_s};
    QTest::newRow("a digit") << u"#"_s << QStringList{u"سارة 2"_s};
    // Names lie side by side in the search; no match may run from one into the next.
    QTest::newRow("not across two names") << u"ياحمد"_s << QStringList{};
    QTest::newRow("not across two names with wildcards") << u"علي*احمد"_s << QStringList{};
    QTest::newRow("a character the code page lacks") << u"محمد ☺"_s << QStringList{};
    QTest::newRow("spaces only") << u"  "_s << QStringList{};
}

void TestPeople::nameSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    // No file is loaded: the store starts with free slots only, and the names below are all there
    // is to find.
    PatientStore patients(m_dir->filePath(PatientFileName), MaxPatients);
    patients[2].Name.setText(u"محمد علي"_s);
    patients[3].Name.setText(u"احمد"_s);
    // The literal keeps its NUL, so three characters go into the field, and the search has to see
    // AB.
    patients[7].Name.setText(u"A\0B"_s);
    patients[9].Name.setText(u"سارة 2"_s);
    QCOMPARE(NameSearch(patients, &PatientRecord::Name).matching(typed), names);
}

// An accepted mobile gives an empty message. A refused one is known by a piece of its message, so
// the rest of the wording may change.
void TestPeople::mobileRules_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("kept"); // what the record already holds
    QTest::addColumn<QString>("fault"); // a piece of the refusal; empty: accepted
    QTest::newRow("eleven digits") << u"01012345678"_s << QString() << QString();
    // Digits typed on an Arabic keyboard count as digits, so this is the same number as in the row
    // before.
    QTest::newRow("Arabic-Indic digits") << u"٠١٠١٢٣٤٥٦٧٨"_s << QString() << QString();
    QTest::newRow("empty") << u"  "_s << QString() << u"فارغ"_s;
    // Twelve digits against a field of eleven: refused for its length, before a cut number could
    // be stored.
    QTest::newRow("longer than the field") << u"010123456789"_s << QString() << u"أطول من"_s;
    QTest::newRow("not a mobile") << u"02123456789"_s << QString() << u"ليس رقم موبايل"_s;
    // Eleven characters, so the length is right and the letter alone causes the refusal.
    QTest::newRow("a letter") << u"1012345678x"_s << QString() << u"ليس رقم موبايل"_s;
    // A record saved long ago keeps its number, so that its prescriptions stay linked to it.
    QTest::newRow("the number the record holds")
        << u"02123456789"_s << u"02123456789"_s << QString();
}

void TestPeople::mobileRules()
{
    QFETCH(QString, mobile);
    QFETCH(QString, kept);
    QFETCH(QString, fault);
    const QString told = Kolvo::MobileFault(u"رقم الموبايل"_s, mobile, 11, kept);
    if (fault.isEmpty())
        QVERIFY2(told.isEmpty(), qPrintable(told));
    else
        QVERIFY2(told.contains(fault), qPrintable(told));
    // The spaces do not count: " a " is one letter and too short, while two letters are enough.
    QVERIFY(!Kolvo::NameFault(u"الاسم"_s, u" a "_s).isEmpty());
    QVERIFY(Kolvo::NameFault(u"الاسم"_s, u"ab"_s).isEmpty());
}

void TestPeople::mobileOfAnotherPersonIsRefused()
{
    PatientStore patients(m_dir->filePath(PatientFileName), MaxPatients);
    patients[2].Name.setText(u"Mona"_s);
    patients[2].Mobile.setText(u"01011111111"_s);
    patients[5].Mobile.setText(u"01022222222"_s);
    // The 5 is the record being saved, which may keep its own number. The refusal must name the
    // holder and the slot; the mobile has only zeros and ones, so the 2 cannot come from it.
    const QString taken = Kolvo::MobileTakenFault(u"رقم الموبايل"_s, patients, 5, u"01011111111"_s);
    QVERIFY2(taken.contains(u"Mona"_s) && taken.contains(u"2"_s), qPrintable(taken));
    // Its own number, and a number nobody holds, pass.
    QVERIFY(Kolvo::MobileTakenFault(u"رقم الموبايل"_s, patients, 5, u"01022222222"_s).isEmpty());
    QVERIFY(Kolvo::MobileTakenFault(u"رقم الموبايل"_s, patients, 5, u"01033333333"_s).isEmpty());
}

// MobileHolders is used in a fixed order: add() for each record, then seal(), and only then
// repeats() and holds().
void TestPeople::mobilesHeldTwiceAreFound()
{
    PatientStore patients(m_dir->filePath(PatientFileName), 10);
    const auto hold = [&](int n, const QString &mobile) { patients[n].Mobile.setText(mobile); };
    hold(2, u"0101234567"_s);
    hold(3, u"0123456789"_s);
    hold(5, u" 0101234567"_s); // the same once cleaned
    hold(6, u"012"_s + QChar(0) + u"3456789"_s); // a NUL inside is dropped too
    hold(7, u"0101234567"_s); // the lowest holder is named, not the one before
    hold(8, u"010123456"_s); // one digit less: another number
    Kolvo::MobileHolders holders;
    // Free slots are left out, as they hold no mobile and would otherwise all count as repeats of
    // each other.
    for (int n = 1; n <= patients.capacity(); ++n) {
        if (!patients[n].isFree())
            holders.add(n, patients[n].Mobile);
    }
    holders.seal();
    std::vector<std::tuple<int, int, QString>> found;
    for (const auto &repeat : holders.repeats())
        found.emplace_back(repeat.record, repeat.lowest, repeat.mobile);
    // Each later holder is paired with the lowest one. Slots 2, 5 and 7 share a number, so 7 is
    // paired with 2 and not with 5; slot 6 equals slot 3 once its NUL is gone. Slot 8 is not
    // listed.
    const std::vector<std::tuple<int, int, QString>> expected{
        {5, 2, u"0101234567"_s}, {6, 3, u"0123456789"_s}, {7, 2, u"0101234567"_s}};
    QCOMPARE(found, expected);
    // The save refuses each of them for that lowest holder.
    for (const auto &[later, lowest, mobile] : expected) {
        // Record 0 is no patient, so no slot is passed over as the record's own and the lowest
        // holder is the one reported.
        const QString taken = Kolvo::MobileTakenFault(u"رقم الموبايل"_s, patients, 0,
                                                      patients[later].Mobile.text());
        QVERIFY2(taken.contains(u"(رقم مسلسل %1)"_s.arg(lowest)), qPrintable(taken));
    }
    // A prescription's mobile is found however it is padded.
    FixedText<15> wanted;
    wanted.setText(u"0123456789"_s);
    QVERIFY(holders.holds(wanted));
    // One digit more than the number in slot 3: the start of a longer mobile is no match.
    wanted.setText(u"01234567890"_s);
    QVERIFY(!holders.holds(wanted));
    // An empty mobile is held by nobody, though many slots have none.
    wanted.setText(QString());
    QVERIFY(!holders.holds(wanted));
}

#include "tst_people.moc"
