// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/ScreenSteps.h"
#include "common/TestProgram.h"
#include "core/common/Text.h"
#include "core/print/PrintPlan.h"
#include "core/store/ModPresc.h"
#include "screens/app/FormSettinngs.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/CustomButton.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/prescription/FormLabs.h"
#include "screens/prescription/FormPreSaved.h"
#include "screens/prescription/FormScan.h"
#include "screens/prescription/FormWritePresc.h"
#include "screens/print/PrescriptionPrinter.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// Length in bytes of one prescription record, and of a template file as well. The offsets in these
// tests are fixed on purpose, so a shift in the record layout makes them fail.
constexpr int L = 2174;
// Where the lab values begin, four bytes each: value i lies at 1266 + 4 * i, so value 26 is at
// 1370.
constexpr int LabValuesAt = 1266;

// Reads four little-endian bytes at any offset, aligned or not. The offset must leave four bytes
// in the array, as nothing is checked here.
float floatAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<float>(bytes.constData() + offset);
}

} // namespace

// Drives the prescription screen through its actions and buttons and then compares the bytes on
// disk. A test usually prepares records with usePrescription(), shows one with SHOW_PRRR(), queues
// its answers to the modal windows in a ModalScript, lets run() issue the command and reads the
// result back with record(). Text and layout of the windows are checked from inside the script's
// steps, while the window is open.
class TestTemplatesAndLabs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templateSavedHereLoadsIntoAnotherPrescription();
    void templateThatBringsASharedIngredientIsAsked();
    void templateNamesThatAreRefused_data();
    void templateNamesThatAreRefused();
    void loadTemplateRefusals();
    void templateTheSystemRefusesIsReportedAsNotSaved();
    void labsAreStoredAndShownAgain();
    void renamingCaptionsOnlyAfterTheSwitch();
    void frozenPrescriptionShowsButKeepsItsLabsAndScans();
    void scansAreStoredAndShownAgain();

private:
    // Prescription n with a patient and `lines` drug lines, written to the file.
    void usePrescription(int n, int lines);
    // Reads from disk on every call, not from the table in memory, so it shows only what was
    // really saved. Records count from one: record 2 starts at byte 2174. Past the end of the file
    // the result is short or empty.
    QByteArray record(int n) const
    {
        return readWholeFile(m_state->PrescriptionTable.path()).mid((n - 1) * L, L);
    }
    // The steps must be in the script before this call, because the command does not return until
    // the modal windows it opens are closed. A step left over means that an expected window never
    // appeared. The check ends only this helper, so the calling test goes on.
    void run(ModalScript &script, const std::function<void()> &command)
    {
        command();
        QVERIFY2(script.finished(),
                 qPrintable(u"%1 modal steps were never reached"_s.arg(script.remaining())));
    }
    void trigger(const QString &action) { m_screen->findChild<QAction *>(action)->trigger(); }
    void click(const QString &button)
    {
        QTest::mouseClick(m_screen->findChild<Labutton *>(button), Qt::LeftButton);
    }
    // A cell that was never filled has no item, which is turned into an empty string, so tests can
    // compare with QString(). The row is the line number, and column 1 holds the drug name.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item
            = m_screen->findChild<QTableWidget *>(u"XXX"_s)->item(row, column);
        return item ? item->text() : QString();
    }
    // A value box and its caption share the index i. Both helpers are static, so the script
    // lambdas can use them without capturing the test object.
    static QLineEdit *valueBox(QWidget *labs, int i)
    {
        return labs->findChild<QLineEdit *>(u"TttlabList(%1)"_s.arg(i));
    }
    static ClickableLabel *captionLabel(QWidget *labs, int i)
    {
        return labs->findChild<ClickableLabel *>(u"LLLLabList(%1)"_s.arg(i));
    }

    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program and valid only between init() and cleanup().
    ProgramState *m_state = nullptr;
    // Declared after m_program, so that it is also destroyed before it if cleanup() has not run.
    std::unique_ptr<FormWritePresc> m_screen;
};

void TestTemplatesAndLabs::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // Six names cover the highest drug number the tests use: prescription 2 with five lines ends
    // at drug 6.
    for (int d = 1; d <= 6; ++d)
        m_state->Drugs[d].TradeName.setText(u"DRUG %1"_s.arg(d));
    m_state->DoctorTable[1].Name.setText(u"Hany"_s);
    // The same number that usePrescription() writes as the doctor's mobile, which ties the
    // prescriptions to doctor 1.
    m_state->DoctorTable[1].Mobile.setText(u"01222222222"_s);
    QVERIFY(LoadPrescriptions(m_state->PrescriptionTable).ok());
    // Built last, on a state that already has its drugs, doctor and prescription table.
    m_screen = std::make_unique<FormWritePresc>(*m_state);
}

