// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/ScreenSteps.h"
#include "common/TestProgram.h"
#include "core/common/Text.h"
#include "core/people/ModPatient.h"
#include "screens/common/FFFIB.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FFFPat.h"
#include "screens/people/FormPatEdit.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QUrl>

using namespace Qt::StringLiterals;

// Stands in for the desktop's file browser.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // Filled by open() in the order the calls arrive. The object lives as long as the test class,
    // so init() clears the list; without that, the counts checked after a click would include
    // earlier tests.
    QList<QUrl> opened;
public slots:
    // Reached by its name: init() passes "open" as a string to QDesktopServices::setUrlHandler. It
    // must stay a slot of that name taking one QUrl, and the compiler will not notice if the two
    // drift apart.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

// Changes the record in memory and saves nothing. Tests that expect an empty patient file after
// setting up records this way depend on that.
void putPatient(ProgramState &state, int n, const QString &name, const QString &mobile)
{
    state.PatientTable[n].Name.setText(name);
    state.PatientTable[n].Mobile.setText(mobile);
}

// findChild returns null when the form has no Labutton of that object name, and mouseClick needs a
// real widget, so a renamed button shows up here. A window opened modally by the click runs before
// this call returns; its answer has to be prepared beforehand.
void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(form->findChild<Labutton *>(name), Qt::LeftButton);
}

// Answers the input box with the text; cancels it when the text is null, and leaves it with
// Escape or its close button for "<Escape>" and "<close>".
void answerInputBox(const QString &answer)
{
    // The answer is captured by value because the lambda runs later, when the box opens, and by
    // then answerInputBox() has returned.
    whenModalOpens<FFFIB>([answer](FFFIB *box) {
        auto *text = box->findChild<QLineEdit *>(u"Text1"_s);
        // Tests for null, not for empty: QString() presses the cancel button, while an empty but
        // non-null text would fall through, type nothing and press Return.
        if (answer.isNull()) {
            QTest::mouseClick(box->findChild<QWidget *>(u"CustomButton2"_s), Qt::LeftButton);
            return;
        }
        if (answer == u"<Escape>") {
            QTest::keyClick(text, Qt::Key_Escape);
            return;
        }
        if (answer == u"<close>") {
            box->close();
            return;
        }
        QTest::keyClicks(text, answer);
        QTest::keyClick(text, Qt::Key_Return);
    });
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, not just once per test function, so a
// row starts with a new program, patient 1 and an open editor.
class TestPatients : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chronicListEditing_data();
    void chronicListEditing();
    void insuranceMobileOnlyWhenValid();
    void chronicListSurvivesOpenAndSave_data();
    void chronicListSurvivesOpenAndSave();
    void typingAtTheLimit_data();
    void typingAtTheLimit();
    void listThatWouldNotFitIsRefused();
    void newPatientStartsEmpty();
    void pageZeroIsNeverSaved();
    void patientFolderIsCreatedOnceAndOnlyInside_data();
    void patientFolderIsCreatedOnceAndOnlyInside();
    void pickerTellsEqualNamesApartAndHandsBackThePickedOne_data();
    void pickerTellsEqualNamesApartAndHandsBackThePickedOne();
    void folderTheDesktopCannotOpenIsNamed();

private:
    // Searches the editor made by init(). Tests that build a second FormPatEdit must look in that
    // one themselves, or they would read the wrong window.
    QLineEdit *box(const QString &name) { return m_editor->findChild<QLineEdit *>(name); }
    QPlainTextEdit *drugs() { return m_editor->findChild<QPlainTextEdit *>(u"TttChronicDRugs"_s); }

    // Declared before m_editor, so at destruction the editor goes first and the state it was built
    // on goes after it.
    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program, which owns the state; it is valid until init() replaces the program
    // and is set again there at once.
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormPatEdit> m_editor;
    FolderOpener m_opener;
};

// Patient 1 is filled after the table is loaded and before the editor is built, because the tests
// expect the editor to come up on page 1 showing this data. The record exists in memory alone
// until a test saves it.
void TestPatients::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    QVERIFY(LoadPatients(m_state->PatientTable).ok());
    putPatient(*m_state, 1, u"Mona"_s, u"01011111111"_s);
    m_state->PatientTable[1].ChronicDiseases.setText(u"A      B"_s);
    m_state->PatientTable[1].ChronicDrugs.setText(u"CONCOR"_s);
    m_state->PatientTable[1].InsuranceMobile.setText(u"01555555555"_s);
    m_editor = std::make_unique<FormPatEdit>(*m_state);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_opener.opened.clear();
    // From here QDesktopServices::openUrl hands file URLs to m_opener, so a test can see which
    // folder was asked for without starting a file browser.
    QDesktopServices::setUrlHandler(u"file"_s, &m_opener, "open");
}

