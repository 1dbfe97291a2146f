// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/ScreenSteps.h"
#include "common/TestProgram.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/store/ModPresc.h"
#include "screens/common/FFFIB.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/drugs/FFFDOSE.h"
#include "screens/drugs/FormDrugsEditor.h"
#include "screens/people/FFFDoctor.h"
#include "screens/people/FFFPat.h"
#include "screens/people/FormDoctorData.h"
#include "screens/people/FormPatEdit.h"
#include "screens/prescription/FormWritePresc.h"

#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <QUrl>

using namespace Qt::StringLiterals;

// Stands in for the desktop's file browser.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    // In order of arrival. The object outlives a single test, so init() empties the list.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by the name "open" given in init(), at run time; after a
    // rename here alone, it would no longer be called.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

// One character that the code page stores as one '?' but UTF-16 holds as two units.
const QString Emoji = QString::fromUcs4(U"\U0001F600");

// The name must belong to a Labutton on the form. This also reaches CustomButton3 of
// FormWritePresc, which is found here as a Labutton.
void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(form->findChild<Labutton *>(name), Qt::LeftButton);
}

// Sets the text without key events, so a row can put a mobile of 12 or more characters into a box
// that stops typing at 11. What refuses it is then the check made by the command.
void setBox(QWidget *form, const QString &name, const QString &text)
{
    form->findChild<QLineEdit *>(name)->setText(text);
}

// Types the text as one key, as a keyboard or an input method delivers a character.
void typeKey(QWidget *box, const QString &text)
{
    // The character travels in the event's text and not in the key code, so the two UTF-16 units
    // of Emoji arrive together in one event.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
}

// Has to be called before the action that opens the box, because that action does not return until
// the box is closed. The answer is typed key by key and Return accepts it; an empty answer is
// Return alone.
void answerInputBox(const QString &answer)
{
    whenModalOpens<FFFIB>([answer](FFFIB *box) {
        auto *text = box->findChild<QLineEdit *>(u"Text1"_s);
        typeEachKey(text, answer);
        QTest::keyClick(text, Qt::Key_Return);
    });
}

// Gives a ModalScript step that filters the picker by the typed name and clicks the first row
// left, so the name must be one that brings the wanted record to the top. The click goes to the
// viewport because that is where an item view takes its mouse events, and visualRect is in its
// coordinates.
template <typename Picker> std::function<void(Picker *)> pickFirstName(const QString &typed)
{
    return [typed](Picker *picker) {
        QTest::keyClicks(picker->template findChild<QLineEdit *>(u"TttSearch"_s), typed);
        auto *view = picker->template findChild<QListView *>(u"List1"_s);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
    };
}

// The boxes under test are either one-line or plain-text edits; a widget of another kind would
// give a null pointer in the last line.
QString textOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit *>(box)->toPlainText();
}

int cursorOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->cursorPosition();
    return qobject_cast<QPlainTextEdit *>(box)->textCursor().position();
}

// The text as the program puts it in the box, and the cursor at that position.
void showText(QWidget *box, const QString &text, int cursor)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        // Comes after setText, which moves the cursor to the end.
        line->setCursorPosition(cursor);
        return;
    }
    auto *edit = qobject_cast<QPlainTextEdit *>(box);
    edit->setPlainText(text);
    // textCursor() returns a copy, so the moved cursor has to be handed back with setTextCursor to
    // take effect.
    QTextCursor at = edit->textCursor();
    at.setPosition(cursor);
    edit->setTextCursor(at);
}

} // namespace

// Runs the real editors against a new TestProgram for each row and compares what is shown, what
// the records hold and what the files contain. Commands are tried with mobiles to accept or
// refuse, a new prescription with records it cannot use, and the text boxes with input at their
// length limit or outside the code page. A refusal must give one message and leave the snapshot as
// it was.
class TestStoredField : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mobileRefusals_data();
    void mobileRefusals();
    void newScriptSaysWhyAChoiceCannotBeUsed_data();
    void newScriptSaysWhyAChoiceCannotBeUsed();
    void everyBoxTakesWhatItsFieldHolds_data();
    void everyBoxTakesWhatItsFieldHolds();
    void textTheCodePageCannotHoldIsNeverSaved();

