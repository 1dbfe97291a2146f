// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <optional>

class ProgramState;
class QLineEdit;
class QPushButton;

// The question before the data is cleared: what will be erased, with the counts, and what is
// kept. Erasing waits for a typed word, so that no stray click or Enter wipes the clinic's records.
class FormClearData : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { Erase, Archive };

    // The word the user types to confirm.
    static const QString ConfirmingWord;

    explicit FormClearData(const ProgramState &state, QWidget *parent = nullptr);

    // Shows the question modally: the user's choice, or nothing when it was cancelled or closed.
    static std::optional<Choice> ask(const ProgramState &state, QWidget *parent);

private:
    void choose(Choice choice);

    QLineEdit *m_word = nullptr;
    QPushButton *m_erase = nullptr;
    Choice m_choice = Choice::Erase;
};
