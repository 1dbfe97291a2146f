// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/ScreenSteps.h"
#include "common/SmallClinic.h"
#include "common/TestProgram.h"
#include "core/common/Dates.h"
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

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// Stands in for the desktop's file browser.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // Grows by one for each URL handed to open(); the tests compare its size to tell a folder that
    // was opened from a click that did nothing.
    QList<QUrl> opened;
public slots:
    // Found by name through setUrlHandler(..., "open"), so the name, the QUrl parameter and its
    // place among the slots must be kept together.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

// Size in bytes of one prescription in the file. The last field read below, a double at offset
// 2166, ends exactly there: 2166 + 8 = 2174.
constexpr int L = 2174;

// The click goes to the viewport because visualRect() gives viewport coordinates; sent to the view
// itself it could be off by the frame.
void clickRow(QListView *view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
}

// The steps a user takes in each modal window.
template <typename Picker> std::function<void(Picker *)> pickName(const QString &typed)
{
    // The typed text is copied into the lambda, which runs once the picker is open. It takes the
    // first match, so the text must be one that puts the wanted name on top. "template" is needed
    // before findChild because Picker is a template parameter.
    return [typed](Picker *picker) {
        QTest::keyClicks(picker->template findChild<QLineEdit *>(u"TttSearch"_s), typed);
        clickRow(picker->template findChild<QListView *>(u"List1"_s), 0);
    };
}

// With a title pointer, the window's title is stored before anything is typed. The pointer is kept
// in the lambda, so the string must outlive the run of the script. Down leaves the search box for
// the list, and Return in the list takes the drug.
std::function<void(FFFDS *)> searchDrug(const QString &typed, QString *title = nullptr)
{
    return [typed, title](FFFDS *search) {
        if (title)
            *title = search->findChild<QLabel *>(u"LLLTitle"_s)->text();
        QTest::keyClicks(search->findChild<QLineEdit *>(u"Text1"_s), typed);
        QTest::keyClick(search->findChild<QLineEdit *>(u"Text1"_s), Qt::Key_Down);
        QTest::keyClick(search->findChild<QListView *>(u"List1"_s), Qt::Key_Return);
    };
}

// The dose is typed, not picked from a list, and confirmed with the window's own OK label.
std::function<void(FFFDOSE *)> typeDose(const QString &dose)
{
    return [dose](FFFDOSE *picker) {
        QTest::keyClicks(picker->findChild<QLineEdit *>(u"LLLgen"_s), dose);
        QTest::mouseClick(picker->findChild<ClickableLabel *>(u"LLLOK"_s), Qt::LeftButton);
    };
}

// Confirms with Return. Since scripts run their steps in order, two questions in a row are
// answered by chaining two of these.
std::function<void(FFFIB *)> answer(const QString &text)
{
    return [text](FFFIB *box) {
        auto *line = box->findChild<QLineEdit *>(u"Text1"_s);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    };
}

// For windows a test wants to leave by their close button; the template argument tells the script
// which window type to wait for.
template <typename T> std::function<void(T *)> closeIt()
{
    return [](T *window) { window->close(); };
}

// Leaves a modal window without answering it: "Cancel" (where the window has one), Escape in the
// focused box, or the window's close button.
std::function<void(QDialog *)> dismiss(const QString &way)
{
    return [way](QDialog *window) {
        if (way == u"Cancel") {
            auto *cancel = window->findChild<QWidget *>(u"CustomButton2"_s);
            // A failed QVERIFY in here marks the test as failed but leaves just the lambda, so the
            // window would stay open.
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (way == u"Escape") {
            // A window without a focused child gives null here; the key then goes to the window
            // itself.
            QWidget *target = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            window->close();
        }
        // Checks that the window has really gone, because a modal window still open would keep the
        // command that opened it from returning.
        QVERIFY(!window->isVisible());
    };
}

// Reads four bytes with no length check; the record passed in must reach at least offset + 4.
float floatAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<float>(bytes.constData() + offset);
}

} // namespace

// Tests drive the screen through its widgets and then compare the grid, the table in memory and
// the bytes in the file, since a fault may show in one of these and not in the others.
class TestFormWritePresc : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theRoadOfOnePrescription();
    void frozenPrescriptionsDoNotChange();
    void addDrugLimitsAndCancelledAlternative();
    void newScriptTwiceInOneSecondAndAFullFile();
    void twoScreensSeeEachOthersSavedChanges();
    void freshInstallationAndForeignDrugNumbers();
    void failedSaveKeepsTheChange();
    void closedQuestionsChangeNothing_data();
    void closedQuestionsChangeNothing();
    void commandsOnAPrescriptionWithoutPatient();
    void newScriptStartsFromEmptyFields();
    void nextWalksAFullFile();
    void failedFreezeCanBeTriedAgain();
    void amountsASingleCannotHoldAreRefused();
    void imagesFolderBelongsToTheSerialNumber();
    void sharedIngredientIsAskedAboutAndMarked();

