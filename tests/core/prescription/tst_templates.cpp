// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "core/common/Text.h"
#include "core/prescription/Templates.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests saving, loading and listing of prescription templates as files in a temporary directory.
// Fixtures build records of 2174 bytes, Templates::Save or Templates::Load runs on them, and the
// resulting file, prescription and buffer are compared byte by byte. The buffer is passed to both
// calls and outlives them: a load or save leaves the file's bytes there, and the next save takes
// from it what the prescription does not supply. So the order of calls inside a test matters,
// while init gives each test a new directory and a zeroed buffer.
constexpr int L = 2174;

// Offsets of the template's fields in the record.
constexpr int CaseAt = 15;
constexpr int DrugNoAt = 215; // element i at DrugNoAt + 2 * i
constexpr int QuantityAt = 237; // element i at QuantityAt + 4 * i
constexpr int DoseAt = 281; // element i at DoseAt + 50 * i

bool isTemplateByte(int offset)
{
    return (offset >= CaseAt && offset < CaseAt + 50) || (offset >= 217 && offset < 237)
        || (offset >= 241 && offset < 281) || (offset >= 331 && offset < 831);
}

PrescriptionRecord fromBytes(const QByteArray &bytes)
{
    return recordFrom<PrescriptionRecord>(bytes);
}

// A used prescription with n drug lines, every other field filled too, element 0 included.
RecordFixture prescriptionWithLines(int lines, int firstDrug)
{
    // The 'r' fill gives bytes outside the template a nonzero value, so a save that copied them by
    // mistake would show up against the expected zeros.
    RecordFixture p(L, 'r');
    p.text(0, 15, "01011111111").text(CaseAt, 50, "Tonsillitis");
    p.int16(2076, 0);
    // Element 0 gets recognisable values of its own, so a test can tell whether it leaked into a
    // template or was overwritten by a load.
    p.int16(DrugNoAt, 777).single(QuantityAt, 7.0f).text(DoseAt, 50, "line zero");
    // Unused lines are written too, as zeros and blank text. Left with the fill, a drug number
    // would read as 0x7272 = 29298, above the 20000 that a load accepts.
    for (int i = 1; i <= DrugLines; ++i) {
        const bool used = i <= lines;
        p.int16(DrugNoAt + 2 * i, qint16(used ? firstDrug + i : 0));
        // Halves such as 1.5 and 2.5 are exact in binary, so they compare equal after a round trip
        // through the file.
        p.single(QuantityAt + 4 * i, used ? float(i) + 0.5f : 0.0f);
        p.text(DoseAt + 50 * i, 50, used ? QByteArray("dose ") + QByteArray::number(i) : "");
    }
    return p;
}

// Folders are not reported, so a test that must prove no folder was created has to check for that
// separately.
QStringList filesUnder(const QString &root)
{
    return entriesUnder(root, QDir::Files);
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see one another's files or buffer.
    void init();
    void savedFileIsOneRecordInThePrescriptionLayout();
    void loadReplacesAllTenLinesAndNothingElse();
    void saveAfterLoadCarriesTheLoadedBytes();
    void sameNameReplacesTheTemplate();
    void namesThatCannotNameATemplate_data();
    void namesThatCannotNameATemplate();
    void filesThatAreNoTemplateChangeNothing_data();
    void filesThatAreNoTemplateChangeNothing();
    void frozenPrescriptionIsRefused();
    void failuresNameTheFile();
    void listShowsEveryFileSortedByName();

private:
    // Ends with a slash, because the tests append file names to it directly.
    QString folder() const { return m_dir->filePath(u"Clinic/Files/PreSaved/"_s); }

    // Owns the directory on disk: QTemporaryDir deletes it when init replaces the pointer or the
    // test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The buffer shared by successive saves and loads within one test. Value initialisation makes
    // it all zero, which stands for no template loaded yet.
    PrescriptionRecord m_buffer{};
};

void TestTemplates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Creates Clinic/Files but leaves PreSaved out, so tests can check that a save creates it,
    // that a refused save does not, and that a plain file can take its place.
    QVERIFY(QDir().mkpath(m_dir->filePath(u"Clinic/Files/DBI"_s)));
    m_buffer = PrescriptionRecord{};
}