// The editor was built on *m_state, so it is destroyed here, before the next init() replaces the
// program that owns the state. The handler is removed as well, which does no harm if the test has
// already removed it.
void TestPatients::cleanup()
{
    QDesktopServices::unsetUrlHandler(u"file"_s);
    m_editor.reset();
}

// "shown" is the box right after the button, "saved" the record after CmdSave. The box frames the
// list with spaces and saving strips the outer ones: "    A      B" in the box is "A      B" in
// the record.
void TestPatients::chronicListEditing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    // Removal takes the item with one space on either side. Four spaces, A, six spaces, B loses "
    // A " and leaves 3 + 5 = 8 spaces before B.
    QTest::newRow("remove the first item") << u"Labutton1"_s << u"A"_s << u"        B"_s << u"B"_s;
    QTest::newRow("remove what is not there")
        << u"Labutton1"_s << u"C"_s << u"    A      B"_s << u"A      B"_s;
    // The comparison is case-sensitive, so "a" does not remove "A".
    QTest::newRow("remove is exact")
        << u"Labutton1"_s << u"a"_s << u"    A      B"_s << u"A      B"_s;
    // The typed " C " is trimmed and framed again: five spaces plus " C " put six spaces between B
    // and C and one after C. Without the trimming there would be seven.
    QTest::newRow("add appends after five spaces")
        << u"Labutton2"_s << u" C "_s << u"    A      B      C "_s << u"A      B      C"_s;
    // The listed A is removed first, leaving eight spaces and B, and then five spaces and " A "
    // are appended, so an item is not listed twice.
    QTest::newRow("add moves a listed item to the end")
        << u"Labutton2"_s << u"A"_s << u"        B      A "_s << u"B      A"_s;
    QTest::newRow("cancel changes nothing")
        << u"Labutton2"_s << QString() << u"    A      B"_s << u"A      B"_s;
    QTest::newRow("Escape on add changes nothing")
        << u"Labutton2"_s << u"<Escape>"_s << u"    A      B"_s << u"A      B"_s;
    QTest::newRow("closing remove changes nothing")
        << u"Labutton1"_s << u"<close>"_s << u"    A      B"_s << u"A      B"_s;
}

void TestPatients::chronicListEditing()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QCOMPARE(box(u"TttChronicDisease"_s)->text(), u"    A      B"_s);
    // An earlier window's answer, which a closed box must not hand on.
    m_state->ReturnText = u"A"_s;
    // Must come before the click, which opens the box and does not return until the box is closed.
    answerInputBox(answer);
    click(m_editor.get(), button);
    QCOMPARE(box(u"TttChronicDisease"_s)->text(), shown);
    click(m_editor.get(), u"CmdSave"_s);
    QCOMPARE(m_state->PatientTable[1].ChronicDiseases.text(), saved);
    // Patient 1 is the first record, so its offsets are also file offsets: the diseases take 300
    // bytes from 175 and are padded with spaces. This proves the file was written, not just the
    // record in memory.
    QCOMPARE(readWholeFile(m_state->PatientTable.path()).mid(175, 300),
             saved.toLatin1().leftJustified(300, ' '));
}

void TestPatients::insuranceMobileOnlyWhenValid()
{
    QCOMPARE(box(u"TttTaminCo"_s)->text(), u"01555555555"_s);
    MessageBox::Recorder messages;
    // Nine digits are refused with one message and the old number stays; the eleven digits of
    // 01223334444 below are taken without one.
    answerInputBox(u"012345678"_s);
    QTest::mouseClick(box(u"TttTaminCo"_s), Qt::LeftButton);
    QCOMPARE(box(u"TttTaminCo"_s)->text(), u"01555555555"_s);
    QCOMPARE(messages.texts.size(), 1);
    answerInputBox(u"01223334444"_s);
    QTest::mouseClick(box(u"TttTaminCo"_s), Qt::LeftButton);
    QCOMPARE(box(u"TttTaminCo"_s)->text(), u"01223334444"_s);
    for (const QString &way : {u"<Escape>"_s, u"<close>"_s, QString()}) {
        // A valid number is planted as the program's last answer. If the editor read ReturnText
        // without asking whether the box was confirmed, 01099999999 would appear in the field.
        m_state->ReturnText = u"01099999999"_s;
        answerInputBox(way);
        QTest::mouseClick(box(u"TttTaminCo"_s), Qt::LeftButton);
        QCOMPARE(box(u"TttTaminCo"_s)->text(), u"01223334444"_s);
    }
    // Leaving the box in the three ways above is not an error, so the count still stands at the
    // one message for the short number.
    QCOMPARE(messages.texts.size(), 1);
}