private:
    // Every file and folder a refused command must leave as it was.
    QByteArrayList snapshot() const;

    // Owns the state that m_state points into. init() replaces both together, so a pointer kept
    // from an earlier test would dangle.
    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    FolderOpener m_opener;
};

// Saves patient 1, doctor 1 and a prescription 1 that refers to them by mobile. Record 2 of the
// patient and doctor tables is left unused, and the tests fill that one.
void TestStoredField::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    m_state->PatientTable[1].Name.setText(u"Mona"_s);
    m_state->PatientTable[1].Mobile.setText(u"01011111111"_s);
    QVERIFY(SavePatient(m_state->PatientTable, 1).ok());
    m_state->DoctorTable[1].Name.setText(u"Hany"_s);
    m_state->DoctorTable[1].Mobile.setText(u"01222222222"_s);
    QVERIFY(SaveDoctor(m_state->DoctorTable, 1).ok());
    m_state->PrescriptionTable[1].PatientMobile.setText(u"01011111111"_s);
    m_state->PrescriptionTable[1].DoctorMobile.setText(u"01222222222"_s);
    QVERIFY(SavePrescription(m_state->PrescriptionTable, 1).ok());
    m_opener.opened.clear();
    // The handler is set for the whole process, so cleanup() has to take it away again. Until then
    // file links end up in m_opener instead of opening a window.
    QDesktopServices::setUrlHandler(u"file"_s, &m_opener, "open");
}

void TestStoredField::cleanup()
{
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

// The first three entries are the full bytes of the table files. The last joins the names found
// directly in the images folder, so a new patient folder shows up, but a change inside an existing
// one does not.
QByteArrayList TestStoredField::snapshot() const
{
    return {readWholeFile(m_state->PatientTable.path()), readWholeFile(m_state->DoctorTable.path()),
            readWholeFile(m_state->PrescriptionTable.path()),
            QDir(m_state->folders.PatientImagesFolder)
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                .join(u'|')
                .toUtf8()};
}

void TestStoredField::mobileRefusals_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mobile");
    // The mobile the record held before, for the editors.
    QTest::addColumn<QString>("kept");
    // What the field holds afterwards; null when the mobile is refused with a message.
    QTest::addColumn<QString>("stored");

    const QString screens[] = {u"patient"_s, u"patient folder"_s, u"doctor"_s,
                               u"patient insurance"_s, u"prescription insurance"_s};
    // Tried on all five screens. The mobiles accepted here are 11 characters long once outer
    // spaces are gone, but length alone is not enough: "1012345678x" also has 11 and is refused.
    // An inner space counts as a character and is kept.
    const struct
    {
        const char *label;
        QString mobile;
        QString stored;
    } everywhere[] = {
        {"eleven digits", u"01012345678"_s, u"01012345678"_s},
        {"outer spaces dropped", u"  01512345678 "_s, u"01512345678"_s},
        // As an Arabic keyboard types it, stored as the files have always held mobiles.
        {"arabic-indic digits", u"٠١٠١٢٣٤٥٦٧٨"_s, u"01012345678"_s},
        {"persian digits and spaces", u"۱۲ ۱۲۳۴۵۶۷۸"_s, u"12 12345678"_s},
        {"ten digits and a space", u"10 12345678"_s, u"10 12345678"_s},
        {"with spaces, 13 characters", u"0101 234 5678"_s, QString()},
        {"twelve digits", u"010123456789"_s, QString()},
        {"eleven digits and a path", u"01012345678/../x"_s, QString()},
        {"a path", u"../0101.2"_s, QString()},
        {"ten digits with the zero", u"0101234567"_s, QString()},
        {"a letter after the number", u"1012345678x"_s, QString()},
    };
    for (const QString &screen : screens) {
        for (const auto &row : everywhere) {
            // The name is a valid one, so the mobile alone decides the outcome.
            QTest::addRow("%s: %s", qPrintable(screen), row.label)
                << screen << u"Ali Hassan"_s << row.mobile << QString() << row.stored;
        }
    }
    // Rules that only the two editors apply: those about the name, the record's earlier mobile and
    // mobiles held by other records.
    for (const QString &editor : {u"patient"_s, u"doctor"_s}) {
        const auto add = [&editor](const char *label, const QString &name, const QString &mobile,
                                   const QString &kept, const QString &stored) {
            QTest::addRow("%s: %s", qPrintable(editor), label)
                << editor << name << mobile << kept << stored;
        };
        add("empty mobile", u"Ali Hassan"_s, u"   "_s, QString(), QString());
        add("empty name", u"  "_s, u"01012345678"_s, QString(), QString());
        add("one-letter name", u"A"_s, u"01012345678"_s, QString(), QString());
        // Records saved before these rules keep their mobile, and so their prescriptions.
        add("the record's own old mobile", u"Ali Hassan"_s, u"12345"_s, u"12345"_s, u"12345"_s);
        // The exception covers an unchanged mobile only. Once 12345 is edited to 123456, the usual
        // rules apply and refuse it.
        add("an old mobile changed", u"Ali Hassan"_s, u"123456"_s, u"12345"_s, QString());
        // The mobile is what a prescription knows its patient and doctor by.
        const QString taken = editor == u"patient" ? u"01011111111"_s : u"01222222222"_s;
        // Patients and doctors are checked separately, so a patient may have the mobile of a
        // doctor and the other way round.
        const QString otherTable = editor == u"patient" ? u"01222222222"_s : u"01011111111"_s;
        // The leading space must not hide the duplicate: the comparison has to use the text
        // without outer spaces.
        add("another record's mobile", u"Ali Hassan"_s, u' ' + taken, QString(), QString());
        add("the other table's mobile", u"Ali Hassan"_s, otherTable, QString(), otherTable);
        // Two records that shared a mobile before this rule can still be saved.
        add("a mobile shared before", u"Ali Hassan"_s, taken, taken, taken);
    }
    QTest::addRow("patient folder: empty mobile")
        << u"patient folder"_s << u"Ali Hassan"_s << QString() << QString() << QString();
    // An empty answer is no answer: nothing to refuse, nothing changed.
    QTest::addRow("patient insurance: empty answer")
        << u"patient insurance"_s << QString() << QString() << QString() << u"keep"_s;
    QTest::addRow("prescription insurance: empty answer")
        << u"prescription insurance"_s << QString() << QString() << QString() << u"keep"_s;
}

