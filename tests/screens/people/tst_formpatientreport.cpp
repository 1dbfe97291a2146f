// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/SaveDialog.h"
#include "common/TestProgram.h"
#include "core/print/PrintPlan.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FFFPat.h"
#include "screens/people/FormPatientReport.h"
#include "screens/print/PrescriptionPrinter.h"

#include <QAccessible>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Picks the patient of that name in the patient picker, or closes it without a choice.
void answerPicker(const QString &name)
{
    // Only registers the answer, so it must be called before the picker is opened. The name is
    // captured by value because the lambda runs after this function has returned.
    whenModalOpens<FFFPat>([name](FFFPat *picker) {
        if (name.isEmpty()) {
            picker->close();
            return;
        }
        QTest::keyClicks(picker->findChild<QLineEdit *>(u"TttSearch"_s), name);
        auto *list = picker->findChild<QListView *>(u"List1"_s);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    });
}

// Grid cells that were never filled have no item; they read as empty text here, the same as cells
// that were blanked.
QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Prescription n is dated n days after 1 January 2024, so number 12 falls on 13 January and a
// higher number is always a later day.
QDate dayOf(int n)
{
    return QDate(2024, 1, 1).addDays(n);
}

// What has the keyboard focus in the window: every key below goes there, as a keyboard's does.
QWidget *focused(QWidget *window)
{
    QWidget *widget = window->focusWidget();
    return widget ? widget : window;
}

void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(window), key, modifiers);
}

// Presses the key (Tab or Backtab) until the named control has the focus; false when a round of
// every control of the window never brings it.
bool moveFocusTo(QWidget *window, const QString &name, Qt::Key key)
{
    // Focus is checked before each press, so no key is sent when the control already has it; the
    // check after the loop covers the fortieth press.
    for (int presses = 0; presses < 40; ++presses) {
        if (focused(window)->objectName() == name)
            return true;
        pressKey(window, key);
    }
    return focused(window)->objectName() == name;
}

QImage renderedPage(ProgramState &state, int n)
{
    QImage page(600, 850, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill two renderings of the same page could
    // compare as different.
    page.fill(Qt::white);
    // Draws the plan into an image instead of sending it to a printer, so tests can compare whole
    // pages pixel by pixel.
    PrescriptionPrinter::Render(PlanPrescription(state, n, PrescriptionPrinter::PaperMeasure()),
                                page);
    return page;
}

} // namespace

// init() builds a program with two patients and four prescriptions and shows the screen on it. The
// tests then drive it as a user would: pick() lists a patient's prescriptions in XXX, clickRow()
// selects one and fills XXX2 with its drug lines, and press() prints or saves the selected one.
class TestFormPatientReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void gridsStartEmptyWithTheirWidths();
    void eachPickReplacesTheList();
    void actionsByKeysAlone_data();
    void actionsByKeysAlone();
    void screenReaderHearsNamesAndValues_data();
    void screenReaderHearsNamesAndValues();
    void clickShowsTheTenLines();
    void reprintSendsTheSelectedPage();
    void savesTheSelectedPageAsPdf();

