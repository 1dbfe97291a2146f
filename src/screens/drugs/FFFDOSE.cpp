// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/FFFDOSE.h"

#include "core/app/ProgramState.h"
#include "core/drugs/ModDrugs.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/Keyboard.h"
#include "screens/common/ModalAnswer.h"
#include "screens/common/RowList.h"
#include "screens/common/StoredField.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The heading must already have its text, since that text is copied once as the name a screen
// reader gives the list.
RowList *doseList(QWidget *parent, const QString &name, QLabel *heading)
{
    auto *list = new RowList(name, parent);
    list->setLayoutDirection(Qt::RightToLeft);
    list->setAccessibleName(heading->text());
    heading->setBuddy(list);
    return list;
}

} // namespace

// Reads SelectedDrug while building, so the drug has to be set before the picker is made, as Ask
// does. The state is kept by reference and must outlive the window.
FFFDOSE::FFFDOSE(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_similarDoses(state.PrescriptionTable)
    , m_drugName(new QLabel(this))
    , m_dose(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FFFDOSE"));
    setWindowTitle(QStringLiteral("Form1"));
    // The caption says nothing; a screen reader says what the window is for.
    setAccessibleName(QStringLiteral("اختيار الجرعة"));
    setAccessibleDescription(
        QStringLiteral("اختر جرعة سابقة لهذا الدواء، أو اكتب الجرعة واضغط Enter أو موافق"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    // Emptied at the start, so that closing the window without a choice cannot leave the dose
    // picked for an earlier drug.
    m_state.ChosenDose.clear();
    Kolvo::SwitchKeyboardArabic();

    m_drugName->setObjectName(QStringLiteral("LLLDrugName"));
    QFont nameFont = m_drugName->font();
    nameFont.setBold(true);
    nameFont.setPointSize(nameFont.pointSize() + 2);
    m_drugName->setFont(nameFont);
    auto *earlierHeading = new QLabel(QStringLiteral("جرعات تم ادخالها  سابقا لهذا الدواء"), this);
    earlierHeading->setObjectName(QStringLiteral("Label1"));
    auto *similarHeading = new QLabel(QStringLiteral("جرعات شبيهه يمكن الاستفادة منها"), this);
    similarHeading->setObjectName(QStringLiteral("Label2"));
    // The two lists are made here and not among the initialisers because they need their headings.
    m_earlier = doseList(this, QStringLiteral("List1"), earlierHeading);
    m_similar = doseList(this, QStringLiteral("List2"), similarHeading);
    m_dose->setObjectName(QStringLiteral("LLLgen"));
    m_dose->setAccessibleName(QStringLiteral("الجرعة"));
    // A typed dose is stored as typed, outer spaces included.
    Kolvo::LimitToField(m_dose, decltype(PrescriptionRecord::Dose)::value_type::Width,
                        Kolvo::StoredAs::Typed);
    auto *ok = new ClickableLabel(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("LLLOK"));
    ok->setAccessibleName(QStringLiteral("موافق"));
    ok->setAccessibleDescription(QStringLiteral("اعتماد الجرعة المكتوبة"));
    ok->setAlignment(Qt::AlignCenter);
    QFont okFont = ok->font();
    okFont.setBold(true);
    ok->setFont(okFont);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_drugName);
    layout->addWidget(earlierHeading);
    layout->addWidget(m_earlier, 1);
    layout->addWidget(similarHeading);
    layout->addWidget(m_similar, 1);
    layout->addWidget(m_dose);
    layout->addWidget(ok);
    setFixedSize(480, 520);
    // Type the dose, Tab, Enter.
    QWidget::setTabOrder(m_dose, ok);

    // The earlier doses are listed once, for the drug selected at this moment and its alternative;
    // a later change of SelectedDrug would not show.
    const int alternative = FindAlternativeDrug(m_state.Drugs, m_state.SelectedDrug);
    m_earlier->setRows(
        DoseIndex::EarlierDoses(m_state.PrescriptionTable, m_state.SelectedDrug, alternative));

    connect(m_dose, &QLineEdit::textChanged, this, &FFFDOSE::typed);
    // Takes the dose as final and closes the window. The text is cleaned here, unlike a dose from
    // the box, which confirm keeps as typed.
    const auto chooseEarlier = [this](const QModelIndex &index) {
        m_state.ChosenDose = Kolvo::CleanText(index.data().toString());
        accept();
    };
    connect(m_earlier, &QListView::clicked, this, chooseEarlier);
    connect(m_earlier, &RowList::chosen, this, chooseEarlier);
    // A similar dose is a start: it goes to the box, where the user finishes it.
    const auto takeSimilar
        = [this](const QModelIndex &index) { m_dose->setText(index.data().toString()); };
    // Setting the text fires textChanged, so typed runs and refills this very list with doses
    // resembling the one taken.
    connect(m_similar, &QListView::clicked, this, takeSimilar);
    // The index is used up by takeSimilar and must not be read after it, since the list has been
    // refilled by then. Focus then moves to the box, and the Tab reason makes QLineEdit select the
    // text as tabbing into it would.
    connect(m_similar, &RowList::chosen, this, [this, takeSimilar](const QModelIndex &index) {
        takeSimilar(index);
        m_dose->setFocus(Qt::TabFocusReason);
    });
    connect(m_dose, &QLineEdit::returnPressed, this, &FFFDOSE::confirm);
    connect(ok, &ClickableLabel::clicked, this, &FFFDOSE::confirm);
}

void FFFDOSE::setDrugName(const QString &name)
{
    m_drugName->setText(name);
}

std::optional<QString> FFFDOSE::Ask(ProgramState &state, QWidget *parent, int drug,
                                    const QString &drugName)
{
    // Must come before the picker is made, whose constructor looks up the earlier doses of
    // SelectedDrug.
    state.SelectedDrug = drug;
    FFFDOSE picker(state, parent);
    picker.setDrugName(drugName);
    // The picker leaves its answer in ChosenDose, in chooseEarlier or confirm, before it accepts.
    return Kolvo::ExecForAnswer(picker, state.ChosenDose);
}

// Runs on each change of the box, typed or copied from the similar list. Until the first change
// that list stays unfilled.
void FFFDOSE::typed(const QString &text)
{
    m_similar->setRows(m_similarDoses.matching(text));
}

void FFFDOSE::confirm()
{
    // Cleaning serves only this test: a box with nothing left after it keeps the window open.
    if (Kolvo::CleanText(m_dose->text()).isEmpty())
        return;
    // The uncleaned text is stored, so outer spaces survive.
    m_state.ChosenDose = m_dose->text();
    accept();
}
