// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/accounts/Accounts.h"

#include <QAbstractTableModel>

// The rows of the accounts grid: an empty heading row, the listed lines (each a paid
// prescription), then empty rows, as the clinic's grid has always had them. The texts are the
// lines' own, read as the view draws them.
class RevenueModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, Patient, Doctor, Amount, ColumnCount };
    // Empty rows below the lines.
    static constexpr int EmptyRows = 24;

    using QAbstractTableModel::QAbstractTableModel;

    // Shows these lines, which stay the caller's and must live while they are shown; nullptr
    // shows none.
    void setLines(const QList<Accounts::Line> *lines);
    // The line a row shows: nullptr for the heading row and the empty rows.
    const Accounts::Line *lineAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // The captions name the columns to a screen reader; the grid shows no header.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int lineCount() const { return m_lines ? int(m_lines->size()) : 0; }

    const QList<Accounts::Line> *m_lines = nullptr;
};
