// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/people/ModDoctor.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FFFDoctor.h"
#include "screens/people/FormDoctorData.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Changes only the slot in memory: fullTableAndPageZeroWriteNothing fills the table with this and
// still expects an empty file.
void putDoctor(ProgramState &state, int n, const QString &name, const QString &mobile)
{
    state.DoctorTable[n].Name.setText(name);
    state.DoctorTable[n].Mobile.setText(mobile);
}

QStringList listed(QDialog *picker)
{
    QStringList names;
    const QAbstractItemModel *model = picker->findChild<QListView *>(u"List1"_s)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// The match starts at row 0 and stops at one hit, so of two doctors with the same name the upper
// row is clicked.
void clickName(QDialog *picker, const QString &name)
{
    auto *view = picker->findChild<QListView *>(u"List1"_s);
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                       name, 1, Qt::MatchExactly);
    // A failed QVERIFY returns from this helper alone, which keeps first() off an empty list; the
    // calling test runs on, already marked as failed.
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(found.first()).center());
}

// Looks for a line edit first and falls back to a label, so one call reads both the entry fields
// and the page number; the name must belong to one of the two.
QString text(QWidget *form, const QString &name)
{
    if (auto *box = form->findChild<QLineEdit *>(name))
        return box->text();
    return form->findChild<QLabel *>(name)->text();
}

void click(QWidget *form, const QString &name)
{
    QTest::mouseClick(form->findChild<Labutton *>(name), Qt::LeftButton);
}

} // namespace

// Qt Test calls init() before each test function and each data row, so each starts with a new
// TestProgram and can fill DoctorTable by slot number without seeing what an earlier test left
// there.
class TestDoctors : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void editorOpensOnTheLastDoctorBeforeTheFirstFreeSlot();
    void addSaveAndReopen();
    void fullTableAndPageZeroWriteNothing();
    void searchButtonShowsTheChosenDoctor();
    void pickerSearch_data();
    void pickerSearch();
    void pickerReturnsTheLowerSlotOrNothing();

private:
    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program and valid only as long as that object lives, so init() sets both
    // together.
    ProgramState *m_state = nullptr;
};

void TestDoctors::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // When this check fails, Qt Test skips the test function instead of running it on a table that
    // did not load.
    QVERIFY(LoadDoctors(m_state->DoctorTable).ok());
}

void TestDoctors::editorOpensOnTheLastDoctorBeforeTheFirstFreeSlot()
{
    {
        // With no doctor at all the editor still opens on page 1, with blank fields. The scope
        // ends this editor before the table is filled.
        FormDoctorData editor(*m_state);
        QCOMPARE(editor.page(), 1);
        QCOMPARE(text(&editor, u"TttName"_s), QString());
    }
    putDoctor(*m_state, 1, u"Hany"_s, u"01000000001"_s);
    putDoctor(*m_state, 2, u"Sara"_s, u"01000000002"_s);
    putDoctor(*m_state, 3, u"Omar"_s, u"01000000003"_s);
    m_state->DoctorTable[3].Specialty.setText(u"باطنة"_s);
    // Slots 1 to 3 are named and slot 4 is free, so the new editor has to open on 3.
    FormDoctorData editor(*m_state);
    QCOMPARE(text(&editor, u"LLL"_s), u"3"_s);
    QCOMPARE(text(&editor, u"TttName"_s), u"Omar"_s);
    QCOMPARE(text(&editor, u"TttTakhasos"_s), u"باطنة"_s);
}