// Carries out one row on its screen and leaves in actual what the field then holds. The checks at
// the end split into two: refused or empty answers must leave files, folders and desktop
// untouched, while accepted ones must store the expected text and change something on disk.
void TestStoredField::mobileRefusals()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(QString, mobile);
    QFETCH(QString, kept);
    QFETCH(QString, stored);
    // "keep" is a marker and not a mobile: the answer was empty, so no message and no change are
    // expected.
    const bool keep = stored == u"keep";
    // Gives record 2 an earlier mobile in both tables, so one setup serves either editor.
    // SavePatient and SaveDoctor take even "12345", which shows that the rules for mobiles are
    // applied by the editors and not by these functions.
    if (!kept.isEmpty()) {
        m_state->PatientTable[2].Name.setText(u"Old"_s);
        m_state->PatientTable[2].Mobile.setText(kept);
        QVERIFY(SavePatient(m_state->PatientTable, 2).ok());
        m_state->DoctorTable[2].Name.setText(u"Old"_s);
        m_state->DoctorTable[2].Mobile.setText(kept);
        QVERIFY(SaveDoctor(m_state->DoctorTable, 2).ok());
    }
    // Taken after the setup above, so that only the command under test can make a difference.
    const QByteArrayList before = snapshot();
    MessageBox::Recorder messages;

    QString actual;
    if (screen == u"patient" || screen == u"patient folder" || screen == u"patient insurance") {
        FormPatEdit editor(*m_state);
        editor.show();
        editor.ShowPage(2);
        setBox(&editor, u"TttName"_s, name);
        if (screen == u"patient insurance") {
            // A valid mobile that no other record holds, so the save further down cannot be
            // refused because of this box.
            setBox(&editor, u"TttMobile"_s, u"01022222222"_s);
            // Prepared before the click on the insurance box, which opens the input box and waits
            // for it.
            answerInputBox(mobile);
            auto *insurance = editor.findChild<QLineEdit *>(u"TttTaminCo"_s);
            QTest::mouseClick(insurance, Qt::LeftButton);
            // An untouched insurance box is empty; it is turned into the marker so that it can be
            // compared with stored.
            actual = keep ? (insurance->text().isEmpty() ? u"keep"_s : insurance->text())
                          : insurance->text();
            // After a refusal there is nothing to save, and saving would spoil the count of
            // messages and the snapshot.
            if (messages.texts.isEmpty() && !keep) {
                // What the box took is what saving stores.
                click(&editor, u"CmdSave"_s);
                QCOMPARE(m_state->PatientTable[2].InsuranceMobile.text(), actual);
            }
        } else {
            setBox(&editor, u"TttMobile"_s, mobile);
            if (screen == u"patient folder") {
                click(&editor, u"BtnImage"_s);
                const QStringList folders = QDir(m_state->folders.PatientImagesFolder)
                                                .entryList(QDir::NoDotAndDotDot | QDir::Dirs);
                // A refused mobile leaves no folder, and an accepted one exactly one. With none,
                // actual stays null and the checks at the end expect the message.
                QVERIFY(folders.size() <= 1);
                if (!folders.isEmpty()) {
                    // The folder and the record are named by the same text.
                    click(&editor, u"CmdSave"_s);
                    QCOMPARE(m_state->PatientTable[2].Mobile.text(), folders.first());
                    // Counted after saving too, so the folder was opened once by the image button
                    // and not again by the save.
                    QCOMPARE(m_opener.opened.size(), 1);
                    actual = folders.first();
                }
            } else {
                click(&editor, u"CmdSave"_s);
                actual = m_state->PatientTable[2].Mobile.text();
            }
        }
    } else if (screen == u"doctor") {
        FormDoctorData editor(*m_state);
        editor.show();
        editor.ShowPage(2);
        setBox(&editor, u"TttName"_s, name);
        setBox(&editor, u"TttMobile"_s, mobile);
        click(&editor, u"CmdSave"_s);
        actual = m_state->DoctorTable[2].Mobile.text();
    } else {
        FormWritePresc prescriptions(*m_state);
        prescriptions.show();
        // Has to be in place before the double click, which opens the input box.
        answerInputBox(mobile);
        QTest::mouseDClick(prescriptions.findChild<QLineEdit *>(u"TttTamin"_s), Qt::LeftButton);
        // Read without pressing a save button: the answer goes straight into the prescription that
        // init() stored as record 1.
        actual = m_state->PrescriptionTable[1].InsuranceMobile.text();
        if (keep && actual.isEmpty())
            actual = u"keep"_s;
    }

    if (keep)
        QCOMPARE(actual, stored);
    // Tests for null and not for empty, so a row that expects a refusal has to give QString().
    if (stored.isNull() || keep) {
        QCOMPARE(messages.texts.size(), keep ? 0 : 1);
        if (!keep)
            QCOMPARE(messages.icons.first(), MessageBox::Icon::Error);
        // Before anything is written or created.
        QCOMPARE(snapshot(), before);
        // A refused mobile must not open a folder on the desktop either.
        QCOMPARE(m_opener.opened.size(), 0);
        return;
    }
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u'\n')));
    QCOMPARE(actual, stored);
    // Guards against a command that silently does nothing. This holds even when the mobile stays
    // the same, as with "the record's own old mobile", because the name changes from "Old" to "Ali
    // Hassan".
    QVERIFY(snapshot() != before);
}

