// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "core/accounts/Accounts.h"
#include "core/common/Csv.h"
#include "core/drugs/DrugCsv.h"
#include "core/people/NamesByMobile.h"

#include <QFile>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// The expected labels, file names and CSV rows spell out dates around this day as text, so moving
// it means changing those strings too.
const QDate Day(2024, 3, 15);
}

// Every test works on the seven prescriptions, one patient and one doctor that init() stores. Qt
// Test calls init() before each test function and again before each data row, so a test may change
// the tables without affecting the next one. The expected numbers in the _data functions are all
// worked out from those seven prescriptions.
class TestAccounts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listsPaidPrescriptionsInRange_data();
    void listsPaidPrescriptionsInRange();
    void linesNameThePatientAndDoctor();
    void takingsPerDayOrMonthAddUpToTheList_data();
    void takingsPerDayOrMonthAddUpToTheList();
    void labelsAreThinnedToWhatFits_data();
    void labelsAreThinnedToWhatFits();
    void headingAndFileNameNameRangeAndClinic_data();
    void headingAndFileNameNameRangeAndClinic();
    void csvRoundTrips();
    void csvKeepsFormulasFromRunning_data();
    void csvKeepsFormulasFromRunning();
    void csvFileFailureNamesTheFile();

private:
    // Stores prescription n as paid at the given moment. The default patient is the one init()
    // gives a name; another mobile number makes a prescription whose patient cannot be found.
    void paid(int n, float amount, const QDateTime &at, int clinic = 0,
              const QString &patient = u"01011111111"_s);

    std::unique_ptr<TestProgram> m_program;
    // Points into the state m_program owns, so it is valid only until the next init() replaces
    // that program.
    ProgramState *m_state = nullptr;
};

// Writes straight into record n of the table. The doctor is the same for every prescription, and
// the visit fee is a constant 200, which matches none of the amounts, so a listing that took the
// fee for the amount paid would fail.
void TestAccounts::paid(int n, float amount, const QDateTime &at, int clinic,
                        const QString &patient)
{
    PrescriptionRecord &p = m_state->PrescriptionTable[n];
    p.PatientMobile.setText(patient);
    p.DoctorMobile.setText(u"01222222222"_s);
    p.AmountPaid.setValue(amount);
    p.VisitFee.setValue(200);
    p.ClinicNo.setValue(qint16(clinic));
    // The time of day is stored along with the date, which is what lets the rows at 23:59 and 0:00
    // test the edges of a day.
    p.PrescDate.setValue(Kolvo::ToDayNumber(at));
}

void TestAccounts::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // Prescriptions hold mobile numbers, not record numbers, so the names below reach a listing
    // only through NamesByMobile matching these two numbers.
    m_state->PatientTable[3].Name.setText(u"منى عادل"_s);
    m_state->PatientTable[3].Mobile.setText(u"01011111111"_s);
    m_state->DoctorTable[2].Name.setText(u"د. هاني سمير"_s);
    m_state->DoctorTable[2].Mobile.setText(u"01222222222"_s);

    // 12.5 and 13.5 are exact in a float and both lie on a half. Rounding halves to even gives 12
    // and 14; rounding them up would give 13 and 14, and the day's total would be 27 instead of
    // 26.
    paid(1, 12.5f, QDateTime(Day, QTime(10, 0)));
    paid(2, 13.5f, QDateTime(Day, QTime(23, 59)), 0, u"01099999999"_s);
    paid(3, 0.0f, QDateTime(Day, QTime(12, 0)));
    paid(4, -20.0f, QDateTime(Day.addDays(-1), QTime(9, 0)), 2);
    paid(5, 100.0f, QDateTime(Day.addDays(1), QTime(0, 0)), 2);
    paid(6, 50.0f, QDateTime(QDate(2024, 2, 10), QTime(9, 0)), 3);
    // A damaged amount is listed without a figure and adds nothing.
    paid(7, std::numeric_limits<float>::quiet_NaN(), QDateTime(Day, QTime(11, 0)), 5);
}

void TestAccounts::listsPaidPrescriptionsInRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("clinic"); // 0: every clinic
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("reversed");

    // Prescription 3 is within the day but paid 0, so it is left out. Prescription 7 is listed
    // with an empty amount, and the total is 14 + 12 = 26.
    QTest::newRow("one day, 23:59 included, 0 paid never, halves to even")
        << Day << Day << 0 << QList<int>{7, 2, 1} << QStringList{u""_s, u"14"_s, u"12"_s} << 26.0
        << false;
    // The order goes by prescription number, highest first, and not by date: 4 was paid a day
    // before 2 and 1 but stands ahead of them. The total is 14 + 12 - 20 = 6.
    QTest::newRow("two days, a negative amount counts")
        << Day.addDays(-1) << Day << 0 << QList<int>{7, 4, 2, 1}
        << QStringList{u""_s, u"-20"_s, u"14"_s, u"12"_s} << 6.0 << false;
    QTest::newRow("midnight starts the next day")
        << Day.addDays(1) << Day.addDays(1) << 0 << QList<int>{5} << QStringList{u"100"_s} << 100.0
        << false;
    // Prescriptions 4 and 5 are the ones of clinic 2, so the total is 100 - 20 = 80.
    QTest::newRow("clinic 2 of the month")
        << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 2 << QList<int>{5, 4}
        << QStringList{u"100"_s, u"-20"_s} << 80.0 << false;
    QTest::newRow("clinic 3") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 3 << QList<int>{6}
                              << QStringList{u"50"_s} << 50.0 << false;
    // An empty result alone does not set the reversed flag; only the next row, whose first day
    // lies after its last, expects it.
    QTest::newRow("clinic 7 has none") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 7
                                       << QList<int>{} << QStringList{} << 0.0 << false;
    QTest::newRow("first day after the last")
        << Day.addDays(1) << Day << 0 << QList<int>{} << QStringList{} << 0.0 << true;
}

void TestAccounts::listsPaidPrescriptionsInRange()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, clinic);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, amounts);
    QFETCH(double, total);
    QFETCH(bool, reversed);

    const NamesByMobile names(m_state->PatientTable, m_state->DoctorTable);
    // The 0 of the data rows becomes nullopt, which means no filter. Passing 0 on would ask for
    // clinic 0, the number paid() stores by default.
    const Accounts::Listing listing
        = Accounts::BuildList(m_state->PrescriptionTable, names, from, to,
                              clinic == 0 ? std::nullopt : std::optional<int>(clinic));
    QList<int> listed;
    QStringList shown;
    for (const Accounts::Line &line : listing.lines) {
        listed << line.number;
        shown << line.amountText;
    }
    QCOMPARE(listed, numbers);
    QCOMPARE(shown, amounts);
    // This also shows that the damaged amount stays out of the sum: one NaN added in would make
    // the whole total NaN.
    QCOMPARE(listing.total, total);
    QCOMPARE(listing.reversedRange, reversed);
}

void TestAccounts::linesNameThePatientAndDoctor()
{
    const NamesByMobile names(m_state->PatientTable, m_state->DoctorTable);
    const auto lines
        = Accounts::BuildList(m_state->PrescriptionTable, names, Day, Day, std::nullopt).lines;
    // The day holds prescriptions 7, 2 and 1 in that order, so index 2 is prescription 1 and index
    // 1 is prescription 2, the one with the unknown patient.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2].patientName, u"منى عادل"_s);
    QCOMPARE(lines[2].doctorName, u"د. هاني سمير"_s);
    QCOMPARE(lines[2].day, Day);
    // A mobile no patient has: an empty name, and the line still counts.
    QCOMPARE(lines[1].number, 2);
    QCOMPARE(lines[1].patientName, QString());
    QCOMPARE(lines[1].doctorName, u"د. هاني سمير"_s);
    // 13.5 was paid: the number in the line is already rounded, not just its text, so totals add
    // up from the figures the reader sees.
    QCOMPARE(lines[1].amount, 14.0);
}

