// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataTool.h"
#include "UpdateBuildSettings.h"
#include "common/RecordFixture.h"
#include "core/common/Csv.h"
#include "core/drugs/DrugRecord.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/print/PageLayout.h"
#include "core/store/PrescriptionRecord.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QtEndian>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Checks the command-line tool that exports a program folder's record files as CSV or JSON and
// checks them for damage. init writes a small folder of drugs, prescriptions, patients and doctors
// with known faults, and the tests alter it to suit. Most call RunDataTool in this process through
// run, which keeps the two output streams in m_out and m_err; a few start the real executable when
// the build names it. The exit status is part of what is tested: 0 for success, 1 for damage
// found, 2 for a usage or file error.
class TestDataTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void exportsCsvWithHeaderAndBom();
    void exportsJsonWithArraysAndTypes();
    void checkReportsDamage();
    void archivesAreExportedAndChecked();
    void checkSeesWhatHarmsTheProgram_data();
    void checkSeesWhatHarmsTheProgram();
    void csvCellsAreNeverFormulas_data();
    void csvCellsAreNeverFormulas();
    void csvCellsReadBackWhole();
    void outputThatCannotBeWrittenFails();
    void errorsAreOneLineAndNonZero_data();
    void errorsAreOneLineAndNonZero();
    void helpAndVersion();
    void neverWritesTheFolder();

private:
    int run(const QStringList &arguments);
    QString dataFile(QLatin1StringView name) const
    {
        return m_dir->filePath(u"Files/DBI/"_s + name);
    }

    // One folder per test: init replaces it, and the old QTemporaryDir deletes its files as it
    // goes, so no test sees another's changes.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_out;
    QString m_err;
};

// Runs the tool on the test's folder, which applies when the arguments name no other. Both texts
// are cleared first, so checks after a run see that run's output only.
int TestDataTool::run(const QStringList &arguments)
{
    m_out.clear();
    m_err.clear();
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    return RunDataTool(arguments, m_dir->path(), out, err);
}

void TestDataTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath(u"Files/DBI"_s)));
    // One drug record of 1433 bytes, with its price at byte 120. The last field, 50 bytes from
    // 1383, ends exactly at the record's end.
    QVERIFY(writeWholeFile(dataFile(DrugFileName),
                           RecordFixture(1433)
                               .text(0, 50, "PANADOL")
                               .single(120, 12.5f)
                               .int16(124, 20)
                               .text(1383, 50, "ADOL")));
    RecordFixture first(2174);
    first.text(0, 15, "01012345678")
        .text(15, 50, "\xC8\xD1\xCF") // "برد"
        .int16(217, 1)
        .single(241, 2.0f)
        .text(331, 50, "1 tab, \"after\" meals")
        .int16(219, 2) // drug 2 is not in the catalogue
        .single(833, 36.6f)
        .text(955, 11, "01222222222")
        .singleBits(1266, 0x7FC00000) // LabValues(0) is NaN
        .real(1730, 45366.5)
        .int16(2076, -1)
        .real(2166, 240315120000.0);
    // Has nothing but a patient mobile that no patient owns: no doctor, no date. It gives the
    // check two faults and the exports an empty date.
    RecordFixture third(2174);
    third.text(0, 15, "0109");
    // The record in the middle is blank, so exports must leave it out and still number the last
    // one 3.
    QVERIFY(writeWholeFile(dataFile(PrescriptionFileName),
                           first.bytes() + RecordFixture(2174).bytes() + third.bytes()));
    // The name is stored in a one-byte Arabic encoding and contains both a comma and quotes, so
    // the export has to convert it and to escape it.
    QVERIFY(writeWholeFile(dataFile(PatientFileName),
                           RecordFixture(786)
                               .text(0, 50, "\xE3\xE4\xEC, \"\xC3\xCD\xE3\xCF\"")
                               .text(50, 11, "01012345678")));
    QVERIFY(writeWholeFile(dataFile(DoctorFileName),
                           RecordFixture(427).text(0, 50, "Hany").text(50, 11, "01222222222")));
}

