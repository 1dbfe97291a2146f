// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/PrescriptionChecks.h"

#include "core/prescription/PrescriptionCommands.h"
#include "screens/common/CustomButton.h"
#include "screens/common/MessageBox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace PrescriptionChecks {

// Tell turns a command's outcome into at most one message and a yes or no: Done is silent and
// true, and the other outcomes return false, a refusal without words showing nothing. LimitLength
// hooks a box's own change signal and trims after the edit, and SaveAndCancel builds a button row
// whose storing is left to the callback.
bool Tell(QWidget *screen, const CommandResult &result)
{
    switch (result.outcome) {
    case CommandResult::Outcome::Done:
        return true;
    case CommandResult::Outcome::Refused:
        if (!result.reason.isEmpty()) {
            const MessageBox::Icon icon = result.tone == CommandResult::Tone::Information
                ? MessageBox::Icon::Information
                : result.tone == CommandResult::Tone::Error ? MessageBox::Icon::Error
                                                            : MessageBox::Icon::Plain;
            MessageBox::show(screen, result.reason, icon);
        }
        return false;
    case CommandResult::Outcome::SaveFailed:
        MessageBox::showSaveFailure(screen, result.status);
        return false;
    case CommandResult::Outcome::ReadFailed:
        MessageBox::showFailure(screen, result.reason, result.status);
        return false;
    }
    return false;
}

void LimitLength(QPlainTextEdit *box, int maxLength)
{
    // The box is also the connection's context, so the captured pointer is not used after the box
    // is gone.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        // A line break counts once in size() and once more here: with a limit of 10,
        // "abcd\nefghij" is 11 + 1, an excess of 2, and a cursor at the end loses "ij".
        const qsizetype excess = text.size() + text.count(u'\n') - maxLength;
        if (excess <= 0)
            return;
        // What was just typed or pasted stands before the cursor and is cut back; with the
        // cursor at the start (a text set whole), the end is cut.
        QTextCursor cursor = box->textCursor();
        const qsizetype end = cursor.position() > 0 ? cursor.position() : text.size();
        qsizetype from = end;
        // Removing a break frees two, so the cut may go one past the excess. If the text before
        // the cursor is too short, the removal signals textChanged again and that pass trims the
        // rest.
        for (qsizetype cut = 0; cut < excess && from > 0;)
            cut += text[--from] == u'\n' ? 2 : 1;
        cursor.setPosition(int(from));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
    });
}

// The layout comes back without a parent, so the caller has to place it. Save does not close the
// screen by itself; the callback must.
QHBoxLayout *SaveAndCancel(QDialog *screen, const std::function<void()> &save)
{
    auto *saveButton = new CustomButton(QStringLiteral("Save"), screen);
    saveButton->setObjectName(QStringLiteral("CustomButton1"));
    auto *cancelButton = new CustomButton(QStringLiteral("Cancel"), screen);
    cancelButton->setObjectName(QStringLiteral("CustomButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    QObject::connect(saveButton, &CustomButton::clicked, screen, save);
    QObject::connect(cancelButton, &CustomButton::clicked, screen, &QDialog::reject);
    return buttons;
}

} // namespace PrescriptionChecks
