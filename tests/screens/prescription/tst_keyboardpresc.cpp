// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/ScreenSteps.h"
#include "common/SmallClinic.h"
#include "common/TestProgram.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/store/ModPresc.h"
#include "screens/app/FormMain.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/FFFIB.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/drugs/FFFDOSE.h"
#include "screens/drugs/FFFDS.h"
#include "screens/people/FFFClinicalCases.h"
#include "screens/people/FFFDoctor.h"
#include "screens/people/FFFPat.h"
#include "screens/prescription/FormWritePresc.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What has the keyboard focus in the window: every key below goes there, as a keyboard's does.
QWidget *focused(QWidget *window)
{
    QWidget *widget = window->focusWidget();
    return widget ? widget : window;
}

// The focus is looked up afresh on each call, so when one key moves it, the next press goes to the
// control that now holds it.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(window), key, modifiers);
}

// The focused control is looked up once for the whole text, so all the characters go to the same
// widget even if the focus moves while they are typed.
void typeText(QWidget *window, const QString &text)
{
    QTest::keyClicks(focused(window), text);
}

// Presses Tab until the named control has the focus; false when it never comes.
bool tabTo(QWidget *window, const QString &name)
{
    // The name is checked before each Tab, so a control that already has the focus costs no key.
    // The limit of 40 ends the search when the tab order never reaches the name.
    for (int presses = 0; presses < 40; ++presses) {
        if (focused(window)->objectName() == name)
            return true;
        press(window, Qt::Key_Tab);
    }
    // The loop checks before it presses, so the place where the fortieth Tab landed still has to
    // be looked at here.
    return focused(window)->objectName() == name;
}

// Each modal window answered from the keyboard alone.
template <typename Picker> std::function<void(Picker *)> typeAndPickFirst(const QString &typed)
{
    // The text is captured by value because the step runs later, when the picker opens, and by
    // then this function has returned.
    return [typed](Picker *picker) {
        // The window can be handed over before a control in it has the focus. Waiting keeps the
        // first characters from going to the bare window.
        QTRY_VERIFY(picker->focusWidget());
        typeText(picker, typed);
        // Return goes to whatever Down leaves focused, because press() asks for the focus again.
        press(picker, Qt::Key_Down);
        press(picker, Qt::Key_Return);
    };
}

// The dose can be accepted in two ways: Return straight from the control typed in, or, with
// throughOk, Return on LLLOK after reaching it by Tab.
std::function<void(FFFDOSE *)> typeDose(const QString &dose, bool throughOk)
{
    return [dose, throughOk](FFFDOSE *picker) {
        QTRY_VERIFY(picker->focusWidget());
        typeText(picker, dose);
        if (throughOk)
            QVERIFY(tabTo(picker, u"LLLOK"_s));
        press(picker, Qt::Key_Return);
    };
}

std::function<void(FFFIB *)> answer(const QString &text)
{
    return [text](FFFIB *box) {
        QTRY_VERIFY(box->focusWidget());
        typeText(box, text);
        press(box, Qt::Key_Return);
    };
}

} // namespace

// Each test, and each data row, gets a new program with a small clinic and an open FormWritePresc.
// Modal windows are answered by a ModalScript that must be filled before the key that opens them
// is pressed. The results are then read from the screen and from PrescriptionTable.
class TestKeyboardPresc : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aWholePrescriptionFromTheKeyboard();
    void removingALineAsksFirst_data();
    void removingALineAsksFirst();
    void headerCommandsTakeEnterAndF2_data();
    void headerCommandsTakeEnterAndF2();
    void aFrozenPrescriptionShowsIt();
    void gridColumnsHaveNames();

private:
    // The script is checked as soon as the command returns, so every scripted window must have
    // opened and been answered by then. A window that never came fails the test even if the final
    // values look right.
    void run(ModalScript &script, const std::function<void()> &command)
    {
        command();
        QVERIFY2(script.finished(),
                 qPrintable(u"%1 modal steps were never reached"_s.arg(script.remaining())));
    }
    // A prescription for Mona by Hany with the drugs given, made without the screen.
    void seedPrescription(const QList<int> &drugs);
    // Found by object name on each call; the result is null when the screen has no such child.
    QTableWidget *grid() { return m_screen->findChild<QTableWidget *>(u"XXX"_s); }
    QLineEdit *box(const QString &name) { return m_screen->findChild<QLineEdit *>(name); }

    // FormMain is built on the state this owns, so the program is declared first and is destroyed
    // after the main window.
    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormMain> m_main;
    // A QPointer turns null when the window is destroyed elsewhere, so cleanup() can delete it in
    // either case.
    QPointer<FormWritePresc> m_screen;
};

