// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "screens/common/StoredField.h"

#include <QDialog>

class ProgramState;
class QLabel;
class QLineEdit;

// The doctor editor: one of the 30 doctor slots at a time, by record number.
class FormDoctorData : public QDialog
{
    Q_OBJECT
public:
    explicit FormDoctorData(ProgramState &state, QWidget *parent = nullptr);

    // Shows slot n (0 to 30) in the boxes.
    void ShowPage(int n);
    int page() const { return m_page; }

private:
    void addNew();
    void save();
    void search();
    QList<Kolvo::BoundBox> boundBoxes() const;

    ProgramState &m_state;
    int m_page = 0;
    QLabel *m_pageLabel;
    QLineEdit *m_name;
    QLineEdit *m_mobile;
    QLineEdit *m_address;
    QLineEdit *m_specialty;
    QLineEdit *m_phones;
};