void TestStoredField::newScriptSaysWhyAChoiceCannotBeUsed_data()
{
    QTest::addColumn<QString>("patientMobile");
    QTest::addColumn<QString>("doctorMobile");
    // A patient kept in a record that counts as free, from before empty mobiles were refused.
    QTest::newRow("patient without a mobile") << QString() << u"01233333333"_s;
    // A doctor saved before doctors' mobiles were checked.
    QTest::newRow("doctor with a path for a mobile") << u"01044444444"_s << u"../0101.2"_s;
}

// Starts a new prescription, picks the people by name and expects one message in place of a new
// record. Record 5 is filled directly, past the checks of the editors, since they would refuse
// these mobiles.
void TestStoredField::newScriptSaysWhyAChoiceCannotBeUsed()
{
    QFETCH(QString, patientMobile);
    QFETCH(QString, doctorMobile);
    m_state->PatientTable[5].Name.setText(u"Zeinab"_s);
    m_state->PatientTable[5].Mobile.setText(patientMobile);
    m_state->DoctorTable[5].Name.setText(u"Kamal"_s);
    m_state->DoctorTable[5].Mobile.setText(doctorMobile);
    FormWritePresc prescriptions(*m_state);
    prescriptions.show();
    // Taken once the form is shown, so that only the new prescription command is measured.
    const QByteArrayList before = snapshot();
    MessageBox::Recorder messages;
    ModalScript script;
    script.then<FFFPat>(pickFirstName<FFFPat>(u"Zeinab"_s));
    // A patient without a mobile ends the command before the doctor is asked for. A step added for
    // that case would stay unused and finished() would fail.
    if (!patientMobile.isEmpty())
        script.then<FFFDoctor>(pickFirstName<FFFDoctor>(u"Kamal"_s));
    click(&prescriptions, u"CustomButton3"_s);
    QVERIFY(script.finished());
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(snapshot(), before);
    // Record 1 is the prescription from init(), so 2 is where a new one would have gone.
    QVERIFY(m_state->PrescriptionTable[2].isFree());
}

