// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/ServerSettingsBox.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/server/ServerLink.h"
#include "screens/common/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Lets the user enter, try and save the connection to the clinic's data server. The constructor
// fills the fields from the stored settings; after that the fields hold the state, and typed()
// turns them into a ServerSettings whenever a button is pressed. save() checks and writes that
// value for the next start, while tryConnection() opens a link with it and stores nothing, so the
// two can be used in either order. Host, database and user are trimmed, so a stray space around a
// pasted name does no harm.
ServerSettings typed(const QLineEdit *host, const QSpinBox *port, const QLineEdit *database,
                     const QLineEdit *user, const QComboBox *sslMode)
{
    ServerSettings server;
    server.host = host->text().trimmed();
    server.port = port->value();
    server.database = database->text().trimmed();
    server.user = user->text().trimmed();
    server.sslMode = sslMode->currentText();
    return server;
}
} // namespace

ServerSettingsBox::ServerSettingsBox(ProgramState &state, QWidget *parent)
    : QGroupBox(u"خادم بيانات العيادة (عدة أجهزة على بيانات واحدة)"_s, parent)
    , m_state(state)
    , m_host(new QLineEdit(this))
    , m_port(new QSpinBox(this))
    , m_database(new QLineEdit(this))
    , m_user(new QLineEdit(this))
    , m_sslMode(new QComboBox(this))
{
    setObjectName(u"ServerSettings"_s);
    const ServerSettings server = ServerSettings::Read(state.Settings);
    // Gives an input its object name, its spoken name and its reading direction in one place, so a
    // new field should go through it too.
    const auto field = [](QWidget *widget, const QString &name, const QString &caption) {
        widget->setObjectName(name);
        widget->setAccessibleName(caption);
        // Host names, database names and user names are Latin, read left to right.
        widget->setLayoutDirection(Qt::LeftToRight);
    };
    field(m_host, u"TxtServerHost"_s, u"الخادم"_s);
    field(m_port, u"TxtServerPort"_s, u"المنفذ"_s);
    field(m_database, u"TxtServerDatabase"_s, u"قاعدة البيانات"_s);
    field(m_user, u"TxtServerUser"_s, u"المستخدم"_s);
    field(m_sslMode, u"CmbServerSslMode"_s, u"التشفير"_s);
    // A screen reader names a list box by its choice; the description says what it chooses.
    m_sslMode->setAccessibleDescription(u"التشفير"_s);
    m_host->setText(server.host);
    // The range must come before the value: a new spin box stops at 99, so a port such as 5432 set
    // first would be cut down to 99.
    m_port->setRange(1, 65535);
    m_port->setValue(server.port);
    m_database->setText(server.database);
    m_user->setText(server.user);
    m_sslMode->addItems(ServerSettings::SslModes());
    // The list has to be filled first, because on a box that cannot be edited this selects an
    // entry with the same text. A stored mode that is not in the list leaves the selection as it
    // was.
    m_sslMode->setCurrentText(server.sslMode);

    auto *form = new QFormLayout;
    form->addRow(u"الخادم"_s, m_host);
    form->addRow(u"المنفذ"_s, m_port);
    form->addRow(u"قاعدة البيانات"_s, m_database);
    form->addRow(u"المستخدم"_s, m_user);
    form->addRow(u"التشفير"_s, m_sslMode);

    auto *note = new QLabel(
        u"لا يحفظ البرنامج كلمة المرور. ضعها في ملف كلمات مرور PostgreSQL لمستخدم هذا الجهاز:"_s,
        this);
    note->setObjectName(u"LblServerPassword"_s);
    note->setWordWrap(true);
    // The paths on labels of their own, each between left-to-right marks: read in the screen's
    // right-to-left direction, their slashes and percent signs would move to the wrong ends.
    QList<QLabel *> paths;
    for (const QString &path : {u"~/.pgpass"_s, u"%APPDATA%\\postgresql\\pgpass.conf"_s}) {
        // 0x200E is the Unicode left-to-right mark. It has no width, but it is part of the label's
        // text.
        auto *label = new QLabel(QChar(0x200E) + path + QChar(0x200E), this);
        // Lets the user select a path and copy it instead of typing it.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        paths.append(label);
    }
    auto *after = new QLabel(
        u"أو في متغير البيئة %1.\nيعمل الاختيار من التشغيل التالي. اترك اسم الخادم فارغا ليعمل البرنامج على ملفات هذا الجهاز."_s
            .arg(Kolvo::LeftToRight(u"PGPASSWORD"_s)),
        this);
    after->setWordWrap(true);

    // Created in the order Tab visits them: save first, as it stands first (on the right).
    auto *saveButton = new QPushButton(u"احفظ إعدادات الخادم"_s, this);
    saveButton->setObjectName(u"BtnServerSave"_s);
    auto *tryButton = new QPushButton(u"جرب الاتصال"_s, this);
    tryButton->setObjectName(u"BtnServerTry"_s);
    connect(tryButton, &QPushButton::clicked, this, &ServerSettingsBox::tryConnection);
    connect(saveButton, &QPushButton::clicked, this, &ServerSettingsBox::save);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(tryButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    for (QLabel *path : paths)
        layout->addWidget(path);
    layout->addWidget(after);
    layout->addLayout(buttons);
}

void ServerSettingsBox::save()
{
    const ServerSettings server = typed(m_host, m_port, m_database, m_user, m_sslMode);
    // The checks are skipped when no server is set, so that clearing the host can be saved; this
    // is how the user goes back to the files of this computer.
    if (server.isSet()) {
        // fault() returns the text to show, and an empty text means the settings can be written.
        if (const QString fault = server.fault(); !fault.isEmpty()) {
            MessageBox::show(this, u"لم تحفظ إعدادات الخادم: "_s + fault,
                             MessageBox::Icon::Information);
            return;
        }
    }
    if (const IoStatus written = server.write(m_state.Settings); !written) {
        MessageBox::showFailure(this, u"لم تحفظ إعدادات الخادم"_s, written,
                                u"بقيت الإعدادات كما كانت."_s);
        return;
    }
    // The running program is not switched over; both wordings say that the choice counts from the
    // next start. With host "srv", port 5432 and database "clinic" the place reads
    // "srv:5432/clinic", wrapped as a whole so that its parts keep their order inside the Arabic
    // sentence.
    MessageBox::show(
        this,
        server.isSet()
            ? u"حفظت إعدادات الخادم. يعمل البرنامج على الخادم %1 من التشغيل التالي."_s.arg(
                Kolvo::LeftToRight(
                    u"%1:%2/%3"_s.arg(server.host).arg(server.port).arg(server.database)))
            : u"حفظ. يعمل البرنامج على ملفات هذا الجهاز من التشغيل التالي."_s,
        MessageBox::Icon::Information);
}

// Tries what is in the fields now, saved or not, and leaves the stored settings alone. It runs in
// the click handler, so the window waits until the attempt has ended.
void ServerSettingsBox::tryConnection()
{
    const ServerSettings server = typed(m_host, m_port, m_database, m_user, m_sslMode);
    if (!server.isSet()) {
        MessageBox::show(this, u"اكتب اسم الخادم أولا."_s, MessageBox::Icon::Information);
        return;
    }
    // The link is local to this call and separate from whatever the program is working on.
    ServerLink link;
    IoStatus status = link.open(server);
    // The data check needs an open link, so it runs just after a successful open. One status
    // carries the first failure, and the message below serves both a server that cannot be reached
    // and one whose data does not pass the check.
    if (status)
        status = link.checkClinicData();
    if (!status) {
        MessageBox::showFailure(this, u"تعذر العمل على هذا الخادم"_s, status);
        return;
    }
    MessageBox::show(this,
                     u"تم الاتصال: الخادم %1 فيه بيانات عيادة يعمل عليها البرنامج."_s.arg(
                         Kolvo::LeftToRight(link.place())),
                     MessageBox::Icon::Information);
}
