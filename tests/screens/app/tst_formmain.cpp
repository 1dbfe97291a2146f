// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/FileBytes.h"
#include "common/FolderTree.h"
#include "common/ModalScript.h"
#include "common/ScreenSteps.h"
#include "core/app/ProgramState.h"
#include "core/common/Csv.h"
#include "screens/app/FormClearData.h"
#include "screens/app/FormMain.h"
#include "screens/app/FormSettinngs.h"
#include "screens/app/StartupTimes.h"
#include "screens/archive/ArchiveCommand.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FormDoctorData.h"
#include "screens/people/FormPatEdit.h"
#include "screens/prescription/FormWritePresc.h"
#include "screens/print/FormPagerSetup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Every file below root with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &root)
{
    // The map is keyed by relative path, so two snapshots are equal when the same files hold the
    // same bytes. Folders are skipped, so an added empty folder makes no difference.
    QMap<QString, QByteArray> files;
    for (const QString &entry : folderTree(root)) {
        if (QFileInfo(root + u'/' + entry).isFile())
            files.insert(entry, fileBytes(root + u'/' + entry));
    }
    return files;
}
} // namespace

// Runs the main window against a program folder built in a temporary directory, with a fixed
// clock. A test prepares files, calls startUp(), triggers menu commands by object name, then
// compares the disk, the tables in ProgramState and the messages that MessageBox::Recorder caught.
// Commands that open a modal screen block until it closes, so whatever answers the screen is
// queued before the command is triggered.
class TestFormMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshStartCreatesImageFoldersAndShowsTheMenu();
    void startWithoutDataFolderEndsWithoutWriting();
    void closeMakesOneBackupUnlessScriptsExists_data();
    void closeMakesOneBackupUnlessScriptsExists();
    void controlPanelAllowsLabCaptionChanges();
    void controlPanelKeepsTheIngredientChecksSwitch();
    void unreadableSettingsStartWithTheDefaults();
    void f10OpensTheMenusFromTheKeyboard();
    void clearDataBacksUpWipesThreeStoresAndEnds();
    void clearDataIsRefusedUnlessConfirmedAndBackedUp_data();
    void clearDataIsRefusedUnlessConfirmedAndBackedUp();
    void unreadableStoreEndsTheStart_data();
    void unreadableStoreEndsTheStart();
    void damagedPageLayoutStartsWithAWarning();
    void backgroundFillsTheWindow();
    void lockOfAnotherMachineIsTakenOverWhenTheUserConfirms_data();
    void lockOfAnotherMachineIsTakenOverWhenTheUserConfirms();
    void menuEntriesOpenTheirScreens();
    void emptyCatalogueIsOfferedTheShippedList_data();
    void emptyCatalogueIsOfferedTheShippedList();
    void startupTimesAreWrittenWhenAsked();

private:
    // Two prescriptions around a free slot, one patient, thirty-one doctors (one past the table).
    void writeClinicData();

    // Members are destroyed in reverse order, so at the end the state goes before the clock it was
    // built with, and the temporary folder goes last.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<ProgramState> m_state;
    QString m_program;
    // The working folder as it was before the test, for cleanup() to return to.
    QString m_savedCurrent;
};

void TestFormMain::init()
{
    // Runs for each row of a data-driven test as well, so no row sees the files that an earlier
    // one left.
    m_root = std::make_unique<QTemporaryDir>();
    m_program = m_root->filePath(u"Clinic"_s);
    QVERIFY(QDir().mkpath(m_program + u"/Files/DBI"_s));
    QVERIFY(QDir().mkpath(m_program + u"/Files/PreSaved"_s));
    // The backup root and the working folder lie beside the program folder, not in it, so a test
    // can look at what was written to each of them separately.
    QVERIFY(QDir().mkpath(m_root->filePath(u"home"_s)));
    QVERIFY(QDir().mkpath(m_root->filePath(u"cwd"_s)));
    m_savedCurrent = QDir::currentPath();
    // Relative names used by the tests, such as the Scripts folder, now resolve inside the
    // temporary directory.
    QDir::setCurrent(m_root->filePath(u"cwd"_s));
    // The backup paths expected below come from this moment: day folder 240315 and hour folder
    // 240315.14.
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    m_state = std::make_unique<ProgramState>(m_program, u"Quorvel"_s, *m_clock);
    m_state->backupRoot = m_root->filePath(u"home"_s) + u'/';
}

void TestFormMain::cleanup()
{
    // The working folder belongs to the whole process, so it must not stay inside a directory that
    // is about to be removed.
    QDir::setCurrent(m_savedCurrent);
}

