// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/RevenueChart.h"

#include "core/common/Text.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QValueAxis>
#include <algorithm>

namespace {

// Room around each label, so that neighbours never touch.
constexpr double LabelGap = 12;

} // namespace

// Prepares a chart without legend or animation, then draws it empty. That last step also creates
// the series and the bar set, which values() and drawForeground() use without a null check.
RevenueChart::RevenueChart(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("ChartTakings"));
    setAccessibleName(QStringLiteral("الايراد على مدى الايام"));
    // A picture with nothing to operate: Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setAnimationOptions(QChart::NoAnimation);
    // Room under the plot for the labels this view draws.
    QMargins margins = chart()->margins();
    // One line of text and 8 pixels: drawForeground() starts its labels 4 below the plot, which
    // leaves about 4 under them. A font 17 high adds 25.
    margins.setBottom(margins.bottom() + int(QFontMetricsF(font()).height()) + 8);
    chart()->setMargins(margins);
    setMinimumHeight(220);
    showTakings({}, 0);
}

// Rebuilds the series and axes from scratch for the given periods, earliest first, and keeps the
// periods for the labels. An empty list leaves a plot without bars.
void RevenueChart::showTakings(const QList<Accounts::Period> &periods, double total)
{
    QChart *c = chart();
    // This deletes the old series with its bars, so m_series and m_bars are not to be used until
    // they are set again below.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    const QString totalText = Accounts::AmountText(total);
    c->setTitle(QStringLiteral("الاجمالي: %1").arg(Kolvo::LeftToRight(totalText)));
    setAccessibleDescription(c->title());

    // The bars run from right to left like the screen: the earliest period is drawn last.
    m_periods = periods;
    m_series = new QBarSeries;
    m_bars = new QBarSet(QStringLiteral("المبلغ"));
    QStringList categories;
    // Both ends start at zero, so the axis includes it; a negative amount pulls the lower end
    // down.
    double low = 0;
    double high = 0;
    for (auto period = periods.crbegin(); period != periods.crend(); ++period) {
        m_bars->append(period->amount);
        categories.append(period->label);
        low = std::min(low, period->amount);
        high = std::max(high, period->amount);
    }
    m_series->append(m_bars);
    c->addSeries(m_series);

    auto *days = new QBarCategoryAxis;
    days->append(categories);
    // The axis keeps its categories but shows no text; drawForeground() writes the labels that
    // have room.
    days->setLabelsVisible(false);
    c->addAxis(days, Qt::AlignBottom);
    // A series can be attached only to an axis already added to the same chart.
    m_series->attachAxis(days);
    auto *amounts = new QValueAxis;
    // Amounts are shown in whole units: a span under four would label its ticks 0, 0, 1, 1, 1.
    amounts->setRange(low, std::max(high, low + 4));
    amounts->applyNiceNumbers();
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(amounts, Qt::AlignRight);
    m_series->attachAxis(amounts);
    // The labels are painted by the view and not by the chart, so the view is asked to repaint.
    viewport()->update();
}

// Undoes the reversed drawing order: amounts 10, 20, 30 stand in the bar set as 30, 20, 10 and are
// read from its end.
QList<double> RevenueChart::values() const
{
    QList<double> earliestFirst;
    for (int i = m_bars->count() - 1; i >= 0; --i)
        earliestFirst.append(m_bars->at(i));
    return earliestFirst;
}

QStringList RevenueChart::labels() const
{
    QStringList all;
    for (const Accounts::Period &period : m_periods)
        all.append(period.label);
    return all;
}

// One width for all labels, that of the widest plus the gap: 48 becomes 60.
double RevenueChart::labelWidth() const
{
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const Accounts::Period &period : m_periods)
        widest = std::max(widest, metrics.horizontalAdvance(period.label));
    return widest + LabelGap;
}

// Asks LabelledPeriods with the same plot width and label width as drawForeground(), so the answer
// matches what is painted. The two calls must change together.
QStringList RevenueChart::shownLabels() const
{
    QStringList shown;
    for (qsizetype k :
         Accounts::LabelledPeriods(m_periods, chart()->plotArea().width(), labelWidth()))
        shown.append(m_periods[k].label);
    return shown;
}

void RevenueChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (m_periods.isEmpty())
        return;
    const QRectF plot = chart()->plotArea();
    const double width = labelWidth();
    const double height = QFontMetricsF(font()).height();
    painter->save();
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::WindowText));
    const qsizetype count = m_periods.size();
    for (qsizetype k : Accounts::LabelledPeriods(m_periods, plot.width(), width)) {
        // The bars are laid out right to left: period k stands at category count - 1 - k.
        const QPointF at = chart()->mapToPosition(QPointF(double(count - 1 - k), 0), m_series);
        const QRectF box(at.x() - width / 2, plot.bottom() + 4, width, height);
        // The box is in the chart's coordinates, while the foreground is painted in the scene's.
        painter->drawText(chart()->mapRectToScene(box), Qt::AlignCenter, m_periods[k].label);
    }
    painter->restore();
}
