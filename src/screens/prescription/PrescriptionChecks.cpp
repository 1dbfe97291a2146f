// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/PrescriptionChecks.h"

#include "core/app/ProgramState.h"
#include "core/store/ModPresc.h"
#include "screens/common/CustomButton.h"
#include "screens/common/MessageBox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace PrescriptionChecks {

QString NoPatientMessage()
{
    return QStringLiteral("هذه الروشتة بلا مريض: ابدأ روشتة جديدة أولا بالضغط على New Script "
                          "واختيار المريض والطبيب.");
}

QString FrozenMessage()
{
    return QStringLiteral("this prescription is freeaed before");
}

bool StoreAndSave(QWidget *screen, ProgramState &state, int n,
                  const std::function<void(PrescriptionRecord &)> &store)
{
    if (!state.PrescriptionTable.isRecordNumber(n))
        return false;
    PrescriptionRecord &record = state.PrescriptionTable[n];
    if (record.isFrozen()) {
        MessageBox::show(screen, FrozenMessage());
        return false;
    }
    if (record.isFree()) {
        MessageBox::show(screen, NoPatientMessage(), MessageBox::Icon::Information);
        return false;
    }
    store(record);
    if (const IoStatus status = SavePrescription(state.PrescriptionTable, n); !status) {
        MessageBox::showSaveFailure(screen, status);
        return false;
    }
    return true;
}

void LimitLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        const qsizetype excess = text.size() + text.count(u'\n') - maxLength;
        if (excess <= 0)
            return;
        // What was just typed or pasted stands before the cursor and is cut back; with the
        // cursor at the start (a text set whole), the end is cut.
        QTextCursor cursor = box->textCursor();
        const qsizetype end = cursor.position() > 0 ? cursor.position() : text.size();
        qsizetype from = end;
        for (qsizetype cut = 0; cut < excess && from > 0;)
            cut += text[--from] == u'\n' ? 2 : 1;
        cursor.setPosition(int(from));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
    });
}

QHBoxLayout *SaveAndCancel(QDialog *screen, const std::function<void()> &save)
{
    auto *saveButton = new CustomButton(QStringLiteral("Save"), screen);
    saveButton->setObjectName(QStringLiteral("CustomButton1"));
    auto *cancelButton = new CustomButton(QStringLiteral("Cancel"), screen);
    cancelButton->setObjectName(QStringLiteral("CustomButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    QObject::connect(saveButton, &CustomButton::clicked, screen, save);
    QObject::connect(cancelButton, &CustomButton::clicked, screen, &QDialog::reject);
    return buttons;
}

} // namespace PrescriptionChecks
