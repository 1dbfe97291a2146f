// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/RevenueChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>
#include <algorithm>

RevenueChart::RevenueChart(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("ChartTakings"));
    setAccessibleName(QStringLiteral("الايراد على مدى الايام"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setAnimationOptions(QChart::NoAnimation);
    setMinimumHeight(220);
    showTakings({}, 0);
}

void RevenueChart::showTakings(const QList<Accounts::Period> &periods, double total)
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    c->setTitle(QStringLiteral("الاجمالي: %1").arg(Accounts::AmountText(total)));

    // The bars run from right to left like the screen: the earliest period is drawn last.
    m_labels.clear();
    auto *series = new QBarSeries;
    m_bars = new QBarSet(QStringLiteral("المبلغ"));
    QStringList categories;
    double low = 0;
    double high = 0;
    for (auto period = periods.crbegin(); period != periods.crend(); ++period) {
        m_bars->append(period->amount);
        categories.append(period->label);
        low = std::min(low, period->amount);
        high = std::max(high, period->amount);
    }
    for (const Accounts::Period &period : periods)
        m_labels.append(period.label);
    series->append(m_bars);
    c->addSeries(series);

    auto *days = new QBarCategoryAxis;
    days->append(categories);
    days->setLabelsAngle(categories.size() > 16 ? -90 : 0);
    c->addAxis(days, Qt::AlignBottom);
    series->attachAxis(days);
    auto *amounts = new QValueAxis;
    // Amounts are shown in whole units: a span under four would label its ticks 0, 0, 1, 1, 1.
    amounts->setRange(low, std::max(high, low + 4));
    amounts->applyNiceNumbers();
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(amounts, Qt::AlignRight);
    series->attachAxis(amounts);
}

QList<double> RevenueChart::values() const
{
    QList<double> earliestFirst;
    for (int i = m_bars->count() - 1; i >= 0; --i)
        earliestFirst.append(m_bars->at(i));
    return earliestFirst;
}

QStringList RevenueChart::labels() const
{
    return m_labels;
}
