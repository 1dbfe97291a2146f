// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/WidgetHelpers.h"

#include "screens/common/Labutton.h"

#include <QLabel>
#include <QLineEdit>

namespace Kolvo {

void SelectAllText(QLineEdit *box, bool focus)
{
    if (!box || !box->isEnabled())
        return;
    box->selectAll();
    if (focus && box->isVisible())
        box->setFocus();
}

void StretchImageToForm(QWidget *window, QLabel *picture)
{
    picture->setScaledContents(true);
    picture->setGeometry(0, 0, window->width(), window->height());
}

Labutton *NamedButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new Labutton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace Kolvo