void TestDataTool::exportsCsvWithHeaderAndBom()
{
    QCOMPARE(run({u"export"_s, u"patients"_s}), 0);
    // The byte order mark comes first, lines end in CR LF, and a cell with a comma or quotes is
    // quoted with its inner quotes doubled. The empty fields still get their commas.
    QCOMPARE(m_out,
             u"\uFEFFrecord,Name,Mobile,Address,ChronicDiseases,ChronicDrugs,InsuranceMobile\r\n"
             "1,\"منى, \"\"أحمد\"\"\",01012345678,,,,\r\n"_s);

    QCOMPARE(run({u"export"_s, u"drugs"_s, u"--program-folder"_s, m_dir->path()}), 0);
    QVERIFY(m_out.contains(u"\r\n1,PANADOL,,,12.5,20,,,0,ADOL\r\n"_s));

    QCOMPARE(run({u"export"_s, u"prescriptions"_s}), 0);
    const QStringList lines = m_out.split(u"\r\n"_s);
    // Array fields are spread over numbered columns, with the drug numbers counted from 1 and the
    // lab values from 0.
    QVERIFY(lines[0].startsWith(u"\uFEFFrecord,PatientMobile,ClinicalCase,DrugNo1,"_s));
    QVERIFY(lines[0].contains(u",Dose10,AmountPaid,"_s));
    QVERIFY(lines[0].contains(u",LabValues0,LabValues1,"_s));
    QVERIFY(lines[0].endsWith(u",Frozen,SerialNo"_s));
    QVERIFY(lines[1].startsWith(u"1,01012345678,برد,1,2,0,"_s));
    QVERIFY(lines[1].contains(u",\"1 tab, \"\"after\"\" meals\","_s));
    // 36.6 is stored as a single, nearer to 36.599998; the export must print the short form that
    // reads back as the same single.
    QVERIFY(lines[1].contains(u",36.6,0,01222222222,"_s));
    QVERIFY(lines[1].contains(u",NaN,0,"_s));
    // 45366.5 days is noon on 15 March 2024.
    QVERIFY(lines[1].contains(u",2024-03-15T12:00:00,"_s));
    // The stored -1 at byte 2076 is exported as true, and the serial number is written out in
    // full, without an exponent.
    QVERIFY(lines[1].endsWith(u",true,240315120000"_s));
    // The second row is record 3: the blank record 2 is skipped but keeps its number.
    QVERIFY(lines[2].startsWith(u"3,0109,"_s));
    QVERIFY(lines[2].contains(u",0,0,,,"_s)); // no date between the lab values and the slot
    QCOMPARE(lines.size(), 4); // two records and the empty text after the last line end
}

void TestDataTool::exportsJsonWithArraysAndTypes()
{
    // The option stands before the command here and after it in the doctors export below; both
    // orders must work.
    QCOMPARE(run({u"--json"_s, u"export"_s, u"prescriptions"_s}), 0);
    QVERIFY(m_out.startsWith(u"[\n  {\"record\": 1, \"PatientMobile\": \"01012345678\", "_s));
    // Arrays stay arrays in JSON, unused places included.
    QVERIFY(m_out.contains(u"\"DrugNo\": [1, 2, 0, 0, 0, 0, 0, 0, 0, 0]"_s));
    QVERIFY(m_out.contains(u"\"Quantity\": [2, 0, 0, 0, 0, 0, 0, 0, 0, 0]"_s));
    QVERIFY(m_out.contains(u"\"Dose\": [\"1 tab, \\\"after\\\" meals\", \"\", "_s));
    // JSON has no NaN, so the value becomes null where the CSV writes NaN.
    QVERIFY(m_out.contains(u"\"LabValues\": [null, 0, "_s));
    QVERIFY(m_out.contains(u"\"PrescDate\": \"2024-03-15T12:00:00\""_s));
    QVERIFY(m_out.contains(u"\"Frozen\": true, \"SerialNo\": 240315120000}"_s));
    QVERIFY(m_out.contains(u"{\"record\": 3, "_s));
    QVERIFY(m_out.contains(u"\"Frozen\": false"_s));
    // Record 3 was never stamped: no date rather than 30 December 1899.
    QVERIFY(m_out.contains(u"\"PrescDate\": null, \"SettingSlot\""_s));
    QVERIFY(m_out.endsWith(u"}\n]\n"_s));
    // One array for each exported record, hence two: the blank record is left out here as well.
    QCOMPARE(m_out.count(u"\"LabValues\": ["_s), 2);

    QCOMPARE(run({u"export"_s, u"doctors"_s, u"--json"_s}), 0);
    QCOMPARE(m_out,
             u"[\n  {\"record\": 1, \"Name\": \"Hany\", \"Mobile\": \"01222222222\", "
             "\"Address\": \"\", \"Specialty\": \"\", \"Phones\": \"\"}\n]\n"_s);
}