// The screen works on the state that m_program owns, so it has to go first.
void TestTemplatesAndLabs::cleanup()
{
    m_screen.reset();
    m_program.reset();
}

// Derives every value from n and the line, so that two prescriptions never look alike in a
// comparison. Prescription 2 with five lines gets drugs 2 to 6, quantities 1 to 5 and doses "dose
// 2.1" to "dose 2.5". Lines above the count are not cleared, so a second call with fewer lines
// would leave the old ones. n has to be a single digit to keep the mobile at 11 digits.
void TestTemplatesAndLabs::usePrescription(int n, int lines)
{
    PrescriptionRecord &p = m_state->PrescriptionTable[n];
    p.PatientMobile.setText(u"0101111111%1"_s.arg(n));
    p.DoctorMobile.setText(u"01222222222"_s);
    p.ClinicalCase.setText(u"case %1"_s.arg(n));
    for (int line = 1; line <= lines; ++line) {
        p.DrugNo[line].setValue(qint16(n + line - 1));
        p.Quantity[line].setValue(float(line));
        p.Dose[line].setText(u"dose %1.%2"_s.arg(n).arg(line));
    }
    QVERIFY(SavePrescription(m_state->PrescriptionTable, n).ok());
}

void TestTemplatesAndLabs::templateSavedHereLoadsIntoAnotherPrescription()
{
    usePrescription(1, 3);
    usePrescription(2, 5);
    // The lab request and the fee are not part of a template; they have to survive the loading.
    m_state->PrescriptionTable[2].LabRequest.setText(u"CBC"_s);
    m_state->PrescriptionTable[2].VisitFee.setValue(200);
    QVERIFY(SavePrescription(m_state->PrescriptionTable, 2).ok());
    m_screen->SHOW_PRRR(1);
    const QByteArray first = record(1);

    ModalScript save;
    save.then<FFFIB>(answerBox(u"نزلة برد"_s));
    run(save, [this] { trigger(u"mnuTools_template_save"_s); });
    // The folder path already ends in a separator, so the name is simply appended. The screen adds
    // the .rosh ending itself.
    const QString file = m_state->folders.PreSaved + u"نزلة برد.rosh"_s;
    const QByteArray saved = readWholeFile(file);
    // A template is as long as a whole record, with its content at the same offsets as in the
    // record.
    QCOMPARE(saved.size(), L);
    QCOMPARE(saved.mid(15, 50), first.mid(15, 50));
    QCOMPARE(saved.mid(217, 20), first.mid(217, 20));
    QCOMPARE(saved.mid(241, 40), first.mid(241, 40));
    QCOMPARE(saved.mid(331, 500), first.mid(331, 500));
    // What precedes the carried ranges is zeroed, not copied from prescription 1.
    QCOMPARE(saved.left(15), QByteArray(15, '\0'));
    QCOMPARE(record(1), first);

    click(u"CustomButton1"_s); // ">"
    QCOMPARE(m_screen->current(), 2);
    const QByteArray second = record(2);
    QStringList listed;
    QString title;
    ModalScript load;
    // The list is read before the click, since picking a row ends the window. The findings are
    // compared after run(), because a failed comparison inside the lambda would leave only the
    // lambda.
    load.then<FormPreSaved>([&listed, &title](FormPreSaved *list) {
        title = list->windowTitle();
        auto *view = list->findChild<QListView *>(u"File1"_s);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            listed << view->model()->index(row, 0).data().toString();
        clickListRow(view, 0);
    });
    run(load, [this] { trigger(u"mnuTools_template_load"_s); });
    QCOMPARE(title, u"Saved Prescriptions"_s);
    QCOMPARE(listed, QStringList{u"نزلة برد.rosh"_s});

    // Three lines now; lines 4 and 5 are gone, on screen and on disk.
    QCOMPARE(cell(3, 1), u"DRUG 3"_s);
    QCOMPARE(cell(4, 1), QString());
    QCOMPARE(cell(5, 1), QString());
    const QByteArray loaded = record(2);
    // Checks each byte of the record: inside the four carried ranges it must come from
    // prescription 1, elsewhere it must be what prescription 2 had. Byte 216 is still the old one,
    // 217 to 236 are the template's and 237 is the old one again.
    for (int offset = 0; offset < L; ++offset) {
        const bool carried = (offset >= 15 && offset < 65) || (offset >= 217 && offset < 237)
            || (offset >= 241 && offset < 281) || (offset >= 331 && offset < 831);
        QVERIFY2(loaded[offset] == (carried ? first[offset] : second[offset]),
                 qPrintable(QString::number(offset)));
    }
    QCOMPARE(m_screen->findChild<QLineEdit *>(u"TttClinicalCase"_s)->text(), u"case 1"_s);
}

