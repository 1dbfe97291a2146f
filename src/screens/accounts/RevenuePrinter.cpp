// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/RevenuePrinter.h"

#include "screens/common/MessageBox.h"
#include "screens/print/DefaultPrinter.h"

#include <QApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace RevenuePrinter {
namespace {

// Shares of the width, read from the right: number, patient, doctor, amount.
constexpr double ColumnShares[] = {0.14, 0.38, 0.30, 0.18};

QString dayText(QDate day)
{
    return QLocale().toString(day, QLocale::ShortFormat);
}

void drawRow(QPainter &painter, double top, double width, double height, const QStringList &cells)
{
    double right = width;
    for (int k = 0; k < cells.size(); ++k) {
        const double cellWidth = width * ColumnShares[k];
        painter.drawText(QRectF(right - cellWidth, top, cellWidth, height), Qt::AlignCenter,
                         cells[k]);
        right -= cellWidth;
    }
}

} // namespace

bool Render(const Accounts::Listing &listing, QDate from, QDate to, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setLayoutDirection(Qt::RightToLeft);
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    painter.setFont(font);
    const double width = painter.viewport().width();
    const double pageHeight = painter.viewport().height();
    const double line = painter.fontMetrics().height() * 1.4;

    double top = 0;
    auto heading = [&] {
        drawRow(painter, top, width, line,
                {QStringLiteral("رقم الروشتة"), QStringLiteral("المريض"), QStringLiteral("الطبيب"),
                 QStringLiteral("المبلغ")});
        top += line;
        painter.drawLine(QPointF(0, top), QPointF(width, top));
    };
    painter.drawText(QRectF(0, top, width, line), Qt::AlignCenter,
                     QStringLiteral("الحسابات من بداية يوم %1 حتي نهاية يوم %2")
                         .arg(dayText(from), dayText(to)));
    top += line * 1.5;
    heading();
    const QList<QStringList> rows = Accounts::CsvRows(listing);
    // The first and last rows are the captions and the total, drawn apart.
    for (qsizetype k = 1; k + 1 < rows.size(); ++k) {
        if (top + 2 * line > pageHeight) {
            if (!device.newPage())
                return false;
            top = 0;
            heading();
        }
        drawRow(painter, top, width, line, rows[k]);
        top += line;
    }
    painter.drawLine(QPointF(0, top), QPointF(width, top));
    drawRow(painter, top, width, line, rows.last());
    return painter.end();
}

bool Print(const Accounts::Listing &listing, QDate from, QDate to, QWidget *parent,
           const QPrinterInfo &printer)
{
    return Kolvo::PrintOnPrinter(
        printer, QStringLiteral("Quorvel accounts"), parent,
        [&](QPagedPaintDevice &device) { return Render(listing, from, to, device); });
}

} // namespace RevenuePrinter
