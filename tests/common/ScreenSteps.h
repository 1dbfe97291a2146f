// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "screens/common/FFFIB.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// Steps a user takes in the small modal windows, for ModalScript.

// Puts the text into the input box (as typed or pasted; QTest types ASCII only) and presses Enter.
inline std::function<void(FFFIB *)> answerBox(const QString &text)
{
    return [text](FFFIB *box) {
        auto *line = box->findChild<QLineEdit *>(u"Text1"_s);
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
    };
}

// Clicks the window's "Cancel" (CustomButton2).
inline std::function<void(QWidget *)> clickCancel()
{
    return [](QWidget *window) {
        QTest::mouseClick(window->findChild<QWidget *>(u"CustomButton2"_s), Qt::LeftButton);
    };
}

inline void clickListRow(QAbstractItemView *view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
}

// Types the text as a keyboard or an input method delivers it, one character a key, so that
// Arabic letters and digits arrive too (QTest::keyClicks types Latin-1 only).
inline void typeEachKey(QWidget *target, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A double click on a cell as the window system delivers it: press, release, press, double
// click, release (QTest's own double click leaves out the second press).
inline void doubleClickCell(QAbstractItemView *view, int row, int column)
{
    QWidget *viewport = view->viewport();
    const QPoint at = view->visualRect(view->model()->index(row, column)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &doubleClick);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}
