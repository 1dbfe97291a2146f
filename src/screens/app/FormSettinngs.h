// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>

class ProgramState;

// The control panel: the switch that lets the lab screen rename its lab titles until the program
// ends, and the choices kept in the program folder's settings.
class FormSettinngs : public QDialog
{
    Q_OBJECT
public:
    explicit FormSettinngs(ProgramState &state, QWidget *parent = nullptr);

private:
    ProgramState &m_state;
};