void TestAccounts::takingsPerDayOrMonthAddUpToTheList_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("amounts");

    // The 13th has no prescription and still gets a period of 0, so the days have no gaps. The
    // 15th is 12 + 14 = 26.
    QTest::newRow("days, every day present")
        << Day.addDays(-2) << Day.addDays(1)
        << QStringList{u"2024-03-13"_s, u"2024-03-14"_s, u"2024-03-15"_s, u"2024-03-16"_s}
        << QList<double>{0, -20, 26, 100};
    // The range is 102 days long, so it is grouped by month. March adds up to 12 + 14 - 20 + 100 =
    // 106, and January appears although the range starts on its 20th.
    QTest::newRow("months past 62 days")
        << QDate(2024, 1, 20) << QDate(2024, 4, 30)
        << QStringList{u"2024-01"_s, u"2024-02"_s, u"2024-03"_s, u"2024-04"_s}
        << QList<double>{0, 50, 106, 0};
    // Each month carries its year: December 2023 and December 2024 are told apart.
    QTest::newRow("fourteen months")
        << QDate(2023, 11, 10) << QDate(2024, 12, 14)
        << QStringList{u"2023-11"_s, u"2023-12"_s, u"2024-01"_s, u"2024-02"_s, u"2024-03"_s,
                       u"2024-04"_s, u"2024-05"_s, u"2024-06"_s, u"2024-07"_s, u"2024-08"_s,
                       u"2024-09"_s, u"2024-10"_s, u"2024-11"_s, u"2024-12"_s}
        << QList<double>{0, 0, 0, 50, 106, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("reversed") << Day << Day.addDays(-1) << QStringList{} << QList<double>{};
}

void TestAccounts::takingsPerDayOrMonthAddUpToTheList()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, amounts);
    const NamesByMobile names(m_state->PatientTable, m_state->DoctorTable);
    const auto listing
        = Accounts::BuildList(m_state->PrescriptionTable, names, from, to, std::nullopt);
    QStringList seenLabels;
    QList<double> seenAmounts;
    double sum = 0;
    for (const Accounts::Period &period : Accounts::TakingsByPeriod(listing, from, to)) {
        seenLabels << period.label;
        seenAmounts << period.amount;
        sum += period.amount;
    }
    QCOMPARE(seenLabels, labels);
    QCOMPARE(seenAmounts, amounts);
    // The periods must neither lose nor repeat a line. For the row of days, 0 - 20 + 26 + 100 =
    // 106, the same as the listing's total.
    QCOMPARE(sum, listing.total);

    // 62 days are still shown day by day, 63 by month.
    QCOMPARE(Accounts::TakingsByPeriod({}, Day, Day.addDays(61)).size(), 62);
    // Both ends count, so adding 62 days makes a range of 63. It runs from 15 March to 16 May and
    // touches three months. The listing is empty here: the periods come from the range alone.
    QCOMPARE(Accounts::TakingsByPeriod({}, Day, Day.addDays(62)).size(), 3);
}

// Each row gives the distance expected between labelled periods. A period's share of the axis is
// its width divided by the number of periods; for 14 days that is 600 / 14 = 42.9, too little for
// a label of 80, while two periods give 85.7.
void TestAccounts::labelsAreThinnedToWhatFits_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("axisWidth");
    QTest::addColumn<double>("labelWidth");
    QTest::addColumn<qsizetype>("step");
    // 1, 35, 400 and 2000 days on a chart 600 wide, labels of 80 (days) and 60 (months).
    QTest::newRow("one day") << Day << Day << 600.0 << 80.0 << qsizetype(1);
    QTest::newRow("seven days, all fit") << Day << Day.addDays(6) << 600.0 << 80.0 << qsizetype(1);
    QTest::newRow("fourteen days, every other")
        << Day << Day.addDays(13) << 600.0 << 80.0 << qsizetype(2);
    // Five days would already be wide enough, 5 * 17.1 = 85.7, but the expected step is a whole
    // week.
    QTest::newRow("35 days, weekly") << Day << Day.addDays(34) << 600.0 << 80.0 << qsizetype(7);
    // A week gives only 7 * 9.7 = 67.7, less than the 80 needed, so the step goes on to 14 days.
    QTest::newRow("62 days, fortnightly")
        << Day << Day.addDays(61) << 600.0 << 80.0 << qsizetype(14);
    QTest::newRow("400 days, every other month")
        << Day << Day.addDays(399) << 600.0 << 60.0 << qsizetype(2);
    // The range touches 67 months, each 600 / 67 = 8.96 wide, so six of them give 53.7 for a label
    // of 50. On the axis of 300 in the next row the same width takes twelve.
    QTest::newRow("2000 days, half years")
        << Day << Day.addDays(1999) << 600.0 << 50.0 << qsizetype(6);
    QTest::newRow("2000 days, narrow: yearly")
        << Day << Day.addDays(1999) << 300.0 << 50.0 << qsizetype(12);
}

