// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/SaveDialog.h"
#include "common/TestProgram.h"
#include "core/common/Csv.h"
#include "core/store/ModPresc.h"
#include "screens/accounts/FFFDay.h"
#include "screens/accounts/FormMohasib.h"
#include "screens/accounts/RevenueChart.h"
#include "screens/accounts/RevenuePrinter.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"

#include <QLabel>
#include <QListWidget>
#include <QPdfWriter>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2024, 3, 15); // the test program's clock

QString dayText(QDate day)
{
    return QLocale().toString(day, QLocale::ShortFormat);
}

void pickIn(QListWidget *list, const QString &line)
{
    const auto found = list->findItems(u"  "_s + line, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

// Answers the date picker with the day, or cancels it for an invalid date.
void answerDatePicker(QDate day)
{
    whenModalOpens<FFFDay>([day](FFFDay *picker) {
        if (!day.isValid()) {
            QTest::mouseClick(picker->findChild<QLabel *>(u"Label1"_s), Qt::LeftButton);
            return;
        }
        pickIn(picker->findChild<QListWidget *>(u"ListD"_s),
               u"%1"_s.arg(day.day(), 2, 10, QChar(u'0')));
        pickIn(picker->findChild<QListWidget *>(u"ListM"_s),
               u"%1"_s.arg(day.month(), 2, 10, QChar(u'0')));
        pickIn(picker->findChild<QListWidget *>(u"ListY"_s), QString::number(day.year()));
    });
}

} // namespace

class TestFormMohasib : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void opensOnTodayWithTheFileReloaded();
    void listsTheRangeNewestFirstWithTotalAndChart();
    void dateChangeClearsAndCancelKeepsTheBound();
    void firstDayAfterTheLastIsExplained();
    void clinicNumbersSelectByClinic();
    void exportsTheListForSpreadsheets();
    void printsEveryLineOnAsManyPagesAsNeeded();

private:
    void paid(int n, float amount, const QDateTime &at, int clinic = 0);
    void click(const QString &name)
    {
        QWidget *control = m_screen->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QTest::mouseClick(control, Qt::LeftButton);
    }
    QString text(const QString &label) const
    {
        return m_screen->findChild<QLabel *>(label)->text();
    }
    QStringList column(int k) const
    {
        const QAbstractItemModel *model = m_screen->findChild<QTableView *>(u"Xxx"_s)->model();
        QStringList cells;
        for (int row = 0; row < model->rowCount(); ++row)
            cells << model->index(row, k).data().toString();
        return cells;
    }
    // The numbers of the listed lines, after the heading row and before the 24 empty rows.
    QStringList listed() const
    {
        const QStringList numbers = column(0);
        if (numbers.size() < 1 + FormMohasib::EmptyRows)
            return {u"too few rows"_s};
        return numbers.mid(1, numbers.size() - 1 - FormMohasib::EmptyRows);
    }

    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormMohasib> m_screen;
};

void TestFormMohasib::paid(int n, float amount, const QDateTime &at, int clinic)
{
    PrescriptionRecord &p = m_state->PrescriptionTable[n];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DoctorMobile.setText(u"01222222222"_s);
    p.AmountPaid.setValue(amount);
    p.ClinicNo.setValue(qint16(clinic));
    p.PrescDate.setValue(Kolvo::ToDayNumber(at));
}