void TestDataTool::checkReportsDamage()
{
    // Status 1 tells damage found from a check that could not be made, which gives 2.
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY2(m_out.contains(u"Remede.vorq: 1433 bytes, 1 records of 1433 bytes, 1 in use"_s),
             qPrintable(m_out));
    QVERIFY(m_out.contains(
        u"record 1: drug line 2 points to drug 2, which the catalogue does not hold"_s));
    QVERIFY(m_out.contains(u"record 1: LabValues 0 is not a number"_s));
    QVERIFY(m_out.contains(u"record 3: patient 0109 is unknown"_s));
    QVERIFY(m_out.contains(u"record 3: doctor \"\" is unknown"_s));
    // The four are the unknown drug, the NaN, and the unknown patient and doctor of record 3.
    QVERIFY(m_out.contains(u"4 problem(s) found"_s));

    QFile doctors(dataFile(DoctorFileName));
    // Ten bytes after the one record of 427 make 437, a file whose last record is cut off.
    QVERIFY(doctors.open(QIODevice::Append));
    doctors.write("0123456789");
    doctors.close();
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY(m_out.contains(
        u"doctor.vorq: 437 bytes, 1 records of 427 bytes, 1 in use\n"
        "  damaged: the size is not a whole number of records (10 bytes left over)"_s));

    // A sound folder.
    QVERIFY(writeWholeFile(dataFile(PrescriptionFileName), QByteArray()));
    QVERIFY(writeWholeFile(dataFile(DoctorFileName), QByteArray()));
    QCOMPARE(run({u"check"_s}), 0);
    QVERIFY(m_out.endsWith(u"nothing damaged\n"_s));
}

void TestDataTool::archivesAreExportedAndChecked()
{
    QVERIFY(QDir().mkpath(m_dir->filePath(u"Files/DBI/Archive"_s)));
    const QString archive = m_dir->filePath(u"Files/DBI/Archive/Presc-20240101-20240131.vorq"_s);
    // Follows a blank record in the archive, so it is record 2 there. Day 45300 is 9 January 2024,
    // within the dates of the file's name.
    RecordFixture old(2174);
    old.text(0, 15, "01012345678").text(955, 11, "01222222222").real(1730, 45300.0);
    QVERIFY(writeWholeFile(archive, RecordFixture(2174).bytes() + old.bytes()));

    QCOMPARE(run({u"export"_s, u"prescriptions"_s, u"--with-archives"_s}), 0);
    const QStringList lines = m_out.split(u"\r\n"_s);
    // The extra column names the archive a row comes from and is empty for the current
    // prescriptions, which come first. It is needed because record numbers start again in each
    // file.
    QVERIFY(lines[0].startsWith(u"\uFEFFrecord,archive,PatientMobile,"_s));
    QVERIFY(lines[1].startsWith(u"1,,01012345678,"_s));
    QVERIFY(lines[2].startsWith(u"3,,0109,"_s));
    QVERIFY(lines[3].startsWith(u"2,Presc-20240101-20240131.vorq,01012345678,"_s));
    // The header, two current records, one archived, and the empty text after the last line end.
    QCOMPARE(lines.size(), 5);
    // Only prescriptions have archives, so the option is a usage error with another store.
    QCOMPARE(run({u"export"_s, u"patients"_s, u"--with-archives"_s}), 2);

    // The archive is checked as a prescription file; a torn one is damage, and export refuses it.
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY2(m_out.contains(u"Presc-20240101-20240131.vorq: 4348 bytes, 2 records of 2174 bytes, "
                            "1 in use"_s),
             qPrintable(m_out));
    // The same four as without the archive: a sound archive adds none.
    QVERIFY(m_out.contains(u"4 problem(s) found"_s));
    // 2174 + 4 = 2178 bytes: one whole record and a cut-off rest, which the report counts among
    // those in use.
    QVERIFY(writeWholeFile(archive, old.bytes() + "torn"));
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY(m_out.contains(u"Presc-20240101-20240131.vorq: 2178 bytes, 1 records of 2174 bytes, "
                           "2 in use\n  damaged: the size is not a whole number of records"_s));
    // Where check reports the torn archive and goes on, export stops with a file error that names
    // it.
    QCOMPARE(run({u"export"_s, u"prescriptions"_s, u"--with-archives"_s}), 2);
    QVERIFY(m_err.contains(u"Presc-20240101-20240131.vorq"_s));
}

