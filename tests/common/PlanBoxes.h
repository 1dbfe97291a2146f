// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/print/PrintPlan.h"

#include <QString>

// The first two lines of the plan whose boxes overlap, as "text / text"; empty when none do.
// Boxes that only touch do not count.
inline QString FirstOverlap(const PrintPlan &plan)
{
    constexpr double tolerance = 0.001; // mm
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const QRectF a = plan.lines[i].box.adjusted(tolerance, tolerance, -tolerance, -tolerance);
        for (std::size_t j = i + 1; j < plan.lines.size(); ++j) {
            if (!a.isEmpty() && a.intersects(plan.lines[j].box))
                return plan.lines[i].text + QStringLiteral(" / ") + plan.lines[j].text;
        }
    }
    return QString();
}