void TestKeyboardPresc::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // Each pair is a drug and its alternative. The order matters, because the tests use the
    // resulting numbers: AUGMENTIN is 1, PANADOL 3 and BRUFEN 5. Only the first two lack an
    // alternative, which is why picking AUGMENTIN brings a second search while PANADOL and BRUFEN
    // go straight to the dose.
    QVERIFY(PlantSmallClinic(*m_state,
                             {{"AUGMENTIN 1 GM", ""},
                              {"HIBIOTIC 1 GM", ""},
                              {"PANADOL 500", "ADOL 500"},
                              {"ADOL 500", "PANADOL 500"},
                              {"BRUFEN 400", "BRUFEN 400"}}));
    m_main = std::make_unique<FormMain>(*m_state);
    QVERIFY(m_main->startUp());
    // Triggering the command gives back no pointer to the window it opens, so the new screen is
    // found by comparing the top-level windows before and after.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    m_main->command(u"PrescreptionsWriteone"_s)->trigger();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!before.contains(window) && qobject_cast<FormWritePresc *>(window))
            m_screen = static_cast<FormWritePresc *>(window);
    }
    QVERIFY(m_screen);
    // Shortcuts and keyboard focus depend on an active window, so no test starts before this one
    // is.
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
}

void TestKeyboardPresc::cleanup()
{
    // The screen goes before the main window that opened it. The program stays until the next
    // init() replaces it, so the state outlives both.
    delete m_screen;
    m_main.reset();
}

void TestKeyboardPresc::seedPrescription(const QList<int> &drugs)
{
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DoctorMobile.setText(u"01222222222"_s);
    for (int line = 1; line <= drugs.size(); ++line) {
        p.DrugNo[line].setValue(qint16(drugs[line - 1]));
        p.Quantity[line].setValue(1.0f);
        p.Dose[line].setText(u"dose %1"_s.arg(line));
    }
    // Saved before it is shown, so the table, the file and the screen start out the same.
    QVERIFY(SavePrescription(m_state->PrescriptionTable, 1).ok());
    m_screen->SHOW_PRRR(1);
}

void TestKeyboardPresc::aWholePrescriptionFromTheKeyboard()
{
    MessageBox::Recorder messages;
    QWidget *screen = m_screen;

    ModalScript newScript;
    // The steps follow the order in which the windows must open: the patient first, then the
    // doctor.
    newScript.then<FFFPat>(typeAndPickFirst<FFFPat>(u"Mon"_s))
        .then<FFFDoctor>(typeAndPickFirst<FFFDoctor>(u"Ha"_s));
    QVERIFY(tabTo(screen, u"CustomButton3"_s));
    run(newScript, [screen] { press(screen, Qt::Key_Return); });
    QCOMPARE(m_screen->current(), 1);
    QCOMPARE(box(u"TextPatientname"_s)->text(), u"Mona Adel"_s);

    // The first drug has no alternative yet: the search comes a second time to link one.
    ModalScript first;
    first.then<FFFDS>(typeAndPickFirst<FFFDS>(u"augm"_s))
        .then<FFFDS>(typeAndPickFirst<FFFDS>(u"hibio"_s))
        .then<FFFDOSE>(typeDose(u"1 tab every 12 hours"_s, false));
    QVERIFY(tabTo(screen, u"CustomButton4"_s));
    run(first, [screen] { press(screen, Qt::Key_Return); });
    // There is no tabTo() before this line or the third, so the focus has to come back to
    // CustomButton4 when the pickers close. The three lines also press it in three ways: Return,
    // Space and the keypad's Enter.
    ModalScript second;
    second.then<FFFDS>(typeAndPickFirst<FFFDS>(u"panadol"_s))
        .then<FFFDOSE>(typeDose(u"1 tab when needed"_s, true));
    run(second, [screen] { press(screen, Qt::Key_Space); });
    ModalScript third;
    third.then<FFFDS>(typeAndPickFirst<FFFDS>(u"brufen"_s))
        .then<FFFDOSE>(typeDose(u"1 tab after meals"_s, false));
    // The keypad's Enter is a different key code from Return and carries its own modifier, so it
    // needs a press of its own.
    run(third, [screen] { press(screen, Qt::Key_Enter, Qt::KeypadModifier); });

    ModalScript payment;
    // One command asks both questions, the fee first and then the amount paid.
    payment.then<FFFIB>(answer(u"150"_s)).then<FFFIB>(answer(u"100"_s));
    QVERIFY(tabTo(screen, u"TTTPayedMust"_s));
    run(payment, [screen] { press(screen, Qt::Key_Return); });
    QCOMPARE(box(u"TTTPayedMust"_s)->text(), u"150"_s);
    QCOMPARE(box(u"TttPayed"_s)->text(), u"100"_s);

    // The spy must be listening before the shortcut is pressed. Counting the action's signal
    // proves Ctrl+P without depending on a printer.
    QSignalSpy printed(m_screen->findChild<QAction *>(u"mnuPrint_this_to_patient"_s),
                       &QAction::triggered);
    // The window system gives the screen back its activation once the last question closes;
    // the offscreen platform leaves that to the test.
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    press(screen, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printed.size(), 1);

    const PrescriptionRecord &p = m_state->PrescriptionTable[1];
    const QList<std::pair<int, QString>> lines = {
        {1, u"1 tab every 12 hours"_s}, {3, u"1 tab when needed"_s}, {5, u"1 tab after meals"_s}};
    for (int line = 1; line <= 3; ++line) {
        QCOMPARE(int(p.DrugNo[line].value()), lines[line - 1].first);
        QCOMPARE(p.Dose[line].text(), lines[line - 1].second);
        QCOMPARE(p.Quantity[line].value(), 1.0f);
    }
    // Four drugs were picked but only three lines are filled: HIBIOTIC was linked as an
    // alternative and took no line.
    QCOMPARE(int(p.DrugNo[4].value()), 0);
    QCOMPARE(p.VisitFee.value(), 150.0f);
    QCOMPARE(p.AmountPaid.value(), 100.0f);
    QCOMPARE(p.PatientMobile.text(), u"01011111111"_s);
    QCOMPARE(p.DoctorMobile.text(), u"01222222222"_s);
    // What the file holds is what the screen shows.
    QVERIFY(LoadPrescriptions(m_state->PrescriptionTable).ok());
    QCOMPARE(m_state->PrescriptionTable[1].Dose[3].text(), u"1 tab after meals"_s);
    QCOMPARE(m_state->PrescriptionTable[1].VisitFee.value(), 150.0f);
    // Only the missing printer (if any) may have spoken.
    QVERIFY(messages.texts.size() <= 1);
}

