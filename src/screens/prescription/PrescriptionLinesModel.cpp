// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/PrescriptionLinesModel.h"

// Holds a copy of the rows of one described prescription and serves them read-only to a view, or
// to a screen that fills its own grid from them. Data enters through show, which clear also uses
// with a default view; lineAt and rowOf translate between grid rows and prescription lines without
// looking at the content.
PrescriptionLinesModel::PrescriptionLinesModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

QStringList PrescriptionLinesModel::captions()
{
    return {QStringLiteral("رقم السطر"), QStringLiteral("الدواء"), QStringLiteral("الكمية"),
            QStringLiteral("الجرعة"), QStringLiteral("حذف السطر")};
}

void PrescriptionLinesModel::show(const PrescriptionView &view)
{
    // The reset brackets the swap, so attached views drop their old indexes and read everything
    // again.
    beginResetModel();
    m_rows = view.rows;
    endResetModel();
}

void PrescriptionLinesModel::clear()
{
    show(PrescriptionView());
}

// Row 0 and rows past DrugLines give 0: lineAt(3) is 3, lineAt(0) is 0.
int PrescriptionLinesModel::lineAt(int row)
{
    return row >= 1 && row <= DrugLines ? row : 0;
}

int PrescriptionLinesModel::rowOf(int line)
{
    return line >= 1 && line <= DrugLines ? line : -1;
}

int PrescriptionLinesModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, as a table model must report.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PrescriptionLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PrescriptionLinesModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid or foreign index before it is used to address m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    const QString &text = m_rows[std::size_t(index.row())][std::size_t(index.column())];
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant PrescriptionLinesModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return captions()[section];
    return {};
}
