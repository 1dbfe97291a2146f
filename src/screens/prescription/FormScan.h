// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>

class ProgramState;
class QPlainTextEdit;

// The scan screen of one prescription: its imaging request and results. A fresh instance for
// every opening.
class FormScan : public QDialog
{
    Q_OBJECT
public:
    FormScan(ProgramState &state, int CurPrescript, QWidget *parent = nullptr);

    // Shows the screen modally for prescription n; true when it was saved.
    static bool Ask(ProgramState &state, QWidget *parent, int n);

    // The record number of the prescription shown.
    const int CurPrescript;

private:
    void save();

    ProgramState &m_state;
    QPlainTextEdit *m_request;
    QPlainTextEdit *m_results;
};
