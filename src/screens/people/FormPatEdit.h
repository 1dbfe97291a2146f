// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>

class ProgramState;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The patient editor: one patient slot at a time, by record number, with the chronic lists, the
// insurance company's mobile and the patient's own folder.
class FormPatEdit : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ChronicDrugsLimit = 300;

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
    // Asks for a name and removes it from (or adds it to) the list text.
    QString editChronicList(const QString &list, bool add);

    ProgramState &m_state;
    int m_page = 0;
    QLabel *m_pageLabel;
    QLineEdit *m_name;
    QLineEdit *m_mobile;
    QLineEdit *m_address;
    QLineEdit *m_diseases;
    QPlainTextEdit *m_drugs;
    QLineEdit *m_insurance;
};