private:
    void pick(const QString &name);
    void clickRow(int row);
    QTableWidget *grid(const QString &name) const
    {
        return m_screen->findChild<QTableWidget *>(name);
    }
    void press(const QString &name)
    {
        QTest::mouseClick(m_screen->findChild<Labutton *>(name), Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so keep the screen declared after the program: it
    // works on that program's state and has to go first.
    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormPatientReport> m_screen;
};

void TestFormPatientReport::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    m_state->PageLayout = {210, 148, 35, 120, 25};
    m_state->PatientTable[1].Name.setText(u"Amal Said"_s);
    m_state->PatientTable[1].Mobile.setText(u"01011111111"_s);
    m_state->PatientTable[2].Name.setText(u"Bassem Adel"_s);
    m_state->PatientTable[2].Mobile.setText(u"01022222222"_s);
    m_state->DoctorTable[1].Name.setText(u"د. هاني سمير"_s);
    m_state->DoctorTable[1].Mobile.setText(u"01222222222"_s);
    // Each name runs past 30 characters so that the cut in the lines grid shows: "DRUG 1 WITH A
    // NAME LONGER THAN" is exactly 30.
    for (int d = 1; d <= 10; ++d)
        m_state->Drugs[d].TradeName.setText(u"DRUG %1 WITH A NAME LONGER THAN THIRTY"_s.arg(d));
    // Prescription number, patient's mobile and count of drug lines. Amal has 7, 12 and 40 with
    // ten, three and no lines; Bassem has only 9.
    const std::tuple<int, QString, int> prescriptions[] = {{7, u"01011111111"_s, 10},
                                                           {12, u"01011111111"_s, 3},
                                                           {40, u"01011111111"_s, 0},
                                                           {9, u"01022222222"_s, 1}};
    for (const auto &[n, mobile, lines] : prescriptions) {
        PrescriptionRecord &p = m_state->PrescriptionTable[n];
        // A prescription is tied to its patient and doctor by mobile number, not by slot, so these
        // texts must equal those set in the tables above.
        p.PatientMobile.setText(mobile);
        p.DoctorMobile.setText(u"01222222222"_s);
        // Only prescription 40 is free of charge, to check that a zero fee is shown as "0" and not
        // left blank.
        p.VisitFee.setValue(n == 40 ? 0.0f : 150.0f);
        p.ClinicalCase.setText(u"حالة %1"_s.arg(n));
        // Half an hour before midnight: rounding to the nearest day would show the following date,
        // while the list is expected to show dayOf(n).
        p.PrescDate.setValue(Kolvo::ToDayNumber(QDateTime(dayOf(n), QTime(23, 30))));
        // Lines count from 1 and line k uses drug k, so a line shown in the wrong row is noticed.
        // The spaces around the dose must be gone once it is displayed.
        for (int line = 1; line <= lines; ++line) {
            p.DrugNo[line].setValue(qint16(line));
            p.Dose[line].setText(u"  dose %1 of %2  "_s.arg(line).arg(n));
        }
    }
    m_screen = std::make_unique<FormPatientReport>(*m_state);
    m_screen->show();
    // The clicks rely on the laid-out positions of rows and buttons, so wait until the window is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

// The answer is registered first because the press opens the picker. An empty name closes it
// without a choice.
void TestFormPatientReport::pick(const QString &name)
{
    answerPicker(name);
    press(u"BtnJ"_s);
}

void TestFormPatientReport::clickRow(int row)
{
    QTableWidget *list = grid(u"XXX"_s);
    // A row outside the visible part has its rectangle outside the viewport too, and the click
    // would miss it; scroll first, then ask for the rectangle.
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    // Also holds for empty rows: a click there makes the row current although no prescription
    // stands in it.
    QCOMPARE(list->currentRow(), row);
}

void TestFormPatientReport::gridsStartEmptyWithTheirWidths()
{
    QCOMPARE(m_screen->windowTitle(), u"سجل المريض"_s);
    QTableWidget *list = grid(u"XXX"_s);
    QTableWidget *lines = grid(u"XXX2"_s);
    QCOMPARE(list->rowCount(), 20);
    QCOMPARE(list->columnCount(), 5);
    QCOMPARE(lines->rowCount(), 20);
    QCOMPARE(lines->columnCount(), 3);
    // At 96 dots per inch a pixel is 15 twips: 1455 / 15 = 97 and 4620 / 15 = 308.
    QCOMPARE(list->columnWidth(0), 97); // 1455 twips
    QCOMPARE(lines->columnWidth(2), 308); // 4620 twips
    // Asked of the grid directly, since cell() gives the same empty text for a missing item and a
    // blank one.
    QCOMPARE(list->item(1, 0), nullptr);
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnJ"_s)->caption(), u"اختر اسم المريض"_s);
    QCOMPARE(m_screen->findChild<Labutton *>(u"Labutton1"_s)->caption(), u"اطبع"_s);
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnPdf"_s)->caption(), u"حفظ كملف PDF"_s);
}

void TestFormPatientReport::eachPickReplacesTheList()
{
    QTableWidget *list = grid(u"XXX"_s);
    QTableWidget *lines = grid(u"XXX2"_s);
    // Closed without a choice: nothing is listed, not the free slots.
    pick(QString());
    QCOMPARE(list->rowCount(), 20);
    QCOMPARE(cell(list, 1, 0), QString());

    pick(u"Amal"_s);
    // The grid has its 20 starting rows plus one for each prescription found: 23 for Amal's three,
    // 21 for Bassem's one. Row 0 holds no prescription.
    QCOMPARE(list->rowCount(), 23);
    // Listed from the highest number down, though the search of the table meets 7 first.
    QCOMPARE(cell(list, 1, 0), u"40"_s);
    QCOMPARE(cell(list, 2, 0), u"12"_s);
    QCOMPARE(cell(list, 3, 0), u"7"_s);
    QCOMPARE(cell(list, 4, 0), QString());
    QCOMPARE(cell(list, 0, 0), QString());
    QCOMPARE(cell(list, 1, 1), Kolvo::DayText(dayOf(40)));
    QCOMPARE(cell(list, 2, 1), Kolvo::DayText(dayOf(12)));
    QCOMPARE(cell(list, 2, 2), u"حالة 12"_s);
    QCOMPARE(cell(list, 2, 3), u"150"_s);
    QCOMPARE(cell(list, 1, 3), u"0"_s);
    QCOMPARE(cell(list, 1, 4), QString());
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnPatientName"_s)->caption(), u"Amal Said"_s);
    // Fills the lines grid and sets a current row, so that the next pick has something of Amal's
    // to clear.
    clickRow(3);
    QCOMPARE(cell(lines, 1, 2), u"dose 1 of 7"_s);

    // Another patient: only their prescription stays under their name, and nothing of the
    // first one is left to print, neither a row, nor its lines, nor the current row.
    pick(u"Bassem"_s);
    // 21 and not 24: the row count starts again from 20 instead of growing on top of Amal's list.
    QCOMPARE(list->rowCount(), 21);
    QCOMPARE(cell(list, 1, 0), u"9"_s);
    for (int row = 2; row < list->rowCount(); ++row)
        QCOMPARE(cell(list, row, 0), QString());
    for (int line = 1; line < lines->rowCount(); ++line)
        QCOMPARE(cell(lines, line, 2), QString());
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnPatientName"_s)->caption(), u"Bassem Adel"_s);
    QList<int> printed;
    // The route takes the place of the printer and notes the prescription number it is handed; an
    // empty list means nothing was sent.
    m_screen->setPrintRoute([&](int n) { printed << n; });
    press(u"Labutton1"_s);
    QVERIFY(printed.isEmpty());

    // The same patient again: no row twice.
    pick(u"Bassem"_s);
    QCOMPARE(list->rowCount(), 21);
    QCOMPARE(cell(list, 1, 0), u"9"_s);
    QCOMPARE(cell(list, 2, 0), QString());

    // A picker closed without a choice leaves the present list alone: Bassem's prescription
    // remains.
    pick(QString());
    QCOMPARE(list->rowCount(), 21);
    QCOMPARE(cell(list, 1, 0), u"9"_s);
}

void TestFormPatientReport::clickShowsTheTenLines()
{
    pick(u"Amal"_s);
    QTableWidget *lines = grid(u"XXX2"_s);
    clickRow(3); // prescription 7, ten lines
    for (int line = 1; line <= 10; ++line) {
        // The drug name is cut at 30 characters, while the dose is shown whole but trimmed.
        QCOMPARE(cell(lines, line, 1),
                 u"DRUG %1 WITH A NAME LONGER THAN THIRTY"_s.arg(line).left(30));
        QCOMPARE(cell(lines, line, 2), u"dose %1 of 7"_s.arg(line));
        QCOMPARE(cell(lines, line, 0), QString());
    }
    QCOMPARE(cell(lines, 1, 1).size(), 30);

    clickRow(2); // prescription 12, three lines: nothing of 7 remains below them
    QCOMPARE(cell(lines, 3, 2), u"dose 3 of 12"_s);
    // Rows 4 to 10 were filled by prescription 7, so they must be blanked when the shorter one is
    // shown.
    for (int line = 4; line <= 10; ++line) {
        QCOMPARE(cell(lines, line, 1), QString());
        QCOMPARE(cell(lines, line, 2), QString());
    }

    clickRow(6); // an empty row leaves the lines as they are
    QCOMPARE(cell(lines, 3, 2), u"dose 3 of 12"_s);
    // Unlike an empty row, a prescription without drugs does clear the lines of the one shown
    // before.
    clickRow(1); // prescription 40, no lines
    QCOMPARE(cell(lines, 1, 1), QString());
}

void TestFormPatientReport::reprintSendsTheSelectedPage()
{
    QList<int> printed;
    QImage page;
    // Draws the page at the moment of printing, from the number the screen passes on, so the
    // comparison below covers the number and the contents.
    m_screen->setPrintRoute([&](int n) {
        printed << n;
        page = renderedPage(*m_state, n);
    });
    MessageBox::Recorder messages;
    press(u"Labutton1"_s); // nothing listed yet
    pick(u"Amal"_s);
    // Amal's prescriptions end at row 3, so row 5 is current but holds no number to print.
    clickRow(5);
    press(u"Labutton1"_s); // an empty row
    QVERIFY(printed.isEmpty());

    clickRow(2);
    press(u"Labutton1"_s);
    QCOMPARE(printed, QList<int>{12});
    QCOMPARE(page, renderedPage(*m_state, 12));
    // Shows that the comparison above can fail: were the renderings all blank, pages 12 and 7
    // would be equal as well.
    QVERIFY(page != renderedPage(*m_state, 7));
    QVERIFY(messages.texts.isEmpty());

    // The printing path itself: a prescription whose doctor is gone is refused, with its reason.
    m_screen->setPrintRoute([this](int n) {
        PrescriptionPrinter::PrintPrescription(*m_state, n, m_screen.get(), QPrinterInfo());
    });
    // No doctor in the table has this mobile, so prescription 12 loses its doctor. Row 2 is still
    // selected, and the next press prints the same prescription.
    m_state->PrescriptionTable[12].DoctorMobile.setText(u"01999999999"_s);
    press(u"Labutton1"_s);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"طبيب"_s));
}

