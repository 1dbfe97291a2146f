// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "common/ModalScript.h"
#include "common/TestProgram.h"
#include "core/accounts/Accounts.h"
#include "core/archive/PrescriptionArchive.h"
#include "core/people/NamesByMobile.h"
#include "core/store/ModPresc.h"
#include "screens/archive/ArchiveCommand.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FFFPat.h"
#include "screens/people/FormPatientReport.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Archives the first days of a twelve-prescription file and checks the result in the file's bytes
// and backup, on the patient history screen and in the accounts. init writes the same twelve
// records for each test and keeps the file's bytes in m_before, the measure of what moved and what
// stayed. Two tests go through the archive question, with its answer scripted beforehand because
// the question is modal. The other two call MakePlan and Run directly and then reload the table. L
// is the length of one record in bytes, for cutting m_before at a record boundary.
constexpr int L = PrescriptionRecord::Length;
const QString Amal = u"01011111111"_s;
const QString Bassem = u"01022222222"_s;

// Day n is the date of prescription n: dayOf(1) is 2 January and dayOf(6) is 7 January 2024.
QDate dayOf(int n)
{
    return QDate(2024, 1, 1).addDays(n);
}

// A cell that was never filled has no item and reads as empty, so blank rows can be compared like
// the others.
QString cell(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Chooses the day in the archive question and presses a button of it.
std::function<void(FormArchive *)> answer(QDate day, const QString &button)
{
    // The day and button are captured by value, because the form opens long after answer has
    // returned.
    return [day, button](FormArchive *form) {
        // The day is set for the refusing buttons too, so they turn down a real choice and not an
        // untouched form.
        form->findChild<QDateEdit *>(u"ArchiveThrough"_s)->setDate(day);
        if (button == u"Escape"_s)
            QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_Escape);
        else if (button == u"close"_s)
            form->close();
        else
            form->findChild<QPushButton *>(button)->click();
    };
}

} // namespace

class TestArchiveCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void archivesThroughTheChosenDayAfterABackup();
    void nothingMovesWithoutConsentAndBackup_data();
    void nothingMovesWithoutConsentAndBackup();
    void historyListsAndReprintsArchivedPrescriptions();
    void accountsCountArchivedPrescriptions();

private:
    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
    QByteArray m_before;
};

// Twelve prescriptions, one a day from 2 January 2024, each paid 100: Amal's odd ones and
// Bassem's even ones, each with one drug line.
void TestArchiveCommand::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    m_state->PatientTable[1].Name.setText(u"Amal Said"_s);
    m_state->PatientTable[1].Mobile.setText(Amal);
    m_state->PatientTable[2].Name.setText(u"Bassem Adel"_s);
    m_state->PatientTable[2].Mobile.setText(Bassem);
    m_state->DoctorTable[1].Name.setText(u"د. هاني سمير"_s);
    m_state->DoctorTable[1].Mobile.setText(u"01222222222"_s);
    for (int d = 1; d <= 12; ++d)
        m_state->Drugs[d].TradeName.setText(u"DRUG %1"_s.arg(d));
    for (int n = 1; n <= 12; ++n) {
        PrescriptionRecord &p = m_state->PrescriptionTable[n];
        // The mobile number ties a prescription to its patient.
        p.PatientMobile.setText(n % 2 ? Amal : Bassem);
        p.DoctorMobile.setText(u"01222222222"_s);
        p.ClinicalCase.setText(u"حالة %1"_s.arg(n));
        p.AmountPaid.setValue(100);
        p.VisitFee.setValue(100);
        // The visit has a time as well as a day, so archiving through 7 January must include the
        // one at 10:00 that day.
        p.PrescDate.setValue(Kolvo::ToDayNumber(QDateTime(dayOf(n), QTime(10, 0))));
        // Serials run from 240101 to 240112 and follow n, not the date: 240107 belongs to
        // prescription 7 of 8 January. They identify a prescription after its record number has
        // changed.
        p.SerialNo.setValue(240100 + n);
        // Drug n and "dose of n" let a displayed line be traced back to the prescription it came
        // from.
        p.DrugNo[1].setValue(qint16(n));
        p.Dose[1].setText(u"dose of %1"_s.arg(n));
    }
    QVERIFY(SaveAllPrescriptions(m_state->PrescriptionTable).ok());
    // Read back from the file, so later comparisons are with what was really saved.
    m_before = fileBytes(m_state->PrescriptionTable.path());
}

