// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/RecordingPage.h"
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

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests the accounts screen from the prescription file to what the user sees, hears, saves and
// prints. init writes five payments dated relative to this day and opens FormMohasib, then the
// tests work its controls by object name and read back labels, grid model, chart, CSV and PDF. A
// click that opens a modal window does not return until that window closes, so answers to the date
// picker and save dialog are set up before the click. Changing a date empties the list, and a
// clinic number or Label1, which means all clinics, has to be clicked to fill it again.
const QDate Today(2024, 3, 15); // the test program's clock

QString dayText(QDate day)
{
    return Kolvo::DayText(day);
}

// Wraps the text in the Unicode left-to-right isolate and its closing mark, which keep dates and
// numbers in order inside Arabic sentences. Expected texts need these invisible characters too, or
// comparisons with the screen fail.
QString isolated(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// Sends the key to whichever widget has the focus at that moment, so a sequence of calls follows
// the focus as it moves. A name missing from the map is sent as Key_unknown.
void pressKey(const QString &key)
{
    static const QMap<QString, Qt::Key> named = {{u"Enter"_s, Qt::Key_Return},
                                                 {u"Space"_s, Qt::Key_Space},
                                                 {u"Down"_s, Qt::Key_Down},
                                                 {u"Up"_s, Qt::Key_Up},
                                                 {u"Tab"_s, Qt::Key_Tab}};
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, qPrintable(key));
    QTest::keyClick(focused, named.value(key, Qt::Key_unknown));
}

