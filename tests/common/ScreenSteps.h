// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "screens/common/FFFIB.h"

#include <QAbstractItemView>
#include <QLineEdit>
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