// The lengths straddle the point where the four spaces shown before the list pass the field size:
// 296 + 4 is exactly 300, while 297 + 4 is 301. A limit applied to the shown text would cut or
// refuse the longer lists.
void TestPatients::chronicListSurvivesOpenAndSave_data()
{
    QTest::addColumn<bool>("drugsBox");
    QTest::addColumn<int>("length");
    for (const bool drugsBox : {true, false}) {
        for (const int length : {296, 297, 298, 299, 300}) {
            QTest::addRow("%s, %d characters", drugsBox ? "drugs" : "diseases", length)
                << drugsBox << length;
        }
    }
}

void TestPatients::chronicListSurvivesOpenAndSave()
{
    QFETCH(bool, drugsBox);
    QFETCH(int, length);
    // Items framed by spaces and runs of spaces, as the editor writes them, the last one a drug
    // name that a cut would shorten.
    const QString last = u"AMARYL 4 MG"_s;
    const QString item = u"      LASIX 40"_s;
    QString list = u"CONCOR 5"_s;
    // The 6 keeps room for a gap before the last item. For length 300 the list grows from 8 by 14
    // at a time to 274, and the next line adds 15 spaces and the 11 characters of the last item.
    while (list.size() + item.size() + 6 + last.size() <= length)
        list += item;
    list += QString(length - list.size() - last.size(), u' ') + last;
    QCOMPARE(list.size(), length);
    PatientRecord &patient = m_state->PatientTable[1];
    (drugsBox ? patient.ChronicDrugs : patient.ChronicDiseases).setText(list);
    QVERIFY(SavePatient(m_state->PatientTable, 1).ok());
    const QByteArray before = readWholeFile(m_state->PatientTable.path());

    // A second editor is needed because the one from init() was opened before the long list was
    // put in the record.
    FormPatEdit editor(*m_state);
    editor.show();
    QCOMPARE(editor.page(), 1);
    QTest::keyClicks(editor.findChild<QLineEdit *>(u"TttAdress"_s), u"Tanta"_s);
    MessageBox::Recorder messages;
    click(&editor, u"CmdSave"_s);
    // No message may appear: a list that came from the record must be accepted again at save,
    // whatever its shown length.
    QCOMPARE(messages.texts, QStringList());

    // Only the address changed; both lists are kept byte for byte.
    const QByteArray after = readWholeFile(m_state->PatientTable.path());
    // The address takes bytes 61 to 160. Comparing the bytes before 61 and from 161 on covers the
    // rest of the file, both lists included.
    QCOMPARE(after.mid(61, 100), QByteArray("Tanta").leftJustified(100, ' '));
    QCOMPARE(after.left(61), before.left(61));
    QCOMPARE(after.mid(161), before.mid(161));
}

void TestPatients::typingAtTheLimit_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::newRow("drugs") << u"TttChronicDRugs"_s;
    QTest::newRow("diseases") << u"TttChronicDisease"_s;
}