private:
    FormWritePresc *openFromMenu();
    void runScript(ModalScript &script, const std::function<void()> &command);
    void click(const QString &name)
    {
        // Finds the button by type and object name in the screen from init(); the second screen
        // opened in one test has to be searched directly.
        QTest::mouseClick(m_screen->findChild<Labutton *>(name), Qt::LeftButton);
    }
    QLineEdit *box(const QString &name) { return m_screen->findChild<QLineEdit *>(name); }
    QTableWidget *grid() { return m_screen->findChild<QTableWidget *>(u"XXX"_s); }
    QString cell(int row, int column)
    {
        // A cell that was never filled has no item, so null is turned into an empty text and tests
        // can compare both kinds of empty cell alike.
        const QTableWidgetItem *item = grid()->item(row, column);
        return item ? item->text() : QString();
    }
    void doubleClickCell(int row, int column);
    void newScript();
    void addDrug(const QString &typed, const QString &dose);
    // Numbers start at 1, so prescription 2 begins at byte 2174. When the file is too short the
    // result is shorter than L or empty, which a test reading fixed offsets must rule out first.
    QByteArray record(int n)
    {
        return readWholeFile(m_state->PrescriptionTable.path()).mid((n - 1) * L, L);
    }

    // Owns the state that m_state points to and that the windows are built on, so it is declared
    // first and destroyed last.
    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormMain> m_main;
    // A QPointer turns null when the window is deleted, as cleanup() does, so it does not dangle
    // between tests.
    QPointer<FormWritePresc> m_screen;
};

void TestFormWritePresc::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // The numbers follow the order given: AUGMENTIN 1, HIBIOTIC 2, PANADOL 3, ADOL 4. The last two
    // already name each other as alternatives, so adding them goes straight to the dose, while the
    // first two lead to a second search.
    QVERIFY(PlantSmallClinic(*m_state,
                             {{"AUGMENTIN 1 GM", ""},
                              {"HIBIOTIC 1 GM", ""},
                              {"PANADOL 500", "ADOL 500"},
                              {"ADOL 500", "PANADOL 500"}}));
    m_main = std::make_unique<FormMain>(*m_state);
    QVERIFY(m_main->startUp());
    // The screen is opened through the main window's menu command, so the main window must have
    // started up before.
    m_screen = openFromMenu();
    QVERIFY(m_screen);
}

// Deletes the screens still open, the ones a test opened itself included, before the main window.
// They are collected first because deleting a window changes the set of top-level widgets, and an
// entry whose screen has gone meanwhile is null, which delete ignores.
void TestFormWritePresc::cleanup()
{
    QList<QPointer<FormWritePresc>> screens;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *screen = qobject_cast<FormWritePresc *>(window))
            screens.append(screen);
    }
    qDeleteAll(screens);
    m_main.reset();
}

// The menu command returns no window, so the new one is found by comparing the top-level widgets
// before and after. This keeps it apart from a screen that was already open. Null means that no
// new screen appeared.
FormWritePresc *TestFormWritePresc::openFromMenu()
{
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    m_main->command(u"PrescreptionsWriteone"_s)->trigger();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!before.contains(window) && qobject_cast<FormWritePresc *>(window))
            return static_cast<FormWritePresc *>(window);
    }
    return nullptr;
}

// The command returns once its modal windows are closed, so the check afterwards tells whether
// each expected window came up. A failure here ends this helper and not the calling test, whose
// next lines still run.
void TestFormWritePresc::runScript(ModalScript &script, const std::function<void()> &command)
{
    command();
    QVERIFY2(script.finished(),
             qPrintable(u"%1 modal steps were never reached"_s.arg(script.remaining())));
}

// The leading :: picks the shared helper; inside the class the plain name would find this member,
// which takes no grid.
void TestFormWritePresc::doubleClickCell(int row, int column)
{
    ::doubleClickCell(grid(), row, column);
}

// "Mon" leads to Mona Adel and "Ha" to Hany. The patient is asked for before the doctor, and the
// script has to keep that order.
void TestFormWritePresc::newScript()
{
    ModalScript script;
    script.then<FFFPat>(pickName<FFFPat>(u"Mon"_s)).then<FFFDoctor>(pickName<FFFDoctor>(u"Ha"_s));
    runScript(script, [this] { click(u"CustomButton3"_s); });
}

// Expects exactly two windows, the search and the dose, so it suits drugs that already have an
// alternative. AUGMENTIN, which brings up a second search, needs a script of its own.
void TestFormWritePresc::addDrug(const QString &typed, const QString &dose)
{
    ModalScript script;
    script.then<FFFDS>(searchDrug(typed)).then<FFFDOSE>(typeDose(dose));
    runScript(script, [this] { click(u"CustomButton4"_s); });
}

