// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <climits>

// A page that records the text drawn on it and where: one entry per run of text as the painter
// hands it over after the bidirectional layout, so a line broken into several runs shows it.
// 254 dots per inch, so 10 dots a millimetre.
class RecordingEngine : public QPaintEngine
{
public:
    struct Drawn
    {
        QString text;
        QPointF position;
        double pointSize;
    };
    QList<Drawn> drawn;

    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath &) override { }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        drawn.append({item.text(), p, item.font().pointSizeF()});
    }
    Type type() const override { return User; }
};

class RecordingPage : public QPaintDevice
{
public:
    static constexpr int Dpi = 254;
    RecordingEngine engine;
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&engine); }

    QStringList texts() const
    {
        QStringList all;
        for (const auto &item : engine.drawn)
            all.append(item.text);
        return all;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 1480;
        case PdmHeight:
            return 2100;
        case PdmWidthMM:
            return 148;
        case PdmHeightMM:
            return 210;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return Dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};
