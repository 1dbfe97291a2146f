// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "screens/common/ClickableLabel.h"
#include "screens/drugs/FFFDOSE.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests the screen on which a dose is picked for the selected drug. Prescriptions 1 to 3 hold the
// doses it can offer: List1 shows those given before for the drug or its alternative, and List2
// shows stored doses that match the text typed in LLLgen. Picking from List1 ends the screen with
// that dose, while picking from List2 only copies it into the box, to be confirmed with OK or
// Enter. The result is read from ChosenDose in the shared program state, which stays empty when
// the screen is closed without a choice. Most tests go through open(), which sets the drug and a
// leftover dose before the screen is built.
class TestFFFDOSE : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void earlierDoses_data();
    void earlierDoses();
    void similarDoses_data();
    void similarDoses();
    void choosingAndCopying();
    void okRefusesAnEmptyDoseAndClosingChoosesNothing();
    void theKeyboardConfirms_data();
    void theKeyboardConfirms();
    void enterChoosesAnEarlierDoseAndTakesASimilarOne();
    void aScreenReaderNamesAndPressesOk();

private:
    std::unique_ptr<FFFDOSE> open(int drug);
    static QStringList rows(FFFDOSE *screen, const QString &list);

    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
};

// Drug 2 names drug 3 as its alternative by trade name, so doses of both belong in its list of
// earlier doses. Drug 4 has no alternative, and drug 5 is left without any prescription.
void TestFFFDOSE::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    m_state->Drugs[2].TradeName.setText(u"AMOXIL 500"_s);
    m_state->Drugs[2].Alternative.setText(u"E-MOX 500"_s);
    m_state->Drugs[3].TradeName.setText(u"E-MOX 500"_s);
    m_state->Drugs[4].TradeName.setText(u"PANADOL"_s);
    // Fills line i of prescription p with a drug and its dose.
    auto line = [this](int p, int i, int drug, const QString &dose) {
        m_state->PrescriptionTable[p].DrugNo[i].setValue(qint16(drug));
        m_state->PrescriptionTable[p].Dose[i].setText(dose);
    };
    m_state->PrescriptionTable[1].PatientMobile.setText(u"01011111111"_s);
    line(1, 1, 2, u"1 cap every 8 hours"_s);
    line(1, 2, 4, u"1 tab when needed"_s);
    m_state->PrescriptionTable[2].PatientMobile.setText(u"01022222222"_s);
    // The same dose as in prescription 1 but in capitals. The list of earlier doses counts it as a
    // repeat, while the search by typed text treats it as a different dose.
    line(2, 1, 2, u"1 CAP EVERY 8 HOURS"_s);
    line(2, 2, 3, u"1 cap twice daily"_s);
    // A line with a drug but no dose must not add an empty row to the list.
    line(2, 3, 2, QString());
    // A record without a patient is not in use.
    line(3, 1, 2, u"forgotten dose"_s);
}

// The caller owns the screen returned here. The selected drug is set before the screen is built,
// because the screen takes it from the state.
std::unique_ptr<FFFDOSE> TestFFFDOSE::open(int drug)
{
    m_state->SelectedDrug = drug;
    // A leftover value shows that opening the screen empties the choice: without that, closing it
    // would hand back the dose of an earlier visit.
    m_state->ChosenDose = u"stale"_s;
    auto screen = std::make_unique<FFFDOSE>(*m_state);
    screen->setDrugName(m_state->Drugs[drug].TradeName.text());
    screen->show();
    return screen;
}

