// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QMainWindow>

class Labutton;
class PrescriptionLinesModel;
class ProgramState;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableWidget;
struct CommandResult;
struct PrescriptionRecord;

// The prescription screen: one prescription at a time, created, filled and frozen here. Every
// instance has its own current number; all of them share the one prescription table.
class FormWritePresc : public QMainWindow
{
    Q_OBJECT
public:
    explicit FormWritePresc(ProgramState &state, QWidget *parent = nullptr);

    // Redisplays prescription n; 0 only empties the grid.
    void SHOW_PRRR(int n);
    // The current prescription number, as LLLPRRR shows it.
    int current() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The patient's chronic-drugs list, empty when the checks are off or the patient unknown.
    QString chronicDrugs(const PrescriptionRecord &record) const;
    bool duplicateChecksOn() const;
    // The warning about what a drug shares with other lines or the chronic list; true when
    // there is nothing to warn of or the user adds it anyway.
    bool acceptDuplicates(const QString &drugName, const QStringList &findings);
    // Marks the grid's lines that share an ingredient with another line or the chronic list.
    void markDuplicates(int n);
    // Rereads the prescription table; false (and the user told) when the file cannot be read.
    bool reloadTable();
    void previous();
    void next();
    void newScript();
    // Near a full prescription file, offers to archive the older prescriptions first.
    void offerArchive();
    void changeDoctor();
    void chooseClinicalCase();
    void enterPayment();
    void enterInsurance();
    void addDrug();
    // The quantity, dose or removal of the line the row shows, as a double-click on its cell
    // (PrescriptionLinesModel's columns).
    void editLine(int row, int column);
    // Enter or F2 edits the current line (its quantity in that column, its dose elsewhere) and
    // Delete removes it; false for any other key.
    bool gridKey(const QKeyEvent *key);
    // Asks first, then removes the line.
    void removeLine(int line);
    // The header box's command (doctor, clinical case, payment, insurance), or nothing.
    void runBoxCommand(QObject *box);
    // Boxes and the frozen mark as the prescription's state allows.
    void showFrozen(bool frozen);
    void freeze();
    void openImages();
    void openLabs();
    void openScan();
    void saveAsTemplate();
    void loadTemplate();

    // Tells the user what a command came to (PrescriptionChecks::Tell); true when it was done.
    bool tell(const CommandResult &result);
    // Tells it, and redisplays the prescription unless the command changed nothing: a failed
    // save keeps the change in memory, and the screen shows what memory holds.
    void showResult(const CommandResult &result);
    // The grid shows what the lines model holds.
    void showLines();
    void setCurrent(int n);

    ProgramState &m_state;
    Labutton *m_number;
    PrescriptionLinesModel *m_lines;
    QTableWidget *m_grid;
    QLineEdit *m_patientName;
    QLineEdit *m_patientMobile;
    QLineEdit *m_date;
    QLineEdit *m_doctor;
    QLineEdit *m_clinicalCase;
    QLineEdit *m_serial;
    QLineEdit *m_insurance;
    QLineEdit *m_fee;
    QLineEdit *m_paid;
    QLabel *m_frozenMark;
};