void TestTemplates::savedFileIsOneRecordInThePrescriptionLayout()
{
    const PrescriptionRecord p = fromBytes(prescriptionWithLines(3, 100));
    // The folder is missing: the save creates it.
    QVERIFY(Templates::Save(m_buffer, p, folder(), u"Tonsillitis adult"_s).ok());
    const QByteArray file = readWholeFile(folder() + u"Tonsillitis adult.rosh"_s);
    QCOMPARE(file.size(), L);
    QCOMPARE(file.mid(CaseAt, 50), QByteArray("Tonsillitis").leftJustified(50, ' '));
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 215 + 2 * i), qint16(100 + i));
        QCOMPARE(qFromLittleEndian<float>(file.constData() + 237 + 4 * i), float(i) + 0.5f);
        QCOMPARE(file.mid(281 + 50 * i, 50),
                 (QByteArray("dose ") + QByteArray::number(i)).leftJustified(50, ' '));
    }
    QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 215 + 8), qint16(0));
    QCOMPARE(file.mid(281 + 200, 50), QByteArray(50, ' '));
    // No template loaded in this run: every other byte is zero, element 0 and the patient too.
    for (int offset = 0; offset < L; ++offset) {
        if (!isTemplateByte(offset))
            QVERIFY2(file[offset] == '\0', qPrintable(QString::number(offset)));
    }
    // After a save the buffer equals the file just written, so a following save starts from it.
    QCOMPARE(recordBytes(m_buffer), file);
}

void TestTemplates::loadReplacesAllTenLinesAndNothingElse()
{
    const PrescriptionRecord three = fromBytes(prescriptionWithLines(3, 100));
    QVERIFY(Templates::Save(m_buffer, three, folder(), u"three"_s).ok());

    RecordFixture five = prescriptionWithLines(5, 200);
    // The text at 966 lies outside the template's ranges, so it has to survive the load along with
    // the patient's number at offset 0.
    five.text(0, 15, "01022222222").text(CaseAt, 50, "Flu").text(966, 150, "CBC");
    PrescriptionRecord target = fromBytes(five);
    // Load takes the file name with its extension, as List returns it, while Save takes the bare
    // name and adds .rosh.
    QVERIFY(Templates::Load(m_buffer, target, folder(), u"three.rosh"_s).ok());
    const QByteArray after = recordBytes(target);
    const QByteArray file = readWholeFile(folder() + u"three.rosh"_s);
    for (int offset = 0; offset < L; ++offset) {
        const char expected = isTemplateByte(offset) ? file[offset] : five.bytes()[offset];
        QVERIFY2(after[offset] == expected, qPrintable(QString::number(offset)));
    }
    // Lines 4 and 5 are gone.
    QCOMPARE(target.DrugNo[4].value(), qint16(0));
    QCOMPARE(target.DrugNo[5].value(), qint16(0));
    QCOMPARE(target.DrugNo[3].value(), qint16(103));
    QCOMPARE(target.ClinicalCase.text(), u"Tonsillitis"_s);
    // The buffer receives the whole file, including the bytes that were not copied into the
    // prescription.
    QCOMPARE(recordBytes(m_buffer), file);
}

void TestTemplates::saveAfterLoadCarriesTheLoadedBytes()
{
    // A template written elsewhere, with bytes of its own in every field.
    RecordFixture foreign(L, '\0');
    // The running alphabet gives neighbouring bytes different values, so a copy shifted by a few
    // bytes would be noticed.
    for (int offset = 0; offset < L; ++offset)
        foreign.raw(offset, QByteArray(1, char('a' + offset % 26)));
    for (int i = 0; i <= DrugLines; ++i)
        foreign.int16(DrugNoAt + 2 * i, qint16(i));
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(writeWholeFile(folder() + u"foreign.rosh"_s, foreign));
    PrescriptionRecord first = fromBytes(prescriptionWithLines(1, 10));
    QVERIFY(Templates::Load(m_buffer, first, folder(), u"foreign.rosh"_s).ok());

    const PrescriptionRecord other = fromBytes(prescriptionWithLines(2, 300));
    QVERIFY(Templates::Save(m_buffer, other, folder(), u"second"_s).ok());
    const QByteArray file = readWholeFile(folder() + u"second.rosh"_s);
    QCOMPARE(file.size(), L);
    const QByteArray otherBytes = recordBytes(other);
    for (int offset = 0; offset < L; ++offset) {
        // The save takes the case and ten lines from the prescription and everything else, element
        // 0 included, from the buffer filled by the load.
        const char expected = isTemplateByte(offset) ? otherBytes[offset] : foreign.bytes()[offset];
        QVERIFY2(file[offset] == expected, qPrintable(QString::number(offset)));
    }

    // Loading it behaves as loading a fresh one: only the case and lines reach the prescription.
    RecordFixture targetBytes = prescriptionWithLines(6, 50);
    PrescriptionRecord target = fromBytes(targetBytes);
    QVERIFY(Templates::Load(m_buffer, target, folder(), u"second.rosh"_s).ok());
    const QByteArray after = recordBytes(target);
    for (int offset = 0; offset < L; ++offset) {
        const char expected
            = isTemplateByte(offset) ? otherBytes[offset] : targetBytes.bytes()[offset];
        QVERIFY2(after[offset] == expected, qPrintable(QString::number(offset)));
    }
}