// Works for either list by its object name and returns the rows in the order shown.
QStringList TestFFFDOSE::rows(FFFDOSE *screen, const QString &list)
{
    QStringList result;
    const QAbstractItemModel *model = screen->findChild<QListView *>(list)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

void TestFFFDOSE::earlierDoses_data()
{
    QTest::addColumn<int>("drug");
    QTest::addColumn<QStringList>("expected");
    // For drug 2, prescription 1 gives "1 cap every 8 hours". Prescription 2 repeats it in
    // capitals, which is dropped, adds "1 cap twice daily" through drug 3, and has an empty dose
    // that is skipped. Prescription 3 has no patient, so two rows remain.
    QTest::newRow("with its alternative, each dose once in its first form")
        << 2 << QStringList{u"1 cap every 8 hours"_s, u"1 cap twice daily"_s};
    QTest::newRow("never prescribed") << 5 << QStringList{};
    QTest::newRow("without alternative") << 4 << QStringList{u"1 tab when needed"_s};
}

void TestFFFDOSE::earlierDoses()
{
    QFETCH(int, drug);
    QFETCH(QStringList, expected);
    auto screen = open(drug);
    QCOMPARE(m_state->ChosenDose, QString());
    QCOMPARE(rows(screen.get(), u"List1"_s), expected);
    QCOMPARE(screen->findChild<QLabel *>(u"LLLDrugName"_s)->text(),
             m_state->Drugs[drug].TradeName.text());
}

void TestFFFDOSE::similarDoses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one space is nothing") << u" "_s << QStringList{};
    // "cap 8" finds "1 cap every 8 hours" because other text may stand between the words. The dose
    // in capitals stays out.
    QTest::newRow("words in order, letter case significant")
        << u"cap 8"_s << QStringList{u"1 cap every 8 hours"_s};
    QTest::newRow("upper case") << u"CAP"_s << QStringList{u"1 CAP EVERY 8 HOURS"_s};
    // A question mark stands for one character, so "?ab" fits the "tab" in "1 tab when needed".
    QTest::newRow("question mark") << u"?ab"_s << QStringList{u"1 tab when needed"_s};
    // A hash sign stands for one digit, so "# cap" fits "1 cap" in both lower-case doses.
    QTest::newRow("hash sign") << u"# cap"_s
                               << QStringList{u"1 cap every 8 hours"_s, u"1 cap twice daily"_s};
    QTest::newRow("trailing padding is part of the stored dose")
        << u"daily  "_s << QStringList{u"1 cap twice daily"_s};
}

void TestFFFDOSE::similarDoses()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    // Drug 4 is selected, yet the expected rows include doses of drugs 2 and 3: this search covers
    // doses of other drugs too.
    auto screen = open(4);
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), typed);
    QCOMPARE(rows(screen.get(), u"List2"_s), expected);
}

void TestFFFDOSE::choosingAndCopying()
{
    auto screen = open(2);
    auto *similar = screen->findChild<QListView *>(u"List2"_s);
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"twice"_s);
    // A list view takes its mouse clicks on the viewport, and visualRect gives the row's place in
    // that viewport's coordinates.
    QTest::mouseClick(similar->viewport(), Qt::LeftButton, {},
                      similar->visualRect(similar->model()->index(0, 0)).center());
    QCOMPARE(screen->findChild<QLineEdit *>(u"LLLgen"_s)->text(), u"1 cap twice daily"_s);
    QVERIFY(screen->isVisible());

    auto *earlier = screen->findChild<QListView *>(u"List1"_s);
    QTest::mouseClick(earlier->viewport(), Qt::LeftButton, {},
                      earlier->visualRect(earlier->model()->index(0, 0)).center());
    QVERIFY(!screen->isVisible());
    // The dose comes from the clicked row of List1, although the box still holds "1 cap twice
    // daily".
    QCOMPARE(m_state->ChosenDose, u"1 cap every 8 hours"_s);
}

