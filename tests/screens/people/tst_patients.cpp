// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/people/ModPatient.h"
#include "screens/common/FFFIB.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FFFPat.h"
#include "screens/people/FormPatEdit.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Stands in for the desktop's file browser.
class FolderOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

void putPatient(ProgramState &state, int n, const QString &name, const QString &mobile)
{
    state.PatientTable[n].Name.setText(name);
    state.PatientTable[n].Mobile.setText(mobile);
}

void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(form->findChild<Labutton *>(name), Qt::LeftButton);
}

// Answers the input box with the text; cancels it when the text is null, and leaves it with
// Escape or its close button for "<Escape>" and "<close>".
void answerInputBox(const QString &answer)
{
    whenModalOpens<FFFIB>([answer](FFFIB *box) {
        auto *text = box->findChild<QLineEdit *>(u"Text1"_s);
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

class TestPatients : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chronicListEditing_data();
    void chronicListEditing();
    void insuranceMobileOnlyWhenValid();
    void newPatientStartsEmpty();
    void pageZeroIsNeverSaved();
    void patientFolderIsCreatedOnceAndOnlyInside_data();
    void patientFolderIsCreatedOnceAndOnlyInside();
    void pickerListsEveryMatchAndReturnsTheLowerRecord();

private:
    QLineEdit *box(const QString &name) { return m_editor->findChild<QLineEdit *>(name); }
    QPlainTextEdit *drugs() { return m_editor->findChild<QPlainTextEdit *>(u"TttChronicDRugs"_s); }

    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    std::unique_ptr<FormPatEdit> m_editor;
    FolderOpener m_opener;
};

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
    QDesktopServices::setUrlHandler(u"file"_s, &m_opener, "open");
}

void TestPatients::cleanup()
{
    QDesktopServices::unsetUrlHandler(u"file"_s);
    m_editor.reset();
}

void TestPatients::chronicListEditing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("remove the first item") << u"Labutton1"_s << u"A"_s << u"        B"_s << u"B"_s;
    QTest::newRow("remove what is not there")
        << u"Labutton1"_s << u"C"_s << u"    A      B"_s << u"A      B"_s;
    QTest::newRow("remove is exact")
        << u"Labutton1"_s << u"a"_s << u"    A      B"_s << u"A      B"_s;
    QTest::newRow("add appends after five spaces")
        << u"Labutton2"_s << u" C "_s << u"    A      B      C "_s << u"A      B      C"_s;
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
    answerInputBox(answer);
    click(m_editor.get(), button);
    QCOMPARE(box(u"TttChronicDisease"_s)->text(), shown);
    click(m_editor.get(), u"CmdSave"_s);
    QCOMPARE(m_state->PatientTable[1].ChronicDiseases.text(), saved);
    QCOMPARE(readWholeFile(m_state->PatientTable.path()).mid(175, 300),
             saved.toLatin1().leftJustified(300, ' '));
}

void TestPatients::insuranceMobileOnlyWhenValid()
{
    QCOMPARE(box(u"TttTaminCo"_s)->text(), u"01555555555"_s);
    answerInputBox(u"012345678"_s);
    QTest::mouseClick(box(u"TttTaminCo"_s), Qt::LeftButton);
    QCOMPARE(box(u"TttTaminCo"_s)->text(), u"01555555555"_s);
    answerInputBox(u"0122 333 4444"_s);
    QTest::mouseClick(box(u"TttTaminCo"_s), Qt::LeftButton);
    QCOMPARE(box(u"TttTaminCo"_s)->text(), u"0122 333 4444"_s);
    for (const QString &way : {u"<Escape>"_s, u"<close>"_s, QString()}) {
        m_state->ReturnText = u"01099999999"_s;
        answerInputBox(way);
        QTest::mouseClick(box(u"TttTaminCo"_s), Qt::LeftButton);
        QCOMPARE(box(u"TttTaminCo"_s)->text(), u"0122 333 4444"_s);
    }

    // The drugs box, in the same editor, holds at most 300 characters.
    drugs()->setPlainText(QString(400, u'x'));
    QCOMPARE(drugs()->toPlainText().size(), 300);
}

void TestPatients::newPatientStartsEmpty()
{
    QCOMPARE(m_editor->page(), 1);
    click(m_editor.get(), u"CmdAddNew"_s);
    QCOMPARE(m_editor->findChild<QLabel *>(u"LLL"_s)->text(), u"2"_s);
    for (const auto &name :
         {u"TttName"_s, u"TttMobile"_s, u"TttAdress"_s, u"TttChronicDisease"_s, u"TttTaminCo"_s})
        QVERIFY2(box(name)->text().isEmpty(), qPrintable(name));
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
    QCOMPARE(readWholeFile(m_state->PatientTable.path()).size(), 0);

    // A full table: "new patient" lands on page 0 too, and says so.
    for (int n = 1; n <= MaxPatients; ++n)
        m_state->PatientTable[n].Mobile.setText(u"0100"_s);
    click(m_editor.get(), u"CmdAddNew"_s);
    QCOMPARE(m_editor->page(), 0);
    QCOMPARE(messages.texts.size(), 2);
    click(m_editor.get(), u"CmdSave"_s);
    QCOMPARE(messages.texts.size(), 3);
    QCOMPARE(readWholeFile(m_state->PatientTable.path()).size(), 0);
}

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
    const QStringList before = QDir(m_program->dir.path()).entryList();
    click(m_editor.get(), u"BtnImage"_s);
    if (!created) {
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
    QCOMPARE(QDir(m_opener.opened[0].toLocalFile()), QDir(folder));

    // Later clicks only open it.
    QVERIFY(writeWholeFile(folder + u"Help.txt"_s, "the user's own note"));
    click(m_editor.get(), u"BtnImage"_s);
    QCOMPARE(readWholeFile(folder + u"Help.txt"_s), QByteArray("the user's own note"));
    QCOMPARE(m_opener.opened.size(), 2);
}

void TestPatients::pickerListsEveryMatchAndReturnsTheLowerRecord()
{
    putPatient(*m_state, 2, u"Mohamed Ali"_s, u"01022222222"_s);
    putPatient(*m_state, 3, u"Ali Hassan"_s, u"01033333333"_s);
    putPatient(*m_state, 4, u"Mohamed Ali"_s, u"01044444444"_s);
    putPatient(*m_state, 5, u"ali"_s, u"01055555555"_s);
    FFFPat picker(*m_state);
    picker.show();
    auto *view = picker.findChild<QListView *>(u"List1"_s);
    QCOMPARE(view->model()->rowCount(), 0);
    QTest::keyClicks(picker.findChild<QLineEdit *>(u"TttSearch"_s), u"Ali"_s);
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    QCOMPARE(names, (QStringList{u"Mohamed Ali"_s, u"Ali Hassan"_s, u"Mohamed Ali"_s}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 0)).center());
    QCOMPARE(m_state->ReturnText, u"01022222222"_s);

    // The editor's search then shows the first patient of that name.
    whenModalOpens<FFFPat>([](FFFPat *p) {
        QTest::keyClicks(p->findChild<QLineEdit *>(u"TttSearch"_s), u"Hassan"_s);
        auto *v = p->findChild<QListView *>(u"List1"_s);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(0, 0)).center());
    });
    click(m_editor.get(), u"BtnSearch"_s);
    QCOMPARE(m_editor->page(), 3);
    QCOMPARE(box(u"TttName"_s)->text(), u"Ali Hassan"_s);
}

QTEST_MAIN(TestPatients)
#include "tst_patients.moc"
