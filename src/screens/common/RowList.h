// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;

// A read-only list of text rows, the view of every search-as-you-type list: thousands of rows
// live in one model, and refilling it hides the view so that they are laid out once.
class RowList : public QListView
{
    Q_OBJECT
public:
    explicit RowList(const QString &name, QWidget *parent = nullptr);

    void setRows(const QStringList &rows);
    int rowCount() const;

signals:
    // Enter or Return on the current row: the keyboard's way of clicking it.
    void chosen(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringListModel *m_rows;
};