void TestFormMain::freshStartCreatesImageFoldersAndShowsTheMenu()
{
    // Held by pointer so that the first window can be destroyed before the second start over the
    // same folder.
    auto window = std::make_unique<FormMain>(*m_state);
    MessageBox::Recorder messages;
    QVERIFY(window->startUp());
    QVERIFY(messages.texts.isEmpty());
    for (const auto &folder : {u"images"_s, u"images/Trelm"_s, u"images/pat"_s})
        QVERIFY2(QFileInfo(m_program + u'/' + folder).isDir(), qPrintable(folder));
    QCOMPARE(window->windowTitle(), u"Nuvaro "_s);

    // Name and caption are joined as "name=caption", so the comparison covers both, as well as the
    // order on screen. The other tests find commands by these object names.
    QStringList menus;
    QStringList commands;
    for (QAction *action : window->menuBar()->actions()) {
        menus << action->menu()->objectName() + u'=' + action->text();
        for (QAction *command : action->menu()->actions())
            commands << command->objectName() + u'=' + command->text();
    }
    QCOMPARE(
        menus,
        QStringList({u"mnufiles=ملف"_s, u"mnuPrescreptions=الروشته"_s, u"Printing=الطباعة"_s,
                     u"mnuDoctors=الطبيب"_s, u"mnuPatient=المريض"_s, u"mnuMedications=الادوية"_s,
                     u"mnuhisabat=ماليات"_s, u"mnusettings=اعدادات"_s, u"mnuUpdate=تحديث"_s}));
    QCOMPARE(
        commands,
        QStringList({u"mnuArchive=أرشفة الروشتات"_s, u"mnuRestoreBackup=استرجاع نسخة احتياطية"_s,
                     u"mnucleardatta=تصفية البيانات"_s, u"PrescreptionsWriteone=شاشة الروشتات"_s,
                     u"PrintingSetuppage=اعدادات الطباعة"_s, u"mnuDoctorsData=بيانات الاطباء"_s,
                     u"MNu_Pat_Editor=بيانات المرضي"_s, u"mnuPatientHistory=سجلات المرضي"_s,
                     u"mnuMedicationsEditors=بيانات الادوية"_s, u"mnuhisabatScreen=شاشة الحسابات"_s,
                     u"mnucontrolpannel=لوحة التحكم"_s, u"mnuUpdateyourversion=تحديث نسختك"_s}));
    QCOMPARE(window->layoutDirection(), Qt::RightToLeft);

    // Every store is loaded, empty, its file created.
    for (const auto &file : {u"Remede.vorq"_s, u"Presc.vorq"_s, u"pat.vorq"_s, u"doctor.vorq"_s})
        QCOMPARE(QFileInfo(m_state->folders.dataFile(file)).size(), 0);
    // Slots count from 1, so a first free slot of 1 means that no record is in use.
    QCOMPARE(m_state->Drugs.firstFree(), 1);
    QCOMPARE(m_state->PrescriptionTable.firstFree(), 1);
    QCOMPARE(m_state->PatientTable.firstFree(), 1);
    QCOMPARE(m_state->DoctorTable.firstFree(), 1);
    QCOMPARE(m_state->GenericNames.value(1), u"ABATACEPT"_s);

    // A second start over existing folders is just as quiet, once the first has ended.
    window.reset();
    FormMain again(*m_state);
    QVERIFY(again.startUp());
    QVERIFY(messages.texts.isEmpty());
}

void TestFormMain::startWithoutDataFolderEndsWithoutWriting()
{
    // Just the data folder is missing; the program folder itself is still there and could be
    // written to.
    QVERIFY(QDir(m_program + u"/Files"_s).removeRecursively());
    // Taken after the removal and before the start, so even an image folder or a lock left by the
    // refused start would show as a difference.
    const QStringList before = folderTree(m_root->path());
    FormMain window(*m_state);
    MessageBox::Recorder messages;
    QVERIFY(!window.startUp());
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(QDir::toNativeSeparators(m_state->folders.DataFolder)));
    QCOMPARE(messages.icons[0], MessageBox::Icon::Error);
    QCOMPARE(folderTree(m_root->path()), before);
}

void TestFormMain::closeMakesOneBackupUnlessScriptsExists_data()
{
    QTest::addColumn<bool>("scripts");
    QTest::newRow("no Scripts folder") << false;
    QTest::newRow("Scripts folder") << true;
}

