// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QListView>
#include <QStringList>

class QAbstractItemModel;
class QStringListModel;

// A read-only list of text rows, the view of every search-as-you-type list: thousands of rows
// live in one model, and refilling it hides the view so that they are laid out once.
class RowList : public QListView
{
    Q_OBJECT
public:
    // A list of its own text rows, set by setRows.
    explicit RowList(const QString &name, QWidget *parent = nullptr);
    // A list of the rows of a model of the caller's, refilled through refill.
    RowList(const QString &name, QAbstractItemModel *rows, QWidget *parent = nullptr);

    void setRows(const QStringList &rows);
    // Runs the refilling of the caller's model with the view hidden, as setRows refills its own.
    template <typename Refill> void refill(Refill refill)
    {
        setUpdatesEnabled(false);
        refill();
        setUpdatesEnabled(true);
    }
    int rowCount() const;

signals:
    // Enter or Return on the current row: the keyboard's way of clicking it.
    void chosen(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringListModel *m_rows = nullptr; // nullptr over a model of the caller's
};