void TestFormWritePresc::theRoadOfOnePrescription()
{
    newScript();
    QCOMPARE(m_screen->current(), 1);
    QCOMPARE(box(u"TextPatientname"_s)->text(), u"Mona Adel"_s);
    QCOMPARE(box(u"TttDoctor"_s)->text(), u"Hany"_s);
    // The serial number is the time of creation written as year, month, day, hour, minute and
    // second: 2024-03-15 14:05:00 gives 240315140500.
    QCOMPARE(box(u"TttRoshitaID"_s)->text(), u"240315140500"_s);
    QCOMPARE(box(u"TttDate"_s)->text(), u"2024-03-15"_s);

    // A drug without an alternative: the search runs a second time to link one.
    QString title;
    ModalScript first;
    // Three windows for one drug: the search, the search for its alternative and the dose. The
    // middle step also reads the title, which must name the drug being linked.
    first.then<FFFDS>(searchDrug(u"augm"_s))
        .then<FFFDS>(searchDrug(u"hibio"_s, &title))
        .then<FFFDOSE>(typeDose(u"1 tab every 12 hours"_s));
    runScript(first, [this] { click(u"CustomButton4"_s); });
    QCOMPARE(title, u"Select alternative to  AUGMENTIN 1 GM"_s);
    QCOMPARE(cell(1, 1), u"AUGMENTIN 1 GM"_s);
    // The quantity was not asked for, so a new line starts at 1.
    QCOMPARE(cell(1, 2), u"1"_s);

    // A drug that has one: no second search.
    addDrug(u"panadol"_s, u"1 tab when needed"_s);
    QCOMPARE(cell(2, 1), u"PANADOL 500"_s);

    ModalScript quantity;
    quantity.then<FFFIB>(answer(u"2.5"_s));
    runScript(quantity, [this] { doubleClickCell(2, 2); });
    QCOMPARE(cell(2, 2), u"2.5"_s);

    ModalScript dose;
    dose.then<FFFDOSE>(typeDose(u"1 tab after breakfast"_s));
    runScript(dose, [this] { doubleClickCell(1, 3); });
    QCOMPARE(cell(1, 3), u"1 tab after breakfast"_s);

    {
        // Removing a line asks first.
        MessageBox::Recorder messages;
        // The answer for the question about removing the line; the recorder gives it in place of
        // the user.
        messages.answers = {true};
        doubleClickCell(1, 4);
        QCOMPARE(messages.texts.size(), 1);
    }
    // The lines below move up, and quantity and dose move with the drug: PANADOL arrives in row 1
    // with its 2.5.
    QCOMPARE(cell(1, 1), u"PANADOL 500"_s);
    QCOMPARE(cell(1, 2), u"2.5"_s);
    QCOMPARE(cell(2, 1), QString());

    ModalScript payment;
    // The fee is asked for first and the amount paid second. The boxes show 150 and 100 without
    // the fraction, while the record keeps 150.5 and 100.5.
    payment.then<FFFIB>(answer(u"150.5"_s)).then<FFFIB>(answer(u"100.5"_s));
    runScript(payment, [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); });
    QCOMPARE(box(u"TTTPayedMust"_s)->text(), u"150"_s);
    QCOMPARE(box(u"TttPayed"_s)->text(), u"100"_s);

    ModalScript insurance;
    insurance.then<FFFIB>(answer(u"01012345678"_s));
    runScript(insurance, [this] { QTest::mouseDClick(box(u"TttTamin"_s), Qt::LeftButton); });
    QCOMPARE(box(u"TttTamin"_s)->text(), u"01012345678"_s);

    ModalScript clinicalCase;
    // The input box opens from inside the case window, so the second step runs while the first
    // window is still open. The new case is then taken as the answer without a further pick.
    clinicalCase
        .then<FFFClinicalCases>([](FFFClinicalCases *cases) {
            QTest::mouseClick(cases->findChild<Labutton *>(u"CmdAddCase"_s), Qt::LeftButton);
        })
        .then<FFFIB>(answer(u"Flu fever"_s));
    runScript(clinicalCase,
              [this] { QTest::mouseClick(box(u"TttClinicalCase"_s), Qt::LeftButton); });
    QCOMPARE(box(u"TttClinicalCase"_s)->text(), u"Flu fever"_s);

    m_screen->findChild<QAction *>(u"mnufreeze"_s)->trigger();

    // What the files now hold, read at the record offsets.
    const QByteArray p = record(1);
    QCOMPARE(p.mid(0, 15), QByteArray("01011111111    "));
    QCOMPARE(p.mid(15, 50), QByteArray("Flu fever").leftJustified(50, ' '));
    QCOMPARE(qFromLittleEndian<qint16>(p.constData() + 215 + 2), qint16(3));
    QCOMPARE(qFromLittleEndian<qint16>(p.constData() + 215 + 4), qint16(0));
    QCOMPARE(floatAt(p, 237 + 4), 2.5f);
    QCOMPARE(floatAt(p, 237 + 8), 0.0f);
    QCOMPARE(p.mid(281 + 50, 50), QByteArray("1 tab when needed").leftJustified(50, ' '));
    // Line 2 took over the never-written line 3; line 10 was emptied.
    QCOMPARE(p.mid(281 + 100, 50), QByteArray(50, '\0'));
    QCOMPARE(p.mid(281 + 500, 50), QByteArray(50, ' '));
    // The amount paid is stored before the fee, the reverse of the order in which they are asked
    // for.
    QCOMPARE(floatAt(p, 833), 100.5f);
    QCOMPARE(floatAt(p, 837), 150.5f);
    QCOMPARE(p.mid(955, 11), QByteArray("01222222222"));
    // The date and time are a single day number; zero stands for 1899-12-30, which an unused
    // prescription shows.
    QCOMPARE(qFromLittleEndian<double>(p.constData() + 1730),
             Kolvo::ToDayNumber(QDateTime(QDate(2024, 3, 15), QTime(14, 5))));
    QCOMPARE(p.mid(2063, 11), QByteArray("01012345678"));
    // The frozen mark is a 16-bit -1, so both bytes are FF.
    QCOMPARE(p.mid(2076, 2), QByteArray("\xFF\xFF"));
    QCOMPARE(qFromLittleEndian<double>(p.constData() + 2166), 240315140500.0);

    const QByteArray drugs = readWholeFile(m_state->Drugs.path());
    // A drug record is 1433 bytes, its last 50 the alternative. Choosing HIBIOTIC for AUGMENTIN
    // writes the link in both records, so either drug now leads to the other.
    QCOMPARE(drugs.mid(0 * 1433 + 1383, 50), QByteArray("HIBIOTIC 1 GM").leftJustified(50, ' '));
    QCOMPARE(drugs.mid(1 * 1433 + 1383, 50), QByteArray("AUGMENTIN 1 GM").leftJustified(50, ' '));
}

