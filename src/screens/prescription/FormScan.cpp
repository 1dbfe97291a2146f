// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/FormScan.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/prescription/LabEntries.h"
#include "core/prescription/PrescriptionCommands.h"
#include "screens/common/StoredField.h"
#include "screens/prescription/PrescriptionChecks.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Edits two free texts of one prescription, the imaging request and its results, in a modal
// dialog. The constructor fills both boxes from the record in memory, and save() passes them to
// PrescriptionCommands::StoreScan, so typing alone changes nothing in the record. The dialog is
// accepted only when both the text check and the store command have gone through, and that
// acceptance is what Ask returns as true. Both boxes share one length limit, taken from the width
// of the ScanRequest field.
constexpr int TextLength = int(decltype(PrescriptionRecord::ScanRequest)::Width);
} // namespace

FormScan::FormScan(ProgramState &state, int CurPrescript, QWidget *parent)
    : QDialog(parent)
    , CurPrescript(CurPrescript)
    , m_state(state)
    , m_request(new QPlainTextEdit(this))
    , m_results(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FormScan"));
    setWindowTitle(QStringLiteral("Scan"));
    setLayoutDirection(Qt::RightToLeft);

    auto *layout = new QVBoxLayout(this);
    const std::tuple<QPlainTextEdit *, const char16_t *, const char16_t *, const char16_t *> boxes[]
        = {{m_request, u"Label2", u"Scan request", u"TttSacnNeed"},
           {m_results, u"Label1", u"Scan Results", u"TttScanResults"}};
    for (const auto &[box, labelName, caption, boxName] : boxes) {
        auto *label = new QLabel(QString::fromUtf16(caption), this);
        label->setObjectName(QString::fromUtf16(labelName));
        // An English caption would sit at the left by its own direction.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        box->setObjectName(QString::fromUtf16(boxName));
        box->setAccessibleName(label->text());
        box->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
        box->setTabChangesFocus(true);
        box->setFixedHeight(80);
        PrescriptionChecks::LimitLength(box, TextLength);
        layout->addWidget(label);
        layout->addWidget(box);
    }

    layout->addLayout(PrescriptionChecks::SaveAndCancel(this, [this] { save(); }));
    resize(520, 300);

    // A number without a record gives a null pointer here, and both boxes then stay empty.
    if (const PrescriptionRecord *record = m_state.PrescriptionTable.record(CurPrescript)) {
        m_request->setPlainText(LabEntries::BoxText(record->ScanRequest.rawText()));
        m_results->setPlainText(LabEntries::BoxText(record->ScanResults.rawText()));
    }
}

bool FormScan::Ask(ProgramState &state, QWidget *parent, int n)
{
    FormScan screen(state, n, parent);
    return screen.exec() == QDialog::Accepted;
}

void FormScan::save()
{
    const QString request = m_request->toPlainText();
    const QString results = m_results->toPlainText();
    // Both texts are checked before either is stored, so a text that cannot be stored keeps the
    // dialog open with the typing still in it. accessibleName() holds the caption set in the
    // constructor, which lets the message name the box by the words the user sees.
    if (!Kolvo::NoFault(this, QStringLiteral("لم يتم الحفظ:"),
                        {Kolvo::UnstorableTextFault(m_request->accessibleName(), request),
                         Kolvo::UnstorableTextFault(m_results->accessibleName(), results)}))
        return;
    if (PrescriptionChecks::Tell(this,
                                 PrescriptionCommands::StoreScan(m_state.PrescriptionTable,
                                                                 CurPrescript, request, results)))
        accept();
}
