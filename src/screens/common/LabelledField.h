// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

class QFormLayout;
class QLabel;
class QWidget;

namespace Kolvo {

// A caption label and its box in one row of the form; the label is the box's buddy, so that a
// screen reader reads the caption with the box. The row shows rowWidget (a box with its own
// buttons, say) when given, else the box itself.
QLabel *AddLabelledField(QFormLayout *form, const QString &labelName, const QString &caption,
                         QWidget *field, const QString &fieldName, QWidget *rowWidget = nullptr);

} // namespace Kolvo