void TestFormPatientReport::savesTheSelectedPageAsPdf()
{
    const QString path = m_program->dir.filePath(u"again.pdf"_s);
    pick(u"Amal"_s);
    clickRow(6);
    // A script whose dialog must never come: the one step still waiting after the press shows that
    // no file dialog was opened.
    ModalScript none;
    none.then<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    press(u"BtnPdf"_s); // an empty row: no dialog
    QCOMPARE(none.remaining(), 1);

    clickRow(2);
    ModalScript script;
    // Queues the answer to the save dialog before the press that opens it.
    answerSaveDialog(script, path);
    MessageBox::Recorder messages;
    press(u"BtnPdf"_s);
    QVERIFY(script.finished());
    QVERIFY(messages.texts.isEmpty());
    // A PDF file starts with these four characters, so this also catches a file that was created
    // but left empty.
    QVERIFY(readWholeFile(path).startsWith("%PDF"));
}

void TestFormPatientReport::actionsByKeysAlone_data()
{
    QTest::addColumn<QString>("action"); // the button's object name
    QTest::addColumn<Qt::Key>("move"); // Tab or Backtab, from the grid to the button
    QTest::addColumn<Qt::Key>("key"); // what presses it
    // The four rows give each button both directions of movement and both keys, without running
    // all eight combinations.
    QTest::newRow("reprint, Tab, Enter") << u"Labutton1"_s << Qt::Key_Tab << Qt::Key_Return;
    QTest::newRow("reprint, Shift+Tab, Space")
        << u"Labutton1"_s << Qt::Key_Backtab << Qt::Key_Space;
    QTest::newRow("PDF, Tab, Space") << u"BtnPdf"_s << Qt::Key_Tab << Qt::Key_Space;
    QTest::newRow("PDF, Shift+Tab, Enter") << u"BtnPdf"_s << Qt::Key_Backtab << Qt::Key_Return;
}

