// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/FFFDay.h"

#include "core/app/ProgramState.h"
#include "core/common/Numbers.h"
#include "core/common/Text.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/ModalAnswer.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

const QColor FFFDay::Steady(255, 255, 255);
const QColor FFFDay::Blink(170, 200, 220);

namespace {

QListWidget *makeList(QWidget *parent, const QString &name, int first, int last, int digits)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setLayoutDirection(Qt::LeftToRight);
    for (int value = first; value <= last; ++value)
        list->addItem(QStringLiteral("  ")
                      + QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The number of the selected line; 0 when nothing is selected.
int selectedNumber(const QListWidget *list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty()
        ? 0
        : Kolvo::ToInteger<int>(Kolvo::Val(selected.first()->text())).value_or(0);
}

QColor background(const QListWidget *list)
{
    return list->palette().color(QPalette::Base);
}

void setBackground(QListWidget *list, const QColor &colour)
{
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, colour);
    list->setPalette(palette);
}

} // namespace

FFFDay::FFFDay(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FFFDay"));
    setWindowTitle(QStringLiteral("اختر اليوم"));
    m_state.ChosenDate = 0.0;

    const int year = m_state.clock.now().date().year();
    m_days = makeList(this, QStringLiteral("ListD"), 1, 31, 2);
    m_months = makeList(this, QStringLiteral("ListM"), 1, 12, 2);
    m_years = makeList(this, QStringLiteral("ListY"), year - 6, year + 6, 4);

    auto *title = new QLabel(QStringLiteral("اختر اليوم"), this);
    title->setObjectName(QStringLiteral("Title"));
    title->setAlignment(Qt::AlignCenter);
    auto heading = [this](const QString &name, const QString &text, QListWidget *list) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setBuddy(list);
        list->setAccessibleName(text);
        return label;
    };
    auto *cancel = new ClickableLabel(QStringLiteral("Cancel"), this);
    connect(cancel, &ClickableLabel::clicked, this, [this] {
        m_state.ChosenDate = 0.0;
        reject();
    });
    cancel->setObjectName(QStringLiteral("Label1"));
    cancel->setAlignment(Qt::AlignCenter);
    cancel->setAccessibleName(QStringLiteral("Cancel"));

    // Day, month, year read from right to left like the rest of the screen.
    auto *grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(heading(QStringLiteral("Label2"), QStringLiteral("يوم"), m_days), 1, 0);
    grid->addWidget(heading(QStringLiteral("Label3"), QStringLiteral("شهر"), m_months), 1, 1);
    grid->addWidget(heading(QStringLiteral("Label4"), QStringLiteral("سنة"), m_years), 1, 2);
    grid->addWidget(m_days, 2, 0);
    grid->addWidget(m_months, 2, 1);
    grid->addWidget(m_years, 2, 2);
    grid->addWidget(cancel, 3, 0, 1, 3);
    resize(300, 320);

    for (QListWidget *list : {m_days, m_months, m_years})
        setBackground(list, Steady);
    // A click counts even on the line already selected (choosing the same day again takes back
    // the month and the year); a selection moved by the keys counts as a click too.
    const std::pair<QListWidget *, void (FFFDay::*)()> reactions[]
        = {{m_days, &FFFDay::dayClicked},
           {m_months, &FFFDay::monthClicked},
           {m_years, &FFFDay::yearClicked}};
    for (const auto &[list, reaction] : reactions) {
        connect(list, &QListWidget::itemSelectionChanged, this, reaction);
        connect(list, &QListWidget::itemClicked, this, reaction);
    }

    m_blinkTimer.setInterval(600);
    connect(&m_blinkTimer, &QTimer::timeout, this, &FFFDay::blink);
    m_blinkTimer.start();
}

std::optional<Kolvo::DayNumber> FFFDay::Ask(ProgramState &state, QWidget *parent)
{
    FFFDay picker(state, parent);
    return Kolvo::ExecForAnswer(picker, state.ChosenDate);
}

void FFFDay::dayClicked()
{
    if (m_days->selectedItems().isEmpty())
        return;
    m_months->clearSelection();
    m_years->clearSelection();
}

void FFFDay::monthClicked()
{
    if (m_months->selectedItems().isEmpty())
        return;
    m_years->clearSelection();
}

void FFFDay::yearClicked()
{
    const int y = selectedNumber(m_years);
    const int m = selectedNumber(m_months);
    const int d = selectedNumber(m_days);
    if (y == 0 || !Kolvo::IsValidDate(y, m, d))
        return;
    m_state.ChosenDate = Kolvo::ToDayNumber(QDate(y, m, d));
    accept();
}

void FFFDay::blink()
{
    const std::initializer_list<QListWidget *> lists = {m_days, m_months, m_years};
    for (QListWidget *list : lists) {
        if (!list->selectedItems().isEmpty())
            setBackground(list, Steady);
    }
    for (QListWidget *list : lists) {
        if (list->selectedItems().isEmpty())
            setBackground(list, background(list) == Steady ? Blink : Steady);
    }
}