void TestTemplates::sameNameReplacesTheTemplate()
{
    QVERIFY(
        Templates::Save(m_buffer, fromBytes(prescriptionWithLines(4, 10)), folder(), u"x"_s).ok());
    // A longer file of the same name, say from another program, is replaced whole.
    QVERIFY(writeWholeFile(folder() + u"x.rosh"_s, QByteArray(3 * L, 'z')));
    // The spaces around the name are trimmed, so this save hits the same x.rosh. The size check
    // below would catch leftovers of the 6522 bytes already there.
    QVERIFY(Templates::Save(m_buffer, fromBytes(prescriptionWithLines(1, 20)), folder(), u" x "_s)
                .ok());
    const QByteArray file = readWholeFile(folder() + u"x.rosh"_s);
    QCOMPARE(file.size(), L);
    QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 217), qint16(21));
    QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 219), qint16(0));
    // Exactly one file remains, so the replacement leaves neither a second copy nor a temporary
    // file behind.
    QCOMPARE(filesUnder(folder()), QStringList{u"x.rosh"_s});
}

void TestTemplates::namesThatCannotNameATemplate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // a piece of the message; empty when the name is taken
    QTest::addColumn<QString>("file");
    QTest::newRow("Arabic") << u"نزلة برد للأطفال"_s << QString() << u"نزلة برد للأطفال.rosh"_s;
    QTest::newRow("outer spaces") << u"  flu  "_s << QString() << u"flu.rosh"_s;
    // The limit of 100 is inclusive and counts characters, not bytes: each of these letters takes
    // two bytes in UTF-8. The 101 character row is the first refused.
    QTest::newRow("100 characters")
        << QString(100, u'ب') << QString() << QString(100, u'ب') + u".rosh"_s;
    QTest::newRow("a dot inside") << u"flu 2.5 mg"_s << QString() << u"flu 2.5 mg.rosh"_s;
    // Only whole device names are reserved, so a longer word that starts with CON is accepted.
    QTest::newRow("CONSOLE") << u"CONSOLE"_s << QString() << u"CONSOLE.rosh"_s;
    QTest::newRow("empty") << QString() << u"لم يكتب اسم"_s << QString();
    QTest::newRow("spaces only") << u"   "_s << u"لم يكتب اسم"_s << QString();
    QTest::newRow("101 characters")
        << QString(101, u'x') << u"أطول من "_s + Kolvo::LeftToRight(u"100"_s) << QString();
    QTest::newRow("300 characters")
        << QString(300, u'x') << u"أطول من "_s + Kolvo::LeftToRight(u"100"_s) << QString();
#ifndef Q_OS_WIN
    // Under 100 characters, yet more bytes than a file name holds: 3 bytes each, with ".rosh".
    // (Windows counts UTF-16 units, where no name of 100 characters is too long.)
    QTest::newRow("83 euro signs, 254 bytes")
        << QString(83, u'€') << QString() << QString(83, u'€') + u".rosh"_s;
    // 84 * 3 + 5 = 257 bytes, over the usual 255 for one file name, while 83 * 3 + 5 = 254 still
    // fits.
    QTest::newRow("84 euro signs, 257 bytes")
        << QString(84, u'€') << u"أطول مما يقبله نظام الملفات"_s << QString();
    QTest::newRow("90 euro signs") << QString(90, u'€') << u"بايت"_s << QString();
