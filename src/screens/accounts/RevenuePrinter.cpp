// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/RevenuePrinter.h"

#include "core/common/Text.h"
#include "screens/common/MessageBox.h"
#include "screens/print/DefaultPrinter.h"

#include <QApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace RevenuePrinter {
namespace {

// Shares of the width, read from the right: number, day, patient, doctor, amount.
constexpr double ColumnShares[] = {0.12, 0.16, 0.32, 0.24, 0.16};

QFont printFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    return font;
}

struct Geometry
{
    double width;
    double height;
    double line;
};

Geometry geometryOf(const QPaintDevice &device)
{
    const QFontMetricsF metrics(printFont(), &device);
    return {double(device.width()), double(device.height()), metrics.height() * 1.4};
}

// The index of the first line on each page. The first page opens with the heading; every page
// starts with the column captions and keeps its last line for the page number; the total follows
// the last line, on a page of its own when the last one is full.
QList<qsizetype> pageStarts(qsizetype lineCount, const Geometry &g)
{
    QList<qsizetype> starts{0};
    const double bottom = g.height - g.line;
    double top = g.line * 1.5 + g.line;
    for (qsizetype k = 0; k < lineCount; ++k) {
        if (top + g.line > bottom) {
            starts.append(k);
            top = g.line;
        }
        top += g.line;
    }
    if (top + g.line > bottom)
        starts.append(lineCount);
    return starts;
}

void drawRow(QPainter &painter, double top, const Geometry &g, const QStringList &cells)
{
    double right = g.width;
    for (qsizetype k = 0; k < cells.size(); ++k) {
        const double cellWidth = g.width * ColumnShares[k];
        // A name too long for its column ends in "…" rather than running over its neighbour.
        QString text = painter.fontMetrics().elidedText(cells[k], Qt::ElideRight, int(cellWidth));
        // A number or a date reads left to right, a minus sign before its digits.
        if (Kolvo::TextDirection(text, Qt::LeftToRight) == Qt::LeftToRight)
            text = Kolvo::LeftToRight(text);
        painter.drawText(QRectF(right - cellWidth, top, cellWidth, g.line), Qt::AlignCenter, text);
        right -= cellWidth;
    }
}

} // namespace

int PageCount(const Accounts::Listing &listing, const QPaintDevice &device)
{
    return int(pageStarts(listing.lines.size(), geometryOf(device)).size());
}

bool Draw(const Accounts::Listing &listing, QPainter &painter, const std::function<bool()> &newPage)
{
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.setFont(printFont());
    const Geometry g = geometryOf(*painter.device());
    const QList<QStringList> rows = Accounts::CsvRows(listing);
    const qsizetype lineCount = rows.size() - 2;
    const QList<qsizetype> starts = pageStarts(lineCount, g);
    const qsizetype pages = starts.size();
    for (qsizetype page = 0; page < pages; ++page) {
        if (page > 0 && !newPage())
            return false;
        double top = 0;
        if (page == 0) {
            painter.drawText(QRectF(0, top, g.width, g.line), Qt::AlignCenter,
                             Accounts::Heading(listing));
            top += g.line * 1.5;
        }
        drawRow(painter, top, g, rows.first());
        top += g.line;
        painter.drawLine(QPointF(0, top), QPointF(g.width, top));
        const qsizetype end = page + 1 < pages ? starts[page + 1] : lineCount;
        // The rows after the captions: line k is row k + 1.
        for (qsizetype k = starts[page]; k < end; ++k) {
            drawRow(painter, top, g, rows[k + 1]);
            top += g.line;
        }
        if (page + 1 == pages) {
            painter.drawLine(QPointF(0, top), QPointF(g.width, top));
            drawRow(painter, top, g, rows.last());
        }
        painter.drawText(QRectF(0, g.height - g.line, g.width, g.line), Qt::AlignCenter,
                         QStringLiteral("صفحة %1 من %2")
                             .arg(Kolvo::LeftToRight(QString::number(page + 1)),
                                  Kolvo::LeftToRight(QString::number(pages))));
    }
    return true;
}

bool Render(const Accounts::Listing &listing, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    if (!Draw(listing, painter, [&device] { return device.newPage(); }))
        return false;
    return painter.end();
}

QString PrintQuestion(int pages, const QString &printerName)
{
    return QStringLiteral("سيطبع الحساب على %1 صفحة على الطابعة %2.\nهل تريد الطباعة؟")
        .arg(Kolvo::LeftToRight(QString::number(pages)), Kolvo::LeftToRight(printerName));
}

bool Print(const Accounts::Listing &listing, QWidget *parent, const QPrinterInfo &printer)
{
    // Without a printer there is nothing to count: the printing itself says so.
    if (!printer.isNull()) {
        const QPrinter probe(printer, QPrinter::HighResolution);
        if (!MessageBox::ask(parent,
                             PrintQuestion(PageCount(listing, probe), printer.printerName())))
            return false;
    }
    return Kolvo::PrintOnPrinter(
        printer, QStringLiteral("Quorvel accounts"), parent,
        [&](QPagedPaintDevice &device) { return Render(listing, device); });
}

} // namespace RevenuePrinter