// Answers the date picker with keys alone.
void answerDatePickerByKeys(const QStringList &keys)
{
    // The keys are captured by value because the lambda runs when the picker opens, after this
    // function has returned.
    whenModalOpens<FFFDay>([keys](FFFDay *picker) {
        picker->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(picker));
        for (const QString &key : keys)
            pressKey(key);
    });
}
void pickIn(QListWidget *list, const QString &line)
{
    const auto found = list->findItems(line, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // Scrolling comes first, since the rectangle of a line out of view lies outside the viewport
    // and the click would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

// Answers the date picker with the day, or cancels it for an invalid date.
void answerDatePicker(QDate day)
{
    whenModalOpens<FFFDay>([day](FFFDay *picker) {
        if (!day.isValid()) {
            // In the picker Label1 is Cancel; on the accounts screen the same object name belongs
            // to the label for all clinics.
            QTest::mouseClick(picker->findChild<QLabel *>(u"Label1"_s), Qt::LeftButton);
            return;
        }
        // Day, month and year must be picked in this order, as the year completes the choice and
        // closes the picker. Days and months are padded to two digits, 5 becoming "05", because
        // pickIn looks for an exact match.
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
    void nothingListedIsNotSavedOrPrinted_data();
    void nothingListedIsNotSavedOrPrinted();
    void everyActionByKeys_data();
    void everyActionByKeys();
    void gridKeepsArrowsAndLetsTabGo();
    void screenReaderHearsEveryValue_data();
    void screenReaderHearsEveryValue();
    void gridColumnsAreNamedAndFillTheWidth();
    void chartLabelsFitAndCarryTheYear_data();
    void chartLabelsFitAndCarryTheYear();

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
    // Returns the whole column, with the heading in row 0 and the empty rows at the end, so the
    // first listed line is at index 1.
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
        // A grid that is too short gives a text no test expects, so it cannot pass for an empty
        // list. With two lines there are 1 + 2 + 24 = 27 rows and the result is rows 1 and 2; with
        // 25 rows it is empty.
        if (numbers.size() < 1 + FormMohasib::EmptyRows)
            return {u"too few rows"_s};
        return numbers.mid(1, numbers.size() - 1 - FormMohasib::EmptyRows);
    }

    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program, which owns the state; init sets it again each time it replaces the
    // program.
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormMohasib> m_screen;
};

// Fills record n in memory only; init saves the table afterwards. The two mobile numbers are those
// of patient 1 and doctor 1, and the record holds no names, so the names in the grid have to be
// found through them.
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
    // Today's payments come to 12.5 + 13.5 = 26. Yesterday's -20 makes 6, and the 100 of three
    // days ago makes 106. Clinic 2 has records 2 and 4, which come to -6.5.
    paid(1, 12.5f, QDateTime(Today, QTime(9, 0)));
    // One minute before midnight, so the last day of a range must count to its end.
    paid(2, 13.5f, QDateTime(Today, QTime(23, 59)), 2);
    // A payment of zero falls within today but must not appear in the list.
    paid(3, 0.0f, QDateTime(Today, QTime(10, 0)));
    paid(4, -20.0f, QDateTime(Today.addDays(-1), QTime(9, 0)), 2);
    paid(5, 100.0f, QDateTime(Today.addDays(-3), QTime(9, 0)));
    QVERIFY(SaveAllPrescriptions(m_state->PrescriptionTable).ok());
    // What the file holds counts, not what this run last had in memory.
    m_state->PrescriptionTable[1].AmountPaid.setValue(999);
    // Record 6 exists only in memory. Without a reload the amounts for today would be 999 + 13.5 +
    // 999 instead of 26.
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
    // The total is blank until something is listed, unlike the "0" shown after a date change or an
    // empty result.
    QCOMPARE(text(u"LLLTotal"_s), QString());
    QCOMPARE(text(u"Label1"_s), u"الكل"_s);
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(text(u"LLLClenic%1"_s.arg(c)), QString::number(c));
    // The heading row and the 24 empty rows, with no lines between them.
    QCOMPARE(column(0).size(), 25);
    auto *grid = m_screen->findChild<QTableView *>(u"Xxx"_s);
    // At 15 twips to a pixel, 4300 / 15 = 286.67, rounded to 287.
    QCOMPARE(grid->columnWidth(1), 287); // 4300 twips
    QCOMPARE(grid->model()->index(1, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignHCenter | Qt::AlignTop);
}

void TestFormMohasib::listsTheRangeNewestFirstWithTotalAndChart()
{
    click(u"Label1"_s);
    // Record 2 was paid at 23:59 and record 1 at 9:00, so 2 comes first.
    QCOMPARE(listed(), (QStringList{u"2"_s, u"1"_s}));
    // Halves round to the even number: 13.5 becomes 14 and 12.5 becomes 12.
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
    // Each day of the range has its label and value, even 13 March, which had no payments and
    // counts as 0. Negative days stay negative.
    QCOMPARE(chart->labels(),
             (QStringList{u"2024-03-12"_s, u"2024-03-13"_s, u"2024-03-14"_s, u"2024-03-15"_s}));
    QCOMPARE(chart->values(), (QList<double>{100, 0, -20, 26}));
    QVERIFY(chart->chart()->title().contains(u"106"_s));
}

void TestFormMohasib::dateChangeClearsAndCancelKeepsTheBound()
{
    click(u"Label1"_s);
    QCOMPARE(listed().size(), 2);

    // An invalid date makes the helper click Cancel, and the screen must then keep both its bound
    // and its list.
    answerDatePicker(QDate()); // cancelled: nothing changes
    click(u"LLLdate2"_s);
    QCOMPARE(text(u"LLLdate2"_s), dayText(Today));
    QCOMPARE(listed().size(), 2);
    QCOMPARE(text(u"LLLTotal"_s), u"26"_s);

    answerDatePicker(Today.addDays(-1));
    click(u"LLLdate1"_s);
    QCOMPARE(text(u"LLLdate1"_s), dayText(Today.addDays(-1)));
    // The old lines no longer match the new range, so they go at once. The chart already covers
    // the new range, 14 and 15 March, with two zeros.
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
    // Must exist before the click, because the message appears while the click is being handled.
    MessageBox::Recorder messages;
    click(u"Label1"_s);
    QCOMPARE(listed(), QStringList{});
    QCOMPARE(text(u"LLLTotal"_s), u"0"_s);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(u"يوم البداية ("_s + isolated(u"2024-03-16"_s)
                                        + u") بعد يوم النهاية ("_s + isolated(u"2024-03-15"_s)),
             qPrintable(messages.texts[0]));
    QVERIFY(messages.texts[0].contains(u"بعد يوم النهاية"_s));
}

void TestFormMohasib::clinicNumbersSelectByClinic()
{
    answerDatePicker(Today.addDays(-3));
    click(u"LLLdate1"_s);
    click(u"LLLClenic2"_s);
    QCOMPARE(listed(), (QStringList{u"4"_s, u"2"_s}));
    // Records 4 and 2 give -20 + 13.5 = -6.5, which rounds to the even -6.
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
    // Sets the answer for the dialog that the export click will open; offered receives the file
    // name the dialog suggested.
    answerSaveDialog(script, path, &offered);
    MessageBox::Recorder messages;
    click(u"BtnExport"_s);
    QVERIFY2(offered.endsWith(u"/الحسابات 2024-03-15 - 2024-03-15 كل العيادات.csv"_s),
             qPrintable(offered));
    QVERIFY(script.finished());
    QVERIFY(messages.texts.isEmpty());
    // The file is parsed back rather than compared as text, so the check covers the cells and not
    // how they are quoted.
    const QList<QStringList> rows = Kolvo::ParseCsv(readWholeFile(path)).rows;
    QCOMPARE(rows, Accounts::CsvRows(m_screen->listing()));
    // Row 0 holds the headings, so row 1 is the newest line, with 13.5 written as 14 just as in
    // the grid.
    QCOMPARE(rows[1],
             (QStringList{u"2"_s, u"2024-03-15"_s, u"منى عادل"_s, u"د. هاني سمير"_s, u"14"_s}));

    // Clinic 2 is named in the offered file name, and on the screen above the list.
    click(u"LLLClenic2"_s);
    QCOMPARE(text(u"LLLShown"_s), Accounts::Heading(m_screen->listing()));
    QVERIFY(text(u"LLLShown"_s).endsWith(u"العيادة "_s + isolated(u"2"_s)));
    ModalScript second;
    answerSaveDialog(second, m_program->dir.filePath(u"clinic2.csv"_s), &offered);
    click(u"BtnExport"_s);
    QVERIFY2(offered.endsWith(u"/الحسابات 2024-03-15 - 2024-03-15 العيادة 2.csv"_s),
             qPrintable(offered));
    // These rows are still those of the first file, for all clinics; the last cell of its last row
    // is the total.
    QCOMPARE(rows.last().last(), u"26"_s);
}

void TestFormMohasib::printsEveryLineOnAsManyPagesAsNeeded()
{
    // Built by hand, since printing takes a listing and not the screen. The 300 lines of 10 each
    // agree with the total of 3000 and run from high numbers to low, like a list with the newest
    // first.
    Accounts::Listing listing;
    listing.from = Today.addDays(-2);
    listing.to = Today;
    listing.clinic = 3;
    for (int n = 300; n >= 1; --n)
        listing.lines.append({n, u"مريض %1"_s.arg(n), u"د. سامي"_s, 10, u"10"_s, Today, QString()});
    listing.total = 3000;
    auto pagesOf = [this](const Accounts::Listing &list, int *counted) {
        const QString path = m_program->dir.filePath(u"list.pdf"_s);
        {
            // The inner block destroys the writer before the file is read, so the PDF is complete
            // on disk by then. Pages are counted on the same device they are drawn on.
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            *counted = RevenuePrinter::PageCount(list, pdf);
            // No page count can equal -1, so a failed drawing fails the comparisons that follow.
            if (!RevenuePrinter::Render(list, pdf))
                return -1;
        }
        // The line break after "/Page" keeps the PDF's "/Pages" node out of the count.
        return int(readWholeFile(path).count("/Type /Page\n"));
    };
    int counted = 0;
    const int pages = pagesOf(listing, &counted);
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    QCOMPARE(counted, pages);
    // A listing with no lines still makes one page.
    QCOMPARE(pagesOf({}, &counted), 1);
    QCOMPARE(counted, 1);

    // Every page is numbered "page k of n"; the first opens with the range and the clinic.
    RecordingPage page;
    QPainter painter(&page);
    int newPages = 0;
    // Draw asks the callback for each page after the first, hence newPages + 1 below. The callback
    // refuses at its 100th call, so a drawing that never ends would stop there.
    QVERIFY(RevenuePrinter::Draw(listing, painter, [&newPages] { return ++newPages < 100; }));
    painter.end();
    const int total = RevenuePrinter::PageCount(listing, page);
    QCOMPARE(newPages + 1, total);
    const QString drawn = page.texts().join(u'|');
    // These two count whole pieces of drawn text, one of each per page. The count over the joined
    // text further down shows that the word for page is drawn nowhere else.
    QCOMPARE(page.texts().count(u"صفحة "_s), total);
    QCOMPARE(page.texts().count(u" من "_s), total);
    QVERIFY2(drawn.contains(u"2024-03-13"_s) && drawn.contains(u"العيادة"_s),
             qPrintable(drawn.left(400)));
    QCOMPARE(drawn.count(u"صفحة"_s), total);

    // The user is told the number of pages before anything is sent.
    const QString question = RevenuePrinter::PrintQuestion(total, u"Office-Laser"_s);
    QVERIFY(question.contains(isolated(QString::number(total)) + u" صفحة"_s));
    QVERIFY(question.contains(isolated(u"Office-Laser"_s)));

    MessageBox::Recorder messages;
    // A default QPrinterInfo names no printer, so printing must return false after a single
    // message about the printer.
    QVERIFY(!RevenuePrinter::Print(listing, nullptr, QPrinterInfo()));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"طابعة"_s));
}

