// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FormMain.h"

#include "core/app/BackupRestore.h"
#include "core/app/BackupTree.h"
#include "core/app/FolderCopy.h"
#include "core/app/ProgramState.h"
#include "core/app/UpdateDownload.h"
#include "core/app/Updator.h"
#include "core/archive/PrescriptionArchive.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/print/PageLayout.h"
#include "core/server/ServerSession.h"
#include "core/server/ServerTransfer.h"
#include "screens/accounts/FormMohasib.h"
#include "screens/app/FormClearData.h"
#include "screens/app/FormRestore.h"
#include "screens/app/FormSettinngs.h"
#include "screens/app/FormStarter.h"
#include "screens/app/UpdateProgress.h"
#include "screens/archive/ArchiveCommand.h"
#include "screens/common/DailyBackup.h"
#include "screens/common/MessageBox.h"
#include "screens/common/Pointer.h"
#include "screens/common/WidgetHelpers.h"
#include "screens/drugs/DrugImport.h"
#include "screens/drugs/FormDrugsEditor.h"
#include "screens/people/FormDoctorData.h"
#include "screens/people/FormPatEdit.h"
#include "screens/people/FormPatientReport.h"
#include "screens/prescription/FormWritePresc.h"
#include "screens/print/FormPagerSetup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>

namespace {

struct MenuEntry
{
    const char16_t *name;
    const char16_t *caption;
};

struct Menu
{
    MenuEntry menu;
    std::initializer_list<MenuEntry> commands;
};

// The main menu in its order; each screen's own code connects to its command by name.
const std::initializer_list<Menu> MainMenu = {
    {{u"mnufiles", u"ملف"},
     {{u"mnuArchive", u"أرشفة الروشتات"},
      {u"mnuRestoreBackup", u"استرجاع نسخة احتياطية"},
      {u"mnucleardatta", u"تصفية البيانات"}}},
    {{u"mnuPrescreptions", u"الروشته"}, {{u"PrescreptionsWriteone", u"شاشة الروشتات"}}},
    {{u"Printing", u"الطباعة"}, {{u"PrintingSetuppage", u"اعدادات الطباعة"}}},
    {{u"mnuDoctors", u"الطبيب"}, {{u"mnuDoctorsData", u"بيانات الاطباء"}}},
    {{u"mnuPatient", u"المريض"},
     {{u"MNu_Pat_Editor", u"بيانات المرضي"}, {u"mnuPatientHistory", u"سجلات المرضي"}}},
    {{u"mnuMedications", u"الادوية"}, {{u"mnuMedicationsEditors", u"بيانات الادوية"}}},
    {{u"mnuhisabat", u"ماليات"}, {{u"mnuhisabatScreen", u"شاشة الحسابات"}}},
    {{u"mnusettings", u"اعدادات"}, {{u"mnucontrolpannel", u"لوحة التحكم"}}},
    {{u"mnuUpdate", u"تحديث"}, {{u"mnuUpdateyourversion", u"تحديث نسختك"}}},
};

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

// The background: a calm clinical gradient with a large, faint prescription sign, drawn at the
// window's size whenever it is painted. A picture made once and stretched would be two more
// copies of the window in memory, whose fresh pages cost more of the start than the drawing.
class BackgroundPicture final : public QLabel
{
public:
    explicit BackgroundPicture(QWidget *parent)
        : QLabel(parent)
    {
        // A screen reader calls a label a picture only while it holds one: the smallest there is,
        // never drawn, keeps this one a picture to it, as it was.
        setPixmap(QPixmap(1, 1));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient runs top to bottom: each line is one colour, so no pixel is worked out
        // alone.
        const QColor top(0xE8, 0xF4, 0xF5);
        const QColor bottom(0x9C, 0xCB, 0xD1);
        const int lines = height();
        for (int y = 0; y < lines; ++y) {
            const double at = lines > 1 ? double(y) / (lines - 1) : 0.0;
            const auto mix = [at](int from, int to) { return qRound(from + (to - from) * at); };
            painter.fillRect(0, y, width(), 1,
                             QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                                    mix(top.blue(), bottom.blue())));
        }
        // The sign and the name keep their place and size on a picture of 1200 by 800 stretched
        // over the window, as they always were.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(width() / 1200.0, height() / 800.0);
        const QRect picture(0, 0, 1200, 800);
        QFont font = painter.font();
        font.setPixelSize(360);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x0F, 0x5F, 0x6E, 40));
        painter.drawText(picture, Qt::AlignCenter, QString(QChar(0x211E)));
        font.setPixelSize(64);
        painter.setFont(font);
        painter.setPen(QColor(0x0F, 0x5F, 0x6E, 120));
        painter.drawText(picture.adjusted(0, 0, 0, -40), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Quorvel"));
    }
};