// A template whose two lines are both paracetamol is told before it is put in place.
void TestTemplatesAndLabs::templateThatBringsASharedIngredientIsAsked()
{
    // The names differ as a whole and share only the part before the plus sign, so the match has
    // to be made ingredient by ingredient.
    m_state->Drugs[1].GenericName.setText(u"PARACETAMOL"_s);
    m_state->Drugs[2].GenericName.setText(u"PARACETAMOL+CAFFEINE"_s);
    usePrescription(1, 2);
    // No lines of its own, so the shared ingredient can only come from within the template.
    usePrescription(2, 0);
    m_screen->SHOW_PRRR(1);
    ModalScript save;
    save.then<FFFIB>(answerBox(u"Pain"_s));
    run(save, [this] { trigger(u"mnuTools_template_save"_s); });

    click(u"CustomButton1"_s); // ">"
    QCOMPARE(m_screen->current(), 2);
    const QByteArray before = record(2);
    // The buffer in memory is kept for comparison too: a load that is turned down must leave no
    // trace there, not only on disk.
    const QByteArray buffer(reinterpret_cast<const char *>(&m_state->TemplateBuffer), L);
    // Used twice, with a new script each time, as the steps of a script are spent once they have
    // run.
    auto load = [this] {
        ModalScript script;
        script.then<FormPreSaved>(
            [](FormPreSaved *list) { clickListRow(list->findChild<QListView *>(u"File1"_s), 0); });
        run(script, [this] { trigger(u"mnuTools_template_load"_s); });
    };
    MessageBox::Recorder messages;
    load();
    // No answer has been prepared, and the question then counts as declined: the lines below find
    // everything unchanged. The message names the file, both lines with their drugs and the
    // ingredient they share.
    QCOMPARE(messages.texts,
             QStringList{u"تنبيه: \u2066Pain.rosh\u2069\n"
                         u"السطر \u20661\u2069 (\u2066DRUG 1\u2069) يشترك في "
                         u"\u2066PARACETAMOL\u2069 مع السطر \u20662\u2069 (\u2066DRUG 2\u2069)\n"
                         u"هل تضيفه رغم ذلك؟"_s});
    QCOMPARE(record(2), before);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m_state->TemplateBuffer), L), buffer);
    QCOMPARE(cell(1, 1), QString());

    // The same load again, this time with the question answered yes.
    messages.answers = {true};
    load();
    // The recorder keeps the first question, so the second one makes two.
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(cell(1, 1), u"DRUG 1"_s);
    QCOMPARE(cell(2, 1), u"DRUG 2"_s);
    QVERIFY(record(2) != before);
}

void TestTemplatesAndLabs::templateNamesThatAreRefused_data()
{
    QTest::addColumn<QString>("typed"); // empty with no problem: the question is cancelled
    QTest::addColumn<QString>("problem");
    QTest::newRow("cancel") << QString() << QString();
    QTest::newRow("empty") << QString() << u"لم يكتب اسم"_s;
    QTest::newRow("parent folder") << u"../x"_s << u"الشرطة المائلة"_s;
    QTest::newRow("sub-folder") << u"a/b"_s << u"الشرطة المائلة"_s;
    QTest::newRow("device") << u"CON"_s << u"محجوز"_s;
    // Over the limit of 100 characters that the message quotes.
    QTest::newRow("300 characters")
        << QString(300, u'x') << u"أطول من "_s + Kolvo::LeftToRight(u"100"_s);
#ifndef Q_OS_WIN
    // 90 characters pass the limit of 100, but each euro sign takes three bytes in UTF-8, which
    // makes 270 and exceeds the 255 bytes that common file systems allow for a name. Windows
    // counts UTF-16 units instead, so the row is left out there.
    QTest::newRow("90 euro signs") << QString(90, u'€') << u"أطول مما يقبله نظام الملفات"_s;
#endif
    QTest::newRow("a dot") << u"."_s << u"يبدأ بنقطة"_s;
    QTest::newRow("a hidden name") << u".flu"_s << u"يبدأ بنقطة"_s;
}