void TestStoredField::everyBoxTakesWhatItsFieldHolds_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("width");
    // Outer spaces the program shows and the field does not store; the dose is stored as typed.
    QTest::addColumn<QString>("unstored");
    // The list takes its type from the std::pair in the first entry and the bare braces after it
    // rely on that, so a new first entry must name the type as well.
    for (const auto &[box, width] : {std::pair{u"TttName"_s, 50},
                                     {u"TttMobile"_s, 11},
                                     {u"TttAdress"_s, 100},
                                     {u"TttChronicDisease"_s, 300},
                                     {u"TttChronicDRugs"_s, 300},
                                     {u"TttTaminCo"_s, 11}})
        QTest::addRow("patient %s", qPrintable(box))
            << u"FormPatEdit"_s << box << width << u"    "_s;
    for (const auto &[box, width] : {std::pair{u"TttName"_s, 50},
                                     {u"TttMobile"_s, 11},
                                     {u"TttAdress"_s, 100},
                                     {u"TttTakhasos"_s, 100},
                                     {u"TttTels"_s, 50}})
        QTest::addRow("doctor %s", qPrintable(box))
            << u"FormDoctorData"_s << box << width << u"    "_s;
    // No outer spaces here: in this field they would be stored and count towards the 50.
    QTest::addRow("dose LLLgen") << u"FFFDOSE"_s << u"LLLgen"_s << 50 << QString();
    for (const auto &[box, width] : {std::pair{u"TextDrugName"_s, 50},
                                     {u"TextGenricName"_s, 30},
                                     {u"TextCompany"_s, 40},
                                     {u"TextShape"_s, 20},
                                     {u"TextPharma"_s, 100},
                                     {u"TextAlter"_s, 50}})
        QTest::addRow("drug %s", qPrintable(box))
            << u"FormDrugsEditor"_s << box << width << u"    "_s;
}

