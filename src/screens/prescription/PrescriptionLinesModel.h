// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/prescription/PrescriptionView.h"

#include <QAbstractTableModel>
#include <QStringList>

// The prescription screen's ten drug lines as a table: row k is line k (1 to 10); row 0 stays
// blank, where the clinic's grid has always had its header row. The screen asks it which line a
// row of its grid is, so that nothing is read back from a cell's text.
class PrescriptionLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LineNumber, Drug, Quantity, Dose, Remove, ColumnCount };
    static_assert(ColumnCount == PrescriptionView::GridColumns);

    explicit PrescriptionLinesModel(QObject *parent = nullptr);

    // The columns as a screen reader names them, in column order.
    static QStringList captions();

    // Shows the lines of the described prescription.
    void show(const PrescriptionView &view);
    // Shows no line at all.
    void clear();

    // The prescription line that row shows (1 to 10), 0 for a row that shows none.
    static int lineAt(int row);
    // The row that shows the line, -1 for no line.
    static int rowOf(int line);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    decltype(PrescriptionView::rows) m_rows;
};
