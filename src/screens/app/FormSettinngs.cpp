// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FormSettinngs.h"

#include "core/app/ProgramState.h"
#include "screens/common/MessageBox.h"

#include <QMenuBar>
#include <QVBoxLayout>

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
    resize(320, 160);
}
