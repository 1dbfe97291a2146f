// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FormSettinngs.h"

#include "core/app/ProgramState.h"
#include "screens/app/ServerSettingsBox.h"
#include "screens/common/MessageBox.h"
#include "screens/common/WidgetHelpers.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Builds the control panel, whose parts act at once, without a common OK button. The menu command
// sets a flag in the shared ProgramState, the check box writes its setting on each toggle, and
// ServerSettingsBox looks after the server settings with its own buttons.
FormSettinngs::FormSettinngs(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FormSettinngs"));
    setWindowTitle(QStringLiteral("Control Panel"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto *menuBar = new QMenuBar(this);
    QMenu *advanced = menuBar->addMenu(QStringLiteral("Advanced"));
    advanced->setObjectName(QStringLiteral("mnuadvanced"));
    QAction *allow = advanced->addAction(QStringLiteral("Allow to change lab titles"));
    allow->setObjectName(QStringLiteral("mnuadvancedallowlabchangecaption"));
    connect(allow, &QAction::triggered, this, [this] {
        m_state.LabCaptionsEditable = true;
        MessageBox::show(this, QStringLiteral("Now you can rename lab captions in prescreption"),
                         MessageBox::Icon::Information);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    Kolvo::OpenMenusWithF10(menuBar);

    auto *checks = new QCheckBox(
        QStringLiteral("نبّه عند إضافة دواء بمادة فعالة في سطر آخر أو في أدوية المريض المزمنة"),
        this);
    checks->setObjectName(QStringLiteral("chkDuplicateTherapy"));
    checks->setLayoutDirection(Qt::RightToLeft);
    checks->setChecked(m_state.Settings.flag(ProgramSettings::DuplicateTherapyChecks, true));
    // Connected after setChecked above, so showing the stored value does not write it back.
    connect(checks, &QCheckBox::toggled, this, [this, checks](bool on) {
        const IoStatus status
            = m_state.Settings.setFlag(ProgramSettings::DuplicateTherapyChecks, on);
        if (status)
            return;
        // Putting the box back would emit toggled again and run this handler for a second write.
        // For example, the user ticks it, on is true and the write fails: the box returns to
        // unticked in silence, then the message explains why.
        const QSignalBlocker blocker(checks);
        checks->setChecked(!on);
        MessageBox::showFailure(this, QStringLiteral("لم يتم حفظ الإعداد"), status,
                                QStringLiteral("بقي الإعداد كما كان."));
    });
    layout->addWidget(checks);
    layout->addWidget(new ServerSettingsBox(m_state, this));
    layout->addStretch();
    resize(480, 420);
}