QIcon programIcon()
{
    QPixmap icon(64, 64);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x0F, 0x5F, 0x6E));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(icon.rect(), 12, 12);
    QFont font = painter.font();
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(icon.rect(), Qt::AlignCenter, QString(QChar(0x211E)));
    return QIcon(icon);
}

} // namespace

FormMain::FormMain(ProgramState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(programIcon());
    setLayoutDirection(Qt::RightToLeft);

    // The picture is not in a layout: each resize stretches it over the whole window.
    auto *background = new QWidget(this);
    m_image1 = new BackgroundPicture(background);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAccessibleName(QStringLiteral("Quorvel"));
    setCentralWidget(background);
    buildMenu();
    resize(900, 600);
}

FormMain::~FormMain() = default;

void FormMain::buildMenu()
{
    for (const Menu &menu : MainMenu) {
        QMenu *top = menuBar()->addMenu(text(menu.menu.caption));
        top->setObjectName(text(menu.menu.name));
        for (const MenuEntry &entry : menu.commands)
            top->addAction(text(entry.caption))->setObjectName(text(entry.name));
    }
    Kolvo::OpenMenusWithF10(menuBar());
    connect(command(QStringLiteral("mnucontrolpannel")), &QAction::triggered, this,
            &FormMain::openControlPanel);
    connect(command(QStringLiteral("mnucleardatta")), &QAction::triggered, this,
            &FormMain::clearData);
    connect(command(QStringLiteral("mnuArchive")), &QAction::triggered, this,
            [this] { Kolvo::ArchivePrescriptions(m_state, this); });
    connect(command(QStringLiteral("mnuRestoreBackup")), &QAction::triggered, this, [this] {
        // The program has started again on the restored data; this one ends without the
        // close-time backup, which would copy the restored data over this hour's backup. Its lock
        // goes first, or the program just started would find this one running and end.
        if (MessageBox::refuseOnServer(this, m_server != nullptr))
            return;
        if (FormRestore::Run(m_state, this, [this] { m_updator.reset(); }))
            emit programEnded();
    });
    connect(command(QStringLiteral("mnuUpdateyourversion")), &QAction::triggered, this,
            &FormMain::updateYourVersion);
    // Every choice opens one more independent screen; it is deleted when closed.
    connect(command(QStringLiteral("PrescreptionsWriteone")), &QAction::triggered, this, [this] {
        auto *screen = new FormWritePresc(m_state);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setWindowIcon(windowIcon());
        screen->show();
    });
    connect(command(QStringLiteral("PrintingSetuppage")), &QAction::triggered, this, [this] {
        FormPagerSetup setup(m_state, this);
        setup.exec();
    });
    connect(command(QStringLiteral("mnuDoctorsData")), &QAction::triggered, this, [this] {
        FormDoctorData editor(m_state, this);
        editor.exec();
    });
    connect(command(QStringLiteral("MNu_Pat_Editor")), &QAction::triggered, this, [this] {
        FormPatEdit editor(m_state, this);
        editor.exec();
    });
    connect(command(QStringLiteral("mnuMedicationsEditors")), &QAction::triggered, this, [this] {
        FormDrugsEditor editor(m_state, this);
        editor.exec();
    });
    connect(command(QStringLiteral("mnuPatientHistory")), &QAction::triggered, this, [this] {
        FormPatientReport history(m_state, this);
        history.exec();
    });
    connect(command(QStringLiteral("mnuhisabatScreen")), &QAction::triggered, this, [this] {
        FormMohasib accounts(m_state, this);
        accounts.exec();
    });
}

