// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>

class CustomButton;
class ProgramState;
class QLabel;
class QLineEdit;

// The one-line input box. The caller sets the prompt and perhaps a starting text, shows the box
// modally and then reads ReturnText: the text as typed after "OK" or Enter, empty text after
// "Cancel", unchanged when the box was closed any other way.
class FFFIB : public QDialog
{
    Q_OBJECT
public:
    explicit FFFIB(ProgramState &state, QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setText(const QString &text);
    // Shown by "Info"; no caller sets one.
    void setTag(const QString &tag) { m_tag = tag; }

    // Shows a fresh box modally and returns ReturnText.
    static QString Ask(ProgramState &state, QWidget *parent, const QString &prompt,
                       const QString &startText = {});

protected:
    bool event(QEvent *event) override;

private:
    void confirm();

    ProgramState &m_state;
    QLabel *m_prompt;
    QLineEdit *m_text;
    QString m_tag;
};
