// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Labutton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPainter;
class QTableWidget;
class QWidget;

namespace Kolvo {

// Selects the box's whole text and, when asked, gives it the focus; a hidden or disabled box is
// left alone.
void SelectAllText(QLineEdit *box, bool focus);

// A Labutton with its caption and object name.
Labutton *NamedButton(QWidget *parent, const QString &name, const QString &caption);

// Enter, Return or Space without Ctrl, Alt or Shift: the keys that press a focused label button.
bool IsPressKey(const QKeyEvent *event);

// The frame a label button draws inside its edge while it has the keyboard focus.
void DrawFocusFrame(QPainter &painter, const QWidget *widget);

// Names the grid's columns for a screen reader, which otherwise calls them "1", "2"...; the grid's
// header stays as it is (hidden or shown).
void NameColumnsForScreenReaders(QTableWidget *grid, const QStringList &names);

// F10 opens the menu bar's first menu, from which the arrows reach every command. Qt's menu bar
// takes Alt only in the Windows style and the captions carry no access keys, so without this a
// keyboard alone could not reach a window's menus on other desktops.
void OpenMenusWithF10(QMenuBar *bar);

// The picture fills the window from its top-left corner, its image stretched.
void StretchImageToForm(QWidget *window, QLabel *picture);

// Calls work once window's first paint has reached the window system: the place for what the
// user does not see at once but may soon need, which would otherwise delay what they see first.
void AfterFirstPaint(QWidget *window, std::function<void()> work);

} // namespace Kolvo