QAction *FormMain::command(const QString &name) const
{
    return menuBar()->findChild<QAction *>(name);
}

bool FormMain::startUp()
{
    QPointer<FormStarter> splash = new FormStarter(m_state.programName);
    splash->show();
    QApplication::processEvents();

    if (!RunUpdator(QString::fromUtf16(ProgramState::ProperName))) {
        if (splash)
            splash->close();
        return false;
    }

    // A restore stopped half-way (a power cut) is completed under the lock, before the data
    // folder, which it may have set aside, is looked for.
    const Restore::Recovery recovery = Restore::CompleteInterrupted(m_state.folders.ProgramFolder);
    if (recovery.outcome == Restore::Recovery::Outcome::Completed) {
        MessageBox::show(this,
                         QStringLiteral("توقف استرجاع نسخة احتياطية قبل اكتماله، وقد اكتمل الآن: "
                                        "البرنامج يعمل على بيانات النسخة المسترجعة."),
                         MessageBox::Icon::Information);
    } else if (recovery.outcome == Restore::Recovery::Outcome::Failed) {
        MessageBox::showFailure(this, QStringLiteral("تعذر إكمال استرجاع نسخة احتياطية توقف"),
                                recovery.failure);
    }

    // Without its data folder the program has nothing to work on; it ends before creating or
    // writing anything, rather than start empty over a misplaced installation.
    if (!Kolvo::FolderExists(m_state.folders.DataFolder)) {
        if (splash)
            splash->close();
        m_updator.reset();
        MessageBox::show(this,
                         QStringLiteral("لا يمكن تشغيل البرنامج: مجلد البيانات غير موجود\n%1\n"
                                        "تأكد من تثبيت البرنامج كاملا ثم أعد تشغيله.")
                             .arg(MessageBox::path(m_state.folders.DataFolder)),
                         MessageBox::Icon::Error);
        return false;
    }

    // The settings name the server, when the clinic's PCs share one; the tables are read from it.
    // It is reached before anything is created or written here.
    if (const IoStatus status = m_state.Settings.load(); !status) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف الإعدادات"), status,
                                QStringLiteral("يعمل البرنامج بالإعدادات الافتراضية."));
    }
    if (!connectToServer()) {
        if (splash)
            splash->close();
        m_updator.reset();
        return false;
    }

    for (const QString &folder : {m_state.folders.ImagesFolder, m_state.folders.PrescImagesFolder,
                                  m_state.folders.PatientImagesFolder}) {
        IoStatus status;
        if (!Kolvo::EnsureFolder(folder, &status) && !status.ok()) {
            MessageBox::showFailure(this, QStringLiteral("تعذر إنشاء مجلد الصور"), status);
        }
    }
    QApplication::processEvents();

    setWindowTitle(QStringLiteral("Nuvaro "));
    // Which server a PC works on is never in doubt.
    if (m_server)
        setWindowTitle(windowTitle() + Kolvo::LeftToRight(m_server->link().place()));

    // An archive that a power cut interrupted is completed, or undone, before the prescriptions are
    // read; should that fail, the prescription file is still whole as it was.
    if (const IoStatus settled = PrescriptionArchive::Recover(m_state.folders.DataFolder);
        !settled) {
        MessageBox::showFailure(this, QStringLiteral("تعذر إكمال أرشفة سابقة للروشتات"), settled,
                                QStringLiteral("ملف الروشتات كما كان قبلها، ولم يؤرشف شيء."));
    }

    // A store that cannot be read would look empty, and the next new record would overwrite
    // record 1 of the real file: the program ends instead.
    if (const IoStatus status = m_state.loadStores(); !status) {
        if (splash)
            splash->close();
        m_updator.reset();
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف البيانات"), status,
                                QStringLiteral("سيتم إغلاق البرنامج دون تغيير أي ملف."));
        return false;
    }

    if (splash)
        splash->close();
    if (!m_state.PageLayoutReplaced.isEmpty()) {
        MessageBox::show(this,
                         QStringLiteral("ملف إعداد الصفحة تالف\n%1\nالقيم غير الصالحة التالية "
                                        "استبدلت بالحد الأدنى: %2\n"
                                        "راجع إعداد الصفحة واحفظه قبل الطباعة.")
                             .arg(MessageBox::path(m_state.folders.dataFile(PageLayoutFileName)),
                                  m_state.PageLayoutReplaced.join(QStringLiteral("، "))),
                         MessageBox::Icon::Information);
    }
    // Nothing can be prescribed from an empty catalogue: the list shipped with the program is
    // offered, as long as the catalogue stays empty.
    if (!m_state.StarterCataloguePath.isEmpty() && DrugsInUse(m_state.Drugs) == 0)
        FillFromStarterList(m_state, this);
    // The drug search's index is made while the user looks at the window, not at the first
    // search.
    Kolvo::AfterFirstPaint(this, [this] { m_state.drugSearch(); });
    return true;
}

