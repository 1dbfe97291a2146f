// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>

class ProgramState;
class QLineEdit;

// The page setup: the sheet's width and height and the heights of its blue, yellow and green
// zones, in millimetres, beside a fixed miniature that names the zones by their colours.
class FormPagerSetup : public QDialog
{
    Q_OBJECT
public:
    explicit FormPagerSetup(ProgramState &state, QWidget *parent = nullptr);

private:
    void save();

    ProgramState &m_state;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_blue;
    QLineEdit *m_yellow;
    QLineEdit *m_green;
};