void TestFormMohasib::nothingListedIsNotSavedOrPrinted_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("export") << u"BtnExport"_s;
    QTest::newRow("print") << u"BtnPrint"_s;
}

void TestFormMohasib::nothingListedIsNotSavedOrPrinted()
{
    QFETCH(QString, button);
    MessageBox::Recorder messages;
    // The screen has just opened and no clinic was chosen, so there is no listing to act on yet.
    click(button);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(u"لا توجد قائمة"_s), qPrintable(messages.texts[0]));
    QCOMPARE(text(u"LLLShown"_s), u"اختر العيادة او الكل لعرض الحسابات"_s);
}

void TestFormMohasib::everyActionByKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("effect");
    // The effect column is read by the test itself: "from" and "to" name a date label, and the
    // text after "total " is the expected sum.
    QTest::newRow("first day, Enter") << u"LLLdate1"_s << u"Enter"_s << u"from 2024-03-14"_s;
    QTest::newRow("last day, Space") << u"LLLdate2"_s << u"Space"_s << u"to 2024-03-14"_s;
    QTest::newRow("every clinic, Enter") << u"Label1"_s << u"Enter"_s << u"total 26"_s;
    QTest::newRow("clinic 2, Space") << u"LLLClenic2"_s << u"Space"_s << u"total 14"_s;
    QTest::newRow("export, Enter") << u"BtnExport"_s << u"Enter"_s << u"saved"_s;
    QTest::newRow("print, Space") << u"BtnPrint"_s << u"Space"_s << u"printer message"_s;
}

