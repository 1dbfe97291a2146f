// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/NamesByMobile.h"

#include <QDialog>
#include <functional>

class Labutton;
class ProgramState;
class QTableWidget;

// The patient history: the prescriptions of the patient picked, newest first, the drug lines of
// the one clicked, and its page printed again or saved as a PDF file. Each pick replaces the
// list; a picker closed without a choice leaves it as it was.
class FormPatientReport : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ListRows = 20;
    static constexpr int LineRows = 20;

    explicit FormPatientReport(ProgramState &state, QWidget *parent = nullptr);

    // Shows the drug lines of prescription n; 0 leaves the grid as it is.
    void SHOW_PRRR(int n);

    // Where a reprint goes: the default printer unless a test renders the page elsewhere.
    using PrintRoute = std::function<void(int n)>;
    void setPrintRoute(PrintRoute route) { m_print = std::move(route); }

private:
    void pickPatient();
    // The prescription of the current row of the list; 0 for an empty row or none.
    int selectedPrescription() const;
    void reprint();
    void saveAsPdf();

    ProgramState &m_state;
    const NamesByMobile m_names;
    Labutton *m_patientName;
    QTableWidget *m_list;
    QTableWidget *m_lines;
    PrintRoute m_print;
};