#endif
    QTest::newRow("a dot") << u"."_s << u"يبدأ بنقطة"_s << QString();
    // The leading dot appears only after trimming, so the check has to run on the trimmed name.
    QTest::newRow("a hidden name") << u" .flu"_s << u"يبدأ بنقطة"_s << QString();
    // The message must mention slashes even though this name also starts with a dot.
    QTest::newRow("parent") << u"../x"_s << u"الشرطة المائلة"_s << QString();
    QTest::newRow("slash") << u"a/b"_s << u"الشرطة المائلة"_s << QString();
    QTest::newRow("backslash") << u"..\\..\\x"_s << u"الشرطة المائلة"_s << QString();
    QTest::newRow("two dots") << u".."_s << u"نقطتين متتاليتين"_s << QString();
    QTest::newRow("colon") << u"C:x"_s << u"النقطتين الرأسيتين"_s << QString();
    QTest::newRow("control") << u"flu\tadult"_s << u"حرف تحكم"_s << QString();
    QTest::newRow("line break") << u"flu\nadult"_s << u"حرف تحكم"_s << QString();
    QTest::newRow("question mark") << u"flu?"_s << u"< > \" | ? *"_s << QString();
    QTest::newRow("CON") << u"CON"_s << u"محجوز لنظام ويندوز"_s << QString();
    // A reserved name stays reserved with an extension and in any letter case, as the next rows
    // show too.
    QTest::newRow("con with extension") << u"con.txt"_s << u"محجوز"_s << QString();
    QTest::newRow("Com1") << u"Com1"_s << u"محجوز"_s << QString();
    QTest::newRow("LPT9") << u"lpt9"_s << u"محجوز"_s << QString();
    QTest::newRow("NUL") << u"NUL "_s << u"محجوز"_s << QString();
}

void TestTemplates::namesThatCannotNameATemplate()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QFETCH(QString, file);
    const QString root = m_dir->path();
    // Taken over the whole temporary directory and not just the template folder, so a file written
    // through a name like ../x would be noticed.
    const QStringList before = filesUnder(root);
    const PrescriptionRecord p = fromBytes(prescriptionWithLines(2, 10));
    const IoStatus status = Templates::Save(m_buffer, p, folder(), name);
    // NameProblem must agree with Save about which names are acceptable, and further down about
    // the wording, so a caller can check a name before saving.
    QCOMPARE(Templates::NameProblem(name).isEmpty(), problem.isEmpty());
    if (problem.isEmpty()) {
        QVERIFY(status.ok());
        QCOMPARE(filesUnder(folder()), QStringList{file});
        QCOMPARE(Templates::List(folder()), QStringList{file});
    } else {
        QVERIFY(!status.ok());
        QVERIFY2(status.reason().contains(problem), qPrintable(status.reason()));
        QCOMPARE(Templates::NameProblem(name), status.reason());
        // Nothing written anywhere, not even the folder.
        QCOMPARE(filesUnder(root), before);
        QVERIFY(!QFileInfo::exists(folder()));
        QCOMPARE(recordBytes(m_buffer), QByteArray(L, '\0'));
    }
}

void TestTemplates::filesThatAreNoTemplateChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    const QByteArray good = prescriptionWithLines(2, 10);
    QTest::newRow("one byte short")
        << good.left(L - 1) << Kolvo::LeftToRight(u"2173"_s) + u" بايت"_s;
    QTest::newRow("one byte long") << good + 'x' << Kolvo::LeftToRight(u"2175"_s) + u" بايت"_s;
    QTest::newRow("empty") << QByteArray() << u"حجمه "_s + Kolvo::LeftToRight(u"0"_s);
    QTest::newRow("a text file") << QByteArray("flu\r\n") << u"ليس قالب"_s;
    QTest::newRow("drug 20001") << RecordFixture(L).raw(0, good).int16(215 + 2 * 10, 20001).bytes()
                                << u"20001"_s;
    QTest::newRow("drug -1") << RecordFixture(L).raw(0, good).int16(215 + 2 * 3, -1).bytes()
                             << u"السطر "_s + Kolvo::LeftToRight(u"3"_s);
}

void TestTemplates::filesThatAreNoTemplateChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(writeWholeFile(folder() + u"odd.txt"_s, content));
    // A nonzero fill makes it visible if a failed load clears the buffer or puts part of the file
    // in it.
    m_buffer = fromBytes(RecordFixture(L, 'b'));
    const QByteArray buffer = recordBytes(m_buffer);
    PrescriptionRecord target = fromBytes(prescriptionWithLines(5, 40));
    const QByteArray before = recordBytes(target);
    const IoStatus status = Templates::Load(m_buffer, target, folder(), u"odd.txt"_s);
    QVERIFY(!status.ok());
    QVERIFY2(status.reason().contains(problem), qPrintable(status.reason()));
    QCOMPARE(status.path(), folder() + u"odd.txt"_s);
    QCOMPARE(recordBytes(target), before);
    QCOMPARE(recordBytes(m_buffer), buffer);

    // A drug number at the top of the range, or in element 0, is taken.
    if (content.size() == L) {
        QVERIFY(writeWholeFile(folder() + u"odd.txt"_s,
                               RecordFixture(L)
                                   .raw(0, content)
                                   .int16(215, -7)
                                   .int16(217, 20000)
                                   .int16(215 + 20, 0)
                                   .int16(215 + 6, 0)));
        QVERIFY(Templates::Load(m_buffer, target, folder(), u"odd.txt"_s).ok());
        QCOMPARE(target.DrugNo[1].value(), qint16(20000));
    }
}

