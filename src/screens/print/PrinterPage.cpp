// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/PrinterPage.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace {
// Draws text at millimetre positions by scaling them to device pixels through a borrowed painter,
// which must outlive the page. Until SetPrinterMillimetres reads the resolution, both scales are 1
// and positions count as pixels.
constexpr double MillimetresPerInch = 25.4;
} // namespace

PrinterPage::PrinterPage(QPainter &painter, const QFont &font)
    : m_painter(painter)
    , m_font(font)
{
    m_painter.setFont(m_font);
}

void PrinterPage::SetPrinterMillimetres()
{
    // The painter must already be active, as device() is null otherwise. At 254 dots per inch the
    // scale is 254 / 25.4 = 10 pixels a millimetre.
    const QPaintDevice *device = m_painter.device();
    m_pixelsPerMmX = device->logicalDpiX() / MillimetresPerInch;
    m_pixelsPerMmY = device->logicalDpiY() / MillimetresPerInch;
}

void PrinterPage::setFontSize(double points)
{
    m_font.setPointSizeF(points);
    m_painter.setFont(m_font);
}

double PrinterPage::textWidth(const QString &text) const
{
    return QFontMetricsF(m_font, m_painter.device()).horizontalAdvance(text) / m_pixelsPerMmX;
}

double PrinterPage::textHeight(const QString &text) const
{
    Q_UNUSED(text);
    return QFontMetricsF(m_font, m_painter.device()).height() / m_pixelsPerMmY;
}

double PrinterPage::toX(double mm) const
{
    return mm * m_pixelsPerMmX;
}

double PrinterPage::toY(double mm) const
{
    return mm * m_pixelsPerMmY;
}

void PrinterPage::PrintCentered(const QString &text, double bandWidth, double bandLeft, double top,
                                double size)
{
    const double remembered = fontSize();
    if (size > 0)
        setFontSize(size);
    // A 40 mm text in a 100 mm band from 20 starts at 50; a wider text overhangs both sides
    // equally.
    const double left = bandLeft + (bandWidth - textWidth(text)) / 2;
    // drawText takes the baseline, so the ascent, already in pixels, is added after toY.
    const double ascent = QFontMetricsF(m_font, m_painter.device()).ascent();
    m_painter.drawText(QPointF(toX(left), toY(top) + ascent), text);
    if (remembered > 0)
        setFontSize(remembered);
}
