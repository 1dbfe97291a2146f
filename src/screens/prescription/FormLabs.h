// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/prescription/LabCaptions.h"

#include <QDialog>
#include <array>

class ClickableLabel;
class ProgramState;
class QLineEdit;
class QPlainTextEdit;

// The lab screen of one prescription: the lab request and results, and 28 measured values under
// their captions (24 named by the clinic in capto.vorq, four fixed). A fresh instance for every
// opening.
class FormLabs : public QDialog
{
    Q_OBJECT
public:
    FormLabs(ProgramState &state, int CurPrescript, QWidget *parent = nullptr);

    // Shows the screen modally for prescription n; true when it was saved.
    static bool Ask(ProgramState &state, QWidget *parent, int n);

    // Fills the clinic's 24 captions from capto.vorq; a file that cannot be read is told.
    void LoadLabcaptions();
    // Writes capto.vorq from the captions; a failure is told. True when written.
    bool SaveLabCaptions();

    // The record number of the prescription shown.
    const int CurPrescript;

private:
    void showPrescription();
    void save();
    void captionClicked(int index);
    void setCaption(int index, const QString &caption);

    ProgramState &m_state;
    LabCaptions m_captions;
    QPlainTextEdit *m_request;
    QLineEdit *m_results;
    std::array<ClickableLabel *, LabCaptions::Count> m_captionLabels{};
    std::array<QLineEdit *, LabCaptions::Count> m_values{};
};