bool FormMain::connectToServer()
{
    const ServerSettings server = ServerSettings::Read(m_state.Settings);
    if (!server.isSet())
        return true;
    for (;;) {
        auto session = std::make_unique<ServerSession>(m_state);
        const IoStatus started = session->start(server);
        if (started) {
            m_server = std::move(session);
            return true;
        }
        // Nothing was written anywhere: the tables still point at their files, unread.
        const bool again = MessageBox::ask(
            this,
            QStringLiteral("لا يمكن العمل على خادم بيانات العيادة\n%1\n%2\n"
                           "لم يكتب شيء في أي مكان. تأكد من تشغيل الخادم واتصال الشبكة، أو غير "
                           "إعدادات الخادم في ملف الإعدادات:\n%3")
                .arg(Kolvo::LeftToRight(started.path()), started.reason(),
                     MessageBox::path(m_state.Settings.path())),
            QStringLiteral("إعادة المحاولة"), QStringLiteral("إنهاء البرنامج"));
        if (!again)
            return false;
    }
}

bool FormMain::RunUpdator(const QString &properName)
{
    Updator::Setup setup;
    setup.programFolder = m_state.folders.ProgramFolder;
    setup.ownName = m_state.programName;
    setup.properName = properName;
    setup.publicKey = m_updateSource.publicKey;
    setup.packaged = m_state.PackagedInstallation;
    setup.askUser = [this](const QString &question) { return MessageBox::ask(this, question); };
    m_updator = std::make_unique<Updator>(setup);
    const Updator::Outcome outcome = m_updator->RunUpdator();
    for (const Updator::Message &message : outcome.messages)
        MessageBox::show(this, message.text,
                         message.error ? MessageBox::Icon::Error : MessageBox::Icon::Plain);
    if (outcome.next == Updator::Next::GoOn)
        return true;
    // Ending here hands the folder to the program just started, which waits for this lock.
    m_updator.reset();
    return false;
}

