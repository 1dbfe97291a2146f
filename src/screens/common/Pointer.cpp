// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace Kolvo {

// ShowHourglass replaces the top of Qt's override cursor stack, or pushes when the stack is empty;
// ShowArrow pops until nothing is left.
void ShowHourglass()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void ShowArrow()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace Kolvo