void TestFormMain::closeMakesOneBackupUnlessScriptsExists()
{
    QFETCH(bool, scripts);
    // Created in the working folder that init() set, not in the program folder.
    if (scripts)
        QVERIFY(QDir().mkdir(u"Scripts"_s));
    {
        // The enclosing block closes the file, so the bytes are on disk before startUp() reads the
        // store. Eight bytes are far less than one 786-byte patient record, and the start still
        // succeeds.
        QFile file(m_program + u"/Files/DBI/pat.vorq"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("patients");
    }
    FormMain window(*m_state);
    QVERIFY(window.startUp());
    window.show();
    // The backup is made while the window closes, so its files can be checked as soon as close()
    // returns.
    QVERIFY(window.close());

    const QString home = m_root->filePath(u"home"_s);
    if (scripts) {
        // With a Scripts folder present the backup root stays completely empty, without even a
        // Quorvel_backup folder.
        QCOMPARE(folderTree(home), QStringList());
        return;
    }
    // One folder for the day, 15 March 2024, and within it one for the hour, taken from 14:05.
    const QString hour = home + u"/Quorvel_backup/Daily/240315/240315.14"_s;
    // The exact lists, here for days and below for hours, show that closing once made one backup
    // and not several.
    QCOMPARE(QDir(home + u"/Quorvel_backup/Daily"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({u"240315"_s}));
    QCOMPARE(
        QDir(home + u"/Quorvel_backup/Daily/240315"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList({u"240315.14"_s}));
    // Everything but the lock of the running copy: restored elsewhere, it would refuse every start.
    QVERIFY(QFileInfo::exists(m_program + u"/Quorvel.lock"_s));
    // The copied folder comes first, then its entries under the prefix "Clinic/". The lists are
    // compared in order, so this must follow the order in which folderTree() lists them.
    QStringList expected{u"Clinic"_s};
    for (const QString &entry : folderTree(m_program)) {
        if (entry != u"Quorvel.lock"_s)
            expected << u"Clinic/"_s + entry;
    }
    // Beside the copy, the summary that the list of backups reads instead of its files.
    expected << u"Clinic.summary"_s;
    QCOMPARE(folderTree(hour), expected);
}

void TestFormMain::controlPanelAllowsLabCaptionChanges()
{
    FormMain window(*m_state);
    QVERIFY(window.startUp());
    QVERIFY(!m_state->LabCaptionsEditable);
    MessageBox::Recorder messages;
    // trigger() below stays inside the modal panel's event loop until the panel closes. The timer
    // is set first so that it fires in that loop, presses the entry and closes the panel.
    QTimer::singleShot(0, this, [] {
        auto *panel = qobject_cast<FormSettinngs *>(QApplication::activeModalWidget());
        QVERIFY(panel);
        QCOMPARE(panel->windowTitle(), u"Control Panel"_s);
        panel->findChild<QAction *>(u"mnuadvancedallowlabchangecaption"_s)->trigger();
        panel->close();
    });
    window.command(u"mnucontrolpannel"_s)->trigger();
    QVERIFY(m_state->LabCaptionsEditable);
    QCOMPARE(messages.texts, QStringList({u"Now you can rename lab captions in prescreption"_s}));
    QCOMPARE(messages.icons, QList<MessageBox::Icon>({MessageBox::Icon::Information}));
}

void TestFormMain::controlPanelKeepsTheIngredientChecksSwitch()
{
    const QString settingsFile = m_program + u"/Quorvel.ini"_s;
    {
        FormSettinngs panel(*m_state);
        auto *box = panel.findChild<QCheckBox *>(u"chkDuplicateTherapy"_s);
        QVERIFY(box);
        QVERIFY(box->isChecked());
        // Showing the default does not write it: the settings file comes into being when the
        // switch is first changed.
        QVERIFY(!QFile::exists(settingsFile));
        panel.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
    }
    // A second state over the same folder has to get the value from disk, not from the memory of
    // the first.
    ProgramState next(m_program, u"Quorvel"_s, *m_clock);
    QVERIFY(next.Settings.load().ok());
    // The default passed here is true, so false can come only from the stored value.
    QVERIFY(!next.Settings.flag(ProgramSettings::DuplicateTherapyChecks, true));
    FormSettinngs panel(next);
    auto *box = panel.findChild<QCheckBox *>(u"chkDuplicateTherapy"_s);
    QVERIFY(!box->isChecked());

    // A switch that could not be kept says so and shows what is still in force.
    QVERIFY(QDir(m_program).mkdir(u"Quorvel.ini.new"_s));
    MessageBox::Recorder messages;
    // Tries to switch the checks back on; after the failed save the box must show the stored "off"
    // again.
    box->click();
    QVERIFY(!box->isChecked());
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().startsWith(u"لم يتم حفظ الإعداد\n\u2066"_s));
    QVERIFY(messages.texts.first().endsWith(u"بقي الإعداد كما كان."_s));
    // The file of the first save is still whole: sizeof counts 27 with the terminating null, so 26
    // bytes are expected.
    QCOMPARE(QFile(settingsFile).size(), qint64(sizeof("DuplicateTherapyChecks=0\r\n") - 1));
}

void TestFormMain::unreadableSettingsStartWithTheDefaults()
{
    // A folder in the file's place cannot be read as a file, even by an account that file
    // permissions do not stop.
    QVERIFY(QDir(m_program).mkdir(u"Quorvel.ini"_s));
    FormMain window(*m_state);
    MessageBox::Recorder messages;
    // Unlike an unreadable store, unreadable settings do not end the start: one message, and the
    // program runs.
    QVERIFY(window.startUp());
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().startsWith(u"تعذرت قراءة ملف الإعدادات\n"_s));
    QVERIFY(messages.texts.first().endsWith(u"يعمل البرنامج بالإعدادات الافتراضية."_s));
    // Nothing was loaded, so flag() returns the default it is given.
    QVERIFY(m_state->Settings.flag(ProgramSettings::DuplicateTherapyChecks, true));
}

// The menus of the main window and of the control panel, from the keyboard alone.
void TestFormMain::f10OpensTheMenusFromTheKeyboard()
{
    // The entry chosen at the end shows a message, so the recorder must be there before the keys
    // are sent.
    MessageBox::Recorder messages;
    FormMain window(*m_state);
    window.show();
    // A popup menu needs a window that is really on screen, so the key waits for the window to be
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F10);
    // The menu opens through the event loop. QTRY_VERIFY keeps that loop running until the popup
    // is there or the time is up.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), u"mnufiles"_s);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // The first popup must be gone before the panel is tried, or the next check could find this
    // menu instead of the panel's.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    window.close();

    FormSettinngs panel(*m_state);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTest::keyClick(&panel, Qt::Key_F10);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), u"mnuadvanced"_s);
    // Down moves to the entry and Return chooses it, with no mouse involved; the flag checked
    // below shows that the right entry was reached.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    QTRY_VERIFY(m_state->LabCaptionsEditable);
}

