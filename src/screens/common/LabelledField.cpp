// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/LabelledField.h"

#include <QFormLayout>
#include <QLabel>

namespace Kolvo {

// Builds one form row, using the caption both as the visible label and as the field's accessible
// name.
QLabel *AddLabelledField(QFormLayout *form, const QString &labelName, const QString &caption,
                         QWidget *field, const QString &fieldName, QWidget *rowWidget)
{
    auto *label = new QLabel(caption, form->parentWidget());
    label->setObjectName(labelName);
    label->setBuddy(field);
    field->setObjectName(fieldName);
    field->setAccessibleName(caption);
    // Buddy and names stay with the field even when rowWidget fills the row.
    form->addRow(label, rowWidget ? rowWidget : field);
    return label;
}

} // namespace Kolvo