void TestTemplates::frozenPrescriptionIsRefused()
{
    QVERIFY(
        Templates::Save(m_buffer, fromBytes(prescriptionWithLines(2, 10)), folder(), u"t"_s).ok());
    PrescriptionRecord frozen = fromBytes(prescriptionWithLines(4, 90));
    frozen.Frozen.setValue(-1);
    const QByteArray before = recordBytes(frozen);
    // The save above filled the buffer, so it is zeroed again to show that the refused load leaves
    // it alone.
    m_buffer = PrescriptionRecord{};
    QVERIFY(!Templates::Load(m_buffer, frozen, folder(), u"t.rosh"_s).ok());
    QCOMPARE(recordBytes(frozen), before);
    QCOMPARE(recordBytes(m_buffer), QByteArray(L, '\0'));

    // Saving from a frozen prescription is allowed: it does not change it.
    QVERIFY(Templates::Save(m_buffer, frozen, folder(), u"from frozen"_s).ok());
    QCOMPARE(recordBytes(frozen), before);
}

void TestTemplates::failuresNameTheFile()
{
    const PrescriptionRecord p = fromBytes(prescriptionWithLines(1, 10));
    // A file where the folder should be.
    QVERIFY(writeWholeFile(m_dir->filePath(u"Clinic/Files/PreSaved"_s), "not a folder"));
    IoStatus status = Templates::Save(m_buffer, p, folder(), u"flu"_s);
    QVERIFY(!status.ok());
    QVERIFY(status.path().contains(u"PreSaved"_s));
    QVERIFY(!status.reason().isEmpty());
    QCOMPARE(readWholeFile(m_dir->filePath(u"Clinic/Files/PreSaved"_s)),
             QByteArray("not a folder"));
    QCOMPARE(recordBytes(m_buffer), QByteArray(L, '\0'));

    // A folder where the template file should be: neither written nor read.
    QVERIFY(QFile::remove(m_dir->filePath(u"Clinic/Files/PreSaved"_s)));
    QVERIFY(QDir().mkpath(folder() + u"flu.rosh"_s));
    status = Templates::Save(m_buffer, p, folder(), u"flu"_s);
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), folder() + u"flu.rosh"_s);
    PrescriptionRecord target = p;
    status = Templates::Load(m_buffer, target, folder(), u"flu.rosh"_s);
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), folder() + u"flu.rosh"_s);
    // A missing file and a name that leads out of the folder.
    QVERIFY(!Templates::Load(m_buffer, target, folder(), u"gone.rosh"_s).ok());
    // A well-formed record at the place the name leads to, so the refusal cannot come from a
    // missing file or bad content.
    QVERIFY(writeWholeFile(m_dir->filePath(u"Clinic/Files/outside.rosh"_s),
                           recordBytes(fromBytes(prescriptionWithLines(3, 1)))));
    QVERIFY(!Templates::Load(m_buffer, target, folder(), u"../outside.rosh"_s).ok());
    QVERIFY(!Templates::Load(m_buffer, target, folder(), u".."_s).ok());
    QCOMPARE(recordBytes(target), recordBytes(p));
}

void TestTemplates::listShowsEveryFileSortedByName()
{
    // A folder that does not exist gives an empty list.
    QCOMPARE(Templates::List(folder()), QStringList());
    QVERIFY(QDir().mkpath(folder() + u"a folder"_s));
    // The content is a single byte, which no load would accept: the list goes by the folder's
    // entries and does not open or filter them. The subfolder is left out.
    for (const auto &name :
         {u"zinc.rosh"_s, u"Beta.rosh"_s, u"alpha.rosh"_s, u"notes.txt"_s, u"حمى.rosh"_s})
        QVERIFY(writeWholeFile(folder() + name, "x"));
    // Sorting ignores case: by plain character codes Beta would come before alpha. The Arabic name
    // follows the Latin ones.
    QCOMPARE(Templates::List(folder()),
             (QStringList{u"alpha.rosh"_s, u"Beta.rosh"_s, u"notes.txt"_s, u"zinc.rosh"_s,
                          u"حمى.rosh"_s}));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
