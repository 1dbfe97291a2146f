// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/ScreenSteps.h"
#include "common/TestProgram.h"
#include "core/store/ModPresc.h"
#include "screens/common/CustomButton.h"
#include "screens/common/FFFIB.h"
#include "screens/common/MessageBox.h"
#include "screens/prescription/FormLabs.h"
#include "screens/prescription/FormWritePresc.h"
#include "screens/print/FormPagerSetup.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types numbers in Arabic-Indic and Persian digits into the prescription, page setup and lab
// screens, then compares what is stored, and on the prescription screen also what is shown, with
// the same numbers in Latin digits. Each test gets a new program state with prescription 1 filled
// in and saved. The prescription test puts its answers into a ModalScript before the click or key
// that opens the input boxes, while the other two type straight into line edits and press a button
// to store them. A MessageBox recorder is alive throughout each test, so a complaint about the
// input shows up as a non-empty list of texts.
std::function<void(FFFIB *)> typeAnswer(const QString &text)
{
    // The text is captured by value because the script runs this function later, after the
    // caller's string may be gone.
    return [text](FFFIB *box) {
        auto *line = box->findChild<QLineEdit *>(u"Text1"_s);
        typeEachKey(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    };
}

} // namespace

// Numbers typed with Arabic-Indic digits (and their Persian forms) are the same numbers in every
// box that reads one.
class TestTypedNumbers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void prescriptionAnswers_data();
    void prescriptionAnswers();
    void pageLayout();
    void labValues();

private:
    std::unique_ptr<TestProgram> m_program;
    // Points into m_program's state, so it has to be taken again whenever m_program is replaced.
    ProgramState *m_state = nullptr;
};

// Qt Test runs this before each data row too, so an amount stored by one row can't satisfy the
// next.
void TestTypedNumbers::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DoctorMobile.setText(u"01222222222"_s);
    p.DrugNo[1].setValue(1);
    // The starting quantity of 1 differs from the 2 and 2.5 typed later, so an ignored answer
    // can't pass.
    p.Quantity[1].setValue(1.0f);
    p.Dose[1].setText(u"1 tab"_s);
    QVERIFY(SavePrescription(m_state->PrescriptionTable, 1).ok());
    m_state->Drugs[1].TradeName.setText(u"PANADOL 500"_s);
}

void TestTypedNumbers::prescriptionAnswers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("boxName");
    // Payment asks twice: the first answer becomes the visit fee and the second the amount paid.
    // Both are joined with a space for the comparison, so ٣٠٠ and ٢٠٠ are expected as "300 200".
    QTest::newRow("fee and paid, arabic-indic")
        << u"payment"_s << QStringList{u"٣٠٠"_s, u"٢٠٠"_s} << u"300 200"_s << QString();
    QTest::newRow("fee and paid, persian forms")
        << u"payment"_s << QStringList{u"۱۵۰"_s, u"۱۰۰"_s} << u"150 100"_s << QString();
    QTest::newRow("quantity") << u"quantity"_s << QStringList{u"٢"_s} << u"2"_s << QString();
    QTest::newRow("quantity with the decimal separator")
        << u"quantity"_s << QStringList{u"٢٫٥"_s} << u"2.5"_s << QString();
    // A mobile number is compared as text, so its leading zero has to survive the change of
    // digits.
    QTest::newRow("insurance mobile")
        << u"insurance"_s << QStringList{u"٠١٠١٢٣٤٥٦٧٨"_s} << u"01012345678"_s << u"TttTamin"_s;
}

void TestTypedNumbers::prescriptionAnswers()
{
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(QString, shown);
    MessageBox::Recorder messages;
    FormWritePresc screen(*m_state);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ModalScript script;
    // One step for each expected box, in the order the boxes open. All are queued before the click
    // or key press below.
    for (const QString &answer : answers)
        script.then<FFFIB>(typeAnswer(answer));

    const PrescriptionRecord &p = m_state->PrescriptionTable[1];
    if (command == u"payment") {
        QTest::mouseClick(screen.findChild<QLineEdit *>(u"TTTPayedMust"_s), Qt::LeftButton);
        QCOMPARE(screen.findChild<QLineEdit *>(u"TTTPayedMust"_s)->text() + u' '
                     + screen.findChild<QLineEdit *>(u"TttPayed"_s)->text(),
                 shown);
        // The record is checked as well as the screen, since a box could show the right digits
        // while the stored number is wrong.
        QCOMPARE(QString::number(p.VisitFee.value()) + u' ' + QString::number(p.AmountPaid.value()),
                 shown);
    } else if (command == u"quantity") {
        auto *grid = screen.findChild<QTableWidget *>(u"XXX"_s);
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        QTest::keyClick(grid, Qt::Key_F2);
        QCOMPARE(grid->item(1, 2)->text(), shown);
        QCOMPARE(QString::number(p.Quantity[1].value()), shown);
    } else {
        QTest::mouseDClick(screen.findChild<QLineEdit *>(u"TttTamin"_s), Qt::LeftButton);
        QCOMPARE(p.InsuranceMobile.text(), shown);
    }
    QVERIFY(script.finished());
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
}

void TestTypedNumbers::pageLayout()
{
    MessageBox::Recorder messages;
    FormPagerSetup setup(*m_state);
    setup.show();
    const std::pair<const char16_t *, const char16_t *> typed[] = {
        {u"TextPageWidth", u"٢١٠"},      {u"TextPageHeight", u"۱۴۸"}, {u"TextBlueHeight", u"٣٥"},
        {u"TextYellowHeight", u"١٠٠٫٥"}, {u"TextGreenHeight", u"٢٥"},
    };
    for (const auto &[name, text] : typed) {
        auto *box = setup.findChild<QLineEdit *>(QString::fromUtf16(name));
        // Typing adds to whatever text the box already holds, so an earlier size has to go first.
        box->clear();
        typeEachKey(box, QString::fromUtf16(text));
    }
    QTest::mouseClick(setup.findChild<CustomButton *>(u"CmdSave"_s), Qt::LeftButton);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
    QCOMPARE(m_state->PageLayout.PageWidth, 210.0f);
    QCOMPARE(m_state->PageLayout.PageHeight, 148.0f);
    QCOMPARE(m_state->PageLayout.BlueHeight, 35.0f);
    // 100.5, like the other sizes here, has an exact float value, so comparing without a tolerance
    // is sound.
    QCOMPARE(m_state->PageLayout.YellowHeight, 100.5f);
    QCOMPARE(m_state->PageLayout.GreenHeight, 25.0f);
}

void TestTypedNumbers::labValues()
{
    MessageBox::Recorder messages;
    // The second argument is the prescription number: the values typed here are read back from
    // record 1 below.
    FormLabs labs(*m_state, 1);
    labs.show();
    const std::pair<int, const char16_t *> typed[] = {{0, u"١٢٠"}, {1, u"٣٧٫٥"}, {2, u"۹۸"}};
    for (const auto &[i, text] : typed)
        typeEachKey(labs.findChild<QLineEdit *>(u"TttlabList(%1)"_s.arg(i)),
                    QString::fromUtf16(text));
    QTest::mouseClick(labs.findChild<CustomButton *>(u"CustomButton1"_s), Qt::LeftButton);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
    const PrescriptionRecord &p = m_state->PrescriptionTable[1];
    QCOMPARE(p.LabValues[0].value(), 120.0f);
    QCOMPARE(p.LabValues[1].value(), 37.5f);
    QCOMPARE(p.LabValues[2].value(), 98.0f);
}

QTEST_MAIN(TestTypedNumbers)
#include "tst_typednumbers.moc"
