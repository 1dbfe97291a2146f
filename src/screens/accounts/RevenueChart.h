// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/accounts/Accounts.h"

#include <QChartView>

class QBarSet;
class QBarSeries;

// The takings as bars, one a day (or a month over long ranges), the earliest on the right as the
// screen reads, with the total in the title. The chart draws its own period labels under the
// bars, as many as fit side by side (Accounts::LabelledPeriods): the axis's own labels would be
// squeezed into a slot per bar and cut down to an ellipsis.
class RevenueChart : public QChartView
{
    Q_OBJECT
public:
    explicit RevenueChart(QWidget *parent = nullptr);

    void showTakings(const QList<Accounts::Period> &periods, double total);

    // What the bars show, earliest period first.
    QList<double> values() const;
    QStringList labels() const;
    // The labels drawn at the chart's present width, earliest first.
    QStringList shownLabels() const;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    double labelWidth() const;

    QBarSet *m_bars = nullptr;
    QBarSeries *m_series = nullptr;
    QList<Accounts::Period> m_periods;
};
