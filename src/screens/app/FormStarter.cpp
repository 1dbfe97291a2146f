// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FormStarter.h"

#include <QLabel>
#include <QVBoxLayout>

// Shows a frameless splash window with a fixed title above the program name passed in. It deletes
// itself when closed, so it must be created with new and its pointer not used after close().
FormStarter::FormStarter(const QString &programName, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormStarter"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("FormStarter { background: #0f5f6e; } QLabel { color: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);

    auto *title = new QLabel(QStringLiteral("Quorvel"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    titleFont.setPointSize(28);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto *appName = new QLabel(programName, this);
    appName->setObjectName(QStringLiteral("LLLAppName"));
    appName->setAlignment(Qt::AlignCenter);

    layout->addWidget(title);
    layout->addWidget(appName);
    // Taken after both labels are in the layout, since the hint depends on them. A hint of 420 by
    // 150 gives 420 by 180: the larger value wins in each direction.
    setFixedSize(sizeHint().expandedTo(QSize(360, 180)));
}
