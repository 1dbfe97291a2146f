// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/FFFIB.h"

#include "core/app/ProgramState.h"
#include "screens/common/CustomButton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/ModalAnswer.h"
#include "screens/common/WidgetHelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds the input box and carries its answer through the shared ProgramState. The constructor
// empties ReturnText, confirm() fills it, and both static functions run a box on their own stack
// and give ExecForAnswer that same field. Cancel goes to reject() and writes nothing, so the field
// stays empty.
FFFIB::FFFIB(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_prompt(new QLabel(this))
    , m_text(new QLineEdit(this))
{
    // Emptied before the box is shown, so that after a cancel no answer from an earlier box is
    // left behind.
    m_state.ReturnText.clear();
    setObjectName(QStringLiteral("FFFIB"));
    setWindowTitle(QStringLiteral("Malvenor Ostrel"));
    QFont boxFont = font();
    boxFont.setPointSize(12);
    boxFont.setBold(true);

    m_prompt->setObjectName(QStringLiteral("LLLInfo"));
    m_prompt->setFont(boxFont);
    m_prompt->setWordWrap(true);
    // With a buddy set, an ampersand in a plain-text prompt marks an access key that moves the
    // focus to the text box.
    m_prompt->setBuddy(m_text);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setFont(boxFont);

    auto *ok = new CustomButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CustomButton1"));
    auto *info = new CustomButton(QStringLiteral("Info"), this);
    info->setObjectName(QStringLiteral("CustomButton3"));
    auto *cancel = new CustomButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CustomButton2"));

    // "OK" on the left, "Cancel" on the right, whatever the reading direction.
    auto *buttons = new QWidget(this);
    buttons->setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ok);
    row->addWidget(info);
    row->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // About 7140 by 1635 twips of client area.
    resize(476, 160);

    // Enter needs its own connection: QDialog looks for a default button among QPushButtons, and
    // CustomButton is not one.
    connect(m_text, &QLineEdit::returnPressed, this, &FFFIB::confirm);
    connect(ok, &CustomButton::clicked, this, &FFFIB::confirm);
    connect(cancel, &CustomButton::clicked, this, &FFFIB::reject);
    connect(info, &CustomButton::clicked, this, [this] {
        MessageBox::show(this, m_tag);
        Kolvo::SelectAllText(m_text, true);
    });
}

void FFFIB::setPrompt(const QString &prompt)
{
    m_prompt->setText(prompt);
    m_text->setAccessibleName(prompt);
}

void FFFIB::setText(const QString &text)
{
    m_text->setText(text);
}

void FFFIB::confirm()
{
    // The text is stored untrimmed. An empty box is accepted too, so ReturnText alone cannot tell
    // an empty answer from a cancel.
    m_state.ReturnText = m_text->text();
    accept();
}

bool FFFIB::event(QEvent *event)
{
    // Show covers the starting text, which is set before the box appears; WindowActivate covers
    // each return from another window. The event still goes on to QDialog.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Kolvo::SelectAllText(m_text, true);
    return QDialog::event(event);
}

std::optional<QString> FFFIB::Ask(ProgramState &state, QWidget *parent, const QString &prompt,
                                  const QString &startText)
{
    FFFIB box(state, parent);
    box.setPrompt(prompt);
    box.setText(startText);
    return Kolvo::ExecForAnswer(box, state.ReturnText);
}

std::optional<QString> FFFIB::AskUnprompted(ProgramState &state, QWidget *parent,
                                            const QString &boxName)
{
    FFFIB box(state, parent);
    // The prompt label stays empty here, so the name goes to the text box directly instead of
    // through setPrompt().
    box.m_text->setAccessibleName(boxName);
    box.setAccessibleDescription(boxName);
    return Kolvo::ExecForAnswer(box, state.ReturnText);
}