void TestFormPatientReport::actionsByKeysAlone()
{
    QFETCH(QString, action);
    QFETCH(Qt::Key, move);
    QFETCH(Qt::Key, key);
    QWidget *screen = m_screen.get();
    screen->activateWindow();
    // Keyboard focus belongs to the active window; wait for it before sending the first key.
    QVERIFY(QTest::qWaitForWindowActive(screen));

    // The patient, picked from the keyboard: typed, Tab to the names, Enter on the first.
    whenModalOpens<FFFPat>([](FFFPat *picker) {
        // The picker may open before any of its controls has the focus, and the keys would then go
        // to the dialog itself instead of the search field.
        QTRY_VERIFY(picker->focusWidget());
        QTest::keyClicks(focused(picker), u"Amal"_s);
        pressKey(picker, Qt::Key_Tab);
        QCOMPARE(focused(picker)->objectName(), u"List1"_s);
        pressKey(picker, Qt::Key_Home);
        pressKey(picker, Qt::Key_Return);
    });
    QVERIFY(moveFocusTo(screen, u"BtnJ"_s, Qt::Key_Tab));
    pressKey(screen, Qt::Key_Space);
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnPatientName"_s)->caption(), u"Amal Said"_s);

    // The arrows walk the rows: prescription 12 is the second.
    QVERIFY(moveFocusTo(screen, u"XXX"_s, Qt::Key_Tab));
    QTableWidget *list = grid(u"XXX"_s);
    // With Ctrl, Home goes to the very first row of the grid; alone it would only move within the
    // current row. From there Down is pressed until row 2 is current.
    pressKey(screen, Qt::Key_Home, Qt::ControlModifier);
    while (list->currentRow() < 2)
        pressKey(screen, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2);
    // No click was made: moving the current row with the arrows must fill the lines grid as well.
    QCOMPARE(cell(grid(u"XXX2"_s), 3, 2), u"dose 3 of 12"_s);

    // Leaving the grid must not lose its current row, because the button acts on prescription 12
    // from there.
    QVERIFY(moveFocusTo(screen, action, move));
    if (action == u"Labutton1") {
        QList<int> printed;
        m_screen->setPrintRoute([&](int n) { printed << n; });
        pressKey(screen, key);
        QCOMPARE(printed, QList<int>{12});
    } else {
        ModalScript script;
        // Opening the dialog is enough to show that the key worked, so it is dismissed and no file
        // is written.
        script.then<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        pressKey(screen, key);
        QVERIFY(script.finished());
    }
}