void TestFormMohasib::everyActionByKeys()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, effect);
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    // Presses Tab until the named control has the focus. The limit of 40 ends the search when Tab
    // never reaches it; with no focus at all, the key goes to the screen itself.
    auto tabTo = [this](const QString &name) {
        for (int k = 0; k < 40; ++k) {
            if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name)
                return true;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : m_screen.get(),
                            Qt::Key_Tab);
        }
        return false;
    };
    // Export and print act on a list: one is made first, from the keys too.
    if (control == u"BtnExport"_s || control == u"BtnPrint"_s) {
        QVERIFY(tabTo(u"Label1"_s));
        pressKey(u"Enter"_s);
    }
    QVERIFY2(tabTo(control), qPrintable(control));

    MessageBox::Recorder messages;
    ModalScript script;
    const QString path = m_program->dir.filePath(u"keys.csv"_s);
    // The script stays empty in the other rows.
    if (effect == u"saved"_s)
        answerSaveDialog(script, path);
    if (control.startsWith(u"LLLdate"_s))
        answerDatePickerByKeys({u"Up"_s, u"Enter"_s, u"Enter"_s, u"Enter"_s});
    pressKey(key);

    // For the date rows, Up moved the day from 15 to 14, and the three Enters took that day, March
    // and 2024.
    if (effect == u"from 2024-03-14"_s)
        QCOMPARE(text(u"LLLdate1"_s), u"2024-03-14"_s);
    else if (effect == u"to 2024-03-14"_s)
        QCOMPARE(text(u"LLLdate2"_s), u"2024-03-14"_s);
    else if (effect.startsWith(u"total"_s))
        QCOMPARE(text(u"LLLTotal"_s), effect.mid(6));
    else if (effect == u"saved"_s)
        QTRY_VERIFY(QFile::exists(path));
    else
        QVERIFY(messages.texts.value(0).contains(u"طابعة"_s));
    QVERIFY(script.finished());
}

