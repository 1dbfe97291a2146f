// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <vector>

class ProgramState;

// What goes on the printed prescription, as plain data: one line of text centred in a horizontal
// band, in millimetres from the top-left corner of the printable area.
struct PrintLine
{
    QString text;
    double bandLeft = 0;
    double bandWidth = 0;
    double top = 0;
    double fontSize = 0; // points
    // The line sits lower by the height of an "H" at each of these sizes, measured by the printer.
    std::vector<double> belowHeightsOf;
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

// Plans prescription n on the clinic's sheet. Raises the layout's minimums (yellow 70, blue 5,
// width 100) in the program's PageLayout first, as every print does. A prescription whose doctor
// is not found, or a number outside 1 to 5000, gives a plan with its problem and no line.
PrintPlan PlanPrescription(ProgramState &state, int n);