void TestTemplatesAndLabs::templateNamesThatAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    usePrescription(1, 2);
    m_screen->SHOW_PRRR(1);
    // Taken after the prescription is saved, so that its file belongs to the expected state.
    const QStringList before = entriesUnder(m_program->dir.path());
    MessageBox::Recorder messages;
    ModalScript script;
    // A row without a problem presses Cancel and expects silence; an empty name that is confirmed
    // expects an error. Both have an empty "typed", so "problem" decides.
    if (problem.isEmpty())
        script.then<FFFIB>(clickCancel());
    else
        script.then<FFFIB>(answerBox(typed));
    run(script, [this] { trigger(u"mnuTools_template_save"_s); });
    // Nothing anywhere: not a file, not even the template folder.
    QCOMPARE(entriesUnder(m_program->dir.path()), before);
    QVERIFY(!QFileInfo::exists(m_state->folders.PreSaved));
    if (problem.isEmpty()) {
        QVERIFY(messages.texts.isEmpty());
    } else {
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].contains(problem), qPrintable(messages.texts[0]));
        QCOMPARE(messages.icons[0], MessageBox::Icon::Error);
    }
}

void TestTemplatesAndLabs::loadTemplateRefusals()
{
    // One recorder serves the whole test, so the message counts below add up: one after the
    // missing patient, two after the odd file, and no more after that.
    MessageBox::Recorder messages;
    // Prescription 1 has no patient yet.
    trigger(u"mnuTools_template_load"_s);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"New Script"_s));

    usePrescription(1, 4);
    m_screen->SHOW_PRRR(1);
    // No template has been saved in this test, so the folder has to be made by hand.
    QVERIFY(QDir().mkpath(m_state->folders.PreSaved));
    // The list offers files of other types as well, so a click can land on one that is no
    // template.
    QVERIFY(writeWholeFile(m_state->folders.PreSaved + u"notes.txt"_s, "not a template"));
    const QByteArray before = record(1);

    // A file that is no template: told, nothing changes.
    ModalScript odd;
    odd.then<FormPreSaved>(
        [](FormPreSaved *list) { clickListRow(list->findChild<QListView *>(u"File1"_s), 0); });
    run(odd, [this] { trigger(u"mnuTools_template_load"_s); });
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.texts[1].contains(u"notes.txt"_s));
    QVERIFY(messages.texts[1].contains(u"ليس قالب"_s));
    QCOMPARE(record(1), before);
    QCOMPARE(cell(4, 1), u"DRUG 4"_s);

    // The list closed without a click.
    ModalScript closed;
    closed.then<FormPreSaved>([](FormPreSaved *list) { list->close(); });
    run(closed, [this] { trigger(u"mnuTools_template_load"_s); });
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(record(1), before);

    // A frozen prescription: the list does not even open.
    QVERIFY(FreezePrescription(m_state->PrescriptionTable, 1).ok());
    // Read after the freezing, so that whatever freezing changes in the record is part of the
    // expected bytes.
    const QByteArray frozen = record(1);
    // This file has the full length of a template, so its size gives no cause to refuse it.
    QVERIFY(writeWholeFile(m_state->folders.PreSaved + u"good.rosh"_s, QByteArray(L, '\0')));
    trigger(u"mnuTools_template_load"_s);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(record(1), frozen);
    QCOMPARE(m_state->PrescriptionTable[1].DrugNo[4].value(), qint16(4));
    // Saving a template from it still works.
    ModalScript save;
    save.then<FFFIB>(answerBox(u"from frozen"_s));
    run(save, [this] { trigger(u"mnuTools_template_save"_s); });
    // Eight bytes from 217 are the four drug numbers, two bytes each.
    QCOMPARE(readWholeFile(m_state->folders.PreSaved + u"from frozen.rosh"_s).mid(217, 8),
             frozen.mid(217, 8));
    QCOMPARE(messages.texts.size(), 2);
}