void TestDoctors::addSaveAndReopen()
{
    putDoctor(*m_state, 1, u"Hany"_s, u"01000000001"_s);
    FormDoctorData editor(*m_state);
    editor.show();
    click(&editor, u"CmdAddNew"_s);
    QCOMPARE(text(&editor, u"LLL"_s), u"2"_s);
    QCOMPARE(text(&editor, u"TttName"_s), QString());
    // QTest types ASCII only; the Arabic name is pasted.
    editor.findChild<QLineEdit *>(u"TttName"_s)->insert(u"  د. منى علي  "_s);
    QTest::keyClicks(editor.findChild<QLineEdit *>(u"TttMobile"_s), u"01222222222"_s);
    QTest::keyClicks(editor.findChild<QLineEdit *>(u"TttTels"_s), u"0233334444"_s);
    click(&editor, u"CmdSave"_s);

    const QByteArray file = readWholeFile(m_state->DoctorTable.path());
    // A record takes 427 bytes and slot n starts at (n - 1) * 427, so saving slot 2 gives a file
    // of 854 bytes with the new doctor from byte 427 on.
    QCOMPARE(file.size(), 2 * 427);
    // The name fills the first 50 bytes of the record, one byte per character: 10 for the name,
    // without the spaces pasted around it, then 40 of padding.
    QCOMPARE(file.mid(427, 50),
             QByteArray("\xCF. \xE3\xE4\xEC \xDA\xE1\xED").leftJustified(50, ' '));
    QCOMPARE(file.mid(427 + 50, 11), QByteArray("01222222222"));

    FormDoctorData reopened(*m_state);
    QCOMPARE(reopened.page(), 2);
    QCOMPARE(text(&reopened, u"TttName"_s), u"د. منى علي"_s);
    QCOMPARE(text(&reopened, u"TttTels"_s), u"0233334444"_s);
}

void TestDoctors::fullTableAndPageZeroWriteNothing()
{
    // The number is padded to four digits, so doctor 7 gets 01000000007 and each mobile stays 11
    // digits long and unique.
    for (int n = 1; n <= MaxDoctors; ++n)
        putDoctor(*m_state, n, u"Doctor %1"_s.arg(n),
                  u"0100000%1"_s.arg(n, 4, 10, QLatin1Char('0')));
    FormDoctorData editor(*m_state);
    editor.show();
    // With no free slot to stop at, the editor opens on the first page, not on the last.
    QCOMPARE(editor.page(), 1);
    // Page 7 differs from the opening page, so a refused add that jumped back to page 1 would be
    // noticed.
    editor.ShowPage(7);
    MessageBox::Recorder messages;
    click(&editor, u"CmdAddNew"_s);
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(editor.page(), 7);
    QCOMPARE(text(&editor, u"TttName"_s), u"Doctor 7"_s);

    // Doctors are kept from slot 1 up. Saving on page 0 has to end in an error message, with slot
    // 0 and the file both left untouched. The recorder is still the same one, so its count goes
    // from 1 to 2.
    editor.ShowPage(0);
    QTest::keyClicks(editor.findChild<QLineEdit *>(u"TttName"_s), u"Nobody"_s);
    click(&editor, u"CmdSave"_s);
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.icons.last(), MessageBox::Icon::Error);
    QVERIFY(m_state->DoctorTable[0].Name.isEmpty());
    QCOMPARE(readWholeFile(m_state->DoctorTable.path()).size(), 0);
}

void TestDoctors::searchButtonShowsTheChosenDoctor()
{
    putDoctor(*m_state, 1, u"Hany"_s, u"01000000001"_s);
    putDoctor(*m_state, 2, u"Sara"_s, u"01000000002"_s);
    putDoctor(*m_state, 3, u"Omar"_s, u"01000000003"_s);
    FormDoctorData editor(*m_state);
    editor.show();
    // Registered before the click, because the picker opens while that click is being handled. The
    // editor starts on page 3, so arriving at 2 can only come from the choice of Sara.
    whenModalOpens<FFFDoctor>([](FFFDoctor *picker) { clickName(picker, u"Sara"_s); });
    click(&editor, u"BtnSearch"_s);
    QCOMPARE(editor.page(), 2);
    QCOMPARE(text(&editor, u"TttName"_s), u"Sara"_s);

    // Closed without a choice: the page stays.
    whenModalOpens<FFFDoctor>([](FFFDoctor *picker) { picker->close(); });
    click(&editor, u"BtnSearch"_s);
    QCOMPARE(editor.page(), 2);
}

