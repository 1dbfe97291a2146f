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

QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

QDate dayOf(int n)
{
    return QDate(2024, 1, 1).addDays(n);
}

QImage renderedPage(ProgramState &state, int n)
{
    QImage page(600, 850, QImage::Format_RGB32);
    page.fill(Qt::white);
    PrescriptionPrinter::Render(PlanPrescription(state, n, PrescriptionPrinter::PaperMeasure()),
                                page);
    return page;
}

} // namespace

class TestFormPatientReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void gridsStartEmptyWithTheirWidths();
    void picksListNewestFirstAboveEarlierPicks();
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
    for (int d = 1; d <= 10; ++d)
        m_state->Drugs[d].TradeName.setText(u"DRUG %1 WITH A NAME LONGER THAN THIRTY"_s.arg(d));
    const std::tuple<int, QString, int> prescriptions[] = {{7, u"01011111111"_s, 10},
                                                           {12, u"01011111111"_s, 3},
                                                           {40, u"01011111111"_s, 0},
                                                           {9, u"01022222222"_s, 1}};
    for (const auto &[n, mobile, lines] : prescriptions) {
        PrescriptionRecord &p = m_state->PrescriptionTable[n];
        p.PatientMobile.setText(mobile);
        p.DoctorMobile.setText(u"01222222222"_s);
        p.VisitFee.setValue(n == 40 ? 0.0f : 150.0f);
        p.ClinicalCase.setText(u"حالة %1"_s.arg(n));
        p.PrescDate.setValue(Kolvo::ToDayNumber(QDateTime(dayOf(n), QTime(23, 30))));
        for (int line = 1; line <= lines; ++line) {
            p.DrugNo[line].setValue(qint16(line));
            p.Dose[line].setText(u"  dose %1 of %2  "_s.arg(line).arg(n));
        }
    }
    m_screen = std::make_unique<FormPatientReport>(*m_state);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void TestFormPatientReport::pick(const QString &name)
{
    answerPicker(name);
    press(u"BtnJ"_s);
}

void TestFormPatientReport::clickRow(int row)
{
    QTableWidget *list = grid(u"XXX"_s);
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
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
    QCOMPARE(list->columnWidth(0), 97); // 1455 twips
    QCOMPARE(lines->columnWidth(2), 308); // 4620 twips
    QCOMPARE(list->item(1, 0), nullptr);
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnJ"_s)->caption(), u"اختر اسم المريض"_s);
    QCOMPARE(m_screen->findChild<Labutton *>(u"Labutton1"_s)->caption(), u"اطبع"_s);
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnPdf"_s)->caption(), u"حفظ كملف PDF"_s);
}

void TestFormPatientReport::picksListNewestFirstAboveEarlierPicks()
{
    QTableWidget *list = grid(u"XXX"_s);
    // Closed without a choice: nothing is listed, not the free slots.
    pick(QString());
    QCOMPARE(list->rowCount(), 20);
    QCOMPARE(cell(list, 1, 0), QString());

    pick(u"Amal"_s);
    QCOMPARE(list->rowCount(), 23);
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

    pick(u"Bassem"_s);
    QCOMPARE(cell(list, 1, 0), u"9"_s);
    QCOMPARE(cell(list, 2, 0), u"40"_s);
    QCOMPARE(cell(list, 4, 0), u"7"_s);
    QCOMPARE(m_screen->findChild<Labutton *>(u"BtnPatientName"_s)->caption(), u"Bassem Adel"_s);

    pick(QString());
    QCOMPARE(list->rowCount(), 24);
    QCOMPARE(cell(list, 1, 0), u"9"_s);
}

void TestFormPatientReport::clickShowsTheTenLines()
{
    pick(u"Amal"_s);
    QTableWidget *lines = grid(u"XXX2"_s);
    clickRow(3); // prescription 7, ten lines
    for (int line = 1; line <= 10; ++line) {
        QCOMPARE(cell(lines, line, 1),
                 u"DRUG %1 WITH A NAME LONGER THAN THIRTY"_s.arg(line).left(30));
        QCOMPARE(cell(lines, line, 2), u"dose %1 of 7"_s.arg(line));
        QCOMPARE(cell(lines, line, 0), QString());
    }
    QCOMPARE(cell(lines, 1, 1).size(), 30);

    clickRow(2); // prescription 12, three lines: nothing of 7 remains below them
    QCOMPARE(cell(lines, 3, 2), u"dose 3 of 12"_s);
    for (int line = 4; line <= 10; ++line) {
        QCOMPARE(cell(lines, line, 1), QString());
        QCOMPARE(cell(lines, line, 2), QString());
    }

    clickRow(6); // an empty row leaves the lines as they are
    QCOMPARE(cell(lines, 3, 2), u"dose 3 of 12"_s);
    clickRow(1); // prescription 40, no lines
    QCOMPARE(cell(lines, 1, 1), QString());
}

void TestFormPatientReport::reprintSendsTheSelectedPage()
{
    QList<int> printed;
    QImage page;
    m_screen->setPrintRoute([&](int n) {
        printed << n;
        page = renderedPage(*m_state, n);
    });
    MessageBox::Recorder messages;
    press(u"Labutton1"_s); // nothing listed yet
    pick(u"Amal"_s);
    clickRow(5);
    press(u"Labutton1"_s); // an empty row
    QVERIFY(printed.isEmpty());

    clickRow(2);
    press(u"Labutton1"_s);
    QCOMPARE(printed, QList<int>{12});
    QCOMPARE(page, renderedPage(*m_state, 12));
    QVERIFY(page != renderedPage(*m_state, 7));
    QVERIFY(messages.texts.isEmpty());

    // The printing path itself: a prescription whose doctor is gone is refused, with its reason.
    m_screen->setPrintRoute([this](int n) {
        PrescriptionPrinter::PrintPrescription(*m_state, n, m_screen.get(), QPrinterInfo());
    });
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
    ModalScript none;
    none.then<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    press(u"BtnPdf"_s); // an empty row: no dialog
    QCOMPARE(none.remaining(), 1);

    clickRow(2);
    ModalScript script;
    answerSaveDialog(script, path);
    MessageBox::Recorder messages;
    press(u"BtnPdf"_s);
    QVERIFY(script.finished());
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(readWholeFile(path).startsWith("%PDF"));
}

QTEST_MAIN(TestFormPatientReport)
#include "tst_formpatientreport.moc"