// Call this before startUp(), which loads the tables from these files.
void TestFormMain::writeClinicData()
{
    // One prescription is 2174 bytes. The middle slot is all zeros and therefore free, so three
    // slots hold two records in use.
    const QByteArray prescription(2174, 'p');
    writeFileBytes(m_state->folders.dataFile(u"Presc.vorq"_s),
                   prescription + QByteArray(2174, '\0') + prescription);
    // 50 bytes of name, 11 of telephone and 725 of filling make one patient record of 786 bytes.
    writeFileBytes(m_state->folders.dataFile(u"pat.vorq"_s),
                   QByteArray("Mona").leftJustified(50, ' ') + "01012345678"
                       + QByteArray(725, '\x02'));
    // 427 bytes for each doctor, 31 times. The padding is not zero, so each slot counts as used,
    // and the table takes the first 30.
    writeFileBytes(m_state->folders.dataFile(u"doctor.vorq"_s),
                   QByteArray("Hany").leftJustified(427 * 31, 'd'));
    writeFileBytes(m_state->folders.dataFile(u"Remede.vorq"_s),
                   QByteArray("PANADOL").leftJustified(1433, '\x01'));
}

void TestFormMain::clearDataBacksUpWipesThreeStoresAndEnds()
{
    writeClinicData();
    // The drugs are kept to show that the wipe leaves them alone, the patients to show that the
    // backup holds them as they were.
    const QByteArray drugs = fileBytes(m_state->folders.dataFile(u"Remede.vorq"_s));
    const QByteArray patients = fileBytes(m_state->folders.dataFile(u"pat.vorq"_s));
    FormMain window(*m_state);
    QVERIFY(window.startUp());
    QSignalSpy ended(&window, &FormMain::programEnded);
    MessageBox::Recorder messages;

    // From the keyboard alone: the word, then Tab to the erase button and Space.
    QString question;
    QString spoken;
    QString focusAfterTab;
    ModalScript script;
    // The step is queued before the command is triggered, because trigger() does not return while
    // the dialog is open. What it sees is copied to locals and checked once the dialog is gone.
    script.then<FormClearData>([&](FormClearData *dialog) {
        question = dialog->findChild<QLabel *>(u"lblQuestion"_s)->text();
        spoken = dialog->accessibleDescription();
        // Typing goes to whichever widget has the focus, so this also checks that the dialog opens
        // with the cursor in the word field.
        typeEachKey(dialog->focusWidget(), FormClearData::ConfirmingWord);
        // A disabled button cannot take the focus, so Tab reaches the erase button only if the
        // typed word has already enabled it.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        focusAfterTab = dialog->focusWidget()->objectName();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        // If Space did not close the dialog, it is closed here; otherwise trigger() would wait for
        // ever.
        if (dialog->isVisible())
            dialog->reject();
    });
    window.command(u"mnucleardatta"_s)->trigger();
    QVERIFY(script.finished());
    QCOMPARE(focusAfterTab, u"cmdErase"_s);
    // The counts are of records in use, not of slots or of the file's length.
    for (const QString &count :
         {u"الروشتات: \u20662\u2069"_s, u"المرضى: \u20661\u2069"_s, u"الأطباء: \u206630\u2069"_s}) {
        // The dialog's text and its accessible description must both carry the counts: 2 of three
        // slots, 1 patient, and 30 of the 31 doctors in the file. The marks around a number keep
        // it left-to-right within the Arabic text.
        QVERIFY2(question.contains(count), qPrintable(question));
        QVERIFY2(spoken.contains(count), qPrintable(spoken));
    }
    QVERIFY2(spoken.contains(u"«مسح»"_s), qPrintable(spoken));
    QCOMPARE(ended.size(), 1);
    QVERIFY(messages.texts.isEmpty());

    // Reads the file again at each call, so the checks are made against the disk and not the
    // tables in memory.
    auto bytes = [this](const QString &name) { return fileBytes(m_state->folders.dataFile(name)); };
    // The whole table is written, not just the slots that were filled: the file grows from 3 slots
    // to 5000, and the patient file from 1 to 10000.
    QCOMPARE(bytes(u"Presc.vorq"_s), QByteArray(5000 * 2174, '\0'));
    QCOMPARE(bytes(u"pat.vorq"_s), QByteArray(10000 * 786, '\0'));
    // Nothing shortens a file: the record past the thirtieth stays.
    QCOMPARE(bytes(u"doctor.vorq"_s).left(30 * 427), QByteArray(30 * 427, '\0'));
    QCOMPARE(bytes(u"doctor.vorq"_s).size(), 31 * 427);
    QCOMPARE(bytes(u"Remede.vorq"_s), drugs);
    // The table in memory is emptied along with its file.
    QCOMPARE(m_state->PatientTable.firstFree(), 1);

    // The backup was taken before the wipe.
    QCOMPARE(fileBytes(m_root->filePath(
                 u"home/Quorvel_backup/Daily/240315/240315.14/Clinic/Files/DBI/pat.vorq"_s)),
             patients);
}