void TestDataTool::checkSeesWhatHarmsTheProgram_data()
{
    // Each row spoils one thing in the sound fixture: bytes at an offset of a file, or the file
    // replaced by a directory or a link to a device.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("replaceBy");
    QTest::addColumn<QString>("report");
    // The four bytes of a single as the files store it, lowest byte first; real below does the
    // same for the eight bytes of a double.
    auto single = [](float value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian<float>(value, bytes.data());
        return bytes;
    };
    auto real = [](double value) {
        QByteArray bytes(8, '\0');
        qToLittleEndian<double>(value, bytes.data());
        return bytes;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const QString none;
    QTest::newRow("infinite fee") << u"Presc.vorq"_s << 837 << single(inf) << none
                                  << u"record 1: VisitFee is infinite"_s;
    // A mobile number typed into the amount: a single near 1222222222 can only hold multiples of
    // 128, which gives 1222222208.
    QTest::newRow("mobile stored as paid")
        << u"Presc.vorq"_s << 833 << single(1222222208.0f) << none
        << u"record 1: AmountPaid is 1222222208, too large to be real"_s;
    QTest::newRow("negative infinite quantity") << u"Presc.vorq"_s << 241 << single(-inf) << none
                                                << u"record 1: Quantity of line 1 is infinite"_s;
    QTest::newRow("date beyond 9999") << u"Presc.vorq"_s << 1730 << real(1e300) << none
                                      << u"record 1: PrescDate is 1e+300, no date of the years"_s;
    // The value is negative infinity; the report says infinite without a sign.
    QTest::newRow("infinite date") << u"Presc.vorq"_s << 1730 << real(-HUGE_VAL) << none
                                   << u"record 1: PrescDate is infinite"_s;
    QTest::newRow("huge price") << u"Remede.vorq"_s << 120 << single(1e10f) << none
                                << u"record 1: Price is 1e+10, too large to be real"_s;
    // Here the report also tells which width the program falls back on.
    QTest::newRow("NaN width") << u"PI.PCL"_s << 4 << single(std::nanf("")) << none
                               << u"PageWidth is nan, not a length from 0 to 1000 mm; the "
                                  "program uses 100 instead"_s;
    // Just over the limit, while the sound layout has a yellow zone of exactly 1000 and must pass.
    QTest::newRow("yellow beyond a sheet")
        << u"PI.PCL"_s << 12 << single(1000.5f) << none
        << u"YellowHeight is 1000.5, not a length from 0 to 1000 mm"_s;
    QTest::newRow("negative blue")
        << u"PI.PCL"_s << 8 << single(-1) << none << u"BlueHeight is -1, not a length"_s;
    // A second patient or doctor with the first one's mobile.
    QTest::newRow("patient mobile twice")
        << u"pat.vorq"_s << 786
        << RecordFixture(786).text(0, 50, "Ali").text(50, 11, "01012345678").bytes() << none
        << u"record 2: mobile 01012345678 is also record 1's"_s;
    QTest::newRow("doctor mobile twice")
        << u"doctor.vorq"_s << 427
        << RecordFixture(427).text(0, 50, "Sami").text(50, 11, "01222222222").bytes() << none
        << u"record 2: mobile 01222222222 is also record 1's"_s;
    QTest::newRow("prescriptions are a directory")
        << u"Presc.vorq"_s << 0 << QByteArray() << u"directory"_s
        << u"Presc.vorq: damaged: is a directory, not a data file"_s;
    QTest::newRow("layout is a directory") << u"PI.PCL"_s << 0 << QByteArray() << u"directory"_s
                                           << u"PI.PCL: damaged: is a directory"_s;
#ifdef Q_OS_UNIX
    // This device never ends, so a check that tried to read it whole would not return.
    QTest::newRow("patients are /dev/zero") << u"pat.vorq"_s << 0 << QByteArray() << u"/dev/zero"_s
                                            << u"pat.vorq: damaged: is a device, not a data file"_s;
#endif
}

void TestDataTool::checkSeesWhatHarmsTheProgram()
{
    QFETCH(QString, file);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, replaceBy);
    QFETCH(QString, report);
    // The fixture made sound, with a sound layout.
    QByteArray prescriptions = readWholeFile(dataFile(PrescriptionFileName)).left(2174);
    // Four bytes clear the first two drug numbers, and with them the link to the missing drug 2.
    prescriptions.replace(217, 4, QByteArray(4, '\0')); // no drug lines
    prescriptions.replace(1266, 4, QByteArray(4, '\0')); // no NaN lab value
    QVERIFY(writeWholeFile(dataFile(PrescriptionFileName), prescriptions));
    // Blue 0 and yellow 1000 are the two ends of the allowed range and must both count as sound.
    QVERIFY(writeWholeFile(
        dataFile(PageLayoutFileName),
        RecordFixture(238).single(0, 148).single(4, 210).single(8, 0).single(12, 1000).single(16,
                                                                                              25)));
    // Has to pass before anything is spoiled; otherwise the single problem counted below could be
    // the fixture's own.
    QCOMPARE(run({u"check"_s}), 0);

    const QString path = m_dir->filePath(u"Files/DBI/"_s + file);
    if (replaceBy.isEmpty()) {
        QByteArray content = readWholeFile(path);
        // Overwrites bytes inside the file. In the rows with a second patient or doctor the offset
        // equals the file's size, so the new record is appended instead.
        content.replace(offset, bytes.size(), bytes);
        QVERIFY(writeWholeFile(path, content));
    } else {
        // The file has to go first, as neither a directory nor a link can take a name in use.
        QVERIFY(QFile::remove(path));
        QVERIFY(replaceBy == u"directory" ? QDir().mkdir(path) : QFile::link(replaceBy, path));
    }
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY2(m_out.contains(report), qPrintable(m_out));
    // Exactly one problem: the line break in front keeps a count such as 11 from matching.
    QVERIFY2(m_out.contains(u"\n1 problem(s) found"_s), qPrintable(m_out));
    // Damage is the result of a check and belongs in the output; the error stream stays empty.
    QVERIFY(m_err.isEmpty());
}

