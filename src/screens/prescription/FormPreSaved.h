// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <optional>

class ProgramState;
class RowList;

// The template list: every file of Files/PreSaved by its name with extension. A click on a name
// is the answer (also left in ReturnText) and closes the list.
class FormPreSaved : public QDialog
{
    Q_OBJECT
public:
    explicit FormPreSaved(ProgramState &state, QWidget *parent = nullptr);

    // Shows the list modally: the clicked file name, or nothing when closed without a click.
    static std::optional<QString> Ask(ProgramState &state, QWidget *parent);

private:
    ProgramState &m_state;
    RowList *m_files;
};