void TestFormMohasib::gridKeepsArrowsAndLetsTabGo()
{
    click(u"Label1"_s);
    auto *grid = m_screen->findChild<QTableView *>(u"Xxx"_s);
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 2);
    // A QTableView normally uses Tab to go from cell to cell, which would hold a keyboard user
    // inside the grid. Here Tab must leave it for the first control, and Shift+Tab must lead back
    // in and then out to the print button.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != grid);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"LLLdate1"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"BtnPrint"_s);
}

void TestFormMohasib::screenReaderHearsEveryValue_data()
{
    QTest::addColumn<QString>("control");
    // The caption is the fixed wording alone. A control that announces only this, without its
    // value, must fail; it is empty where there is no value to add.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << u"FormMohasib"_s << QString() << u"الحسابات"_s;
    QTest::newRow("first day") << u"LLLdate1"_s << u"من بداية يوم"_s
                               << u"من بداية يوم "_s + isolated(u"2024-03-14"_s);
    QTest::newRow("last day") << u"LLLdate2"_s << u"حتي نهاية يوم"_s
                              << u"حتي نهاية يوم "_s + isolated(u"2024-03-15"_s);
    QTest::newRow("total") << u"LLLTotal"_s << u"الاجمالي"_s << u"الاجمالي "_s + isolated(u"6"_s);
    QTest::newRow("what is listed") << u"LLLShown"_s << u"الحسابات"_s
                                    << u"الحسابات من بداية يوم "_s + isolated(u"2024-03-14"_s)
            + u" حتي نهاية يوم "_s + isolated(u"2024-03-15"_s) + u"، كل العيادات"_s;
    QTest::newRow("clinic 2") << u"LLLClenic2"_s << u"العيادة"_s
                              << u"العيادة "_s + isolated(u"2"_s);
    QTest::newRow("export") << u"BtnExport"_s << QString() << u"تصدير"_s;
    QTest::newRow("print") << u"BtnPrint"_s << QString() << u"اطبع"_s;
}

