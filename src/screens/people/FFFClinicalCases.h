// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QDialog>
#include <QStringList>

class ProgramState;
class QLineEdit;
class RowList;

// The clinical-case picker: opens with the cases of earlier prescriptions, searches the clinic's
// case list (Diseases.vorq) as the user types, and adds new case names to it. The pick travels
// back in ReturnText. Letter case never counts here.
class FFFClinicalCases : public QDialog
{
    Q_OBJECT
public:
    explicit FFFClinicalCases(ProgramState &state, QWidget *parent = nullptr);

    const QStringList &entries() const { return m_entries; }

private:
    void addCase();

    ProgramState &m_state;
    QString m_file;
    QStringList m_entries;
    // Why the case list could not be read; adding is refused then, since writing the list back
    // would replace the clinic's whole list with what the screen holds.
    IoStatus m_readFailure;
    QLineEdit *m_search;
    RowList *m_list;
};
