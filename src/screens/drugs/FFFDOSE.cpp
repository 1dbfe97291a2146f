// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/FFFDOSE.h"

#include "core/app/ProgramState.h"
#include "core/drugs/ModDrugs.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/Keyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

QListView *doseList(QWidget *parent, const QString &name, QStringListModel *model, QLabel *heading)
{
    auto *view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setLayoutDirection(Qt::RightToLeft);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
    view->setAccessibleName(heading->text());
    heading->setBuddy(view);
    return view;
}

} // namespace

FFFDOSE::FFFDOSE(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_similar(state.PrescriptionTable)
    , m_drugName(new QLabel(this))
    , m_earlier(new QStringListModel(this))
    , m_similarRows(new QStringListModel(this))
    , m_dose(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FFFDOSE"));
    setWindowTitle(QStringLiteral("Form1"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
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
    m_earlierView = doseList(this, QStringLiteral("List1"), m_earlier, earlierHeading);
    m_similarView = doseList(this, QStringLiteral("List2"), m_similarRows, similarHeading);
    m_dose->setObjectName(QStringLiteral("LLLgen"));
    m_dose->setAccessibleName(QStringLiteral("الجرعة"));
    auto *ok = new ClickableLabel(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("LLLOK"));
    ok->setAlignment(Qt::AlignCenter);
    QFont okFont = ok->font();
    okFont.setBold(true);
    ok->setFont(okFont);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_drugName);
    layout->addWidget(earlierHeading);
    layout->addWidget(m_earlierView, 1);
    layout->addWidget(similarHeading);
    layout->addWidget(m_similarView, 1);
    layout->addWidget(m_dose);
    layout->addWidget(ok);
    setFixedSize(480, 520);

    const int alternative = FindAlternativeDrug(m_state.Drugs, m_state.SelectedDrug);
    m_earlier->setStringList(
        DoseIndex::EarlierDoses(m_state.PrescriptionTable, m_state.SelectedDrug, alternative));

    connect(m_dose, &QLineEdit::textChanged, this, &FFFDOSE::typed);
    connect(m_earlierView, &QListView::clicked, this, [this](const QModelIndex &index) {
        m_state.ChosenDose = Kolvo::CleanText(index.data().toString());
        accept();
    });
    connect(m_similarView, &QListView::clicked, this,
            [this](const QModelIndex &index) { m_dose->setText(index.data().toString()); });
    connect(ok, &ClickableLabel::clicked, this, &FFFDOSE::confirm);
}

void FFFDOSE::setDrugName(const QString &name)
{
    m_drugName->setText(name);
}

void FFFDOSE::typed(const QString &text)
{
    m_similarView->setUpdatesEnabled(false);
    m_similarRows->setStringList(m_similar.matching(text));
    m_similarView->setUpdatesEnabled(true);
}

void FFFDOSE::confirm()
{
    if (Kolvo::CleanText(m_dose->text()).isEmpty())
        return;
    m_state.ChosenDose = m_dose->text();
    accept();
}