void TestFormMohasib::screenReaderHearsEveryValue()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    // Moves the first day to 14 March, so the two date labels differ and a mix-up between them
    // would show. The total becomes -20 + 26 = 6.
    answerDatePicker(Today.addDays(-1));
    click(u"LLLdate1"_s);
    click(u"Label1"_s);
    // findChild searches below the screen and never returns the screen itself, so the window row
    // needs its own case.
    QWidget *widget = control == m_screen->objectName() ? m_screen.get()
                                                        : m_screen->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(shown);
    const QString heard = shown->text(QAccessible::Name);
    QVERIFY2(!heard.isEmpty() && heard != caption, qPrintable(heard));
    QCOMPARE(heard, name);
}

void TestFormMohasib::gridColumnsAreNamedAndFillTheWidth()
{
    // A name long enough to wrap once the window is narrowed; the screen is then opened again with
    // it in the table.
    m_state->DoctorTable[1].Name.setText(u"د. عبد الرحمن محمد الشربيني استشاري"_s);
    m_screen = std::make_unique<FormMohasib>(*m_state);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    click(u"Label1"_s);
    auto *grid = m_screen->findChild<QTableView *>(u"Xxx"_s);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(table && table->tableInterface());
    const QStringList captions{u"رقم الروشتة"_s, u"المريض"_s, u"الطبيب"_s, u"المبلغ"_s};
    for (int k = 0; k < captions.size(); ++k)
        QCOMPARE(table->tableInterface()->columnDescription(k), captions[k]);

    // The columns take the grid's whole width, and every row is as tall as its wrapped text.
    QTRY_COMPARE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2)
                     + grid->columnWidth(3),
                 grid->viewport()->width());
    // In a narrower window the long name wraps, and its row grows to show every line.
    m_screen->resize(600, 720);
    // sizeHintForRow is public in QAbstractItemView but protected in QTableView, so it is called
    // through the base class.
    const QAbstractItemView *view = grid;
    // With two lines listed, rows 3 to 26 are empty, so row 24 serves as the height of a row
    // without wrapped text. The height is polled because the layout follows the resize later.
    QTRY_VERIFY(grid->rowHeight(1) > grid->rowHeight(FormMohasib::EmptyRows));
    for (int row = 1; row <= 2; ++row)
        QVERIFY2(grid->rowHeight(row) >= view->sizeHintForRow(row),
                 qPrintable(u"%1: %2 < %3"_s.arg(row)
                                .arg(grid->rowHeight(row))
                                .arg(view->sizeHintForRow(row))));
}

void TestFormMohasib::chartLabelsFitAndCarryTheYear_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("1 day") << 1;
    QTest::newRow("35 days") << 35;
    QTest::newRow("400 days") << 400;
    QTest::newRow("2000 days") << 2000;
}

void TestFormMohasib::chartLabelsFitAndCarryTheYear()
{
    QFETCH(int, days);
    auto *chart = m_screen->findChild<RevenueChart *>();
    // Both ends count, so the start is days - 1 back: 1 day starts today, and 35 days start on 10
    // February 2024.
    chart->showTakings(Accounts::TakingsByPeriod({}, Today.addDays(1 - days), Today), 0);
    // Grabbing paints the screen, so the chart is laid out before its labels and plot area are
    // read.
    m_screen->grab();
    const QStringList shown = chart->shownLabels();
    QVERIFY(!shown.isEmpty());
    const QFontMetricsF metrics(chart->font());
    double width = 0;
    for (const QString &label : shown) {
        // Each label must open with the year, and neither kind of ellipsis may show that it was
        // cut short.
        QVERIFY2(label.startsWith(u"20"_s) && !label.contains(u'⋮') && !label.contains(u'…'),
                 qPrintable(label));
        width += metrics.horizontalAdvance(label);
    }
    // Side by side the labels must take less room than the plot area, or they would overlap.
    QVERIFY2(width < chart->chart()->plotArea().width(),
             qPrintable(u"%1 > %2"_s.arg(width).arg(chart->chart()->plotArea().width())));
}

QTEST_MAIN(TestFormMohasib)
#include "tst_formmohasib.moc"