// Walks one box through its limit. For a width of 11 with four spaces in front, the start is 14
// characters with the cursor at 13; "w" makes it 15, of which 11 are stored, and then "x" and "y"
// are refused.
void TestStoredField::everyBoxTakesWhatItsFieldHolds()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(int, width);
    QFETCH(QString, unstored);
    std::unique_ptr<QWidget> window;
    if (form == u"FormPatEdit")
        window = std::make_unique<FormPatEdit>(*m_state);
    else if (form == u"FormDoctorData")
        window = std::make_unique<FormDoctorData>(*m_state);
    else if (form == u"FormDrugsEditor")
        window = std::make_unique<FormDrugsEditor>(*m_state);
    else
        window = std::make_unique<FFFDOSE>(*m_state);
    window->show();
    QWidget *field = window->findChild<QWidget *>(box);
    QVERIFY(field);
    // One short of the limit, the cursor before the last letter.
    const QString start = unstored + QString(width - 1, u'a');
    const int cursor = int(start.size()) - 1;
    showText(field, start, cursor);
    field->setFocus();

    // A character the code page cannot hold would read back as "?": it is refused where it is
    // typed, and the tip under the box names it.
    typeKey(field, Emoji);
    typeKey(field, u"ñ"_s);
    QCOMPARE(textOf(field), start);
    // Putting the old text back after a refused key would move the cursor, so its position is
    // checked along with the text.
    QCOMPARE(cursorOf(field), cursor);
    // The tip names the last refused character. U+2066 and U+2069 isolate it as left-to-right
    // text, so that it keeps its place within an Arabic sentence.
    QVERIFY2(QToolTip::text().contains(u"\u2066ñ\u2069"_s), qPrintable(QToolTip::text()));

    // The last character the field holds is taken, and no more.
    typeKey(field, u"w"_s);
    QCOMPARE(textOf(field), start.left(start.size() - 1) + u"wa"_s);
    QCOMPARE(cursorOf(field), cursor + 1);
    typeKey(field, u"x"_s);
    typeKey(field, u"y"_s);
    QCOMPARE(textOf(field), start.left(start.size() - 1) + u"wa"_s);
    QCOMPARE(cursorOf(field), cursor + 1);

    // Deleting and typing again stay possible at the limit.
    QTest::keyClick(field, Qt::Key_Backspace);
    // The two Backspaces remove the "w" and the letter before it. That leaves room for two
    // characters, and "z" goes in at the cursor, ahead of the last "a".
    QTest::keyClick(field, Qt::Key_Backspace);
    typeKey(field, u"z"_s);
    QCOMPARE(textOf(field), start.left(start.size() - 2) + u"za"_s);

    // Line breaks pasted into a one-line box would be stored inside the field, unseen on screen
    // and running words together on paper.
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->clear();
        // insert() brings the text in as one piece, as a paste does. Each break or tab becomes one
        // space, so "\r\n" gives two. The result has 10 characters and fits even the narrowest box
        // of 11, so the limit plays no part.
        line->insert(u"a\nb\r\nc\td\u2028e"_s);
        QCOMPARE(line->text(), u"a b  c d e"_s);
        QCOMPARE(line->cursorPosition(), 10);
    }
}

// Text that reaches a box without being typed there (an answer added to the chronic list) is
// checked on saving: nothing is stored as "?" while the box shows the character.
void TestStoredField::textTheCodePageCannotHoldIsNeverSaved()
{
    FormPatEdit editor(*m_state);
    editor.show();
    // The form opens on the patient that init() saved with a valid name and mobile, so only the
    // added text can be a reason to refuse the save.
    QCOMPARE(editor.page(), 1);
    const QByteArrayList before = snapshot();
    answerInputBox(u"niño drops"_s);
    click(&editor, u"Labutton4"_s);
    auto *drugs = editor.findChild<QPlainTextEdit *>(u"TttChronicDRugs"_s);
    // The input box lets "ñ" through, and adding the answer to the list does not filter it. This
    // leaves the check on saving as the one that has to catch it.
    QVERIFY(drugs->toPlainText().contains(u"niño drops"_s));
    MessageBox::Recorder messages;
    click(&editor, u"CmdSave"_s);
    QCOMPARE(messages.texts.size(), 1);
    // The message has to name both the box, by its accessible name, and the character, so that the
    // user can find what to change.
    QVERIFY2(messages.texts[0].contains(drugs->accessibleName())
                 && messages.texts[0].contains(u"\u2066ñ\u2069"_s),
             qPrintable(messages.texts[0]));
    QCOMPARE(snapshot(), before);

    // Written with the letter the code page holds, it is saved.
    drugs->setPlainText(u"nino drops"_s);
    click(&editor, u"CmdSave"_s);
    // Still the one message from the refused save, so the second save raised none.
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(m_state->PatientTable[1].ChronicDrugs.text(), u"nino drops"_s);
}

QTEST_MAIN(TestStoredField)
#include "tst_storedfield.moc"
