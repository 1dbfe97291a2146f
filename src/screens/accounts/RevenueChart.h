// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/accounts/Accounts.h"

#include <QChartView>

class QBarSet;

// The takings as bars, one a day (or a month over long ranges), the earliest on the right as the
// screen reads, with the total in the title.
class RevenueChart : public QChartView
{
    Q_OBJECT
public:
    explicit RevenueChart(QWidget *parent = nullptr);

    void showTakings(const QList<Accounts::Period> &periods, double total);

    // What the bars show, earliest period first.
    QList<double> values() const;
    QStringList labels() const;

private:
    QBarSet *m_bars = nullptr;
    QStringList m_labels;
};