void TestAccounts::labelsAreThinnedToWhatFits()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, axisWidth);
    QFETCH(double, labelWidth);
    QFETCH(qsizetype, step);
    const QList<Accounts::Period> periods = Accounts::TakingsByPeriod({}, from, to);
    const QList<qsizetype> labelled = Accounts::LabelledPeriods(periods, axisWidth, labelWidth);
    QList<qsizetype> expected;
    // Labels start at the first period and keep an even distance. For 35 days and a step of 7 they
    // fall on 0, 7, 14, 21 and 28.
    for (qsizetype k = 0; k < periods.size(); k += step)
        expected << k;
    QCOMPARE(labelled, expected);
    // Side by side the labels fit the axis, and none is the same as another.
    const double slot = axisWidth / double(periods.size());
    QVERIFY(double(step) * slot >= labelWidth);
    QStringList texts;
    for (qsizetype k : labelled)
        texts << periods[k].label;
    // Any repeated text is dropped here, which would leave fewer texts than labelled periods and
    // fail the comparison.
    texts.removeDuplicates();
    QCOMPARE(texts.size(), labelled.size());
}

void TestAccounts::headingAndFileNameNameRangeAndClinic_data()
{
    QTest::addColumn<int>("clinic"); // 0 for every clinic
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("fileName");
    // U+2066 and U+2069 are the Unicode marks that isolate a left-to-right run, so a date keeps
    // its order inside the Arabic sentence. The heading has them; the file name must not.
    const QString from = u"\u20662024-03-14\u2069"_s;
    const QString to = u"\u20662024-03-15\u2069"_s;
    QTest::newRow("every clinic") << 0
                                  << u"الحسابات من بداية يوم "_s + from + u" حتي نهاية يوم "_s + to
            + u"، كل العيادات"_s << u"الحسابات 2024-03-14 - 2024-03-15 كل العيادات.csv"_s;
    QTest::newRow("clinic 2") << 2
                              << u"الحسابات من بداية يوم "_s + from + u" حتي نهاية يوم "_s + to
            + u"، العيادة \u20662\u2069"_s
                              << u"الحسابات 2024-03-14 - 2024-03-15 العيادة 2.csv"_s;
}

void TestAccounts::headingAndFileNameNameRangeAndClinic()
{
    QFETCH(int, clinic);
    QFETCH(QString, heading);
    QFETCH(QString, fileName);
    const NamesByMobile names(m_state->PatientTable, m_state->DoctorTable);
    const Accounts::Listing listing
        = Accounts::BuildList(m_state->PrescriptionTable, names, Day.addDays(-1), Day,
                              clinic ? std::optional<int>(clinic) : std::nullopt);
    // Both functions get nothing but the listing, so the range and the clinic asked for have to be
    // carried in it.
    QCOMPARE(Accounts::Heading(listing), heading);
    QCOMPARE(Accounts::CsvFileName(listing), fileName);
}

