// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/RowList.h"

#include <QKeyEvent>
#include <QStringListModel>

RowList::RowList(const QString &name, QWidget *parent)
    : QListView(parent)
    , m_rows(new QStringListModel(this))
{
    setObjectName(name);
    setModel(m_rows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
}

void RowList::setRows(const QStringList &rows)
{
    setUpdatesEnabled(false);
    m_rows->setStringList(rows);
    setUpdatesEnabled(true);
}

int RowList::rowCount() const
{
    return m_rows->rowCount();
}

void RowList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentIndex().isValid()) {
        emit chosen(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}
