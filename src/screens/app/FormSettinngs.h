// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>

class ProgramState;

// The control panel: one switch that lets the lab screen rename its lab titles until the program
// ends.
class FormSettinngs : public QDialog
{
    Q_OBJECT
public:
    explicit FormSettinngs(ProgramState &state, QWidget *parent = nullptr);

private:
    ProgramState &m_state;
};
