// SPDX-License-Identifier: LicenseRef-Proprietary
#include "DataTool.h"
#include "common/RecordFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

class TestDataTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void exportsCsvWithHeaderAndBom();
    void exportsJsonWithArraysAndTypes();
    void checkReportsDamage();
    void errorsAreOneLineAndNonZero_data();
    void errorsAreOneLineAndNonZero();
    void neverWritesTheFolder();

private:
    int run(const QStringList &arguments);
    QString dataFile(const QString &name) const { return m_dir->filePath(u"Files/DBI/"_s + name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_out;
    QString m_err;
};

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
    QVERIFY(writeWholeFile(dataFile(u"Remede.vorq"_s),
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
    RecordFixture third(2174);
    third.text(0, 15, "0109");
    QVERIFY(writeWholeFile(dataFile(u"Presc.vorq"_s),
                           first.bytes() + RecordFixture(2174).bytes() + third.bytes()));
    QVERIFY(writeWholeFile(dataFile(u"pat.vorq"_s),
                           RecordFixture(786)
                               .text(0, 50, "\xE3\xE4\xEC, \"\xC3\xCD\xE3\xCF\"")
                               .text(50, 11, "01012345678")));
    QVERIFY(writeWholeFile(dataFile(u"doctor.vorq"_s),
                           RecordFixture(427).text(0, 50, "Hany").text(50, 11, "01222222222")));
}

void TestDataTool::exportsCsvWithHeaderAndBom()
{
    QCOMPARE(run({u"export"_s, u"patients"_s}), 0);
    QCOMPARE(m_out,
             u"\uFEFFrecord,Name,Mobile,Address,ChronicDiseases,ChronicDrugs,InsuranceMobile\r\n"
             "1,\"منى, \"\"أحمد\"\"\",01012345678,,,,\r\n"_s);

    QCOMPARE(run({u"export"_s, u"drugs"_s, u"--program-folder"_s, m_dir->path()}), 0);
    QVERIFY(m_out.contains(u"\r\n1,PANADOL,,,12.5,20,,,0,ADOL\r\n"_s));

    QCOMPARE(run({u"export"_s, u"prescriptions"_s}), 0);
    const QStringList lines = m_out.split(u"\r\n"_s);
    QVERIFY(lines[0].startsWith(u"\uFEFFrecord,PatientMobile,ClinicalCase,DrugNo1,"_s));
    QVERIFY(lines[0].contains(u",Dose10,AmountPaid,"_s));
    QVERIFY(lines[0].contains(u",LabValues0,LabValues1,"_s));
    QVERIFY(lines[0].endsWith(u",Frozen,SerialNo"_s));
    QVERIFY(lines[1].startsWith(u"1,01012345678,برد,1,2,0,"_s));
    QVERIFY(lines[1].contains(u",\"1 tab, \"\"after\"\" meals\","_s));
    QVERIFY(lines[1].contains(u",36.6,0,01222222222,"_s));
    QVERIFY(lines[1].contains(u",NaN,0,"_s));
    QVERIFY(lines[1].contains(u",2024-03-15T12:00:00,"_s));
    QVERIFY(lines[1].endsWith(u",true,240315120000"_s));
    QVERIFY(lines[2].startsWith(u"3,0109,"_s));
    QCOMPARE(lines.size(), 4); // two records and the empty text after the last line end
}

void TestDataTool::exportsJsonWithArraysAndTypes()
{
    QCOMPARE(run({u"--json"_s, u"export"_s, u"prescriptions"_s}), 0);
    QVERIFY(m_out.startsWith(u"[\n  {\"record\": 1, \"PatientMobile\": \"01012345678\", "_s));
    QVERIFY(m_out.contains(u"\"DrugNo\": [1, 2, 0, 0, 0, 0, 0, 0, 0, 0]"_s));
    QVERIFY(m_out.contains(u"\"Quantity\": [2, 0, 0, 0, 0, 0, 0, 0, 0, 0]"_s));
    QVERIFY(m_out.contains(u"\"Dose\": [\"1 tab, \\\"after\\\" meals\", \"\", "_s));
    QVERIFY(m_out.contains(u"\"LabValues\": [null, 0, "_s));
    QVERIFY(m_out.contains(u"\"PrescDate\": \"2024-03-15T12:00:00\""_s));
    QVERIFY(m_out.contains(u"\"Frozen\": true, \"SerialNo\": 240315120000}"_s));
    QVERIFY(m_out.contains(u"{\"record\": 3, "_s));
    QVERIFY(m_out.contains(u"\"Frozen\": false"_s));
    QVERIFY(m_out.endsWith(u"}\n]\n"_s));
    QCOMPARE(m_out.count(u"\"LabValues\": ["_s), 2);

    QCOMPARE(run({u"export"_s, u"doctors"_s, u"--json"_s}), 0);
    QCOMPARE(m_out,
             u"[\n  {\"record\": 1, \"Name\": \"Hany\", \"Mobile\": \"01222222222\", "
             "\"Address\": \"\", \"Specialty\": \"\", \"Phones\": \"\"}\n]\n"_s);
}

void TestDataTool::checkReportsDamage()
{
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY2(m_out.contains(u"Remede.vorq: 1433 bytes, 1 records of 1433 bytes, 1 in use"_s),
             qPrintable(m_out));
    QVERIFY(m_out.contains(
        u"record 1: drug line 2 points to drug 2, which the catalogue does not hold"_s));
    QVERIFY(m_out.contains(u"record 1: LabValues 0 is not a number"_s));
    QVERIFY(m_out.contains(u"record 3: patient 0109 is unknown"_s));
    QVERIFY(m_out.contains(u"record 3: doctor \"\" is unknown"_s));
    QVERIFY(m_out.contains(u"4 problem(s) found"_s));

    QFile doctors(dataFile(u"doctor.vorq"_s));
    QVERIFY(doctors.open(QIODevice::Append));
    doctors.write("0123456789");
    doctors.close();
    QCOMPARE(run({u"check"_s}), 1);
    QVERIFY(m_out.contains(
        u"doctor.vorq: 437 bytes, 1 records of 427 bytes, 1 in use\n"
        "  damaged: the size is not a whole number of records (10 bytes left over)"_s));

    // A sound folder.
    QVERIFY(writeWholeFile(dataFile(u"Presc.vorq"_s), QByteArray()));
    QVERIFY(writeWholeFile(dataFile(u"doctor.vorq"_s), QByteArray()));
    QCOMPARE(run({u"check"_s}), 0);
    QVERIFY(m_out.endsWith(u"nothing damaged\n"_s));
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
    QTest::newRow("missing file") << QStringList{u"export"_s, u"patients"_s} << u"no such file"_s;
    QTest::newRow("no command") << QStringList{} << u"usage:"_s;
}

void TestDataTool::errorsAreOneLineAndNonZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(QFile::remove(dataFile(u"pat.vorq"_s)));
    QVERIFY(run(arguments) != 0);
    QVERIFY2(m_err.contains(message), qPrintable(m_err));
    QVERIFY(m_out.isEmpty());
}

void TestDataTool::neverWritesTheFolder()
{
    QVERIFY(QFile::remove(dataFile(u"doctor.vorq"_s)));
    const QByteArray before = readWholeFile(dataFile(u"Presc.vorq"_s));
    QCOMPARE(run({u"check"_s}), 2);
    QVERIFY(!QFileInfo::exists(dataFile(u"doctor.vorq"_s)));
    QCOMPARE(readWholeFile(dataFile(u"Presc.vorq"_s)), before);
}

QTEST_GUILESS_MAIN(TestDataTool)
#include "tst_datatool.moc"