void TestDataTool::csvCellsAreNeverFormulas_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("cell");
    // A spreadsheet may run a cell that begins with one of these characters as a formula. An
    // apostrophe in front turns it into text, and the cell is quoted.
    QTest::newRow("equals") << QByteArray("=HYPERLINK(\"http://x\")")
                            << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
    QTest::newRow("plus") << QByteArray("+2 street") << u"\"'+2 street\""_s;
    QTest::newRow("minus") << QByteArray("-1+1") << u"\"'-1+1\""_s;
    QTest::newRow("at") << QByteArray("@SUM(A1)") << u"\"'@SUM(A1)\""_s;
    QTest::newRow("tab") << QByteArray("\t=1") << u"\"'\t=1\""_s;
    QTest::newRow("carriage return") << QByteArray("\r=1") << u"\"'\r=1\""_s;
    // Only the first character matters: the same signs further in change nothing, and the cell is
    // not even quoted.
    QTest::newRow("inside is harmless") << QByteArray("12 = 3+4") << u"12 = 3+4"_s;
}

void TestDataTool::csvCellsAreNeverFormulas()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, cell);
    QVERIFY(writeWholeFile(
        dataFile(PatientFileName),
        RecordFixture(786).text(0, 50, "Mona").text(50, 11, "01012345678").text(61, 100, address)));
    QCOMPARE(run({u"export"_s, u"patients"_s}), 0);
    // The second line is the only record. The row with a carriage return is not cut by this split,
    // as its CR is followed by an equals sign and not by LF.
    QCOMPARE(m_out.split(u"\r\n"_s).value(1), u"1,Mona,01012345678,"_s + cell + u",,,"_s);
    // The address reads back whole, after the apostrophe when it has one.
    const QString stored = QString::fromLatin1(address);
    // Column 3 is the address. Parsing removes the quotes but keeps the apostrophe, which is part
    // of the cell's content.
    QCOMPARE(Kolvo::ParseCsv(m_out.toUtf8()).rows.value(1).value(3),
             cell.contains(u'\'') ? u'\'' + stored : stored);

    // Numbers stay numbers: a negative price is not turned into text.
    QVERIFY(writeWholeFile(dataFile(DrugFileName),
                           RecordFixture(1433).text(0, 50, "PANADOL").single(120, -2.5f)));
    QCOMPARE(run({u"export"_s, u"drugs"_s}), 0);
    QVERIFY(m_out.contains(u"\r\n1,PANADOL,,,-2.5,"_s));
    QVERIFY(writeWholeFile(dataFile(DrugFileName),
                           RecordFixture(1433).text(0, 50, "PANADOL").single(120, -1e-5f)));
    // A tiny price is printed with an exponent, and it too must stay an unquoted number despite
    // its leading minus.
    QCOMPARE(run({u"export"_s, u"drugs"_s}), 0);
    QVERIFY2(m_out.contains(u"\r\n1,PANADOL,,,-1e-05,"_s), qPrintable(m_out));
}