void TestFormPatientReport::screenReaderHearsNamesAndValues_data()
{
    QTest::addColumn<QString>("control"); // object name; empty for the window
    QTest::addColumn<int>("column"); // a column of the grid; -1 for the control itself
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value"); // shown and to be heard after the caption; empty for none
    QTest::newRow("window") << QString() << -1 << u"سجل المريض"_s << QString();
    QTest::newRow("pick") << u"BtnJ"_s << -1 << u"اختر اسم المريض"_s << QString();
    QTest::newRow("patient name") << u"BtnPatientName"_s << -1 << u"اسم المريض"_s << u"Amal Said"_s;
    QTest::newRow("reprint") << u"Labutton1"_s << -1 << u"اطبع"_s << QString();
    QTest::newRow("list") << u"XXX"_s << -1 << u"روشتات المريض"_s << QString();
    // In column order, as each one is looked up by its position. Columns without a heading of use
    // to the eye still need a spoken name.
    const QStringList listColumns
        = {u"رقم الروشتة"_s, u"التاريخ"_s, u"الحالة"_s, u"قيمة الكشف"_s, u"عمود فارغ"_s};
    for (int column = 0; column < listColumns.size(); ++column)
        QTest::addRow("list column %d", column + 1)
            << u"XXX"_s << column << listColumns[column] << QString();
    const QStringList lineColumns = {u"عمود فارغ"_s, u"الدواء"_s, u"الجرعة"_s};
    for (int column = 0; column < lineColumns.size(); ++column)
        QTest::addRow("lines column %d", column + 1)
            << u"XXX2"_s << column << lineColumns[column] << QString();
}

void TestFormPatientReport::screenReaderHearsNamesAndValues()
{
    QFETCH(QString, control);
    QFETCH(int, column);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    // Picked before anything is read, because the patient button has a name to announce only after
    // a choice.
    pick(u"Amal"_s);
    QWidget *widget = control.isEmpty() ? m_screen.get() : m_screen->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    // Column names are asked of the grid's table interface; the grid's own name has a separate row
    // with column -1.
    if (column >= 0) {
        QAccessibleTableInterface *table = accessible->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnDescription(column), caption);
        return;
    }
    // The caption may be reported as the name and the patient as the value, or both in one, so the
    // two texts are joined before searching.
    const QString heard
        = accessible->text(QAccessible::Name) + u' ' + accessible->text(QAccessible::Value);
    QVERIFY2(heard.contains(caption), qPrintable(heard));
    if (!value.isEmpty()) {
        QVERIFY2(heard.contains(value), qPrintable(heard));
        QVERIFY2(heard.trimmed() != caption, qPrintable(heard));
    }
}

QTEST_MAIN(TestFormPatientReport)
#include "tst_formpatientreport.moc"