void TestKeyboardPresc::removingALineAsksFirst_data()
{
    // The column names and types must match the QFETCH calls in the test, which runs once for each
    // row.
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Delete, answered No") << false << false;
    QTest::newRow("Delete, answered Yes") << false << true;
    QTest::newRow("double-click on x, answered No") << true << false;
    QTest::newRow("double-click on x, answered Yes") << true << true;
}

void TestKeyboardPresc::removingALineAsksFirst()
{
    QFETCH(bool, byMouse);
    QFETCH(bool, yes);
    // The drug to remove is in the middle, so that the line below it can be seen to move up.
    seedPrescription({3, 5, 1});
    MessageBox::Recorder messages;
    // The answer is set beforehand, because the question comes while the click or key is still
    // being handled.
    messages.answers = {yes};
    if (byMouse) {
        doubleClickCell(grid(), 2, 4);
    } else {
        grid()->setFocus(Qt::TabFocusReason);
        // Delete acts on the current row, so the cell need not be in the delete column.
        grid()->setCurrentCell(2, 1);
        QTest::keyClick(grid(), Qt::Key_Delete);
    }
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().contains(u"BRUFEN 400"_s));
    const PrescriptionRecord &p = m_state->PrescriptionTable[1];
    // Yes turns {3, 5, 1} into {3, 1, 0}: the last line moves up and leaves an empty one. No
    // leaves all three as they were.
    QCOMPARE(int(p.DrugNo[2].value()), yes ? 1 : 5);
    QCOMPARE(grid()->item(2, 1)->text(), yes ? u"AUGMENTIN 1 GM"_s : u"BRUFEN 400"_s);
    QCOMPARE(int(p.DrugNo[3].value()), yes ? 0 : 1);
}

void TestKeyboardPresc::headerCommandsTakeEnterAndF2_data()
{
    // The key travels as a plain int and is turned back into a Qt::Key when pressed.
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<int>("key");
    QTest::newRow("fee, Enter") << u"TTTPayedMust"_s << int(Qt::Key_Return);
    QTest::newRow("paid, F2") << u"TttPayed"_s << int(Qt::Key_F2);
    QTest::newRow("insurance, Enter") << u"TttTamin"_s << int(Qt::Key_Return);
    QTest::newRow("clinical case, Enter") << u"TttClinicalCase"_s << int(Qt::Key_Return);
}

