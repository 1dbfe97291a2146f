// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/app/BackupList.h"

#include <QAbstractTableModel>

// The rows of the restore screen's grid: one backup a row, newest first, as Backup::ListBackups
// gives them.
class BackupListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Day,
        Hour,
        Kind,
        Prescriptions,
        Patients,
        Doctors,
        LastPrescription,
        State,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QList<Backup::Entry> entries);
    // The backup a row shows; nullptr for any other row.
    const Backup::Entry *entryAt(int row) const;

    // How the grid names a backup's moment: the day, and the hour of a daily backup or the time
    // to the second of a copy taken before a restore.
    static QString dayText(const Backup::Entry &entry);
    static QString hourText(const Backup::Entry &entry);
    // "سليمة", or "تالفة: " and why.
    static QString stateText(const Backup::Entry &entry);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Backup::Entry> m_entries;
};