void TestArchiveCommand::archivesThroughTheChosenDayAfterABackup()
{
    MessageBox::Recorder messages;
    ModalScript script;
    // Has to be set before the command, which does not return until the question is answered.
    script.then<FormArchive>(answer(dayOf(6), u"BtnArchive"_s));
    std::vector<int> newNumbers;
    QVERIFY(Kolvo::ArchivePrescriptions(*m_state, nullptr, &newNumbers));
    QVERIFY(script.finished());

    // Named after the first and last day it holds: prescription 1 of 2 January and prescription 6
    // of 7 January.
    const QString archive = PrescriptionArchive::FolderOf(m_state->folders.DataFolder)
        + u"Presc-20240102-20240107.vorq"_s;
    // The archive is the first six records byte for byte, with nothing before or between them.
    QCOMPARE(fileBytes(archive), m_before.left(6 * L));
    // The table shows the packed file: the seventh prescription is now the first.
    QCOMPARE(m_state->PrescriptionTable[1].SerialNo.value(), 240107.0);
    // Twelve less six leaves records 1 to 6 in use, so the seventh is the first free one.
    QVERIFY(m_state->PrescriptionTable[7].isFree());
    // Indexed by the old number: 7 has become 1, and 0 marks a prescription that went to the
    // archive.
    QCOMPARE(newNumbers[7], 1);
    QCOMPARE(newNumbers[6], 0);
    // The backup taken first holds the file as it was.
    const QString backup = m_program->dir.filePath(
        u"home/Quorvel_backup/Daily/240315/240315.14/Clinic/Files/DBI/Presc.vorq"_s);
    QCOMPARE(fileBytes(backup), m_before);
    QCOMPARE(messages.texts.size(), 1);
    // The count stands between direction isolates (U+2066 and U+2069), which hold the number in
    // place within right-to-left text; a bare 6 would not match.
    QVERIFY(messages.texts[0].contains(u"\u20666\u2069 روشتة"_s));
    QVERIFY(messages.texts[0].contains(u"Presc-20240102-20240107.vorq"_s));
}

void TestArchiveCommand::nothingMovesWithoutConsentAndBackup_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("scripts"); // a "Scripts" folder in the working folder: no backup
    QTest::addColumn<QString>("told");

    QTest::newRow("cancelled") << u"BtnCancel"_s << false << QString();
    QTest::newRow("Escape") << u"Escape"_s << false << QString();
    QTest::newRow("close button") << u"close"_s << false << QString();
    // Here the user does consent, so only the failed backup stands between the question and the
    // move.
    QTest::newRow("no backup") << u"BtnArchive"_s << true << u"لم تكتمل النسخة الاحتياطية"_s;
}

void TestArchiveCommand::nothingMovesWithoutConsentAndBackup()
{
    QFETCH(QString, button);
    QFETCH(bool, scripts);
    QFETCH(QString, told);
    const QString working = QDir::currentPath();
    QTemporaryDir elsewhere;
    if (scripts) {
        QVERIFY(QDir(elsewhere.path()).mkdir(u"Scripts"_s));
        QDir::setCurrent(elsewhere.path());
    }
    MessageBox::Recorder messages;
    ModalScript script;
    script.then<FormArchive>(answer(dayOf(6), button));
    const bool archived = Kolvo::ArchivePrescriptions(*m_state, nullptr);
    // Set back before the checks, as a failed one returns at once and would leave the process in a
    // folder about to be deleted.
    QDir::setCurrent(working);
    QVERIFY(!archived);
    QCOMPARE(fileBytes(m_state->PrescriptionTable.path()), m_before);
    // The archive folder may have been made on the way, but no file may be in it.
    QVERIFY(!QDir(PrescriptionArchive::FolderOf(m_state->folders.DataFolder)).exists()
            || QDir(PrescriptionArchive::FolderOf(m_state->folders.DataFolder)).isEmpty());
    // Backing out is answered with silence; only the failed backup has something to tell.
    if (told.isEmpty()) {
        QVERIFY(messages.texts.isEmpty());
    } else {
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].startsWith(told, Qt::CaseSensitive)
                || messages.texts[0].contains(told));
        QVERIFY(messages.texts[0].contains(u"Scripts"_s));
    }
}

