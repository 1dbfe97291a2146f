// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDate>
#include <QDialog>
#include <vector>

class ProgramState;
class QDateEdit;
class QLabel;
class QPushButton;

// Asks up to which day the prescriptions are archived, showing how many would move and how many
// stay as the day changes.
class FormArchive : public QDialog
{
    Q_OBJECT
public:
    FormArchive(const ProgramState &state, QWidget *parent = nullptr);

    QDate through() const;
    void setThrough(QDate day);

private:
    void recount();

    const ProgramState &m_state;
    QDateEdit *m_day = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_archive = nullptr;
};

namespace Kolvo {

// Moves the older prescriptions out of the prescription file into an archive file, after asking up
// to which day and after a complete backup, then reloads the prescription table. True when
// prescriptions were archived; newNumbers (when given) then holds each old record number's new
// one (0 for an archived prescription), for the prescription screen that asked to go on with its
// own prescription. Refused while another prescription screen is open, since its record numbers
// would change under it.
bool ArchivePrescriptions(ProgramState &state, QWidget *parent,
                          std::vector<int> *newNumbers = nullptr);

} // namespace Kolvo