void TestFormMohasib::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    m_state->PatientTable[1].Name.setText(u"منى عادل"_s);
    m_state->PatientTable[1].Mobile.setText(u"01011111111"_s);
    m_state->DoctorTable[1].Name.setText(u"د. هاني سمير"_s);
    m_state->DoctorTable[1].Mobile.setText(u"01222222222"_s);
    paid(1, 12.5f, QDateTime(Today, QTime(9, 0)));
    paid(2, 13.5f, QDateTime(Today, QTime(23, 59)), 2);
    paid(3, 0.0f, QDateTime(Today, QTime(10, 0)));
    paid(4, -20.0f, QDateTime(Today.addDays(-1), QTime(9, 0)), 2);
    paid(5, 100.0f, QDateTime(Today.addDays(-3), QTime(9, 0)));
    QVERIFY(SaveAllPrescriptions(m_state->PrescriptionTable).ok());
    // What the file holds counts, not what this run last had in memory.
    m_state->PrescriptionTable[1].AmountPaid.setValue(999);
    m_state->PrescriptionTable[6] = m_state->PrescriptionTable[1];

    m_screen = std::make_unique<FormMohasib>(*m_state);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void TestFormMohasib::opensOnTodayWithTheFileReloaded()
{
    QCOMPARE(m_state->PrescriptionTable[1].AmountPaid.value(), 12.5f);
    QVERIFY(m_state->PrescriptionTable[6].isFree());
    QCOMPARE(text(u"LLLdate1"_s), dayText(Today));
    QCOMPARE(text(u"LLLdate2"_s), dayText(Today));
    QCOMPARE(text(u"LLLTotal"_s), QString());
    QCOMPARE(text(u"Label1"_s), u"الكل"_s);
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(text(u"LLLClenic%1"_s.arg(c)), QString::number(c));
    QCOMPARE(column(0).size(), 25);
    auto *grid = m_screen->findChild<QTableView *>(u"Xxx"_s);
    QCOMPARE(grid->columnWidth(1), 287); // 4300 twips
    QCOMPARE(grid->model()->index(1, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignHCenter | Qt::AlignTop);
}

void TestFormMohasib::listsTheRangeNewestFirstWithTotalAndChart()
{
    click(u"Label1"_s);
    QCOMPARE(listed(), (QStringList{u"2"_s, u"1"_s}));
    QCOMPARE(column(3).mid(1, 2), (QStringList{u"14"_s, u"12"_s}));
    QCOMPARE(column(1)[2], u"منى عادل"_s);
    QCOMPARE(column(2)[2], u"د. هاني سمير"_s);
    QCOMPARE(text(u"LLLTotal"_s), u"26"_s);

    answerDatePicker(Today.addDays(-3));
    click(u"LLLdate1"_s);
    click(u"Label1"_s);
    QCOMPARE(listed(), (QStringList{u"5"_s, u"4"_s, u"2"_s, u"1"_s}));
    QCOMPARE(text(u"LLLTotal"_s), u"106"_s);
    auto *chart = m_screen->findChild<RevenueChart *>();
    QCOMPARE(chart->labels(), (QStringList{u"12/3"_s, u"13/3"_s, u"14/3"_s, u"15/3"_s}));
    QCOMPARE(chart->values(), (QList<double>{100, 0, -20, 26}));
    QVERIFY(chart->chart()->title().contains(u"106"_s));
}

void TestFormMohasib::dateChangeClearsAndCancelKeepsTheBound()
{
    click(u"Label1"_s);
    QCOMPARE(listed().size(), 2);

    answerDatePicker(QDate()); // cancelled: nothing changes
    click(u"LLLdate2"_s);
    QCOMPARE(text(u"LLLdate2"_s), dayText(Today));
    QCOMPARE(listed().size(), 2);
    QCOMPARE(text(u"LLLTotal"_s), u"26"_s);

    answerDatePicker(Today.addDays(-1));
    click(u"LLLdate1"_s);
    QCOMPARE(text(u"LLLdate1"_s), dayText(Today.addDays(-1)));
    QCOMPARE(listed(), QStringList{});
    QCOMPARE(column(0).size(), 25);
    QCOMPARE(text(u"LLLTotal"_s), u"0"_s);
    QCOMPARE(m_screen->findChild<RevenueChart *>()->values(), (QList<double>{0, 0}));

    click(u"Label1"_s);
    QCOMPARE(listed(), (QStringList{u"4"_s, u"2"_s, u"1"_s}));
    QCOMPARE(text(u"LLLTotal"_s), u"6"_s);
}

void TestFormMohasib::firstDayAfterTheLastIsExplained()
{
    answerDatePicker(Today.addDays(1));
    click(u"LLLdate1"_s);
    MessageBox::Recorder messages;
    click(u"Label1"_s);
    QCOMPARE(listed(), QStringList{});
    QCOMPARE(text(u"LLLTotal"_s), u"0"_s);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(dayText(Today.addDays(1))));
    QVERIFY(messages.texts[0].contains(u"بعد يوم النهاية"_s));
}

void TestFormMohasib::clinicNumbersSelectByClinic()
{
    answerDatePicker(Today.addDays(-3));
    click(u"LLLdate1"_s);
    click(u"LLLClenic2"_s);
    QCOMPARE(listed(), (QStringList{u"4"_s, u"2"_s}));
    QCOMPARE(text(u"LLLTotal"_s), u"-6"_s);
    click(u"LLLClenic7"_s);
    QCOMPARE(listed(), QStringList{});
    QCOMPARE(text(u"LLLTotal"_s), u"0"_s);
}

void TestFormMohasib::exportsTheListForSpreadsheets()
{
    click(u"Label1"_s);
    const QString path = m_program->dir.filePath(u"takings.csv"_s);
    ModalScript script;
    QString offered;
    answerSaveDialog(script, path, &offered);
    MessageBox::Recorder messages;
    click(u"BtnExport"_s);
    QVERIFY2(offered.endsWith(u"/الحسابات 2024-03-15 - 2024-03-15.csv"_s), qPrintable(offered));
    QVERIFY(script.finished());
    QVERIFY(messages.texts.isEmpty());
    const QList<QStringList> rows = Kolvo::ParseCsv(readWholeFile(path));
    QCOMPARE(rows, Accounts::CsvRows(m_screen->listing()));
    QCOMPARE(rows[1], (QStringList{u"2"_s, u"منى عادل"_s, u"د. هاني سمير"_s, u"14"_s}));
    QCOMPARE(rows.last().last(), u"26"_s);
}

void TestFormMohasib::printsEveryLineOnAsManyPagesAsNeeded()
{
    Accounts::Listing listing;
    for (int n = 300; n >= 1; --n)
        listing.lines.append({n, u"مريض %1"_s.arg(n), u"د. سامي"_s, 10, u"10"_s, Today});
    listing.total = 3000;
    auto pagesOf = [this](const Accounts::Listing &list) {
        const QString path = m_program->dir.filePath(u"list.pdf"_s);
        {
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            if (!RevenuePrinter::Render(list, Today, Today, pdf))
                return -1;
        }
        return int(readWholeFile(path).count("/Type /Page\n"));
    };
    const int pages = pagesOf(listing);
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    QCOMPARE(pagesOf({}), 1);

    MessageBox::Recorder messages;
    QVERIFY(!RevenuePrinter::Print(listing, Today, Today, nullptr, QPrinterInfo()));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"طابعة"_s));
}

QTEST_MAIN(TestFormMohasib)
#include "tst_formmohasib.moc"