void TestFormWritePresc::frozenPrescriptionsDoNotChange()
{
    newScript();
    MessageBox::Recorder messages;
    m_screen->findChild<QAction *>(u"mnufreeze"_s)->trigger();
    // Freezing needs at least one drug line; a refused attempt must leave the mark unset, or the
    // drug below could not be added.
    QCOMPARE(messages.texts, QStringList{u"Empty prescription"_s});
    QVERIFY(!m_state->PrescriptionTable[1].isFrozen());

    addDrug(u"panadol"_s, u"1 tab"_s);
    m_screen->findChild<QAction *>(u"mnufreeze"_s)->trigger();
    const QByteArray frozen = record(1);
    QCOMPARE(frozen.mid(2076, 2), QByteArray("\xFF\xFF"));

    // Nothing below opens a window or changes a byte.
    click(u"CustomButton4"_s);
    // No script is waiting here, so a window that opened by mistake would find nobody to close it
    // and the test would hang.
    doubleClickCell(1, 2);
    doubleClickCell(1, 3);
    doubleClickCell(1, 4);
    QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton);
    QTest::mouseClick(box(u"TTTPayedMust"_s), Qt::LeftButton);
    QTest::mouseDClick(box(u"TttTamin"_s), Qt::LeftButton);
    QTest::mouseClick(box(u"TttClinicalCase"_s), Qt::LeftButton);
    QTest::mouseDClick(box(u"TttDoctor"_s), Qt::LeftButton);
    QCOMPARE(record(1), frozen);
    QCOMPARE(cell(1, 1), u"PANADOL 500"_s);
    // The commands on a frozen prescription are ignored without a word: the one message is still
    // the one about the empty prescription.
    QCOMPARE(messages.texts.size(), 1);
}

void TestFormWritePresc::addDrugLimitsAndCancelledAlternative()
{
    MessageBox::Recorder messages;
    // No patient yet: prescription 1 is free.
    click(u"CustomButton4"_s);
    // The message asks for a patient first. It comes before the drug search opens, as no script is
    // prepared for one.
    QCOMPARE(messages.texts, QStringList{u"اختر مريض اولا"_s});

    newScript();
    const QByteArray catalogue = readWholeFile(m_state->Drugs.path());
    // The alternative search cancelled: nothing added, nothing linked.
    ModalScript cancelled;
    // The drug itself is chosen and just the search for its alternative is left with Escape; that
    // must undo the whole step and not add a line without a link.
    cancelled.then<FFFDS>(searchDrug(u"augm"_s)).then<FFFDS>([](FFFDS *search) {
        QTest::keyClick(search, Qt::Key_Escape);
    });
    runScript(cancelled, [this] { click(u"CustomButton4"_s); });
    QCOMPARE(cell(1, 1), QString());
    QVERIFY(m_state->Drugs[1].Alternative.isEmpty());
    // Compares the whole catalogue file, since linking would write in two drug records.
    QCOMPARE(readWholeFile(m_state->Drugs.path()), catalogue);

    // A closed dose picker adds nothing either.
    ModalScript noDose;
    noDose.then<FFFDS>(searchDrug(u"panadol"_s)).then<FFFDOSE>(closeIt<FFFDOSE>());
    runScript(noDose, [this] { click(u"CustomButton4"_s); });
    QCOMPARE(CountDrugLines(m_state->PrescriptionTable, 1), 0);

    // Fills the ten lines a prescription can hold, with a different dose in each so that the last
    // can be told apart. The same drug ten times brings no question here: the message count below
    // rises by one, for the eleventh attempt.
    for (int i = 1; i <= 10; ++i)
        addDrug(u"panadol"_s, u"dose %1"_s.arg(i));
    QCOMPARE(cell(10, 3), u"dose 10"_s);
    click(u"CustomButton4"_s);
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(CountDrugLines(m_state->PrescriptionTable, 1), 10);

    // Quantities outside 0..50000 are ignored; 50000 is taken.
    for (const auto &typed : {u"0"_s, u"-3"_s, u"50001"_s, u"abc"_s, u"50000"_s}) {
        ModalScript quantity;
        quantity.then<FFFIB>(answer(typed));
        runScript(quantity, [this] { doubleClickCell(3, 2); });
    }
    QCOMPARE(cell(3, 2), u"50000"_s);
}

void TestFormWritePresc::newScriptTwiceInOneSecondAndAFullFile()
{
    newScript();
    newScript();
    QCOMPARE(m_screen->current(), 2);
    // Both were made within the same second, so they carry the same serial number. It does not
    // tell prescriptions apart; their position in the file does.
    QCOMPARE(record(1).mid(2166, 8), record(2).mid(2166, 8));
    // Two records and no more: the file reaches as far as the prescriptions saved, not to the full
    // capacity.
    QCOMPARE(QFileInfo(m_state->PrescriptionTable.path()).size(), 2 * L);

    // No doctor chosen: nothing is created.
    ModalScript noDoctor;
    noDoctor.then<FFFPat>(pickName<FFFPat>(u"Ali"_s)).then<FFFDoctor>(closeIt<FFFDoctor>());
    runScript(noDoctor, [this] { click(u"CustomButton3"_s); });
    // The patient was already picked when the doctor's window was closed, yet slot 3 is still
    // free.
    QCOMPARE(FirstFreePrescription(m_state->PrescriptionTable), 3);

    // A mobile is enough to make a slot count as taken. This is done in memory alone, which is why
    // the file size checked at the end is still two records.
    for (int n = 1; n <= MaxPrescriptions; ++n)
        m_state->PrescriptionTable[n].PatientMobile.setText(u"0100"_s);
    MessageBox::Recorder messages;
    // A full file is told before the user picks anyone: a picker that opened would be closed
    // here, and its step counted.
    ModalScript noPicker;
    noPicker.then<FFFPat>(closeIt<FFFPat>());
    click(u"CustomButton3"_s);
    // Here an unfinished script is the wanted result: its step waits for a patient picker that
    // must not open.
    QVERIFY(!noPicker.finished());
    // The archive is offered first; declined, the full file is told.
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.texts[0].contains(u"هل تريد الأرشفة الآن؟"_s));
    QVERIFY(messages.texts[1].startsWith(u"ملف الروشتات ممتلئ"_s));
    QCOMPARE(QFileInfo(m_state->PrescriptionTable.path()).size(), 2 * L);
}

