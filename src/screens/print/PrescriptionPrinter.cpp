// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/print/PrescriptionPrinter.h"

#include "core/app/ProgramState.h"
#include "core/print/PrintPlan.h"
#include "screens/common/MessageBox.h"
#include "screens/print/DefaultPrinter.h"
#include "screens/print/PrinterPage.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace PrescriptionPrinter {
namespace {

// A sheet whose height was never set prints on A5, the usual prescription size.
constexpr double DefaultSheetHeight = 210;

// The screens' family, which has Arabic glyphs, so that names print shaped and joined.
QFont printFont(double size)
{
    QFont font = QApplication::font();
    font.setPointSizeF(size);
    return font;
}

// A plan that cannot be printed is reported; true when it can.
bool printable(const PrintPlan &plan, int n, QWidget *parent)
{
    if (plan.problem == PrintPlan::Problem::None)
        return true;
    const QString why = plan.problem == PrintPlan::Problem::DoctorNotFound
        ? QStringLiteral("طبيب الروشتة رقم %1 غير موجود في بيانات الاطباء").arg(n)
        : QStringLiteral("لا توجد روشتة برقم %1").arg(n);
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
    PrinterPage page(painter, printFont(plan.baseFontSize));
    page.SetPrinterMillimetres();
    for (const PrintLine &line : plan.lines) {
        double top = line.top;
        for (double size : line.belowHeightsOf) {
            page.setFontSize(size);
            top += page.textHeight(QStringLiteral("H"));
        }
        page.setFontSize(plan.baseFontSize);
        page.PrintCentered(line.text, line.bandWidth, line.bandLeft, top, line.fontSize);
    }
    return painter.end();
}

bool PrintPrescription(ProgramState &state, int n, QWidget *parent, const QPrinterInfo &printer)
{
    const PrintPlan plan = PlanPrescription(state, n);
    if (!printable(plan, n, parent))
        return false;
    return Kolvo::PrintOnPrinter(printer, QStringLiteral("Quorvel %1").arg(n), parent,
                                 [&](QPagedPaintDevice &device) { return Render(plan, device); });
}

bool SavePrescriptionPdf(ProgramState &state, int n, const QString &path, QWidget *parent)
{
    const PrintPlan plan = PlanPrescription(state, n);
    if (!printable(plan, n, parent))
        return false;
    const PageLayoutValues &layout = state.PageLayout;
    const double height = layout.PageHeight > 0 ? layout.PageHeight : DefaultSheetHeight;
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(layout.PageWidth, height), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    pdf.setTitle(QStringLiteral("Quorvel %1").arg(n));
    if (!Render(plan, pdf)) {
        MessageBox::show(parent, QStringLiteral("لم يتم حفظ الملف\n%1").arg(path),
                         MessageBox::Icon::Error);
        return false;
    }
    return true;
}

} // namespace PrescriptionPrinter