void TestKeyboardPresc::headerCommandsTakeEnterAndF2()
{
    QFETCH(QString, boxName);
    QFETCH(int, key);
    seedPrescription({3});
    ModalScript script;
    if (boxName == u"TttTamin") {
        script.then<FFFIB>([](FFFIB *input) {
            // The accessible name is checked before typing, since it tells a screen reader user
            // which number is being asked for.
            QCOMPARE(input->findChild<QLineEdit *>(u"Text1"_s)->accessibleName(),
                     u"رقم موبايل شركة التامين"_s);
            answer(u"01012345678"_s)(input);
        });
    } else if (boxName == u"TttClinicalCase") {
        // Return on the add button brings up the input box that the second step answers, and the
        // new case must end up in the prescription.
        script.then<FFFClinicalCases>([](FFFClinicalCases *cases) {
            QVERIFY(tabTo(cases, u"CmdAddCase"_s));
            press(cases, Qt::Key_Return);
        });
        script.then<FFFIB>(answer(u"Asthma"_s));
    } else {
        // The fee box and the paid box both start the same two questions. 90 and 50 add up to the
        // 140 checked at the end.
        script.then<FFFIB>(answer(u"90"_s)).then<FFFIB>(answer(u"50"_s));
    }
    // The focus is set directly, so each row tests its own box without relying on the tab order.
    box(boxName)->setFocus(Qt::TabFocusReason);
    run(script, [this, key] { press(m_screen, Qt::Key(key)); });
    const PrescriptionRecord &p = m_state->PrescriptionTable[1];
    if (boxName == u"TttTamin")
        QCOMPARE(p.InsuranceMobile.text(), u"01012345678"_s);
    else if (boxName == u"TttClinicalCase")
        QCOMPARE(p.ClinicalCase.text(), u"Asthma"_s);
    else
        QCOMPARE(p.VisitFee.value() + p.AmountPaid.value(), 140.0f);
}

void TestKeyboardPresc::aFrozenPrescriptionShowsIt()
{
    seedPrescription({3});
    // Copied before the freeze, so prescription 2 stays editable and gives the screen another one
    // to move to.
    m_state->PrescriptionTable[2] = m_state->PrescriptionTable[1];
    QVERIFY(SavePrescription(m_state->PrescriptionTable, 2).ok());
    auto *mark = m_screen->findChild<QLabel *>(u"LLLFrozen"_s);
    const QList<QLineEdit *> boxes = m_screen->findChildren<QLineEdit *>();
    // The count also keeps the later checks meaningful: over an empty list, both all_of and
    // none_of would pass.
    QCOMPARE(boxes.size(), 9);
    // Read-only, said so to a screen reader, and greyed like the window rather than white like a
    // box to type in.
    auto looksFrozen = [](QLineEdit *b) {
        return b->isReadOnly() && QAccessible::queryAccessibleInterface(b)->state().readOnly
            && b->palette().color(QPalette::Base) == b->palette().color(QPalette::Window);
    };
    // The boxes are the same widgets for every prescription, so this reads their present state
    // each time it is called.
    auto editable = [&boxes] {
        return std::none_of(boxes.begin(), boxes.end(),
                            [](const QLineEdit *b) { return b->isReadOnly(); });
    };
    QVERIFY(!mark->isVisible());
    QVERIFY(editable());

    m_screen->findChild<QAction *>(u"mnufreeze"_s)->trigger();
    QVERIFY(m_state->PrescriptionTable[1].isFrozen());
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), u"مجمدة"_s);
    QVERIFY(std::all_of(boxes.begin(), boxes.end(), looksFrozen));
    // Typing changes nothing on screen either.
    box(u"TextPatientname"_s)->setFocus();
    // The keys are sent to the box itself, so it must be the box that refuses them.
    QTest::keyClicks(box(u"TextPatientname"_s), u"xyz"_s);
    QCOMPARE(box(u"TextPatientname"_s)->text(), u"Mona Adel"_s);

    // Another prescription is editable again; coming back shows the mark again.
    QVERIFY(tabTo(m_screen, u"CustomButton1"_s));
    // CustomButton1 moves from prescription 1 to 2 and CustomButton2 goes back, one pressed with
    // Return and the other with Space.
    press(m_screen, Qt::Key_Return);
    QCOMPARE(m_screen->current(), 2);
    QVERIFY(!mark->isVisible());
    QVERIFY(editable());
    QVERIFY(std::none_of(boxes.begin(), boxes.end(), looksFrozen));
    QVERIFY(tabTo(m_screen, u"CustomButton2"_s));
    press(m_screen, Qt::Key_Space);
    QCOMPARE(m_screen->current(), 1);
    QVERIFY(mark->isVisible());
}

void TestKeyboardPresc::gridColumnsHaveNames()
{
    // The header is hidden, so the column names can only be read through the accessibility
    // interface, which is where a screen reader gets them.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(grid());
    QAccessibleTableInterface *table = accessible->tableInterface();
    QVERIFY(table);
    QStringList names;
    for (int column = 0; column < 5; ++column)
        names << table->columnDescription(column);
    QCOMPARE(names,
             (QStringList{u"رقم السطر"_s, u"الدواء"_s, u"الكمية"_s, u"الجرعة"_s, u"حذف السطر"_s}));
    QVERIFY(grid()->horizontalHeader()->isHidden());
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestKeyboardPresc)
#include "tst_keyboardpresc.moc"