void TestFormWritePresc::twoScreensSeeEachOthersSavedChanges()
{
    newScript();
    newScript();
    FormWritePresc *other = openFromMenu();
    QVERIFY(other && other != m_screen);
    // A second screen opens on prescription 1, while the first stands on 2. Each keeps its own
    // position, though both read the same table.
    QCOMPARE(other->current(), 1);

    // The first screen goes back to prescription 1 and sets its fee.
    click(u"CustomButton2"_s);
    QCOMPARE(m_screen->current(), 1);
    ModalScript payment;
    payment.then<FFFIB>(answer(u"200"_s)).then<FFFIB>(answer(u"200"_s));
    runScript(payment, [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); });

    // The other screen sees it after ">" then "<".
    QCOMPARE(other->findChild<QLineEdit *>(u"TTTPayedMust"_s)->text(), u"0"_s);
    QTest::mouseClick(other->findChild<Labutton *>(u"CustomButton1"_s), Qt::LeftButton);
    QCOMPARE(other->current(), 2);
    // Prescription 3 is free, so ">" stops at 2, the last one in use. In the same way "<" stops at
    // 1 below.
    QTest::mouseClick(other->findChild<Labutton *>(u"CustomButton1"_s), Qt::LeftButton);
    QCOMPARE(other->current(), 2);
    QTest::mouseClick(other->findChild<Labutton *>(u"CustomButton2"_s), Qt::LeftButton);
    QCOMPARE(other->current(), 1);
    QCOMPARE(other->findChild<QLineEdit *>(u"TTTPayedMust"_s)->text(), u"200"_s);
    QTest::mouseClick(other->findChild<Labutton *>(u"CustomButton2"_s), Qt::LeftButton);
    QCOMPARE(other->current(), 1);
}

void TestFormWritePresc::freshInstallationAndForeignDrugNumbers()
{
    QCOMPARE(m_screen->findChild<Labutton *>(u"LLLPRRR"_s)->caption(), u"1"_s);
    for (const auto &name : {u"TextPatientname"_s, u"TextMobile"_s, u"TttDoctor"_s,
                             u"TttClinicalCase"_s, u"TttTamin"_s})
        QCOMPARE(box(name)->text(), QString());
    QCOMPARE(box(u"TttPayed"_s)->text(), u"0"_s);
    QCOMPARE(box(u"TTTPayedMust"_s)->text(), u"0"_s);
    QCOMPARE(box(u"TttRoshitaID"_s)->text(), u"0"_s);
    // The date of an unused prescription is zero, which is shown as the first day of the day
    // count.
    QCOMPARE(box(u"TttDate"_s)->text(), u"1899-12-30"_s);
    // One heading row and ten lines; row numbers in the grid are therefore the line numbers.
    QCOMPARE(grid()->rowCount(), 11);
    QCOMPARE(grid()->columnCount(), 5);
    // 405-4275-600-4245-705 twips; the name and dose columns take the window's spare width.
    QCOMPARE(grid()->columnWidth(0), 27);
    QVERIFY(grid()->columnWidth(1) >= 285);
    QCOMPARE(grid()->columnWidth(2), 40);
    QVERIFY(grid()->columnWidth(3) >= 283);
    QCOMPARE(grid()->columnWidth(4), 47);

    // Drug numbers no catalogue holds show no name.
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DrugNo[1].setValue(30000);
    p.DrugNo[2].setValue(-5);
    p.DrugNo[3].setValue(3);
    // The record was changed behind the screen's back, so it has to be drawn again.
    m_screen->SHOW_PRRR(1);
    QCOMPARE(cell(1, 0), u"1"_s);
    QCOMPARE(cell(1, 1), QString());
    QCOMPARE(cell(2, 0), QString());
    QCOMPARE(cell(3, 1), u"PANADOL 500"_s);
}

void TestFormWritePresc::failedSaveKeepsTheChange()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    newScript();
    const QString path = m_state->PrescriptionTable.path();
    QVERIFY(QFile::remove(path));
    // Writing to /dev/full fails as on a full disk, so the link in place of the file makes the
    // save fail while the path stays the same.
    QVERIFY(QFile::link(u"/dev/full"_s, path));
    MessageBox::Recorder messages;
    ModalScript payment;
    payment.then<FFFIB>(answer(u"120"_s)).then<FFFIB>(answer(u"50"_s));
    runScript(payment, [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); });
    // Fee and amount paid are saved together, so two answers give one error and not two.
    QCOMPARE(messages.texts.size(), 1);
    // The path reads left to right inside the Arabic message, its slashes where they belong.
    QVERIFY(messages.texts[0].contains(u'\u2066' + QDir::toNativeSeparators(path) + u'\u2069'));
    QCOMPARE(messages.icons[0], MessageBox::Icon::Error);
    QCOMPARE(m_screen->current(), 1);
    QCOMPARE(box(u"TTTPayedMust"_s)->text(), u"120"_s);
    // The new fee stays on the screen and in memory even though it did not reach the file, so the
    // user need not type it again.
    QCOMPARE(m_state->PrescriptionTable[1].VisitFee.value(), 120.0f);
}

