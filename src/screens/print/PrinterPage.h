// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QFont>
#include <QPainter>

// The printer helpers: a painter on a printer (or PDF) page that takes positions in millimetres
// from the top-left corner of the printable area and font sizes in points, measuring text with the
// device's own font metrics.
class PrinterPage
{
public:
    PrinterPage(QPainter &painter, const QFont &font);

    // From here on every position is in millimetres.
    void SetPrinterMillimetres();
    void setFontSize(double points);
    double fontSize() const { return m_font.pointSizeF(); }
    // Width and height of the text at the current size, in millimetres.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;
    // One line centred in the band from bandLeft, bandWidth wide, its top at top; a size above 0
    // applies to this line only.
    void PrintCentered(const QString &text, double bandWidth, double bandLeft, double top,
                       double size);

private:
    double toX(double mm) const;
    double toY(double mm) const;

    QPainter &m_painter;
    QFont m_font;
    double m_pixelsPerMmX = 1;
    double m_pixelsPerMmY = 1;
};
