// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/accounts/Accounts.h"
#include "core/people/NamesByMobile.h"
#include "screens/accounts/RevenueModel.h"

#include <QDialog>
#include <QTimer>

class ClickableLabel;
class ProgramState;
class QLabel;
class QTableView;
class RevenueChart;

// The accounts screen: the amounts paid from the first to the last day chosen, for every clinic
// or one, as a list with its total and a chart; the list can be saved for a spreadsheet or
// printed. Tab runs through the dates, the clinics, the actions and the list, in reading order.
class FormMohasib : public QDialog
{
    Q_OBJECT
public:
    // Empty rows below the lines, as the clinic's grid has always had them.
    static constexpr int EmptyRows = RevenueModel::EmptyRows;

    explicit FormMohasib(ProgramState &state, QWidget *parent = nullptr);

    const Accounts::Listing &listing() const { return m_listing; }

private:
    void pickDay(QDate &bound, ClickableLabel *label);
    void build(std::optional<int> clinic);
    void clearList();
    void showList();
    void exportCsv();
    void printList();
    // Names the range and the clinic filter of the list shown, above it.
    void showWhatIsListed();
    // True when a list was built to save or print; otherwise the user is told to build one.
    bool hasList();

    ProgramState &m_state;
    const NamesByMobile m_names;
    QDate m_from;
    QDate m_to;
    Accounts::Listing m_listing;
    RevenueModel *m_model;
    QTableView *m_grid;
    QLabel *m_total;
    ClickableLabel *m_date1;
    ClickableLabel *m_date2;
    RevenueChart *m_chart;
    QLabel *m_shown;
    QList<ClickableLabel *> m_clinics;
    // Rows grow to their wrapped names once the columns have their widths.
    QTimer m_rowFit;
};