void TestPatients::typingAtTheLimit()
{
    QFETCH(QString, boxName);
    // 10 + 290 = 300 characters fill the field exactly; with the four leading spaces the box shows
    // 304.
    const QString full = u"ASPOCID 75"_s + QString(290, u'z');
    m_state->PatientTable[1].ChronicDrugs.setText(full);
    m_state->PatientTable[1].ChronicDiseases.setText(full);
    FormPatEdit editor(*m_state);
    editor.show();
    QWidget *field = editor.findChild<QWidget *>(boxName);
    // One of the two casts gives null, since the diseases are in a QLineEdit and the drugs in a
    // QPlainTextEdit. The lambdas below test "line" so that the same steps run on both.
    auto *line = qobject_cast<QLineEdit *>(field);
    auto *edit = qobject_cast<QPlainTextEdit *>(field);
    const auto text = [&] { return line ? line->text() : edit->toPlainText(); };
    const auto cursor
        = [&] { return line ? line->cursorPosition() : edit->textCursor().position(); };
    const auto setCursor = [&](int at) {
        if (line) {
            line->setCursorPosition(at);
            return;
        }
        // textCursor() returns a copy, so moving it has no effect on the box until it is set back.
        QTextCursor c = edit->textCursor();
        c.setPosition(at);
        edit->setTextCursor(c);
    };
    const QString shown = u"    "_s + full;
    QCOMPARE(text(), shown);

    // After "ASPOCID": the keys are refused and the cursor stays where it was.
    field->setFocus();
    // Four spaces plus the seven letters of "ASPOCID" make position 11.
    setCursor(11);
    QTest::keyClicks(field, u"xy"_s);
    QCOMPARE(text(), shown);
    QCOMPARE(cursor(), 11);

    // With room for one, the first key is taken where it was typed and the second refused.
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace took the D and left 299 characters of list. E makes it 300 again with the cursor
    // back at 11, and F finds no room.
    QTest::keyClicks(field, u"EF"_s);
    QCOMPARE(text(), u"    ASPOCIE 75"_s + QString(290, u'z'));
    QCOMPARE(cursor(), 11);

    // A paste that does not fit is refused whole.
    setCursor(14);
    // Position 14 is just after "75", so the two Backspaces make room for exactly two characters:
    // "MG " with its trailing space is one too long, "MG" fits.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QApplication::clipboard()->setText(u"MG "_s);
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(text(), u"    ASPOCIE "_s + QString(290, u'z'));
    QApplication::clipboard()->setText(u"MG"_s);
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(text(), u"    ASPOCIE MG"_s + QString(290, u'z'));

    click(&editor, u"CmdSave"_s);
    const PatientRecord &saved = m_state->PatientTable[1];
    QCOMPARE((boxName == u"TttChronicDRugs" ? saved.ChronicDrugs : saved.ChronicDiseases).text(),
             u"ASPOCIE MG"_s + QString(290, u'z'));
}

void TestPatients::listThatWouldNotFitIsRefused()
{
    // 8 + 6 + 280 = 294 characters, which fits in the field but leaves less room than one more
    // framed item needs.
    const QString full = u"CONCOR 5      "_s + QString(280, u'z');
    m_state->PatientTable[1].ChronicDrugs.setText(full);
    QVERIFY(SavePatient(m_state->PatientTable, 1).ok());
    FormPatEdit editor(*m_state);
    editor.show();
    MessageBox::Recorder messages;
    // Five spaces and " LASIX " would make 306 characters.
    answerInputBox(u"LASIX"_s);
    click(&editor, u"Labutton4"_s);
    QCOMPARE(messages.texts.size(), 1);
    auto *list = editor.findChild<QPlainTextEdit *>(u"TttChronicDRugs"_s);
    QCOMPARE(list->toPlainText(), u"    "_s + full);

    // Text the program puts in a box is shown whole; saving refuses it rather than cut it.
    const QByteArray before = readWholeFile(m_state->PatientTable.path());
    // setPlainText is not held to the limit that stops typing, so the box can hold 301 characters
    // and the save has to catch it. A refused save changes neither the file nor the record.
    list->setPlainText(QString(301, u'x'));
    QCOMPARE(list->toPlainText().size(), 301);
    click(&editor, u"CmdSave"_s);
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(readWholeFile(m_state->PatientTable.path()), before);
    QCOMPARE(m_state->PatientTable[1].ChronicDrugs.text(), full);
}

void TestPatients::newPatientStartsEmpty()
{
    QCOMPARE(m_editor->page(), 1);
    click(m_editor.get(), u"CmdAddNew"_s);
    QCOMPARE(m_editor->findChild<QLabel *>(u"LLL"_s)->text(), u"2"_s);
    for (const auto &name :
         {u"TttName"_s, u"TttMobile"_s, u"TttAdress"_s, u"TttChronicDisease"_s, u"TttTaminCo"_s})
        QVERIFY2(box(name)->text().isEmpty(), qPrintable(name));
    // A new patient's list boxes are truly empty, without the four spaces shown before an existing
    // list.
    QVERIFY(drugs()->toPlainText().isEmpty());
    QTest::keyClicks(box(u"TttName"_s), u"Ali"_s);
    QTest::keyClicks(box(u"TttMobile"_s), u"01022222222"_s);
    click(m_editor.get(), u"CmdSave"_s);
    QCOMPARE(m_state->PatientTable[2].ChronicDiseases.text(), QString());
    QCOMPARE(m_state->PatientTable[2].InsuranceMobile.text(), QString());
    QCOMPARE(PatientNameByMobile(m_state->PatientTable, u"01022222222"), u"Ali"_s);
}