void TestFormMain::clearDataIsRefusedUnlessConfirmedAndBackedUp_data()
{
    QTest::addColumn<QString>("typed");
    // How the question is left: erase, enter, escape, cancel, close, archive.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("blocker"); // what stops the backup: Scripts, backup root
    QTest::addColumn<bool>("confirmed"); // the erase button was enabled

    const QString word = FormClearData::ConfirmingWord;
    QTest::newRow("no word, erase clicked") << QString() << u"erase"_s << QString() << false;
    // The typed text contains the confirming word with one letter before it, so a mere search for
    // the word would wrongly accept it.
    QTest::newRow("the word inside another") << u"امسح"_s << u"erase"_s << QString() << false;
    // Enter presses the default button, which is the cancel.
    QTest::newRow("wrong word, Enter") << u"نعم"_s << u"enter"_s << QString() << false;
    // The right word enables the erase button but does not make it the default, so Enter still
    // cancels.
    QTest::newRow("word, Enter") << word << u"enter"_s << QString() << true;
    QTest::newRow("word, Escape") << word << u"escape"_s << QString() << true;
    // Spaces around the word do not count against it: the button is enabled, and the cancel is
    // then the user's own choice.
    QTest::newRow("word between spaces, cancel")
        << u" "_s + word + u" "_s << u"cancel"_s << QString() << true;
    QTest::newRow("word, close button") << word << u"close"_s << QString() << true;
    QTest::newRow("archive instead") << QString() << u"archive"_s << QString() << false;
    // In these last two rows the user confirms and erases, so what refuses the wipe is the backup
    // that could not be made.
    QTest::newRow("Scripts folder") << word << u"erase"_s << u"Scripts"_s << true;
    QTest::newRow("backup folder blocked") << word << u"erase"_s << u"backup root"_s << true;
}

// Whatever stops it, nothing of the clinic's data is touched and the program goes on.
void TestFormMain::clearDataIsRefusedUnlessConfirmedAndBackedUp()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, blocker);
    QFETCH(bool, confirmed);
    writeClinicData();
    const QString backupFolder = m_root->filePath(u"home/Quorvel_backup"_s);
    // Either a Scripts folder in the working folder, or a plain file where the backup folder would
    // have to be created.
    if (blocker == u"Scripts")
        QVERIFY(QDir().mkdir(u"Scripts"_s));
    else if (blocker == u"backup root")
        writeFileBytes(backupFolder, "in the way");

    FormMain window(*m_state);
    QVERIFY(window.startUp());
    // Taken after startUp(), which itself creates folders, store files and the lock; an earlier
    // snapshot would differ for that reason alone.
    const QMap<QString, QByteArray> before = folderBytes(m_program);
    QSignalSpy ended(&window, &FormMain::programEnded);
    MessageBox::Recorder messages;

    // Set inside the step and compared after trigger(): a failed QCOMPARE within the lambda would
    // return from the lambda and not from the test.
    bool eraseEnabled = false;
    bool leftOpen = false;
    ModalScript script;
    script.then<FormClearData>([&](FormClearData *dialog) {
        auto *word = dialog->findChild<QLineEdit *>(u"txtWord"_s);
        auto button
            = [dialog](const QString &name) { return dialog->findChild<QPushButton *>(name); };
        typeEachKey(word, typed);
        eraseEnabled = button(u"cmdErase"_s)->isEnabled();
        if (how == u"erase")
            QTest::mouseClick(button(u"cmdErase"_s), Qt::LeftButton);
        else if (how == u"archive")
            QTest::mouseClick(button(u"cmdArchive"_s), Qt::LeftButton);
        else if (how == u"cancel")
            QTest::mouseClick(button(u"cmdCancel"_s), Qt::LeftButton);
        else if (how == u"enter")
            QTest::keyClick(word, Qt::Key_Return);
        else if (how == u"escape")
            QTest::keyClick(word, Qt::Key_Escape);
        else if (how == u"close")
            dialog->close();
        // Read before the forced reject, which is there so that a question still open cannot keep
        // trigger() waiting.
        leftOpen = dialog->isVisible();
        if (leftOpen)
            dialog->reject();
    });
    // The archive command asks up to which day; declined here.
    bool archiveAsked = false;
    // Queued in this one row, since script.finished() is checked below and no archive dialog opens
    // in the others.
    if (how == u"archive") {
        script.then<FormArchive>([&archiveAsked](FormArchive *ask) {
            archiveAsked = true;
            ask->reject();
        });
    }
    window.command(u"mnucleardatta"_s)->trigger();

    QCOMPARE(eraseEnabled, confirmed);
    // A disabled erase button does nothing; the question stays until it is answered.
    QCOMPARE(leftOpen, how == u"erase" && !confirmed);
    QCOMPARE(archiveAsked, how == u"archive");
    QVERIFY(script.finished());
    QCOMPARE(ended.size(), 0);
    QCOMPARE(folderBytes(m_program), before);
    // The tables in memory are untouched as well: the counts are those of writeClinicData().
    QCOMPARE(m_state->PrescriptionTable.inUse(), 2);
    QCOMPARE(m_state->PatientTable.inUse(), 1);
    QCOMPARE(m_state->DoctorTable.inUse(), 30);
    // Without a blocker the user turned back, and that needs no message.
    if (blocker.isEmpty()) {
        QVERIFY(messages.texts.isEmpty());
        return;
    }
    QCOMPARE(messages.texts.size(), 1);
    const QString &text = messages.texts.first();
    QVERIFY2(text.startsWith(u"لم تتم تصفية البيانات لأن النسخة الاحتياطية لم تكتمل\n"_s),
             qPrintable(text));
    // The message names the path that stands in the way, so the user can find and remove it.
    QVERIFY2(text.contains(blocker == u"Scripts" ? QDir::current().filePath(u"Scripts"_s)
                                                 : QDir::toNativeSeparators(backupFolder)),
             qPrintable(text));
    QVERIFY2(text.endsWith(u"لم يمسح شيء من البيانات."_s), qPrintable(text));
    QCOMPARE(messages.icons.first(), MessageBox::Icon::Error);
}

void TestFormMain::unreadableStoreEndsTheStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    const QString folder = u"هذا مجلد وليس ملفا"_s;
    const QString device = u"ليس ملفا عاديا (جهاز أو أنبوب أو مقبس)"_s;
    // In the order of the start-up loads.
    const QStringList files{u"PI.PCL"_s, u"Remede.vorq"_s, u"Presc.vorq"_s, u"pat.vorq"_s,
                            u"doctor.vorq"_s};
    for (const QString &file : files) {
        // A folder in place of each of the five files; on Unix each file also gets the two
        // devices.
        QTest::addRow("%s folder", qPrintable(file)) << file << u"folder"_s << folder;
#ifdef Q_OS_UNIX
        // /dev/zero would load as an empty store that swallows every save; /dev/urandom as
        // thousands of records of noise.
        QTest::addRow("%s /dev/zero", qPrintable(file)) << file << u"/dev/zero"_s << device;
        QTest::addRow("%s /dev/urandom", qPrintable(file)) << file << u"/dev/urandom"_s << device;
#endif
    }
#ifdef Q_OS_UNIX
    // Opening a pipe for reading normally waits until something opens it for writing, so the start
    // has to recognise it beforehand or it would hang.
    QTest::newRow("Presc.vorq pipe") << u"Presc.vorq"_s << u"pipe"_s << device;
#endif
}

void TestFormMain::unreadableStoreEndsTheStart()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_state->folders.dataFile(file);
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"pipe")
        QCOMPARE(QProcess::execute(u"mkfifo"_s, {path}), 0);
    else
        QVERIFY(QFile::link(kind, path));

    FormMain window(*m_state);
    MessageBox::Recorder messages;
    QVERIFY(!window.startUp());
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(QDir::toNativeSeparators(path)));
    QVERIFY2(messages.texts[0].contains(reason), qPrintable(messages.texts[0]));
    // The loads stop there: the files after it are not even created.
    if (file != u"doctor.vorq")
        QVERIFY(!QFileInfo::exists(m_state->folders.dataFile(u"doctor.vorq"_s)));
    // The link must still point to the device: the refused start has not put an ordinary file in
    // its place.
    if (kind.startsWith(u'/'))
        QCOMPARE(QFileInfo(path).symLinkTarget(), kind);
}