void TestDataTool::csvCellsReadBackWhole()
{
    // A semicolon or a tab inside a cell: a spreadsheet or reader that guesses either as the
    // separator would cut the name in two unless the cell is quoted.
    QVERIFY(writeWholeFile(
        dataFile(DoctorFileName),
        RecordFixture(427).text(0, 50, "Hany; Samir").text(50, 11, "01222222222").bytes()
            + RecordFixture(427)
                  .text(0, 50, "Sami\tAdel")
                  .text(50, 11, "01233333333")
                  .text(271, 50, "0233334444;0233335555")
                  .bytes()));
    QCOMPARE(run({u"export"_s, u"doctors"_s}), 0);
    QVERIFY2(m_out.contains(u"\r\n1,\"Hany; Samir\",01222222222,"_s), qPrintable(m_out));
    // The quoting applies to any field, so the phones at byte 271 are tested as well as the name.
    QVERIFY(m_out.contains(u"\r\n2,\"Sami\tAdel\",01233333333,,,\"0233334444;0233335555\"\r\n"_s));
    // Reading the export back shows that the quoting is undone exactly: a header and two records
    // of six cells, with the tab and semicolons in place.
    const QList<QStringList> rows = Kolvo::ParseCsv(m_out.toUtf8()).rows;
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], (QStringList{u"1"_s, u"Hany; Samir"_s, u"01222222222"_s, {}, {}, {}}));
    QCOMPARE(rows[2],
             (QStringList{
                 u"2"_s, u"Sami\tAdel"_s, u"01233333333"_s, {}, {}, u"0233334444;0233335555"_s}));
}

// A stream whose every write fails, as stdout does on a full disk.
class FullDevice : public QIODevice
{
public:
    // Opened at once, since a QTextStream can write only to an open device.
    FullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override
    {
        // The text after the colon in the expected message comes from here, so the tool must pass
        // on the device's own reason.
        setErrorString(u"No space left on device"_s);
        return -1;
    }
};

void TestDataTool::outputThatCannotBeWrittenFails()
{
    // One run for each kind of output: CSV, JSON and the check's report.
    for (const QStringList &arguments :
         {QStringList{u"export"_s, u"prescriptions"_s},
          QStringList{u"export"_s, u"doctors"_s, u"--json"_s}, QStringList{u"check"_s}}) {
        FullDevice device;
        QTextStream out(&device);
        m_err.clear();
        QTextStream err(&m_err);
        // The check finds damage in this folder and would give 1, but output that could not be
        // written counts for more and gives 2.
        QCOMPARE(RunDataTool(arguments, m_dir->path(), out, err), 2);
        QVERIFY2(m_err.contains(u"cannot write the output: No space left on device"_s),
                 qPrintable(m_err));
    }

#if defined(Q_OS_LINUX) && defined(QUORVEL_DATA_TOOL)
    // The real program with its standard output on a full device.
    QProcess tool;
    // Linux refuses every write to this device as if the disk were full. This covers the path
    // through the program's own main and standard output, which the calls above do not take.
    tool.setStandardOutputFile(u"/dev/full"_s);
    tool.start(QStringLiteral(QUORVEL_DATA_TOOL),
               {u"export"_s, u"drugs"_s, u"--program-folder"_s, m_dir->path()});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY(tool.readAllStandardError().contains("cannot write the output"));
#endif
}

void TestDataTool::errorsAreOneLineAndNonZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown store")
        << QStringList{u"export"_s, u"nurses"_s} << u"unknown store nurses"_s;
    QTest::newRow("missing folder")
        << QStringList{u"check"_s, u"--program-folder"_s, u"/nonexistent/clinic"_s}
        << u"no such program folder"_s;
    // Needs the patients' file to be gone, which the test sees to before each row.
    QTest::newRow("missing file") << QStringList{u"export"_s, u"patients"_s} << u"no such file"_s;
    QTest::newRow("no command") << QStringList{} << u"usage:"_s;
    // The message names the option first and the usage follows on the next line.
    QTest::newRow("unknown option")
        << QStringList{u"check"_s, u"--verbose"_s} << u"unknown option --verbose\nusage:"_s;
    QTest::newRow("unknown letter") << QStringList{u"-x"_s, u"check"_s} << u"unknown option -x"_s;
    QTest::newRow("folder without its name")
        << QStringList{u"check"_s, u"--program-folder"_s} << u"--program-folder"_s;
    // Only export has a JSON form.
    QTest::newRow("check as JSON") << QStringList{u"check"_s, u"--json"_s} << u"usage:"_s;
}

void TestDataTool::errorsAreOneLineAndNonZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(QFile::remove(dataFile(PatientFileName)));
    // The rows differ in kind, so any status but 0 will do; the message tells the errors apart.
    QVERIFY(run(arguments) != 0);
    QVERIFY2(m_err.contains(message), qPrintable(m_err));
    // Errors go to the error stream only, so output redirected to a file is not mixed with them.
    QVERIFY(m_out.isEmpty());
}

void TestDataTool::helpAndVersion()
{
    // Neither needs a program folder, nor reads one.
    for (const QString &option : {u"--help"_s, u"-h"_s}) {
        QString help;
        QString errors;
        QTextStream out(&help);
        QTextStream err(&errors);
        // The help option wins over the command beside it: the folder does not exist, and check
        // alone would fail on it.
        QCOMPARE(RunDataTool({u"check"_s, option}, u"/nonexistent/clinic"_s, out, err), 0);
        QVERIFY2(help.contains(u"export STORE | check"_s), qPrintable(help));
        QVERIFY(help.contains(u"--program-folder <DIR>"_s));
        QVERIFY(help.contains(u"--json"_s));
        QVERIFY(help.contains(u"--version"_s));
        QVERIFY(help.contains(u"1 damage found, 2 usage or file error"_s));
        QVERIFY(errors.isEmpty());
    }

#ifdef QUORVEL_DATA_TOOL
    // The version is the program's, as the real executable reports it.
    QProcess tool;
    tool.start(QStringLiteral(QUORVEL_DATA_TOOL), {u"--version"_s});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    // Compares the whole output, so nothing may be printed beside the name and version.
    QCOMPARE(tool.readAllStandardOutput(),
             QByteArray("quorvel-data " QUORVEL_PROGRAM_VERSION "\n"));
#endif
}

void TestDataTool::neverWritesTheFolder()
{
    // A missing file is what might tempt the tool to create it, as the program itself would. The
    // check has to end with a file error and leave the folder without it.
    QVERIFY(QFile::remove(dataFile(DoctorFileName)));
    const QByteArray before = readWholeFile(dataFile(PrescriptionFileName));
    QCOMPARE(run({u"check"_s}), 2);
    QVERIFY(!QFileInfo::exists(dataFile(DoctorFileName)));
    // The prescriptions contain faults, and a check must report them without repairing anything.
    QCOMPARE(readWholeFile(dataFile(PrescriptionFileName)), before);
}

QTEST_GUILESS_MAIN(TestDataTool)
#include "tst_datatool.moc"
