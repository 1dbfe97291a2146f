// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

class Labutton;
class QLabel;
class QLineEdit;
class QWidget;

namespace Kolvo {

// Selects the box's whole text and, when asked, gives it the focus; a hidden or disabled box is
// left alone.
void SelectAllText(QLineEdit *box, bool focus);

// A Labutton with its caption and object name.
Labutton *NamedButton(QWidget *parent, const QString &name, const QString &caption);

// The picture fills the window from its top-left corner, its image stretched.
void StretchImageToForm(QWidget *window, QLabel *picture);

} // namespace Kolvo