void TestTemplatesAndLabs::templateTheSystemRefusesIsReportedAsNotSaved()
{
    usePrescription(1, 2);
    m_screen->SHOW_PRRR(1);
    const QByteArray before = record(1);
    // A file where the template folder belongs: the folder cannot be made.
    QVERIFY(writeWholeFile(QDir::cleanPath(m_state->folders.PreSaved), "in the way"));
    MessageBox::Recorder messages;
    ModalScript save;
    save.then<FFFIB>(answerBox(u"flu"_s));
    run(save, [this] { trigger(u"mnuTools_template_save"_s); });
    QCOMPARE(messages.texts.size(), 1);
    // The template is not saved; the prescription has nothing unsaved to keep on the screen.
    QVERIFY2(messages.texts[0].contains(u"لم يحفظ القالب"_s), qPrintable(messages.texts[0]));
    QVERIFY2(!messages.texts[0].contains(u"ما زال على الشاشة"_s), qPrintable(messages.texts[0]));
    // The message also has to say which path caused the trouble.
    QVERIFY2(messages.texts[0].contains(u"PreSaved"_s), qPrintable(messages.texts[0]));
    QCOMPARE(record(1), before);
}

void TestTemplatesAndLabs::labsAreStoredAndShownAgain()
{
    usePrescription(1, 1);
    m_screen->SHOW_PRRR(1);
    // Splits at "^" into "Ca" for index 0, nothing for 1 and 2, and "K" for 3. The file ends long
    // before index 24, yet the vital signs must still have their captions.
    QVERIFY(writeWholeFile(m_state->folders.dataFile(u"capto.vorq"_s), "Ca^^^K^\r\n"));
    const QByteArray before = record(1);

    ModalScript fill;
    fill.then<FormLabs>([](FormLabs *labs) {
        QCOMPARE(labs->windowTitle(), u"Lab"_s);
        QCOMPARE(labs->CurPrescript, 1);
        QCOMPARE(labs->findChild<QLabel *>(u"Label3"_s)->text(), u"Blood pressure"_s);
        const QString fixed[] = {u"Tempreture"_s, u"D"_s, u"S"_s, u"Glucose"_s};
        for (int i = 24; i < 28; ++i) {
            QCOMPARE(captionLabel(labs, i)->text(), fixed[i - 24]);
            QCOMPARE(valueBox(labs, i)->text(), u"0"_s);
        }
        QCOMPARE(captionLabel(labs, 0)->text(), u"Ca"_s);
        // A named field shows its stored zero, while an unnamed one stays empty.
        QCOMPARE(valueBox(labs, 0)->text(), u"0"_s);
        QCOMPARE(valueBox(labs, 1)->text(), QString()); // no caption, no value
        auto *request = labs->findChild<QPlainTextEdit *>(u"TttLabNeed"_s);
        QTest::keyClicks(request, u"CBC"_s);
        // Return puts a line break into the request, which is stored as two bytes, carriage return
        // and line feed.
        QTest::keyClick(request, Qt::Key_Return);
        QTest::keyClicks(request, u"ESR"_s);
        QTest::keyClicks(labs->findChild<QLineEdit *>(u"TttLabREsults"_s), u"Hb 11"_s);
        // "37,5" uses a decimal comma and has to be stored as 37.5. Index 1 has no caption, and
        // its value is stored all the same.
        const std::pair<int, QString> typed[]
            = {{26, u"120"_s}, {25, u"80"_s}, {24, u"37,5"_s}, {27, u"95"_s},
               {0, u"9.6"_s},  {3, u"4.1"_s}, {1, u"7"_s}};
        for (const auto &[i, text] : typed) {
            // The named boxes start at "0"; without clearing, the digits typed would be added to
            // it.
            valueBox(labs, i)->clear();
            QTest::keyClicks(valueBox(labs, i), text);
        }
        QTest::mouseClick(labs->findChild<CustomButton *>(u"CustomButton1"_s), Qt::LeftButton);
    });
    run(fill, [this] { click(u"CustomButton8"_s); });

    const QByteArray p = record(1);
    // The text takes 8 of the field's 150 bytes and the rest is filled with spaces.
    QCOMPARE(p.mid(966, 150), QByteArray("CBC\r\nESR").leftJustified(150, ' '));
    QCOMPARE(p.mid(1116, 150), QByteArray("Hb 11").leftJustified(150, ' '));
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 26), 120.0f);
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 25), 80.0f);
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 24), 37.5f);
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 27), 95.0f);
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 0), 9.6f);
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 3), 4.1f);
    QCOMPARE(floatAt(p, LabValuesAt + 4 * 1), 7.0f);
    // Saving the lab screen must leave alone what lies before the request at 966 and what lies
    // from 1430 on, where the scan request begins.
    QCOMPARE(p.left(966), before.left(966));
    QCOMPARE(p.mid(1430), before.mid(1430));

    // The request prints on the diagnosis line, as one line.
    const PrintPlan plan = PlanPrescription(*m_state, 1, PrescriptionPrinter::PaperMeasure());
    // Looks for the line anywhere in the plan, as only its text matters here. The break between
    // CBC and ESR has become a single space.
    QVERIFY(std::any_of(plan.lines.begin(), plan.lines.end(), [](const PrintLine &line) {
        return line.text == u" Diagnosis : case 1  lab : CBC ESR"_s;
    }));

    // Opened again: everything as saved; "12/8" in "S" keeps the systolic value.
    ModalScript again;
    again.then<FormLabs>([](FormLabs *labs) {
        QCOMPARE(labs->findChild<QPlainTextEdit *>(u"TttLabNeed"_s)->toPlainText(), u"CBC\nESR"_s);
        QCOMPARE(labs->findChild<QLineEdit *>(u"TttLabREsults"_s)->text(), u"Hb 11"_s);
        // The value typed with a comma comes back with a point.
        QCOMPARE(valueBox(labs, 24)->text(), u"37.5"_s);
        QCOMPARE(valueBox(labs, 26)->text(), u"120"_s);
        QCOMPARE(valueBox(labs, 0)->text(), u"9.6"_s);
        // The 7 is in the record, but without a caption the box stays empty.
        QCOMPARE(valueBox(labs, 1)->text(), QString());
        valueBox(labs, 26)->setText(u"12/8"_s);
        // The request holds at most 150 characters, a line break counting two.
        auto *request = labs->findChild<QPlainTextEdit *>(u"TttLabNeed"_s);
        // The typing has to go behind the text that is already there.
        request->moveCursor(QTextCursor::End);
        QTest::keyClicks(request, QString(160, u'x'));
        // "CBC", the break and "ESR" take 8 of the 150, so 142 of the 160 letters fit. The box
        // then holds 3 + 1 + 3 + 142 = 149 characters, because it counts the break as one.
        QCOMPARE(request->toPlainText().size(), 149);
        QTest::mouseClick(labs->findChild<CustomButton *>(u"CustomButton1"_s), Qt::LeftButton);
    });
    run(again, [this] { click(u"CustomButton8"_s); });
    // "12/8" is not a number, so the 120 saved before stays in place.
    QCOMPARE(floatAt(record(1), LabValuesAt + 4 * 26), 120.0f);
    QCOMPARE(record(1).mid(966, 150), QByteArray("CBC\r\nESR") + QByteArray(142, 'x'));

    // Cancel stores nothing.
    const QByteArray saved = record(1);
    ModalScript cancelled;
    cancelled.then<FormLabs>([](FormLabs *labs) {
        valueBox(labs, 26)->setText(u"140"_s);
        clickCancel()(labs);
    });
    run(cancelled, [this] { click(u"CustomButton8"_s); });
    QCOMPARE(record(1), saved);
    // The record in memory must keep the old value too, or the next save would write the cancelled
    // one.
    QCOMPARE(m_state->PrescriptionTable[1].LabValues[26].value(), 120.0f);
}