void TestFFFDOSE::okRefusesAnEmptyDoseAndClosingChoosesNothing()
{
    auto screen = open(2);
    auto *ok = screen->findChild<ClickableLabel *>(u"LLLOK"_s);
    // Two spaces count as no dose, so OK leaves the screen open.
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"  "_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(screen->isVisible());
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"2 tabs at night "_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    // The refused spaces stayed in the box and the new text was added after them. The dose is
    // handed over exactly as typed, with its spaces at both ends.
    QCOMPARE(m_state->ChosenDose, u"  2 tabs at night "_s);

    auto closed = open(2);
    QTest::keyClicks(closed->findChild<QLineEdit *>(u"LLLgen"_s), u"typed"_s);
    closed->close();
    // Closing drops the typed text, and the "stale" value set by open() is gone as well.
    QCOMPARE(m_state->ChosenDose, QString());
}

void TestFFFDOSE::theKeyboardConfirms_data()
{
    QTest::addColumn<bool>("throughOk");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in the box") << false << int(Qt::Key_Return);
    QTest::newRow("Tab to OK, Enter") << true << int(Qt::Key_Return);
    QTest::newRow("Tab to OK, Space") << true << int(Qt::Key_Space);
}

void TestFFFDOSE::theKeyboardConfirms()
{
    QFETCH(bool, throughOk);
    QFETCH(int, key);
    auto screen = open(4);
    // A widget has keyboard focus only while its window is active, so the focus checks below need
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    auto *dose = screen->findChild<QLineEdit *>(u"LLLgen"_s);
    QVERIFY(dose->hasFocus());
    QTest::keyClicks(dose, u"1 tab at night"_s);
    QWidget *target = dose;
    if (throughOk) {
        // A single Tab must lead from the box to OK, which makes OK the next stop in the tab
        // order.
        QTest::keyClick(dose, Qt::Key_Tab);
        target = screen->findChild<ClickableLabel *>(u"LLLOK"_s);
        QVERIFY(target->hasFocus());
    }
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_state->ChosenDose, u"1 tab at night"_s);
}

void TestFFFDOSE::enterChoosesAnEarlierDoseAndTakesASimilarOne()
{
    auto screen = open(2);
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    auto *dose = screen->findChild<QLineEdit *>(u"LLLgen"_s);
    QTest::keyClicks(dose, u"twice"_s);
    auto *similar = screen->findChild<QListView *>(u"List2"_s);
    similar->setFocus(Qt::TabFocusReason);
    similar->setCurrentIndex(similar->model()->index(0, 0));
    QTest::keyClick(similar, Qt::Key_Return);
    // A similar dose is only a start: it waits in the box to be finished.
    QCOMPARE(dose->text(), u"1 cap twice daily"_s);
    // Focus returns to the box, so the copied dose can be edited at once.
    QVERIFY(dose->hasFocus());
    QVERIFY(screen->isVisible());

    auto *earlier = screen->findChild<QListView *>(u"List1"_s);
    earlier->setFocus(Qt::TabFocusReason);
    earlier->setCurrentIndex(earlier->model()->index(1, 0));
    // The keypad's Enter is a different key code from Return, and both have to work in the lists.
    QTest::keyClick(earlier, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_state->ChosenDose, u"1 cap twice daily"_s);
}

void TestFFFDOSE::aScreenReaderNamesAndPressesOk()
{
    auto screen = open(4);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(screen.get());
    // The window title stays "Form1", while a screen reader is given a separate name that tells
    // what the window is for.
    QCOMPARE(screen->windowTitle(), u"Form1"_s);
    QCOMPARE(window->text(QAccessible::Name), u"اختيار الجرعة"_s);
    QVERIFY(!window->text(QAccessible::Description).isEmpty());

    auto *ok = screen->findChild<ClickableLabel *>(u"LLLOK"_s);
    QCOMPARE(ok->text(), u"OK"_s);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(ok);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), u"موافق"_s);
    QVERIFY(button->state().focusable);
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"2 tabs"_s);
    QAccessibleActionInterface *actions = button->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Presses OK through the accessibility interface, with no mouse or key event, and must have
    // the same effect as a click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_state->ChosenDose, u"2 tabs"_s);
}

QTEST_MAIN(TestFFFDOSE)
#include "tst_fffdose.moc"