void TestFormMain::damagedPageLayoutStartsWithAWarning()
{
    // Width NaN, yellow 1e30: printed as they are, they would leave the sheet without its doctor,
    // diagnosis and drugs.
    QByteArray layout(238, '\0');
    // Five sizes, of which the second and the fourth are damaged; the others are ordinary values.
    const float values[5] = {148, std::numeric_limits<float>::quiet_NaN(), 35, 1e30f, 25};
    // Each value takes four bytes, so the NaN lies at offset 4 and 1e30 at offset 12. The byte
    // order is fixed, so the file is the same on any machine.
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<float>(values[i], layout.data() + i * 4);
    QFile file(m_state->folders.dataFile(u"PI.PCL"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(layout);
    // Closed before the start, so the buffered bytes have reached the disk.
    file.close();

    FormMain window(*m_state);
    MessageBox::Recorder messages;
    QVERIFY(window.startUp());
    QCOMPARE(messages.texts.size(), 1);
    // One message names the file and both damaged sizes together.
    QVERIFY2(messages.texts[0].contains(u"PI.PCL"_s)
                 && messages.texts[0].contains(u"عرض الروشتة بالمليمتر، ارتفاع المنطقة الصفراء"_s),
             qPrintable(messages.texts[0]));
    // The two damaged sizes are replaced, NaN by 100 and 1e30 by 70, while the blue height is
    // still the 35 from the file.
    QCOMPARE(m_state->PageLayout.PageWidth, 100.0f);
    QCOMPARE(m_state->PageLayout.YellowHeight, 70.0f);
    QCOMPARE(m_state->PageLayout.BlueHeight, 35.0f);
}

void TestFormMain::lockOfAnotherMachineIsTakenOverWhenTheUserConfirms_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("the other computer is off") << true;
    QTest::newRow("not confirmed") << false;
}

void TestFormMain::lockOfAnotherMachineIsTakenOverWhenTheUserConfirms()
{
    QFETCH(bool, confirmed);
    const QString lock = m_program + u"/Quorvel.lock"_s;
    {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The third line is the name of the machine, which the question must show.
        file.write("4711\nQuorvel\nreception-pc\n0123456789abcdef0123456789abcdef\nb\n");
        // Flushed before the time is set: bytes written out later would give the file a new
        // modification time.
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 14), QTime(18, 45)),
                                 QFileDevice::FileModificationTime));
    }
    FormMain window(*m_state);
    MessageBox::Recorder messages;
    // The recorder gives this answer to the question that startUp() asks.
    messages.answers = {confirmed};
    QCOMPARE(window.startUp(), confirmed);
    QCOMPARE(messages.texts.size(), 1);
    const QString question = messages.texts.first();
    // The machine's name stands between marks that isolate it, so Latin letters do not disturb the
    // Arabic sentence around it.
    QVERIFY2(question.contains(QChar(0x2068) + u"reception-pc"_s + QChar(0x2069)),
             qPrintable(question));
    // The time shown is the modification time set on the lock above.
    QVERIFY2(question.contains(QChar(0x2066) + u"2024-03-14 18:45"_s + QChar(0x2069)),
             qPrintable(question));
    // Taken over by this copy, or left as it was.
    QVERIFY(QFileInfo::exists(lock));
    QFile file(lock);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After a yes the lock no longer names the other machine; after a no the name is still in it.
    QCOMPARE(file.readAll().contains("reception-pc"), !confirmed);
}

void TestFormMain::backgroundFillsTheWindow()
{
    FormMain window(*m_state);
    QVERIFY(window.startUp());
    window.show();
    // Resized after being shown, so the picture has to follow a change of size and not just fit
    // the first one.
    window.resize(700, 500);
    auto *image = window.findChild<QLabel *>(u"Image1"_s);
    QVERIFY(image);
    // The layout may settle only once events are handled, so the comparison is retried.
    QTRY_COMPARE(image->size(), window.centralWidget()->size());
    // A label of the right size does not stretch its picture unless it scales its contents.
    QVERIFY(image->hasScaledContents());
    // Heard as the picture it is.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(image);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::Graphic);
    QCOMPARE(heard->text(QAccessible::Name), u"Quorvel"_s);
}

void TestFormMain::menuEntriesOpenTheirScreens()
{
    FormMain window(*m_state);
    QVERIFY(window.startUp());
    window.show();
    // Each command with the object name of the modal screen it must open.
    const std::pair<QString, QString> modal[] = {{u"mnuDoctorsData"_s, u"FormDoctorData"_s},
                                                 {u"MNu_Pat_Editor"_s, u"FormPatEdit"_s},
                                                 {u"PrintingSetuppage"_s, u"FormPagerSetup"_s},
                                                 {u"mnuPatientHistory"_s, u"FormPatientReport"_s},
                                                 {u"mnuhisabatScreen"_s, u"FormMohasib"_s}};
    for (const auto &[command, screen] : modal) {
        // Starts empty in each round, so a command that opens nothing fails and cannot pass on the
        // name from the round before.
        QString opened;
        // Set up before the trigger, as the command returns only after the screen has been closed.
        whenModalOpens<QDialog>([&opened](QDialog *dialog) {
            opened = dialog->objectName();
            dialog->close();
        });
        window.command(command)->trigger();
        QCOMPARE(opened, screen);
    }

    // Every choice of the prescriptions entry opens one more screen.
    window.command(u"PrescreptionsWriteone"_s)->trigger();
    // The first prescription screen is not modal: the command returned with it still open, so a
    // second one can be opened beside it.
    window.command(u"PrescreptionsWriteone"_s)->trigger();
    // A QPointer turns null when its screen is destroyed, so deleting the list cannot delete a
    // screen twice.
    QList<QPointer<FormWritePresc>> screens;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // The list of top-level widgets also holds the main window and hidden widgets, so both
        // type and visibility are checked.
        if (auto *presc = qobject_cast<FormWritePresc *>(top); presc && presc->isVisible())
            screens.append(presc);
    }
    QCOMPARE(screens.size(), 2);
    // Deleted here, so that a later test looking through the top-level widgets does not find them.
    qDeleteAll(screens);
}

void TestFormMain::emptyCatalogueIsOfferedTheShippedList_data()
{
    QTest::addColumn<bool>("shipped"); // the copy has the list beside it
    QTest::addColumn<bool>("empty"); // the catalogue holds no drug
    QTest::addColumn<bool>("answer");
    QTest::newRow("taken") << true << true << true;
    QTest::newRow("declined") << true << true << false;
    // The answer in this row and the next must stay unused, because no question is asked.
    QTest::newRow("catalogue in use") << true << false << true;
    QTest::newRow("no list shipped") << false << true << true;
}

