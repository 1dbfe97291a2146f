// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/NamesByMobile.h"
#include "core/store/PrescriptionRecord.h"

#include <QDialog>
#include <functional>
#include <optional>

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
    // The same for an archived prescription, named by label in messages and the print job.
    using ArchivedPrintRoute
        = std::function<void(const PrescriptionRecord &record, const QString &label)>;
    void setArchivedPrintRoute(ArchivedPrintRoute route) { m_printArchived = std::move(route); }

private:
    void pickPatient();
    // The prescription of the current row of the list; 0 for an empty row, none, or an archived
    // one.
    int selectedPrescription() const;
    // The archived prescription of the current row: its entry in the archive shelf, or -1.
    qsizetype selectedArchived() const;
    // The archived prescription of the current row read from its file, with the label that names
    // it; nothing (and the user told why) when its file cannot be read.
    std::optional<PrescriptionRecord> archivedRecord(QString *label);
    void showArchived();
    void reprint();
    void saveAsPdf();

    ProgramState &m_state;
    const NamesByMobile m_names;
    Labutton *m_patientName;
    QTableWidget *m_list;
    QTableWidget *m_lines;
    PrintRoute m_print;
    ArchivedPrintRoute m_printArchived;
    // Damaged archives are named once per opening of the screen.
    bool m_archiveProblemsTold = false;
};
