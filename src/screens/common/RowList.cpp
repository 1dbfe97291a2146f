// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/RowList.h"

#include <QKeyEvent>
#include <QStringListModel>

// Shows text rows from its own string list model or from a caller's model. This constructor
// delegates with a null model and then creates m_rows, which setRows needs.
RowList::RowList(const QString &name, QWidget *parent)
    : RowList(name, nullptr, parent)
{
    m_rows = new QStringListModel(this);
    setModel(m_rows);
}

RowList::RowList(const QString &name, QAbstractItemModel *rows, QWidget *parent)
    : QListView(parent)
{
    setObjectName(name);
    if (rows)
        setModel(rows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view may take one row's size for all of them, so rows must not differ in height.
    setUniformItemSizes(true);
}

void RowList::setRows(const QStringList &rows)
{
    Q_ASSERT(m_rows);
    setUpdatesEnabled(false);
    m_rows->setStringList(rows);
    setUpdatesEnabled(true);
}

int RowList::rowCount() const
{
    return model()->rowCount();
}

void RowList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without a current row, Enter goes on to QListView.
    if (enter && currentIndex().isValid()) {
        emit chosen(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}
