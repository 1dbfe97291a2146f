// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/FormLabs.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/prescription/LabEntries.h"
#include "core/prescription/PrescriptionCommands.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/FFFIB.h"
#include "screens/common/MessageBox.h"
#include "screens/common/StoredField.h"
#include "screens/prescription/PrescriptionChecks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int TextLength = int(decltype(PrescriptionRecord::LabRequest)::Width);
constexpr int Rows = 6;
constexpr int Columns = 4;
// The fixed fields in the order of their row: systolic, diastolic, temperature, glucose.
constexpr int FixedRow[] = {26, 25, 24, 27};
// The width of a clinic field's caption before it has a name.
constexpr int UnnamedWidth = 90;

QFont boxFont()
{
    return QFont(QStringLiteral("Arial"), 12, QFont::Bold);
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption)
{
    auto *result = new QLabel(caption, parent);
    result->setObjectName(name);
    // An English caption would sit at the left by its own direction; the screen reads from the
    // right, as every screen of the program does.
    result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return result;
}

} // namespace

FormLabs::FormLabs(ProgramState &state, int CurPrescript, QWidget *parent)
    : QDialog(parent)
    , CurPrescript(CurPrescript)
    , m_state(state)
    , m_captions(state.folders.dataFile(QStringLiteral("capto.vorq")), *state.Files)
    , m_request(new QPlainTextEdit(this))
    , m_results(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FormLabs"));
    // Named after the button that opens it, so that the window list and a screen reader can tell
    // it apart.
    setWindowTitle(QStringLiteral("Lab"));
    setLayoutDirection(Qt::RightToLeft);

    auto *requestLabel = label(this, QStringLiteral("Label2"), QStringLiteral("Lab request"));
    m_request->setObjectName(QStringLiteral("TttLabNeed"));
    m_request->setFont(boxFont());
    m_request->setTabChangesFocus(true);
    m_request->setFixedHeight(80);
    PrescriptionChecks::LimitLength(m_request, TextLength);
    requestLabel->setBuddy(m_request);
    m_request->setAccessibleName(requestLabel->text());

    auto *resultsLabel = label(this, QStringLiteral("Label1"), QStringLiteral("Lab Results"));
    m_results->setObjectName(QStringLiteral("TttLabREsults"));
    m_results->setFont(boxFont());
    m_results->setMaxLength(TextLength);
    resultsLabel->setBuddy(m_results);
    m_results->setAccessibleName(resultsLabel->text());

    const QFont captionFont(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    for (int i = 0; i < LabCaptions::Count; ++i) {
        auto *caption = new ClickableLabel(QString(), this);
        caption->setObjectName(QStringLiteral("LLLLabList(%1)").arg(i));
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(captionFont);
        // Only a caption that can be renamed is a command; the others stay out of the way of
        // Tab between the values.
        if (!LabCaptions::isEditable(i) || !m_state.LabCaptionsEditable)
            caption->setFocusPolicy(Qt::NoFocus);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TttlabList(%1)").arg(i));
        box->setMinimumWidth(70);
        caption->setBuddy(box);
        m_captionLabels[i] = caption;
        m_values[i] = box;
        connect(caption, &ClickableLabel::clicked, this, [this, i] { captionClicked(i); });
    }
    const QStringList designed = LabCaptions::Designed();
    for (int i = LabCaptions::ClinicCount; i < LabCaptions::Count; ++i)
        setCaption(i, designed[i]);

    auto *pressureRow = new QHBoxLayout;
    pressureRow->addWidget(label(this, QStringLiteral("Label3"), QStringLiteral("Blood pressure")));
    for (const int i : FixedRow) {
        pressureRow->addWidget(m_captionLabels[i]);
        pressureRow->addWidget(m_values[i]);
    }

    auto *grid = new QGridLayout;
    for (int i = 0; i < LabCaptions::ClinicCount; ++i) {
        grid->addWidget(m_captionLabels[i], i % Rows, 2 * (i / Rows));
        grid->addWidget(m_values[i], i % Rows, 2 * (i / Rows) + 1);
    }
    static_assert(Rows * Columns == LabCaptions::ClinicCount);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(requestLabel);
    layout->addWidget(m_request);
    layout->addLayout(pressureRow);
    layout->addWidget(resultsLabel);
    layout->addWidget(m_results);
    layout->addLayout(grid);
    layout->addLayout(PrescriptionChecks::SaveAndCancel(this, [this] { save(); }));

    // Tab follows the screen from the top: the request, the row of vital signs as it reads, the
    // results, then the fields a column at a time as they are numbered, then the buttons.
    QList<QWidget *> order{m_request};
    for (const int i : FixedRow)
        order << m_captionLabels[i] << m_values[i];
    order << m_results;
    for (int i = 0; i < LabCaptions::ClinicCount; ++i)
        order << m_captionLabels[i] << m_values[i];
    order << findChild<QWidget *>(QStringLiteral("CustomButton1"))
          << findChild<QWidget *>(QStringLiteral("CustomButton2"));
    // Qt ignores an order given to a widget that takes no focus (a caption that cannot be renamed).
    order.removeIf([](const QWidget *widget) { return widget->focusPolicy() == Qt::NoFocus; });
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    LoadLabcaptions();
    showPrescription();
}

bool FormLabs::Ask(ProgramState &state, QWidget *parent, int n)
{
    FormLabs screen(state, n, parent);
    return screen.exec() == QDialog::Accepted;
}

void FormLabs::LoadLabcaptions()
{
    if (const IoStatus status = m_captions.load(); !status) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف عناوين التحاليل"), status);
    }
    for (int i = 0; i < LabCaptions::ClinicCount; ++i)
        setCaption(i, m_captions.captions()[i]);
}