void TestArchiveCommand::historyListsAndReprintsArchivedPrescriptions()
{
    PrescriptionArchive::Plan plan;
    QVERIFY(PrescriptionArchive::MakePlan(m_state->folders.DataFolder, dayOf(6), plan).ok());
    const PrescriptionArchive::Outcome outcome
        = PrescriptionArchive::Run(m_state->folders.DataFolder, plan);
    QVERIFY(outcome.status.ok());
    // Run is given only the data folder and the plan, so the table in memory still has the twelve
    // old records until it is loaded again.
    QVERIFY(LoadPrescriptions(m_state->PrescriptionTable).ok());
    const QByteArray archiveBytes = fileBytes(outcome.archivePath);

    FormPatientReport screen(*m_state);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QList<QPair<double, QString>> printed;
    // Takes the place of printing: it notes the serial and label of each archived prescription
    // sent to the printer.
    screen.setArchivedPrintRoute([&](const PrescriptionRecord &record, const QString &label) {
        printed.append({record.SerialNo.value(), label});
    });
    // Set before the click below, because the picker is modal. It types part of the name and
    // clicks the first match.
    whenModalOpens<FFFPat>([](FFFPat *picker) {
        QTest::keyClicks(picker->findChild<QLineEdit *>(u"TttSearch"_s), u"Amal"_s);
        auto *list = picker->findChild<QListView *>(u"List1"_s);
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    });
    QTest::mouseClick(screen.findChild<Labutton *>(u"BtnJ"_s), Qt::LeftButton);

    // Amal's prescriptions 11, 9 and 7 are now records 5, 3 and 1 of the file; 5, 3 and 1 are in
    // the archive under their numbers there, marked with its period.
    auto *list = screen.findChild<QTableWidget *>(u"XXX"_s);
    const QString period = u"أرشيف \u20662024-01-02\u2069 – \u20662024-01-07\u2069"_s;
    const QList<QStringList> expected = {
        {u"5"_s, u"2024-01-12"_s, u"حالة 11"_s, QString()},
        {u"3"_s, u"2024-01-10"_s, u"حالة 9"_s, QString()},
        {u"1"_s, u"2024-01-08"_s, u"حالة 7"_s, QString()},
        {u"5"_s, u"2024-01-06"_s, u"حالة 5"_s, period},
        {u"3"_s, u"2024-01-04"_s, u"حالة 3"_s, period},
        {u"1"_s, u"2024-01-02"_s, u"حالة 1"_s, period},
    };
    // Grid rows are counted from 1 and the expected list from 0. Column 3 is left out of the
    // comparison.
    for (int row = 1; row <= expected.size(); ++row) {
        const QStringList &want = expected[row - 1];
        QCOMPARE(QStringList({cell(list, row, 0), cell(list, row, 1), cell(list, row, 2),
                              cell(list, row, 4)}),
                 want);
    }
    // Six of Amal's prescriptions and no more: none of Bassem's has slipped in.
    QCOMPARE(cell(list, 7, 0), QString());
    QCOMPARE(list->item(4, 4)->toolTip(), period);

    // An archived row shows its own lines, and prints from its file.
    list->setCurrentCell(5, 0);
    auto *lines = screen.findChild<QTableWidget *>(u"XXX2"_s);
    QCOMPARE(cell(lines, 1, 1), u"DRUG 3"_s);
    QCOMPARE(cell(lines, 1, 2), u"dose of 3"_s);
    QTest::mouseClick(screen.findChild<Labutton *>(u"Labutton1"_s), Qt::LeftButton);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].first, 240103.0);
    QVERIFY(printed[0].second.contains(u"أرشيف"_s));
    // Back to a current row that also bears number 3: now the lines must be those of prescription
    // 9.
    list->setCurrentCell(2, 0);
    QCOMPARE(cell(lines, 1, 1), u"DRUG 9"_s);
    // Nothing the history does writes to an archive.
    QCOMPARE(fileBytes(outcome.archivePath), archiveBytes);
}

void TestArchiveCommand::accountsCountArchivedPrescriptions()
{
    PrescriptionArchive::Plan plan;
    // Through 5 January: prescriptions 1 to 4 are archived and eight stay in the file.
    QVERIFY(PrescriptionArchive::MakePlan(m_state->folders.DataFolder, dayOf(4), plan).ok());
    QVERIFY(PrescriptionArchive::Run(m_state->folders.DataFolder, plan).status.ok());
    QVERIFY(LoadPrescriptions(m_state->PrescriptionTable).ok());
    // Run made the archive without the state's knowledge, so what Archives holds is dropped and
    // read again before the accounts use it.
    m_state->Archives.forget();
    m_state->Archives.load();
    const NamesByMobile names(m_state->PatientTable, m_state->DoctorTable);

    struct Case
    {
        int from;
        int to;
        int lines;
        int archived;
    };
    // Days 3 to 6 span the cut: 3 and 4 come from the archive, 5 and 6 from the file, which makes
    // four lines, two of them archived, and a total of 400. The last two cases lie wholly on one
    // side.
    const Case cases[] = {{1, 12, 12, 4}, {3, 6, 4, 2}, {1, 4, 4, 4}, {5, 12, 8, 0}};
    for (const Case &c : cases) {
        const Accounts::Listing listing = Accounts::BuildList(
            m_state->PrescriptionTable, names, dayOf(c.from), dayOf(c.to), {}, &m_state->Archives);
        QCOMPARE(listing.lines.size(), c.lines);
        QCOMPARE(listing.total, 100.0 * c.lines);
        const auto archived
            = std::count_if(listing.lines.cbegin(), listing.lines.cend(),
                            [](const Accounts::Line &l) { return !l.archive.isEmpty(); });
        QCOMPARE(int(archived), c.archived);
    }
    const Accounts::Listing all = Accounts::BuildList(m_state->PrescriptionTable, names, dayOf(1),
                                                      dayOf(12), {}, &m_state->Archives);
    // Newest first, the archived ones after the file's, each named as archived.
    QCOMPARE(all.lines.last().day, dayOf(1));
    // Number 1 now exists in both the file and the archive, so the suffix is what tells them
    // apart.
    QCOMPARE(Accounts::NumberText(all.lines.last()), u"1 (أرشيف)"_s);
    QCOMPARE(all.lines.last().patientName, u"Amal Said"_s);
    // With one prescription of 100 a day, the first period must hold a single day's payment.
    QCOMPARE(Accounts::TakingsByPeriod(all, dayOf(1), dayOf(12)).first().amount, 100.0);
}

QTEST_MAIN(TestArchiveCommand)
#include "tst_archivecommand.moc"