void TestDoctors::pickerSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // The expected names come from the table that pickerSearch() fills. A letter matches anywhere
    // in the name and case counts: "a" finds Hany and Sara but not ALI.
    QTest::newRow("lower-case letter") << u"a"_s << QStringList{u"Hany"_s, u"Sara"_s, u"Sara"_s};
    QTest::newRow("upper-case letter") << u"S"_s << QStringList{u"Sara"_s, u"Sara"_s};
    QTest::newRow("question mark lists every named doctor")
        << u"?"_s << QStringList{u"Hany"_s, u"Sara"_s, u"ALI"_s, u"Sara"_s};
    // Brackets match one character out of the set, here a capital H or A. Without the closing
    // bracket the text is searched for as it stands, and no name contains "[H".
    QTest::newRow("list") << u"[HA]"_s << QStringList{u"Hany"_s, u"ALI"_s};
    QTest::newRow("half-typed list is plain") << u"[H"_s << QStringList{};
    QTest::newRow("spaces only") << u"  "_s << QStringList{};
}

void TestDoctors::pickerSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    putDoctor(*m_state, 1, u"Hany"_s, u"01000000001"_s);
    putDoctor(*m_state, 2, u"Sara"_s, u"01000000002"_s);
    // Slot 3 stays free on purpose: the picker must list the doctors beyond a gap, while the
    // editor takes its opening page from the first free slot.
    putDoctor(*m_state, 4, u"ALI"_s, u"01000000004"_s);
    putDoctor(*m_state, 5, u"Sara"_s, u"01000000005"_s);
    m_state->DoctorTable[6].Mobile.setText(u"0100"_s); // no name: never listed
    FFFDoctor picker(*m_state);
    picker.show();
    QCOMPARE(listed(&picker), (QStringList{u"Hany"_s, u"Sara"_s, u"ALI"_s, u"Sara"_s}));
    // Typed key by key, so "[HA]" passes through the unfinished "[", "[H" and "[HA" before the
    // list is compared.
    QTest::keyClicks(picker.findChild<QLineEdit *>(u"TttSearch"_s), typed);
    QCOMPARE(listed(&picker), expected);
    // Clearing the search empties the list rather than bringing back the opening list.
    picker.findChild<QLineEdit *>(u"TttSearch"_s)->clear();
    QCOMPARE(listed(&picker), QStringList());
}

void TestDoctors::pickerReturnsTheLowerSlotOrNothing()
{
    putDoctor(*m_state, 2, u"Sara"_s, u"01000000002"_s);
    putDoctor(*m_state, 5, u"Sara"_s, u"01000000005"_s);
    // A leftover from an earlier picker: opening a new one must clear it, or closing without a
    // choice would look like a choice.
    m_state->ReturnText = u"stale"_s;
    {
        FFFDoctor picker(*m_state);
        picker.show();
        QCOMPARE(m_state->ReturnText, QString());
        auto *view = picker.findChild<QListView *>(u"List1"_s);
        // Row 1 is the second Sara, from slot 5, yet the mobile expected back is that of slot 2:
        // for equal names the lower slot wins.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(m_state->ReturnText, u"01000000002"_s);
        QVERIFY(!picker.isVisible());
    }
    // ReturnText still holds Sara's number from the first picker, so the empty result below shows
    // that it was cleared again.
    FFFDoctor picker(*m_state);
    picker.show();
    picker.close();
    QCOMPARE(m_state->ReturnText, QString());
}

// The test class is declared in a .cpp file, so the moc output must be included here, after the
// class, for its slots to be found and linked.
QTEST_MAIN(TestDoctors)
#include "tst_doctors.moc"
