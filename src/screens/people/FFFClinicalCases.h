// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"
#include "core/people/ClinicalCases.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class ProgramState;
class QLineEdit;
class RowList;

// The clinical-case picker: opens with the cases of earlier prescriptions, searches the clinic's
// case list (Diseases.vorq) as the user types, and adds new case names to it. The pick (a listed
// case, or a case just added) travels back in ReturnText too. Letter case never counts here.
class FFFClinicalCases : public QDialog
{
    Q_OBJECT
public:
    explicit FFFClinicalCases(ProgramState &state, QWidget *parent = nullptr);

    // Shows the picker modally: the chosen case, or nothing when closed without one.
    static std::optional<QString> Ask(ProgramState &state, QWidget *parent);

    const QStringList &entries() const { return m_entries; }

private:
    void addCase();

    ProgramState &m_state;
    QString m_file;
    QStringList m_entries;
    ClinicalCases::Searcher m_searcher{{}};
    // Why the case list could not be read; adding is refused then, since writing the list back
    // would replace the clinic's whole list with what the screen holds.
    IoStatus m_readFailure;
    QLineEdit *m_search;
    RowList *m_list;
};