void TestTemplatesAndLabs::renamingCaptionsOnlyAfterTheSwitch()
{
    usePrescription(1, 1);
    const QString captions = m_state->folders.dataFile(u"capto.vorq"_s);
    FormLabs labs(*m_state, 1);
    // Modal as a window opened from the prescription screen is, but shown with show(), which
    // returns at once and lets the test click on it step by step.
    labs.setWindowModality(Qt::ApplicationModal);
    labs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&labs));
    QCOMPARE(captionLabel(&labs, 3)->text(), QString());
    // An empty caption still needs some width, or there would be nothing to click.
    QVERIFY(captionLabel(&labs, 3)->width() > 0);

    // Before the switch a click does nothing.
    {
        // The step closes the box should it open after all, so a failure does not leave the test
        // hanging. One step remaining proves that no box appeared. The block ends this script
        // before the next one begins.
        ModalScript never;
        never.then<FFFIB>([](FFFIB *box) { box->reject(); });
        QTest::mouseClick(captionLabel(&labs, 3), Qt::LeftButton);
        QCOMPARE(never.remaining(), 1);
    }
    QVERIFY(!QFile::exists(captions));

    {
        MessageBox::Recorder messages;
        // The settings window is never shown; triggering its action is enough. It works on the
        // same state as the lab screen, which is already open and has to follow the switch without
        // being reopened.
        FormSettinngs settings(*m_state);
        settings.findChild<QAction *>(u"mnuadvancedallowlabchangecaption"_s)->trigger();
        QCOMPARE(messages.texts, QStringList{u"Now you can rename lab captions in prescreption"_s});
    }
    QVERIFY(m_state->LabCaptionsEditable);

    QString prompt;
    ModalScript rename;
    rename.then<FFFIB>([&prompt](FFFIB *box) {
        prompt = box->findChild<QLabel *>(u"LLLInfo"_s)->text();
        answerBox(u"Ca"_s)(box);
    });
    run(rename, [&] { QTest::mouseClick(captionLabel(&labs, 3), Qt::LeftButton); });
    QCOMPARE(prompt, u"input new name for this field"_s);
    QCOMPARE(captionLabel(&labs, 3)->text(), u"Ca"_s);
    // Each caption is followed by "^", so three empty ones put "Ca" at index 3. The fixed captions
    // are written as well, at the end of the line.
    QCOMPARE(readWholeFile(captions),
             QByteArray("^^^Ca^^^^^^^^^^^^^^^^^^^^^Tempreture^D^S^Glucose^\r\n"));

    // Cancelled: the caption stays; the box starts with the current caption.
    QString startText;
    ModalScript cancelled;
    cancelled.then<FFFIB>([&startText](FFFIB *box) {
        startText = box->findChild<QLineEdit *>(u"Text1"_s)->text();
        clickCancel()(box);
    });
    run(cancelled, [&] { QTest::mouseClick(captionLabel(&labs, 3), Qt::LeftButton); });
    QCOMPARE(startText, u"Ca"_s);
    QCOMPARE(captionLabel(&labs, 3)->text(), u"Ca"_s);

    // The fixed captions never open the box.
    {
        // The switch is on by now, so only the index keeps these four from being renamed.
        ModalScript never;
        never.then<FFFIB>([](FFFIB *box) { box->reject(); });
        for (int i = 24; i < 28; ++i)
            QTest::mouseClick(captionLabel(&labs, i), Qt::LeftButton);
        QCOMPARE(never.remaining(), 1);
    }

    // "^" would split the caption in two: refused, file unchanged.
    MessageBox::Recorder messages;
    ModalScript separator;
    separator.then<FFFIB>(answerBox(u"Na^K"_s));
    run(separator, [&] { QTest::mouseClick(captionLabel(&labs, 0), Qt::LeftButton); });
    QCOMPARE(messages.texts.size(), 1);
    // The message names the caption file, and neither the label nor the file takes over the new
    // text.
    QVERIFY(messages.texts[0].contains(captions));
    QCOMPARE(captionLabel(&labs, 0)->text(), QString());
    QCOMPARE(readWholeFile(captions),
             QByteArray("^^^Ca^^^^^^^^^^^^^^^^^^^^^Tempreture^D^S^Glucose^\r\n"));
    labs.close();
}

