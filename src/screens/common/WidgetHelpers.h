// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

class QLabel;
class QLineEdit;
class QWidget;

namespace Kolvo {

// Selects the box's whole text and, when asked, gives it the focus; a hidden or disabled box is
// left alone.
void SelectAllText(QLineEdit *box, bool focus);

// The picture fills the window from its top-left corner, its image stretched.
void StretchImageToForm(QWidget *window, QLabel *picture);

} // namespace Kolvo
