// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

class QLineEdit;

// The screens read right to left, but most drug names and doses are Latin. Every cell, list row
// and one-line box shows its text in the direction of the text's own first strong character
// (Latin left to right, Arabic right to left), so that "F.C.TABS." keeps its point at the end and
// "(500 MG)" its brackets where they were typed; the screen around it stays right to left.
namespace Kolvo {

// The rule for the whole program: item views (grids, lists, pickers, combo box lists) through
// the application's style, one-line boxes as their text changes, including boxes created later.
// Needs the QApplication; installing twice does nothing more.
void InstallTextDirection();

// The rule for one box: its direction follows its text from now on. A text without a strong
// character (empty, digits only) leaves the box's direction as it is.
void FollowTextDirection(QLineEdit *box);

} // namespace Kolvo