void TestFormWritePresc::closedQuestionsChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("way");
    // What an earlier window left as the program-wide answer, chosen so that taking it would
    // change the prescription.
    QTest::addColumn<QString>("earlierAnswer");
    // These open the input box, which has a cancel button, so they are left in three ways. The
    // planted answers are numbers the question could accept, such as 25 for a quantity.
    const std::pair<QString, QString> boxCommands[] = {{u"insurance"_s, u"01222222222"_s},
                                                       {u"fee"_s, u"01222222222"_s},
                                                       {u"paid"_s, u"01222222222"_s},
                                                       {u"quantity"_s, u"25"_s}};
    // The pickers are left by Escape and the close button; the "Cancel" way of dismiss() needs a
    // CustomButton2 in the window.
    const std::pair<QString, QString> pickerCommands[] = {{u"dose"_s, u"stale dose"_s},
                                                          {u"case"_s, u"stale case"_s},
                                                          {u"doctor"_s, u"01099999999"_s}};
    for (const auto &[command, earlier] : boxCommands) {
        for (const QString &way : {u"Cancel"_s, u"Escape"_s, u"close"_s})
            QTest::addRow("%s, %s", qPrintable(command), qPrintable(way))
                << command << way << earlier;
    }
    for (const auto &[command, earlier] : pickerCommands) {
        for (const QString &way : {u"Escape"_s, u"close"_s})
            QTest::addRow("%s, %s", qPrintable(command), qPrintable(way))
                << command << way << earlier;
    }
}

// Whatever an earlier window left as the program-wide answer must not be taken for the answer
// of a window the user closed.
void TestFormWritePresc::closedQuestionsChangeNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, way);
    QFETCH(QString, earlierAnswer);
    newScript();
    addDrug(u"panadol"_s, u"1 tab when needed"_s);
    ModalScript setUp;
    setUp.then<FFFIB>(answer(u"200"_s)).then<FFFIB>(answer(u"100"_s));
    runScript(setUp, [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); });
    const QByteArray before = record(1);
    // Guards the comparison below: if the record were missing from the file, two empty byte arrays
    // would be equal and prove nothing.
    QVERIFY(before.size() == L);
    // Planted after the set-up, whose own windows may leave their answers here. Both places are
    // filled because the dose has its own variable.
    m_state->ReturnText = earlierAnswer;
    m_state->ChosenDose = earlierAnswer;

    ModalScript script;
    // The amount paid is the second question, so the fee must be answered to reach it. The 300
    // typed there has to be dropped when the second box is left, and the fee stays at 200.
    if (command == u"paid")
        script.then<FFFIB>(answer(u"300"_s));
    // Waits for a plain QDialog, as the window type differs from row to row.
    script.then<QDialog>(dismiss(way));
    runScript(script, [&] {
        if (command == u"insurance")
            QTest::mouseDClick(box(u"TttTamin"_s), Qt::LeftButton);
        else if (command == u"fee" || command == u"paid")
            QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton);
        else if (command == u"quantity")
            doubleClickCell(1, 2);
        else if (command == u"dose")
            doubleClickCell(1, 3);
        else if (command == u"case")
            QTest::mouseClick(box(u"TttClinicalCase"_s), Qt::LeftButton);
        else
            QTest::mouseDClick(box(u"TttDoctor"_s), Qt::LeftButton);
    });
    QCOMPARE(record(1), before);
    QVERIFY(LoadPrescriptions(m_state->PrescriptionTable).ok());
    // The record in memory has the same 2174-byte layout as the one in the file, so the two can be
    // compared byte by byte.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m_state->PrescriptionTable[1]), L), before);
    QCOMPARE(box(u"TTTPayedMust"_s)->text(), u"200"_s);
    QCOMPARE(cell(1, 3), u"1 tab when needed"_s);
}

void TestFormWritePresc::commandsOnAPrescriptionWithoutPatient()
{
    // Prescription 1 of a new installation is free: every command that would change it says
    // that a prescription must be started first, opens nothing and writes nothing.
    MessageBox::Recorder messages;
    const std::function<void()> commands[] = {
        [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); },
        [this] { QTest::mouseClick(box(u"TTTPayedMust"_s), Qt::LeftButton); },
        [this] { QTest::mouseDClick(box(u"TttTamin"_s), Qt::LeftButton); },
        [this] { QTest::mouseClick(box(u"TttClinicalCase"_s), Qt::LeftButton); },
        [this] { QTest::mouseDClick(box(u"TttDoctor"_s), Qt::LeftButton); },
        [this] { doubleClickCell(1, 2); },
        [this] { m_screen->findChild<QAction *>(u"mnufreeze"_s)->trigger(); },
    };
    for (const auto &command : commands) {
        // Counted anew for each command, so one that shows two messages cannot make up for one
        // that shows none.
        const qsizetype shown = messages.texts.size();
        command();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(messages.texts.size(), shown + 1);
        QVERIFY(messages.texts.last().contains(u"New Script"_s));
    }
    // QFileInfo gives size 0 for a missing file as well as for an empty one; either way nothing
    // was written.
    QCOMPARE(QFileInfo(m_state->PrescriptionTable.path()).size(), 0);
    QVERIFY(m_state->PrescriptionTable[1].isFree());
    QCOMPARE(m_state->PrescriptionTable[1].VisitFee.value(), 0.0f);
}

