// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/RevenueModel.h"

namespace {

// Serves a view from a list it only points to: setLines swaps the pointer, and lineAt turns a grid
// row into a list index for data. Captions follows the order of Column, whose values index it.
// With 3 lines the grid has 1 + 3 + 24 = 28 rows, and only rows 1 to 3 show text.
const QString Captions[RevenueModel::ColumnCount]
    = {QStringLiteral("رقم الروشتة"), QStringLiteral("المريض"), QStringLiteral("الطبيب"),
       QStringLiteral("المبلغ")};

} // namespace

void RevenueModel::setLines(const QList<Accounts::Line> *lines)
{
    // The reset makes attached views drop their indexes and ask for the row count again.
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

const Accounts::Line *RevenueModel::lineAt(int row) const
{
    const int k = row - 1; // below the heading row
    // Row 0 gives k = -1. A null list counts 0 lines, so m_lines is not dereferenced then.
    return k >= 0 && k < lineCount() ? &m_lines->at(k) : nullptr;
}

int RevenueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1 + lineCount() + EmptyRows;
}

int RevenueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RevenueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return Captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant RevenueModel::data(const QModelIndex &index, int role) const
{
    // Answered before the line is looked at, so empty rows get it too.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignTop);
    const Accounts::Line *line = lineAt(index.row());
    if (role != Qt::DisplayRole || !line)
        return {};
    switch (Column(index.column())) {
    case Number:
        return Accounts::NumberText(*line);
    case Patient:
        return line->patientName;
    case Doctor:
        return line->doctorName;
    case Amount:
        return line->amountText;
    case ColumnCount:
        break;
    }
    return {};
}