void FormMain::updateYourVersion()
{
    if (m_state.PackagedInstallation) {
        MessageBox::show(this,
                         QStringLiteral("هذه النسخة مثبتة من حزمة النظام، وتحديثها يتم من خلال "
                                        "مدير الحزم في النظام (مثل apt) وليس من داخل البرنامج."),
                         MessageBox::Icon::Information);
        return;
    }
    UpdateProgress progress(this);
    progress.show();
    Kolvo::ShowHourglass();
    QString why;
    const UpdateDownload result = DownloadNewVersion(
        m_updateSource, m_state.folders.ProgramFolder, m_state.programName,
        [&progress](qint64 received, qint64 total) { return progress.report(received, total); },
        &why);
    Kolvo::ShowArrow();
    progress.close();
    switch (result) {
    case UpdateDownload::Done:
        MessageBox::show(this, QStringLiteral("تم بنجاح تحميل التحديث برجاء اعادة تشغيل نسختك"));
        // Ends at once, without the close-time backup.
        emit programEnded();
        return;
    case UpdateDownload::Failed:
        // The caption stays; under it, why, so that a network fault reads apart from a refused
        // file.
        MessageBox::show(this, QStringLiteral("فشلت المحاولة\n") + why, MessageBox::Icon::Error);
        return;
    case UpdateDownload::NotNewer:
        MessageBox::show(this,
                         QStringLiteral("لا توجد على خادم التحديث نسخة أحدث من نسختك %1، فلم يتم "
                                        "تحميل شيء.")
                             .arg(Kolvo::LeftToRight(m_updateSource.runningVersion.toString())),
                         MessageBox::Icon::Information);
        return;
    case UpdateDownload::OldDownloadStuck:
        MessageBox::show(this, QStringLiteral("برجاء  اعادة تشغيل جهاز الكمبيوتر وحاول مرة اخري"));
        return;
    case UpdateDownload::NotConfigured:
        MessageBox::show(this,
                         QStringLiteral("لا يمكن التحديث من هذه النسخة: لم يحدد فيها خادم تحديث "
                                        "آمن أو مفتاح التحقق من النسخ الجديدة."),
                         MessageBox::Icon::Error);
        return;
    case UpdateDownload::Cancelled:
        return;
    }
}

void FormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Kolvo::StretchImageToForm(centralWidget(), m_image1);
}

void FormMain::closeEvent(QCloseEvent *event)
{
    backUpUnlessScripts();
    QMainWindow::closeEvent(event);
}

void FormMain::backUpUnlessScripts()
{
    if (Kolvo::FolderExists(u"Scripts"))
        return;
    Kolvo::DailyBackup(m_state, this);
    // On a server the clinic's data is there, not in this folder: it is pulled, as a program
    // folder's Files, into a folder of its own beside this hour's copy, one per backup.
    if (m_server) {
        const QString folder
            = QDir(Backup::ProgramFolderCopy(m_state).copyFolder())
                  .filePath(
                      QStringLiteral("Server/%1")
                          .arg(m_state.clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        Kolvo::ShowHourglass();
        const IoStatus pulled = ServerTransfer::Pull(m_server->link(), folder);
        Kolvo::ShowArrow();
        if (!pulled) {
            MessageBox::showFailure(this, QStringLiteral("لم تؤخذ نسخة احتياطية من بيانات الخادم"),
                                    pulled);
        }
    }
}

void FormMain::clearData()
{
    if (MessageBox::refuseOnServer(this, m_server != nullptr))
        return;
    const std::optional<FormClearData::Choice> choice = FormClearData::ask(m_state, this);
    if (!choice)
        return;
    if (*choice == FormClearData::Choice::Archive) {
        Kolvo::ArchivePrescriptions(m_state, this);
        return;
    }
    // Erased records come back only from this backup: without it nothing is erased.
    if (const IoStatus backup = Kolvo::BackUpBeforeChange(m_state, this); !backup) {
        MessageBox::showFailure(
            this, QStringLiteral("لم تتم تصفية البيانات لأن النسخة الاحتياطية لم تكتمل"), backup,
            QStringLiteral("لم يمسح شيء من البيانات."));
        return;
    }
    for (const IoStatus &failure : m_state.clearStores()) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت تصفية الملف"), failure);
    }
    emit programEnded();
}

void FormMain::openControlPanel()
{
    FormSettinngs panel(m_state, this);
    panel.exec();
}