void TestPatients::pageZeroIsNeverSaved()
{
    // A search closed without a choice keeps the page shown; page 0 is shown only on purpose.
    const int shown = m_editor->page();
    whenModalOpens<FFFPat>([](FFFPat *picker) { picker->close(); });
    click(m_editor.get(), u"BtnSearch"_s);
    QCOMPARE(m_editor->page(), shown);
    m_editor->ShowPage(0);
    QTest::keyClicks(box(u"TttName"_s), u"Lost"_s);
    MessageBox::Recorder messages;
    click(m_editor.get(), u"CmdSave"_s);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(m_state->PatientTable[0].Name.isEmpty());
    // Nothing has been saved in this test, and patient 1 was put in memory alone by init(), so any
    // byte in the file would come from page 0.
    QCOMPARE(readWholeFile(m_state->PatientTable.path()).size(), 0);

    // A full table: "new patient" lands on page 0 too, and says so.
    for (int n = 1; n <= MaxPatients; ++n)
        m_state->PatientTable[n].Mobile.setText(u"0100"_s);
    // With a mobile in each slot from 1 to MaxPatients there is no free one left, so the editor
    // falls back to page 0 and the save that follows is refused as before.
    click(m_editor.get(), u"CmdAddNew"_s);
    QCOMPARE(m_editor->page(), 0);
    QCOMPARE(messages.texts.size(), 2);
    click(m_editor.get(), u"CmdSave"_s);
    QCOMPARE(messages.texts.size(), 3);
    QCOMPARE(readWholeFile(m_state->PatientTable.path()).size(), 0);
}

// The mobile becomes the name of a folder, so it must be a complete number and nothing else; a
// text with separators or dots could name a place outside the images folder.
void TestPatients::patientFolderIsCreatedOnceAndOnlyInside_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<bool>("created");
    QTest::newRow("eleven digits beginning 010") << u"01012345678"_s << true;
    QTest::newRow("ten digits beginning 010") << u"0101234567"_s << false;
    QTest::newRow("leading number with a path after it") << u"01012345678/../../x"_s << false;
    QTest::newRow("parent folder") << u"01012345678.."_s << false;
}

void TestPatients::patientFolderIsCreatedOnceAndOnlyInside()
{
    QFETCH(QString, mobile);
    QFETCH(bool, created);
    box(u"TttMobile"_s)->setText(mobile);
    const QString folder = m_state->folders.PatientImagesFolder + mobile + u'/';
    // Taken before the click so that the refused rows can show that nothing appeared in the
    // program's own folder either, beside the check that the images folder is empty.
    const QStringList before = QDir(m_program->dir.path()).entryList();
    MessageBox::Recorder messages;
    click(m_editor.get(), u"BtnImage"_s);
    if (!created) {
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(m_opener.opened.isEmpty());
        QCOMPARE(QDir(m_state->folders.PatientImagesFolder)
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(QDir(m_program->dir.path()).entryList(), before);
        return;
    }
    QCOMPARE(readWholeFile(folder + u"Help.txt"_s),
             QByteArray("Put any images or files in this folder for this patient\r\n"));
    QCOMPARE(m_opener.opened.size(), 1);
    // Compared as QDir, not as text, so that a trailing slash makes no difference.
    QCOMPARE(QDir(m_opener.opened[0].toLocalFile()), QDir(folder));

    // Later clicks only open it.
    QVERIFY(writeWholeFile(folder + u"Help.txt"_s, "the user's own note"));
    click(m_editor.get(), u"BtnImage"_s);
    // The note would be lost if a later click wrote Help.txt again.
    QCOMPARE(readWholeFile(folder + u"Help.txt"_s), QByteArray("the user's own note"));
    QCOMPARE(m_opener.opened.size(), 2);
}

void TestPatients::pickerTellsEqualNamesApartAndHandsBackThePickedOne_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byKeys"); // Tab to the list, Down to the row, Enter; else a click
    QTest::addColumn<QString>("mobile");
    QTest::newRow("first, clicked") << 0 << false << u"01022222222"_s;
    // Rows are not patient numbers: the search lists patients 2, 3, 4 and 6, so row 2 is patient 4
    // and row 3 is patient 6.
    QTest::newRow("third, clicked") << 2 << false << u"01044444444"_s;
    QTest::newRow("fourth, by keys") << 3 << true << u"01066666666"_s;
}

