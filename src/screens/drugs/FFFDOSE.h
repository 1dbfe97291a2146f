// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DoseIndex.h"

#include <QDialog>
#include <optional>

class ProgramState;
class QLabel;
class QLineEdit;
class RowList;

// The dose picker for the drug in SelectedDrug: the doses written before for it or its
// alternative (a click chooses), and doses of any drug resembling what is typed (a click copies).
// The choice is also left in ChosenDose, empty when the window is closed without one.
class FFFDOSE : public QDialog
{
    Q_OBJECT
public:
    explicit FFFDOSE(ProgramState &state, QWidget *parent = nullptr);

    void setDrugName(const QString &name);

    // Shows a fresh picker modally for the drug (left in SelectedDrug): the chosen dose, or
    // nothing when the picker was closed without one.
    static std::optional<QString> Ask(ProgramState &state, QWidget *parent, int drug,
                                      const QString &drugName);

private:
    void typed(const QString &text);
    void confirm();

    ProgramState &m_state;
    DoseIndex::SimilarDoses m_similarDoses;
    QLabel *m_drugName;
    RowList *m_earlier;
    RowList *m_similar;
    QLineEdit *m_dose;
};