bool FormLabs::SaveLabCaptions()
{
    const IoStatus status = m_captions.save();
    if (!status)
        MessageBox::showSaveFailure(this, status);
    return status.ok();
}

void FormLabs::setCaption(int index, const QString &caption)
{
    // A caption is plain text: an "&" is shown, not taken for an access key.
    ClickableLabel *label = m_captionLabels[index];
    label->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
    // A fixed minimum would let the layout squeeze a long name under it and cut it off: the
    // column takes the whole name, and an unnamed field still has room to be clicked.
    if (index < LabCaptions::ClinicCount)
        label->setMinimumWidth(qMax(UnnamedWidth, label->sizeHint().width()));
    const QString name = caption.isEmpty()
        ? QStringLiteral("حقل رقم %1").arg(Kolvo::LeftToRight(QString::number(index + 1)))
        : caption;
    label->setAccessibleName(name);
    if (label->focusPolicy() != Qt::NoFocus)
        label->setAccessibleDescription(QStringLiteral("اضغط لتغيير اسم الحقل"));
    m_values[index]->setAccessibleName(name);
}

void FormLabs::showPrescription()
{
    const PrescriptionRecord *record = m_state.PrescriptionTable.record(CurPrescript);
    if (!record)
        return;
    const LabEntries::LabForm form = LabEntries::ShowLabs(*record, m_captions.captions());
    m_request->setPlainText(form.request);
    m_results->setText(form.results);
    for (int i = 0; i < LabCaptions::Count; ++i)
        m_values[i]->setText(form.values[i]);
}

void FormLabs::save()
{
    LabEntries::LabForm typed{m_request->toPlainText(), m_results->text(), {}};
    for (int i = 0; i < LabCaptions::Count; ++i)
        typed.values[i] = m_values[i]->text();
    QStringList faults{Kolvo::UnstorableTextFault(m_request->accessibleName(), typed.request),
                       Kolvo::UnstorableTextFault(m_results->accessibleName(), typed.results)};
    for (int i = 0; i < LabCaptions::Count; ++i)
        faults << Kolvo::UnstorableTextFault(m_captionLabels[i]->text(), typed.values[i]);
    if (!Kolvo::NoFault(this, QStringLiteral("لم يتم الحفظ:"), faults))
        return;
    if (PrescriptionChecks::Tell(
            this, PrescriptionCommands::StoreLabs(m_state.PrescriptionTable, CurPrescript, typed)))
        accept();
}

void FormLabs::captionClicked(int index)
{
    if (!LabCaptions::isEditable(index) || !m_state.LabCaptionsEditable)
        return;
    const std::optional<QString> answer
        = FFFIB::Ask(m_state, this, QStringLiteral("input new name for this field"),
                     m_captions.captions()[index]);
    if (!answer)
        return;
    if (const IoStatus status = m_captions.rename(index, *answer); !status) {
        MessageBox::showFailure(this, QStringLiteral("لم يتغير اسم الحقل"), status);
        return;
    }
    setCaption(index, *answer);
}