void TestPatients::pickerTellsEqualNamesApartAndHandsBackThePickedOne()
{
    QFETCH(int, row);
    QFETCH(bool, byKeys);
    QFETCH(QString, mobile);
    const QString huda = u"هدى نور محمد"_s;
    putPatient(*m_state, 2, huda, u"01022222222"_s);
    putPatient(*m_state, 3, huda, u"01033333333"_s);
    putPatient(*m_state, 4, huda, u"01044444444"_s);
    // Does not match the search below and sits between matching patients, so a picker that took
    // the row for an offset from the first match would hand back the wrong patient for row 3.
    putPatient(*m_state, 5, u"هدى علي"_s, u"01055555555"_s);
    putPatient(*m_state, 6, huda, u"01066666666"_s);
    FFFPat picker(*m_state);
    picker.show();
    // Tab moves the focus in an active window; without this wait the steps by keys could start too
    // early.
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    auto *view = picker.findChild<QListView *>(u"List1"_s);
    QCOMPARE(view->model()->rowCount(), 0);
    auto *search = picker.findChild<QLineEdit *>(u"TttSearch"_s);
    typeEachKey(search, u"نور"_s);
    QStringList rows;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        rows << view->model()->index(r, 0).data().toString();
    // Each name with its own mobile, a left-to-right piece beside the Arabic name.
    const auto shown = [&huda](const QString &m) { return huda + u"  "_s + Kolvo::LeftToRight(m); };
    QCOMPARE(rows,
             (QStringList{shown(u"01022222222"_s), shown(u"01033333333"_s), shown(u"01044444444"_s),
                          shown(u"01066666666"_s)}));
    if (byKeys) {
        QTest::keyClick(search, Qt::Key_Tab);
        QVERIFY(view->hasFocus());
        // Home puts the current row at 0, so pressing Down "row" times ends on that row however
        // the list was entered.
        QTest::keyClick(view, Qt::Key_Home);
        for (int r = 0; r < row; ++r)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        clickListRow(view, row);
    }
    // The picker hands back the mobile alone, of the very patient picked.
    QCOMPARE(m_state->ReturnText, mobile);
    QVERIFY(!picker.isVisible());

    // The editor's search shows the patient picked.
    whenModalOpens<FFFPat>([](FFFPat *p) {
        typeEachKey(p->findChild<QLineEdit *>(u"TttSearch"_s), u"علي"_s);
        clickListRow(p->findChild<QListView *>(u"List1"_s), 0);
    });
    click(m_editor.get(), u"BtnSearch"_s);
    // Patient 5 is the one match for this search, and the editor has to turn the mobile handed
    // back into that page.
    QCOMPARE(m_editor->page(), 5);
    QCOMPARE(box(u"TttName"_s)->text(), u"هدى علي"_s);

    // And the very one of several of the same name: by the name it opened the first of them.
    whenModalOpens<FFFPat>([row](FFFPat *p) {
        typeEachKey(p->findChild<QLineEdit *>(u"TttSearch"_s), u"نور"_s);
        clickListRow(p->findChild<QListView *>(u"List1"_s), row);
    });
    click(m_editor.get(), u"BtnSearch"_s);
    QCOMPARE(box(u"TttMobile"_s)->text(), mobile);
}

void TestPatients::folderTheDesktopCannotOpenIsNamed()
{
    // The offscreen platform has no file browser: the desktop opens nothing, as a system without
    // a launcher does.
    if (QGuiApplication::platformName() != u"offscreen")
        QSKIP("needs the offscreen platform, which opens no folder");
    // Removes the handler set by init(), which would otherwise accept the URL and make the opening
    // succeed. The next line makes sure that openUrl really fails here.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QVERIFY(!QDesktopServices::openUrl(QUrl::fromLocalFile(m_program->dir.path())));
    box(u"TttMobile"_s)->setText(u"01012345678"_s);
    MessageBox::Recorder messages;
    click(m_editor.get(), u"BtnImage"_s);
    const QString folder = m_state->folders.PatientImagesFolder + u"01012345678"_s;
    // The folder and its help file are made even though the opening fails, so the path named in
    // the message exists.
    QVERIFY(QFileInfo::exists(folder + u"/Help.txt"_s));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(u"تعذر فتح المجلد"_s), qPrintable(messages.texts[0]));
    QVERIFY2(messages.texts[0].contains(MessageBox::path(folder)), qPrintable(messages.texts[0]));
}

// The classes with Q_OBJECT are defined in a .cpp file, so the generated .moc has to be included
// after them; without it their slots would have no code to be called through.
QTEST_MAIN(TestPatients)
#include "tst_patients.moc"
