// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/drugs/DrugRecord.h"

#include <QAbstractListModel>
#include <vector>

// The rows of the drug search screen: the record numbers a search found, each shown as its drug's
// trade name. The names are read from the catalogue as the view draws them, so a keystroke that
// lists thousands of drugs makes no text; only the rows in sight are ever named.
class DrugResultsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DrugResultsModel(const DrugStore &Drugs, QObject *parent = nullptr);

    // Replaces the rows by what `fill` puts into the vector of record numbers it is given (emptied
    // or not, as the searches of DrugSearch do). The vector keeps its room from one search to the
    // next.
    template <typename Fill> void refill(Fill fill)
    {
        beginResetModel();
        fill(m_numbers);
        endResetModel();
    }
    void clear();

    // The record number of a row; 0 for no row.
    int drugAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const DrugStore &m_drugs;
    std::vector<int> m_numbers;
};
