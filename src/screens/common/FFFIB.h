// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <optional>

class CustomButton;
class ProgramState;
class QLabel;
class QLineEdit;

// The one-line input box: a prompt, perhaps a starting text, and the answer as typed after "OK"
// or Enter. "Cancel", Escape and the close button are no answer at all.
class FFFIB : public QDialog
{
    Q_OBJECT
public:
    explicit FFFIB(ProgramState &state, QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setText(const QString &text);
    // Shown by "Info"; no caller sets one.
    void setTag(const QString &tag) { m_tag = tag; }

    // Shows a fresh box modally: the text as typed (also left in ReturnText), or nothing when the
    // box was cancelled or closed (ReturnText then empty).
    static std::optional<QString> Ask(ProgramState &state, QWidget *parent, const QString &prompt,
                                      const QString &startText = {});
    // The same with no prompt on the screen, as some questions have always been asked; `boxName`
    // still tells a screen reader what is asked.
    static std::optional<QString> AskUnprompted(ProgramState &state, QWidget *parent,
                                                const QString &boxName);

protected:
    bool event(QEvent *event) override;

private:
    void confirm();

    ProgramState &m_state;
    QLabel *m_prompt;
    QLineEdit *m_text;
    QString m_tag;
};
