// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugEditing.h"

#include <QDialog>

class ClickableLabel;
class Labutton;
class ProgramState;
class QFrame;
class QLabel;
class QLineEdit;
class RowList;

// The drug catalogue editor: one drug at a time, by record number. New drugs go into the first
// free record; while the user types a trade name, generic name, pharmacology or form, a panel under
// the box offers the values already in the catalogue.
class FormDrugsEditor : public QDialog
{
    Q_OBJECT
public:
    explicit FormDrugsEditor(ProgramState &state, QWidget *parent = nullptr);

    // Fills the boxes from drug id; an id that is no record number leaves them as they are.
    // LLLDNI is the caller's to set.
    void ShowPage(int id);
    // The record number shown in LLLDNI (0 when no drug is shown).
    int shownDrug() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showNumber(int n);
    void newDrug();
    void search();
    void save();
    void pickAlternative();
    void importDrugEye();
    void importCsv();
    // The shown record number when it is one; otherwise tells the user why nothing happens.
    std::optional<int> editableDrug(const QString &action);
    void complete(QLineEdit *box);
    void completionChosen(const QModelIndex &index);
    // The box whose values the list offers.
    QLineEdit *completedBox() const;
    // What the boxes hold now.
    DrugFormValues typed() const;
    // True when the boxes were read from record n as the catalogue holds it now.
    bool readFromCatalogue(int n) const;
    // Reads record n into the boxes again after the catalogue changed under them, telling the
    // user when what they had typed there is dropped.
    void showAgain(int n);

    ProgramState &m_state;
    QLabel *m_number; // LLLDNI
    QLineEdit *m_tradeName;
    QLineEdit *m_price;
    QLineEdit *m_units;
    QLineEdit *m_generic;
    QLineEdit *m_company;
    QLineEdit *m_shape;
    QLineEdit *m_pharma;
    QLineEdit *m_strips;
    QLineEdit *m_alternative;
    // The record the boxes were read from, and what they showed then: a box left as it was
    // leaves its field as it was.
    DrugRecord m_read{};
    int m_readNumber = 0;
    DrugFormValues m_shown;
    QFrame *m_helper; // PPPHelper
    RowList *m_completions; // List1
};