void TestTemplatesAndLabs::frozenPrescriptionShowsButKeepsItsLabsAndScans()
{
    usePrescription(1, 1);
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.LabRequest.setText(u"CBC"_s);
    p.ScanRequest.setText(u"CT"_s);
    // The three fields are set only in memory; FreezePrescription() writes them to the file
    // together with the freezing, so they must be set before it.
    p.LabValues[26].setValue(130);
    QVERIFY(FreezePrescription(m_state->PrescriptionTable, 1).ok());
    const QByteArray frozen = record(1);
    m_screen->SHOW_PRRR(1);

    MessageBox::Recorder messages;
    ModalScript labs;
    labs.then<FormLabs>([&messages](FormLabs *screen) {
        QCOMPARE(screen->findChild<QPlainTextEdit *>(u"TttLabNeed"_s)->toPlainText(), u"CBC"_s);
        QCOMPARE(valueBox(screen, 26)->text(), u"130"_s);
        valueBox(screen, 26)->setText(u"150"_s);
        screen->findChild<QPlainTextEdit *>(u"TttLabNeed"_s)->setPlainText(u"ESR"_s);
        // Save is refused with a message and the window stays open with what was typed. The step
        // therefore has to end with Cancel, or the command in run() would never return.
        QTest::mouseClick(screen->findChild<CustomButton *>(u"CustomButton1"_s), Qt::LeftButton);
        QCOMPARE(messages.texts, QStringList{u"this prescription is freeaed before"_s});
        QVERIFY(screen->isVisible());
        clickCancel()(screen);
    });
    run(labs, [this] { click(u"CustomButton8"_s); });

    ModalScript scan;
    scan.then<FormScan>([&messages](FormScan *screen) {
        auto *request = screen->findChild<QPlainTextEdit *>(u"TttSacnNeed"_s);
        QCOMPARE(request->toPlainText(), u"CT"_s);
        request->setPlainText(u"MRI"_s);
        QTest::mouseClick(screen->findChild<CustomButton *>(u"CustomButton1"_s), Qt::LeftButton);
        // The recorder still holds the message from the lab screen, so this one is the second.
        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(messages.texts[1], u"this prescription is freeaed before"_s);
        QVERIFY(screen->isVisible());
        clickCancel()(screen);
    });
    run(scan, [this] { click(u"CustomButton7"_s); });
    QCOMPARE(record(1), frozen);
    // The refused edits must not stay behind in memory either, where a later save could pick them
    // up.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m_state->PrescriptionTable[1]), L), frozen);
}

