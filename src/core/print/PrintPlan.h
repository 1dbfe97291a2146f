// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/PrescriptionRecord.h"

#include <QRectF>
#include <QString>
#include <Qt>
#include <vector>

class ProgramState;

// How the printer measures a line of text in its print font, in millimetres at a size in points.
class PrintMeasure
{
public:
    virtual ~PrintMeasure() = default;
    // How far the text advances along its line.
    virtual double width(const QString &text, double size) const = 0;
    // From the top of a line to its baseline, and the whole line's height (the height of "H").
    virtual double ascent(double size) const = 0;
    virtual double lineHeight(double size) const = 0;
    // How far the text's glyphs reach above the baseline (negative) and below it (positive);
    // Arabic marks and descenders may reach beyond the line.
    virtual double inkTop(const QString &text, double size) const = 0;
    virtual double inkBottom(const QString &text, double size) const = 0;
};

// What goes on the printed prescription, as plain data: one line of text centred in a horizontal
// band, in millimetres from the top-left corner of the printable area.
struct PrintLine
{
    QString text;
    double bandLeft = 0;
    double bandWidth = 0;
    double top = 0;
    double fontSize = 0; // points
    // The direction of the text's own first strong character: a Latin drug name keeps its
    // trailing point, an Arabic name reads right to left, whatever the screens' direction.
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Where the line's glyphs and its line box fall on the sheet; no two lines' boxes meet.
    QRectF box;
};

struct PrintPlan
{
    enum class Problem { None, NoSuchPrescription, DoctorNotFound };

    Problem problem = Problem::None;
    double baseFontSize = 0;
    std::vector<PrintLine> lines;
};

// The base font size for a yellow zone of that height.
double BaseFontSize(double yellowHeight);

// The smallest size a line is shrunk to so that it fits its place.
constexpr double MinPrintFontSize = 5;

// Plans prescription n on the clinic's sheet. Raises the layout's minimums (yellow 70, blue 5,
// width 100) in the program's PageLayout first, as every print does. A prescription whose doctor
// is not found, or a number outside 1 to 5000, gives a plan with its problem and no line.
//
// Every line keeps the top its place on the sheet gives it. Measured with the printer's font, a
// line that would reach into the line below it or past its band (or the sheet's edge) is printed
// smaller, and a long name or diagnosis is broken into up to three lines within its place first
// when that keeps it larger. A drug's three lines shrink together, so that the block stays inside
// the step between drugs.
PrintPlan PlanPrescription(ProgramState &state, int n, const PrintMeasure &measure);
// The same page for a prescription held elsewhere (an archived one); nullptr is no prescription.
PrintPlan PlanPrescription(ProgramState &state, const PrescriptionRecord *record,
                           const PrintMeasure &measure);