// A new installation could prescribe nothing until someone imported a catalogue.
void TestFormMain::emptyCatalogueIsOfferedTheShippedList()
{
    QFETCH(bool, shipped);
    QFETCH(bool, empty);
    QFETCH(bool, answer);
    if (shipped) {
        m_state->StarterCataloguePath
            = QStringLiteral(QUORVEL_SOURCE_DIR "/packaging/starter/egyptian-drugs.csv.qz");
    }
    if (!empty) {
        // The record is filled in memory and its raw bytes are written out, because startUp()
        // loads the catalogue from the file.
        m_state->Drugs[1].TradeName.setText(u"OWN DRUG"_s);
        QFile file(m_state->folders.dataFile(u"Remede.vorq"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(&m_state->Drugs[1]), DrugRecord::Length);
        file.close();
    }
    const QString notAdded = m_program + u"/drugs-not-added.csv"_s;
    FormMain window(*m_state);
    MessageBox::Recorder messages;
    messages.answers = {answer};
    QVERIFY(window.startUp());
    const bool asked = shipped && empty;
    // A question takes its answer out of the list, so an empty list means that it was asked, and a
    // remaining answer that it was not.
    QCOMPARE(messages.answers.isEmpty(), asked);
    if (!asked || !answer) {
        // A refusal leaves just the question itself; where nothing is asked, there is no message.
        QVERIFY(messages.texts.size() == (asked ? 1 : 0));
        // Slot 1 is free exactly where the catalogue was empty, so the user's own drug is still in
        // place.
        QCOMPARE(m_state->Drugs[1].isFree(), empty);
        QVERIFY(!QFile::exists(notAdded));
        return;
    }
    // The offer gives the number of products in the shipped list, so a new list with another count
    // needs this number changed.
    QVERIFY2(messages.texts[0].contains(u"\u206625070\u2069"_s), qPrintable(messages.texts[0]));
    // The last slot is taken: the list is longer than the table, which is why some products are
    // left out.
    QCOMPARE(m_state->Drugs[MaxDrugs].isFree(), false);
    // The summary names the table of the products left out: the list's headings, then each.
    QVERIFY2(messages.texts.last().contains(QDir::toNativeSeparators(notAdded)),
             qPrintable(messages.texts.last()));
    QFile left(notAdded);
    QVERIFY(left.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = Kolvo::ParseCsv(left.readAll()).rows;
    QCOMPARE(rows.first().first(), u"commercial_name_en"_s);
    QVERIFY(rows.size() > 5000);
    // The first row holds the headings, so the number of products left out is one less than the
    // rows.
    QVERIFY2(messages.texts.last().contains(u"\u2066"_s + QString::number(rows.size() - 1)
                                            + u"\u2069"_s),
             qPrintable(messages.texts.last()));
}

// The whole-process benchmark reads these times; without them it has nothing to report.
void TestFormMain::startupTimesAreWrittenWhenAsked()
{
    const QString file = m_root->filePath(u"times"_s);
    // Both variables are set before the window exists. The path is encoded in the way the system
    // encodes file names.
    qputenv("QUORVEL_STARTUP_TIMES", QFile::encodeName(file));
    // The object name of the menu command to run, the same one that the tests trigger by hand.
    qputenv("QUORVEL_OPEN_SCREEN", "PrescreptionsWriteone");
    // Handed to ReportFirstPaint() and expected back unchanged as "main".
    const qint64 began = StartupTimes::Now();
    {
        FormMain window(*m_state);
        QVERIFY(window.startUp());
        StartupTimes::ReportFirstPaint(&window, began);
        window.show();
        // The report is written while events are handled, after show() has returned, so the test
        // waits for the file.
        QTRY_VERIFY(QFileInfo::exists(file));
        QList<QPointer<FormWritePresc>> opened;
        // The screen opened by the command is a top-level widget, so it is looked up and deleted
        // here, before the main window goes.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *screen = qobject_cast<FormWritePresc *>(top))
                opened.append(screen);
        }
        qDeleteAll(opened);
    }
    // The environment belongs to the process: left set, the variables would still be there for
    // later tests.
    qunsetenv("QUORVEL_STARTUP_TIMES");
    qunsetenv("QUORVEL_OPEN_SCREEN");

    QMap<QByteArray, QByteArray> values;
    for (const QByteArray &line : fileBytes(file).split('\n')) {
        // Each line is a key and a value, split at the first space. The empty piece after the last
        // line break has no space and is passed over.
        if (const qsizetype space = line.indexOf(' '); space > 0)
            values.insert(line.left(space), line.mid(space + 1));
    }
    // A missing key reads as 0, so a time that was not reported fails the comparisons below.
    const auto at = [&values](const char *key) { return values.value(key).toLongLong(); };
    QCOMPARE(at("main"), began);
    // Each time must be strictly later than the one before: main, painted, pressed, opened.
    QVERIFY(at("painted") > at("main"));
    QVERIFY(at("pressed") > at("painted"));
    QVERIFY(at("opened") > at("pressed"));
    QCOMPARE(values.value("screen"), QByteArray("FormWritePresc"));
    QVERIFY(at("peak-kb") > 0);
}

// These tests show widgets and menus, so they need a full QApplication.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