void TestTemplatesAndLabs::scansAreStoredAndShownAgain()
{
    MessageBox::Recorder messages;
    // No patient: the screens do not open.
    click(u"CustomButton7"_s);
    click(u"CustomButton8"_s);
    QCOMPARE(messages.texts.size(), 2);
    // Neither attempt has written a record; the size is 0 for a missing file as well as for an
    // empty one.
    QCOMPARE(QFileInfo(m_state->PrescriptionTable.path()).size(), 0);

    usePrescription(1, 1);
    m_screen->SHOW_PRRR(1);
    const QByteArray before = record(1);
    ModalScript fill;
    fill.then<FormScan>([](FormScan *screen) {
        QCOMPARE(screen->windowTitle(), u"Scan"_s);
        QCOMPARE(screen->findChild<QLabel *>(u"Label2"_s)->text(), u"Scan request"_s);
        QCOMPARE(screen->findChild<QLabel *>(u"Label1"_s)->text(), u"Scan Results"_s);
        // The two spaces in front are typed on purpose: the stored text below begins at "CT".
        QTest::keyClicks(screen->findChild<QPlainTextEdit *>(u"TttSacnNeed"_s), u"  CT brain"_s);
        screen->findChild<QPlainTextEdit *>(u"TttScanResults"_s)->insertPlainText(u"أشعة طبيعية"_s);
        QTest::mouseClick(screen->findChild<CustomButton *>(u"CustomButton1"_s), Qt::LeftButton);
    });
    run(fill, [this] { click(u"CustomButton7"_s); });
    const QByteArray p = record(1);
    QCOMPARE(p.mid(1430, 150), QByteArray("CT brain").leftJustified(150, ' '));
    // Arabic is stored in code page 1256, one byte for each letter, so the 11 characters take 11
    // bytes and the padding fills the other 139.
    QCOMPARE(p.mid(1580, 150),
             QByteArray("\xC3\xD4\xDA\xC9 \xD8\xC8\xED\xDA\xED\xC9").leftJustified(150, ' '));
    // Only the two scan fields, 150 bytes each from 1430 to 1729, may differ from the record
    // before.
    QCOMPARE(p.left(1430), before.left(1430));
    QCOMPARE(p.mid(1730), before.mid(1730));

    ModalScript again;
    again.then<FormScan>([](FormScan *screen) {
        QCOMPARE(screen->findChild<QPlainTextEdit *>(u"TttSacnNeed"_s)->toPlainText(),
                 u"CT brain"_s);
        QCOMPARE(screen->findChild<QPlainTextEdit *>(u"TttScanResults"_s)->toPlainText(),
                 u"أشعة طبيعية"_s);
        screen->findChild<QPlainTextEdit *>(u"TttSacnNeed"_s)->setPlainText(u"MRI"_s);
        clickCancel()(screen);
    });
    run(again, [this] { click(u"CustomButton7"_s); });
    QCOMPARE(record(1), p);
    // Still the two refusals from the beginning: storing and cancelling bring up no message.
    QCOMPARE(messages.texts.size(), 2);
}

QTEST_MAIN(TestTemplatesAndLabs)
#include "tst_templatesandlabs.moc"
