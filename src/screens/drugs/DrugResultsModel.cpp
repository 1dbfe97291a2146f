// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/DrugResultsModel.h"

DrugResultsModel::DrugResultsModel(const DrugStore &Drugs, QObject *parent)
    : QAbstractListModel(parent)
    , m_drugs(Drugs)
{ }

void DrugResultsModel::clear()
{
    // Goes through refill, so the views get the same model reset as after a search.
    refill([](std::vector<int> &numbers) { numbers.clear(); });
}

int DrugResultsModel::drugAt(int row) const
{
    // An invalid index has row -1, which gives 0 here just as a row past the end does.
    return row >= 0 && std::size_t(row) < m_numbers.size() ? m_numbers[std::size_t(row)] : 0;
}

int DrugResultsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_numbers.size());
}

QVariant DrugResultsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A record number typed may be a free record's: its row is empty.
    return m_drugs[drugAt(index.row())].TradeName.text();
}
