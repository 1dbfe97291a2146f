// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "screens/common/StoredField.h"

#include <QDialog>

class ProgramState;
class QLabel;
class QLineEdit;

// The patient editor: one patient slot at a time, by record number, with the chronic lists, the
// insurance company's mobile and the patient's own folder.
class FormPatEdit : public QDialog
{
    Q_OBJECT
public:
    explicit FormPatEdit(ProgramState &state, QWidget *parent = nullptr);

    // Shows slot n (0 to 10000) in the boxes.
    void ShowPage(int n);
    int page() const { return m_page; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addNew();
    void save();
    void search();
    void openPatientFolder();
    void askInsuranceMobile();
    // Asks for a name and removes it from (or adds it to) the list text; a list that would no
    // longer fit its field is refused and kept.
    QString editChronicList(const QString &list, bool add);
    // Why the boxes cannot be stored in the slot shown, in the order the user reads them.
    QStringList saveFaults() const;
    QList<Kolvo::BoundBox> boundBoxes() const;

    ProgramState &m_state;
    int m_page = 0;
    QLabel *m_pageLabel;
    QLineEdit *m_name;
    QLineEdit *m_mobile;
    QLineEdit *m_address;
    QLineEdit *m_diseases;
    LimitedTextEdit *m_drugs;
    QLineEdit *m_insurance;
};
