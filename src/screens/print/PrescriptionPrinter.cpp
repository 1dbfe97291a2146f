// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/PrescriptionPrinter.h"

#include "core/app/ProgramState.h"
#include "core/common/FileWriter.h"
#include "core/common/Text.h"
#include "core/print/PrintPlan.h"
#include "screens/common/MessageBox.h"
#include "screens/print/DefaultPrinter.h"
#include "screens/print/PrinterPage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace PrescriptionPrinter {

QFont PrintFont(double size)
{
    // Compact faces: Liberation Sans for the Latin drug names and doses (Arial's widths, a line
    // of 1.12 em), Noto Naskh Arabic UI for the Arabic (its glyphs kept within a Latin line);
    // Arial and the screens' Noto faces where those are missing.
    QFont font(QStringList{QStringLiteral("Liberation Sans"),
                           QStringLiteral("Noto Naskh Arabic UI"), QStringLiteral("Arial"),
                           QStringLiteral("Noto Sans"), QStringLiteral("Noto Naskh Arabic")});
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(size);
    return font;
}

namespace {

// A sheet whose height was never set prints on A5, the usual prescription size.
constexpr double DefaultSheetHeight = 210;

// Printers measure at their own resolution; the plan measures once at this one, without hinting,
// so that its sizes hold on every printer and in the PDF.
constexpr double MeasuringDpi = 1200;
constexpr double MillimetresPerInch = 25.4;

// Measures with the print font on an image of the measuring resolution.
class FontMeasure : public PrintMeasure
{
public:
    FontMeasure()
        : m_device(1, 1, QImage::Format_RGB32)
    {
        m_device.setDotsPerMeterX(int(std::lround(MeasuringDpi / MillimetresPerInch * 1000)));
        m_device.setDotsPerMeterY(m_device.dotsPerMeterX());
    }
    double width(const QString &text, double size) const override
    {
        return toMm(metrics(size).horizontalAdvance(text));
    }
    double ascent(double size) const override { return toMm(metrics(size).ascent()); }
    double lineHeight(double size) const override { return toMm(metrics(size).height()); }
    double inkTop(const QString &text, double size) const override
    {
        return text.isEmpty() ? 0 : toMm(metrics(size).tightBoundingRect(text).top());
    }
    double inkBottom(const QString &text, double size) const override
    {
        return text.isEmpty() ? 0 : toMm(metrics(size).tightBoundingRect(text).bottom());
    }

private:
    QFontMetricsF metrics(double size) const { return QFontMetricsF(PrintFont(size), &m_device); }
    double toMm(double pixels) const
    {
        return pixels * MillimetresPerInch / m_device.logicalDpiY();
    }

    QImage m_device;
};

// A plan that cannot be printed is reported; true when it can.
bool printable(const PrintPlan &plan, const QString &label, QWidget *parent)
{
    if (plan.problem == PrintPlan::Problem::None)
        return true;
    const QString why = plan.problem == PrintPlan::Problem::DoctorNotFound
        ? QStringLiteral("طبيب الروشتة رقم %1 غير موجود في بيانات الاطباء")
              .arg(Kolvo::LeftToRight(label))
        : QStringLiteral("لا توجد روشتة برقم %1").arg(Kolvo::LeftToRight(label));
    MessageBox::show(parent, QStringLiteral("لم تتم الطباعة: ") + why, MessageBox::Icon::Error);
    return false;
}

} // namespace

bool Render(const PrintPlan &plan, QPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::TextAntialiasing);
    PrinterPage page(painter, PrintFont(plan.baseFontSize));
    page.SetPrinterMillimetres();
    for (const PrintLine &line : plan.lines) {
        painter.setLayoutDirection(line.direction);
        page.PrintCentered(line.text, line.bandWidth, line.bandLeft, line.top, line.fontSize);
    }
    return painter.end();
}

const PrintMeasure &PaperMeasure()
{
    static const FontMeasure measure;
    return measure;
}

namespace {

bool printPlan(const PrintPlan &plan, const QString &label, QWidget *parent,
               const QPrinterInfo &printer)
{
    if (!printable(plan, label, parent))
        return false;
    return Kolvo::PrintOnPrinter(printer, QStringLiteral("Quorvel %1").arg(label), parent,
                                 [&](QPagedPaintDevice &device) { return Render(plan, device); });
}

bool savePlanPdf(ProgramState &state, const PrintPlan &plan, const QString &label,
                 const QString &path, QWidget *parent)
{
    if (!printable(plan, label, parent))
        return false;
    const PageLayoutValues &layout = state.PageLayout;
    const double height = layout.PageHeight > 0 ? layout.PageHeight : DefaultSheetHeight;
    // Drawn in memory and written through the one file writer: a PDF drawn straight to its path
    // would leave half a file on a full disk and follow a link planted at the path.
    QBuffer bytes;
    bytes.open(QBuffer::WriteOnly); // memory, not a file
    QPdfWriter pdf(&bytes);
    pdf.setPageSize(QPageSize(QSizeF(layout.PageWidth, height), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    pdf.setTitle(QStringLiteral("Quorvel %1").arg(label));
    if (!Render(plan, pdf)) {
        MessageBox::show(parent, QStringLiteral("لم يتم حفظ الملف\n%1").arg(MessageBox::path(path)),
                         MessageBox::Icon::Error);
        return false;
    }
    bytes.close();
    if (const IoStatus written = Kolvo::ReplaceFile(path, bytes.data()); !written) {
        MessageBox::showFailure(parent, QStringLiteral("لم يتم حفظ الملف"), written);
        return false;
    }
    return true;
}

} // namespace

bool PrintPrescription(ProgramState &state, int n, QWidget *parent, const QPrinterInfo &printer)
{
    return printPlan(PlanPrescription(state, n, PaperMeasure()), QString::number(n), parent,
                     printer);
}

bool SavePrescriptionPdf(ProgramState &state, int n, const QString &path, QWidget *parent)
{
    return savePlanPdf(state, PlanPrescription(state, n, PaperMeasure()), QString::number(n), path,
                       parent);
}

bool PrintRecord(ProgramState &state, const PrescriptionRecord &record, const QString &label,
                 QWidget *parent, const QPrinterInfo &printer)
{
    return printPlan(PlanPrescription(state, &record, PaperMeasure()), label, parent, printer);
}

bool SaveRecordPdf(ProgramState &state, const PrescriptionRecord &record, const QString &label,
                   const QString &path, QWidget *parent)
{
    return savePlanPdf(state, PlanPrescription(state, &record, PaperMeasure()), label, path,
                       parent);
}

} // namespace PrescriptionPrinter