void TestFormWritePresc::newScriptStartsFromEmptyFields()
{
    // A free slot as another program or an earlier version may have left it: no patient, but a
    // fee, a case, lines, lab and scan texts, an insurance and the frozen mark, and reserved
    // bytes of its own.
    QByteArray stale(L, '\0');
    // Starts at 15 because the first 15 bytes are the patient's mobile, and a slot counts as free
    // while that is empty. Neighbouring bytes differ, so a field written one byte off is noticed.
    for (int i = 15; i < L; ++i)
        stale[i] = char('A' + i % 26);
    QFile file(m_state->PrescriptionTable.path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stale);
    file.close();
    QVERIFY(LoadPrescriptions(m_state->PrescriptionTable).ok());
    // The letters in that place are not the value -1, so the frozen mark is set on its own. The
    // record is then saved and read again to give the exact bytes to compare with.
    m_state->PrescriptionTable[1].Frozen.setValue(-1);
    QVERIFY(SaveAllPrescriptions(m_state->PrescriptionTable).ok());
    stale = record(1);

    newScript();
    QCOMPARE(m_screen->current(), 1);
    const QByteArray p = record(1);
    QCOMPARE(p.mid(0, 15), QByteArray("01011111111    "));
    QCOMPARE(p.mid(15, 50), QByteArray(50, ' ')); // case
    // Starts at 1: entry 0 of the three arrays belongs to no line and must be left as it was,
    // which the list of kept ranges checks.
    for (int line = 1; line <= DrugLines; ++line) {
        QCOMPARE(qFromLittleEndian<qint16>(p.constData() + 215 + 2 * line), qint16(0));
        QCOMPARE(floatAt(p, 237 + 4 * line), 0.0f);
        QCOMPARE(p.mid(281 + 50 * line, 50), QByteArray(50, ' '));
    }
    QCOMPARE(floatAt(p, 833), 0.0f);
    QCOMPARE(floatAt(p, 837), 0.0f);
    QCOMPARE(p.mid(955, 11), QByteArray("01222222222"));
    for (const int offset : {966, 1116, 1430, 1580}) // lab and scan texts
        QCOMPARE(p.mid(offset, 150), QByteArray(150, ' '));
    for (int value = 0; value < LabValueCount; ++value)
        QCOMPARE(floatAt(p, 1266 + 4 * value), 0.0f);
    QCOMPARE(p.mid(2063, 11), QByteArray(11, ' ')); // insurance
    // Were the old frozen mark left in place, the new prescription could not be changed at all.
    QCOMPARE(qFromLittleEndian<qint16>(p.constData() + 2076), qint16(0));
    // Everything else is as it was: the reserved bytes, line 0, the clinic number.
    const std::pair<int, int> kept[] = {{65, 150},  {215, 2},   {237, 4},    {281, 50}, {831, 2},
                                        {841, 114}, {1738, 25}, {1763, 300}, {2074, 2}, {2078, 88}};
    // These ranges fill the gaps between the fields checked above. The date at 1730 and the serial
    // number at 2166 are in neither group, as a new script gives them values of its own.
    for (const auto &[offset, length] : kept)
        QCOMPARE(p.mid(offset, length), stale.mid(offset, length));
    QCOMPARE(box(u"TTTPayedMust"_s)->text(), u"0"_s);
    QCOMPARE(box(u"TttClinicalCase"_s)->text(), QString());
    QCOMPARE(cell(1, 1), QString());
}

void TestFormWritePresc::nextWalksAFullFile()
{
    for (int n = 1; n <= MaxPrescriptions; ++n)
        m_state->PrescriptionTable[n].PatientMobile.setText(u"0100"_s);
    QVERIFY(SaveAllPrescriptions(m_state->PrescriptionTable).ok());
    click(u"CustomButton1"_s);
    QCOMPARE(m_screen->current(), 2);
    // The screen takes its position from this caption, so setting it is a jump close to the end
    // without thousands of clicks.
    m_screen->findChild<Labutton *>(u"LLLPRRR"_s)->setCaption(u"4999"_s);
    click(u"CustomButton1"_s);
    QCOMPARE(m_screen->current(), 5000);
    click(u"CustomButton1"_s);
    // There is no free slot to stop at in a full file, so ">" has to stop at the last record by
    // the table's own limit.
    QCOMPARE(m_screen->current(), 5000);
}

void TestFormWritePresc::failedFreezeCanBeTriedAgain()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    newScript();
    addDrug(u"panadol"_s, u"1 tab when needed"_s);
    const QString path = m_state->PrescriptionTable.path();
    const QByteArray saved = readWholeFile(path);
    // Renamed and not removed, because the good file is put back for the second attempt.
    QVERIFY(QFile::rename(path, path + u".good"_s));
    QVERIFY(QFile::link(u"/dev/full"_s, path));
    MessageBox::Recorder messages;
    QAction *freeze = m_screen->findChild<QAction *>(u"mnufreeze"_s);
    freeze->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(path));
    // Unlike a fee, which is kept after a failed save, the frozen mark is taken back. If it
    // stayed, the prescription would count as frozen in memory but not in the file, and could not
    // be frozen again.
    QVERIFY(!m_state->PrescriptionTable[1].isFrozen());

    // Still open to change, and a later save is a real one.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(path + u".good"_s, path));
    freeze->trigger();
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(qFromLittleEndian<qint16>(record(1).constData() + 2076), qint16(-1));
    // Everything before the mark at 2076 is as it was before the failed attempt, so freezing
    // changes no other field there.
    QCOMPARE(record(1).left(2076), saved.left(2076));
}

void TestFormWritePresc::amountsASingleCannotHoldAreRefused()
{
    newScript();
    const QByteArray before = record(1);
    MessageBox::Recorder messages;
    ModalScript hugeFee;
    // A single holds up to about 3.4e38, so 1e39 would become infinity. The script has one step
    // because the question about the amount paid does not follow a refused fee.
    hugeFee.then<FFFIB>(answer(u"1e39"_s));
    runScript(hugeFee, [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); });
    ModalScript hugePaid;
    // The fee of 100 is valid by itself, but with the second amount refused it is dropped as well:
    // the record and the fee in memory stay as they were.
    hugePaid.then<FFFIB>(answer(u"100"_s)).then<FFFIB>(answer(u"-1e39"_s));
    runScript(hugePaid, [this] { QTest::mouseDClick(box(u"TttPayed"_s), Qt::LeftButton); });
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(record(1), before);
    QCOMPARE(m_state->PrescriptionTable[1].VisitFee.value(), 0.0f);
}

