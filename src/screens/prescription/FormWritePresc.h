// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QMainWindow>

class IoStatus;
class Labutton;
class ProgramState;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableWidget;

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
    // Rereads the prescription table; false (and the user told) when the file cannot be read.
    bool reloadTable();
    void previous();
    void next();
    void newScript();
    // False, after telling the user, when every prescription record is in use.
    bool hasFreePrescription();
    void changeDoctor();
    void chooseClinicalCase();
    void enterPayment();
    void enterInsurance();
    void addDrug();
    // Line r's quantity, dose or removal (columns 2, 3 and 4), as a double-click on its cell.
    void editLine(int row, int column);
    // Enter or F2 edits the current line (its quantity in that column, its dose elsewhere) and
    // Delete removes it; false for any other key.
    bool gridKey(const QKeyEvent *key);
    void removeLine(int row);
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

    // Saves the current prescription and redisplays it; a failed save is reported and the
    // change stays in memory.
    void saveAndShow();
    bool reportIfFailed(const IoStatus &status);
    bool isFrozen() const;
    // Whether a command may change the current prescription: one that exists, is not frozen
    // (silently refused) and has a patient (refused with a message: a slot without a patient is
    // free, and the next "New Script" would take it over with whatever was set on it).
    bool isChangeable();
    // Whether the current prescription has a patient; the user is told when it has none.
    bool hasPatient();
    void setCurrent(int n);

    ProgramState &m_state;
    Labutton *m_number;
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
