// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/BackupListModel.h"

#include "core/common/Dates.h"
#include "core/common/Text.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

// Holds its own list of backups and words each one for the grid, one entry a row in the order
// given to setEntries. A view's request comes in through data, which finds the entry with entryAt
// and picks the text by column; the static text functions word the day, hour and state, so other
// callers can use the same wording. Captions is indexed by Column and must keep its order.
const QString Captions[BackupListModel::ColumnCount]
    = {u"اليوم"_s,  u"الساعة"_s,  u"النوع"_s,     u"الروشتات"_s,
       u"المرضى"_s, u"الأطباء"_s, u"آخر روشتة"_s, u"الحالة"_s};

} // namespace

void BackupListModel::setEntries(QList<Backup::Entry> entries)
{
    // Pointers handed out earlier by entryAt point into the old list and must not be used after
    // this.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

const Backup::Entry *BackupListModel::entryAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? &m_entries.at(row) : nullptr;
}

QString BackupListModel::dayText(const Backup::Entry &entry)
{
    return Kolvo::DayText(entry.moment.date());
}

QString BackupListModel::hourText(const Backup::Entry &entry)
{
    // A moment of 14:05:09 reads "14" for a daily backup and "14:05:09" for the other kind.
    return entry.kind == Backup::Entry::Kind::Daily ? entry.moment.toString(u"HH"_s)
                                                    : entry.moment.toString(u"HH:mm:ss"_s);
}

QString BackupListModel::stateText(const Backup::Entry &entry)
{
    if (!entry.damaged())
        return u"سليمة"_s;
    // The reasons in entry.damage are joined into one line, separated by the Arabic semicolon.
    return u"تالفة: "_s + entry.damage.join(u"؛ "_s);
}

int BackupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int BackupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BackupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return Captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant BackupListModel::data(const QModelIndex &index, int role) const
{
    const Backup::Entry *entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!entry)
        return {};
    const auto column = Column(index.column());
    if (role == Qt::TextAlignmentRole) {
        // Leading follows the layout direction, so the state text starts at the right in a
        // right-to-left grid.
        return column == State ? QVariant::fromValue(Qt::AlignLeading | Qt::AlignVCenter)
                               : QVariant::fromValue(Qt::AlignCenter);
    }
    if (role == Qt::ForegroundRole && column == State && entry->damaged())
        return QColor(0xB0, 0x1C, 0x1C);
    // The same text as the cell, readable in full when the column is too narrow for it.
    if (role == Qt::ToolTipRole && column == State)
        return stateText(*entry);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case Day:
        return dayText(*entry);
    case Hour:
        return hourText(*entry);
    case Kind:
        return entry->kind == Backup::Entry::Kind::Daily ? u"يومية"_s : u"قبل استرجاع"_s;
    case Prescriptions:
        // A backup marked noData leaves its count cells blank, so that it is not mistaken for one
        // holding 0 records.
        return entry->noData ? QString() : QString::number(entry->contents.prescriptions);
    case Patients:
        return entry->noData ? QString() : QString::number(entry->contents.patients);
    case Doctors:
        return entry->noData ? QString() : QString::number(entry->contents.doctors);
    case LastPrescription:
        if (entry->noData)
            return QString();
        // Here the contents are known, so an invalid date means there is no last prescription, and
        // the cell says so instead of staying blank.
        return entry->contents.lastPrescription.isValid()
            ? Kolvo::DayText(entry->contents.lastPrescription)
            : u"لا توجد"_s;
    case State:
        return stateText(*entry);
    case ColumnCount:
        break;
    }
    return {};
}