void TestFormWritePresc::imagesFolderBelongsToTheSerialNumber()
{
    FolderOpener opener;
    // The opener is a local object, so the handler is removed again further down, before the
    // object goes out of scope.
    QDesktopServices::setUrlHandler(u"file"_s, &opener, "open");
    // Prescription 1 of a new installation has no serial number: no folder.
    click(u"BtnImages"_s);
    QVERIFY(opener.opened.isEmpty());

    // Both are made in the same second and get the same serial number, so the two clicks on
    // BtnImages, one on prescription 2 and one on 1, lead to the same folder.
    newScript();
    newScript();
    click(u"BtnImages"_s);
    click(u"CustomButton2"_s);
    click(u"BtnImages"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    const QString folder = m_state->folders.PrescImagesFolder + u"240315140500/"_s;
    QCOMPARE(readWholeFile(folder + u"Help.txt"_s),
             QByteArray("Put any images or files in this folder for this patient\r\n"));
    QCOMPARE(opener.opened.size(), 2);
    QCOMPARE(QDir(opener.opened[1].toLocalFile()), QDir(folder));

    // Where the desktop opens no folder (the offscreen platform has no file browser), the
    // message names it instead.
    if (QGuiApplication::platformName() == u"offscreen") {
        MessageBox::Recorder messages;
        click(u"BtnImages"_s);
        QCOMPARE(messages.texts.size(), 1);
        // cleanPath drops the trailing slash, because the message gives the folder without it.
        QVERIFY2(messages.texts[0].contains(MessageBox::path(QDir::cleanPath(folder))),
                 qPrintable(messages.texts[0]));
    }
}

// Panadol and Adol are both paracetamol, and the patient takes Panadol every day.
void TestFormWritePresc::sharedIngredientIsAskedAboutAndMarked()
{
    for (int d = 1; d <= m_state->Drugs.capacity() && d <= 4; ++d) {
        // The names ending in "500" are PANADOL 500 and ADOL 500, so the two antibiotics stay
        // without an ingredient.
        if (m_state->Drugs[d].TradeName.text().endsWith(u"500"_s))
            m_state->Drugs[d].GenericName.setText(u"PARACETAMOL"_s);
    }
    newScript();
    addDrug(u"panadol"_s, u"1 x 3"_s);
    QCOMPARE(cell(1, 1), u"PANADOL 500"_s);
    const QByteArray firstLine = record(1);

    // Cancel stores nothing: no dose asked, no line, no byte.
    MessageBox::Recorder messages;
    ModalScript cancelled;
    // One step and no dose: the recorder has no answer prepared, which counts as a no, and a
    // refused question must end the command before the dose window opens.
    cancelled.then<FFFDS>(searchDrug(u"adol"_s));
    runScript(cancelled, [this] { click(u"CustomButton4"_s); });
    const QString warning = u"تنبيه: \u2066ADOL 500\u2069\n"
                            u"يشترك في \u2066PARACETAMOL\u2069 مع السطر \u20661\u2069 "
                            u"(\u2066PANADOL 500\u2069)\nهل تضيفه رغم ذلك؟"_s;
    QCOMPARE(messages.texts, QStringList{warning});
    QCOMPARE(cell(2, 1), QString());
    QCOMPARE(record(1), firstLine);

    // Added anyway, the line is stored as any other, and both lines carry the mark.
    messages.answers = {true};
    // The question comes between the search and the dose and goes to the recorder, so the usual
    // two-step script still fits.
    addDrug(u"adol"_s, u"1 x 2"_s);
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(cell(2, 1), u"ADOL 500"_s);
    QCOMPARE(cell(2, 3), u"1 x 2"_s);
    QVERIFY(record(1) != firstLine);
    for (int row : {1, 2}) {
        const QTableWidgetItem *item = grid()->item(row, 1);
        QVERIFY(!item->icon().isNull());
        // The same text is given to screen readers, so the mark does not depend on seeing the icon
        // or pointing at it.
        QCOMPARE(item->toolTip(), item->data(Qt::AccessibleDescriptionRole).toString());
        QVERIFY2(item->toolTip().contains(u"\u2066PARACETAMOL\u2069"_s),
                 qPrintable(item->toolTip()));
    }

    // The patient's chronic list speaks for itself.
    m_state->PatientTable[1].ChronicDrugs.setText(u" PANADOL 500 "_s);
    messages.answers = {false};
    ModalScript chronic;
    chronic.then<FFFDS>(searchDrug(u"panadol"_s));
    runScript(chronic, [this] { click(u"CustomButton4"_s); });
    QVERIFY2(
        messages.texts.last().contains(u"مع \u2066PANADOL 500\u2069 من أدوية المريض المزمنة"_s),
        qPrintable(messages.texts.last()));
    QCOMPARE(cell(3, 1), QString());

    // Switched off in the control panel: no question, no mark.
    QVERIFY(m_state->Settings.setFlag(ProgramSettings::DuplicateTherapyChecks, false).ok());
    const qsizetype asked = messages.texts.size();
    addDrug(u"panadol"_s, u"1 x 1"_s);
    QCOMPARE(messages.texts.size(), asked);
    QCOMPARE(cell(3, 1), u"PANADOL 500"_s);
    // The lines added earlier lose their icon as well, so the setting is read when the grid is
    // drawn and the mark is not stored with the line.
    QVERIFY(grid()->item(1, 1)->icon().isNull());
    QCOMPARE(grid()->item(1, 1)->toolTip(), QString());
}

// The generated code for the Q_OBJECT classes above is included last, once the compiler has seen
// their definitions.
QTEST_MAIN(TestFormWritePresc)
#include "tst_formwritepresc.moc"