void TestAccounts::csvRoundTrips()
{
    const NamesByMobile names(m_state->PatientTable, m_state->DoctorTable);
    Accounts::Listing listing = Accounts::BuildList(m_state->PrescriptionTable, names,
                                                    Day.addDays(-1), Day, std::nullopt);
    listing.lines[0].patientName = u"Ali, \"the elder\"\r\nsecond line"_s;
    const QList<QStringList> rows = Accounts::CsvRows(listing);
    QCOMPARE(rows.first(),
             (QStringList{u"رقم الروشتة"_s, u"التاريخ"_s, u"المريض"_s, u"الطبيب"_s, u"المبلغ"_s}));
    QCOMPARE(rows.last(), (QStringList{u"الاجمالي"_s, QString(), QString(), QString(), u"6"_s}));
    // One heading row, the four lines of prescriptions 7, 4, 2 and 1, and the row with the total.
    QCOMPARE(rows.size(), 1 + 4 + 1);
    QCOMPARE(rows[2],
             (QStringList{u"4"_s, u"2024-03-14"_s, u"منى عادل"_s, u"د. هاني سمير"_s, u"-20"_s}));

    const QString path = m_program->dir.filePath(u"list.csv"_s);
    QVERIFY(Kolvo::WriteCsvFile(path, rows).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark. The comparison with the parsed rows below
    // also shows that the reader strips it from the first cell.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(Kolvo::ParseCsv(bytes).rows, rows);
}

void TestAccounts::csvKeepsFormulasFromRunning_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    // An apostrophe goes in front so that a spreadsheet takes the cell as text, then the cell is
    // quoted and its own quotes are doubled.
    QTest::newRow("equals") << u"=HYPERLINK(\"x\")"_s << u"\"'=HYPERLINK(\"\"x\"\")\""_s;
    QTest::newRow("plus") << u"+1+1"_s << u"\"'+1+1\""_s;
    QTest::newRow("minus") << u"-2+3"_s << u"\"'-2+3\""_s;
    QTest::newRow("at") << u"@SUM(A1)"_s << u"\"'@SUM(A1)\""_s;
    QTest::newRow("tab") << u"\t=1"_s << u"\"'\t=1\""_s;
    // A leading sign alone is not enough to get the apostrophe: -20 is a plain number and stays as
    // it is, while -2+3 above is an expression.
    QTest::newRow("negative amount stays a number") << u"-20"_s << u"-20"_s;
    QTest::newRow("signed decimal") << u"+12.5"_s << u"+12.5"_s;
    QTest::newRow("Arabic") << u"منى عادل"_s << u"منى عادل"_s;
    QTest::newRow("equals inside") << u"a=b"_s << u"a=b"_s;
    // Unquoted, these made the import's reader take ";" or a tab for the separator.
    QTest::newRow("semicolons") << u"75;i;30"_s << u"\"75;i;30\""_s;
    // A tab inside the cell only needs quotes. The apostrophe is for a tab at the very start, as
    // in the row named "tab".
    QTest::newRow("tabs inside") << u"a\tb\tc"_s << u"\"a\tb\tc\""_s;
}

void TestAccounts::csvKeepsFormulasFromRunning()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QCOMPARE(Kolvo::CsvCell(cell), written);
    // A reader gets the cell back, as text where it would have been a formula.
    const QList<QStringList> back = Kolvo::ParseCsv(Kolvo::CsvDocument({{cell, u"x"_s}})).rows;
    QCOMPARE(back.size(), 1);
    // The apostrophe is part of the cell's content and comes back with it, while the quotes are
    // gone after parsing. Cells that were merely quoted come back unchanged.
    QCOMPARE(back[0][0], written.startsWith(u"\"'"_s) ? u'\'' + cell : cell);
    QCOMPARE(back[0][1], u"x"_s);
}

void TestAccounts::csvFileFailureNamesTheFile()
{
    // The folders above the file do not exist, so it cannot be created. The status has to carry
    // the path and a reason for the message shown to the user.
    const QString path = m_program->dir.filePath(u"no/such/folder/list.csv"_s);
    const IoStatus status = Kolvo::WriteCsvFile(path, {{u"a"_s}});
    QVERIFY(!status.ok());
    QCOMPARE(status.path(), path);
    QVERIFY(!status.reason().isEmpty());
}

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
