// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/FFFDay.h"

#include "core/app/ProgramState.h"
#include "core/common/Numbers.h"
#include "core/common/Text.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/ModalAnswer.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

// Lets the user build a date from three lists and leaves it in the program state's ChosenDate,
// where zero means no choice. The selections themselves are the only record of progress: choosing
// a day clears the month and the year, choosing a month clears the year, and a year that completes
// a valid date closes the dialog. Clicks, arrow keys and Enter all end in the same three
// reactions. A timer looks at the same selections to blink the lists still waiting.
const QColor FFFDay::Steady(255, 255, 255);
const QColor FFFDay::Blink(170, 200, 220);

namespace {

// Fills a list with the numbers from first to last, padded with zeros to the given digits: 7
// becomes "07" with two. The current value must lie in that range, because its row is counted from
// first: day 15 in a list from 1 is row 14.
QListWidget *makeList(QWidget *parent, const QString &name, int first, int last, int digits,
                      int current)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setLayoutDirection(Qt::LeftToRight);
    // The lines hold the bare number, so that typing "2026" finds its line.
    for (int value = first; value <= last; ++value) {
        // Constructed with the list as its parent, the item is appended to it and owned by it.
        auto *item = new QListWidgetItem(
            QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')), list);
        item->setTextAlignment(Qt::AlignCenter);
    }
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The keys start from today's line, which is not chosen until Enter or a click.
    list->setCurrentRow(current - first, QItemSelectionModel::NoUpdate);
    return list;
}

// The number of the selected line; 0 when nothing is selected.
int selectedNumber(const QListWidget *list)
{
    // "07" comes back as 7. The day and month lists start at 1, so 0 cannot be mistaken for one of
    // their lines.
    const auto selected = list->selectedItems();
    return selected.isEmpty()
        ? 0
        : Kolvo::ToInteger<int>(Kolvo::Val(selected.first()->text())).value_or(0);
}

// The palette doubles as the blink's memory: blink() compares this colour with Steady to find the
// next one.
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
    // Cleared at once, so that closing the window without a year leaves no date from an earlier
    // picker.
    m_state.ChosenDate = 0.0;

    const QDate today = m_state.clock.now().date();
    const int year = today.year();
    // The day list runs to 31 whatever the month; yearClicked() checks the three numbers together.
    m_days = makeList(this, QStringLiteral("ListD"), 1, 31, 2, today.day());
    m_months = makeList(this, QStringLiteral("ListM"), 1, 12, 2, today.month());
    // In 2026 the list runs from 2020 to 2032, with the current year on the middle line.
    m_years = makeList(this, QStringLiteral("ListY"), year - 6, year + 6, 4, year);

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
    setTabOrder(m_days, m_months);
    setTabOrder(m_months, m_years);
    setTabOrder(m_years, cancel);

    // Set outright, so that the first tick finds Steady and turns the waiting lists to Blink.
    for (QListWidget *list : {m_days, m_months, m_years})
        setBackground(list, Steady);
    // A click counts even on the line already selected (choosing the same day again takes back
    // the month and the year). A day or month moved by the keys counts as chosen too, but the
    // year completes the date, so the keys only move through the years until Enter.
    for (const auto &[list, reaction] :
         {std::pair{m_days, &FFFDay::dayClicked}, std::pair{m_months, &FFFDay::monthClicked}}) {
        // A click on a new line sends both signals and runs the reaction twice; the second run
        // finds the later lists already cleared.
        connect(list, &QListWidget::itemSelectionChanged, this, reaction);
        connect(list, &QListWidget::itemClicked, this, reaction);
    }
    connect(m_years, &QListWidget::itemClicked, this, &FFFDay::yearClicked);
    for (QListWidget *list : {m_days, m_months, m_years})
        list->installEventFilter(this);
    m_days->setFocus();

    m_blinkTimer.setInterval(600);
    connect(&m_blinkTimer, &QTimer::timeout, this, &FFFDay::blink);
    m_blinkTimer.start();
}

// The picker lives for one question only. Its answer travels through ChosenDate, not through a
// member of the dialog.
std::optional<Kolvo::DayNumber> FFFDay::Ask(ProgramState &state, QWidget *parent)
{
    FFFDay picker(state, parent);
    return Kolvo::ExecForAnswer(picker, state.ChosenDate);
}

void FFFDay::showEvent(QShowEvent *event)
{
    // Centring depends on the height the layout gives each list, so the scrolling waits until the
    // dialog is shown.
    QDialog::showEvent(event);
    for (QListWidget *list : {m_days, m_months, m_years})
        list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
}

// Sees the events of the three lists before they do, and takes only Enter and Return; other keys
// go on to the list, which moves its cursor or searches by typing.
bool FFFDay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter chooses the line under the cursor and moves on: day, month, then the year, which
    // completes the date.
    auto *list = qobject_cast<QListWidget *>(watched);
    if (!list || !list->currentItem())
        return QDialog::eventFilter(watched, event);
    list->setCurrentItem(list->currentItem(), QItemSelectionModel::ClearAndSelect);
    if (list == m_days) {
        // Called directly, because Enter on a line already selected changes no selection and sends
        // no signal.
        dayClicked();
        m_months->setFocus(Qt::TabFocusReason);
    } else if (list == m_months) {
        monthClicked();
        m_years->setFocus(Qt::TabFocusReason);
    } else {
        // The year list's selection signal is not connected, so this call is what lets Enter
        // complete the date.
        yearClicked();
    }
    // Handled here: the key reaches neither the list nor the dialog behind it.
    return true;
}

void FFFDay::dayClicked()
{
    // Clearing a list also sends its selection signal. monthClicked() has the same check, so the
    // clearing below does not count there as a choice.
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

// Completes the date from the three selections. A day or month not chosen arrives as 0, and 31
// with 02 names no real day; when IsValidDate turns the numbers down, the dialog stays open with
// its selections as they are.
void FFFDay::yearClicked()
{
    const int y = selectedNumber(m_years);
    const int m = selectedNumber(m_months);
    const int d = selectedNumber(m_days);
    if (y == 0 || !Kolvo::IsValidDate(y, m, d))
        return;
    // Stored before accept(), so that the date is in place when the dialog ends.
    m_state.ChosenDate = Kolvo::ToDayNumber(QDate(y, m, d));
    accept();
}

void FFFDay::blink()
{
    const std::initializer_list<QListWidget *> lists = {m_days, m_months, m_years};
    // A list chosen while it was tinted goes back to Steady here, at the next tick.
    for (QListWidget *list : lists) {
        if (!list->selectedItems().isEmpty())
            setBackground(list, Steady);
    }
    // Each waiting list flips from its own present colour; there is no shared phase to keep in
    // step.
    for (QListWidget *list : lists) {
        if (list->selectedItems().isEmpty())
            setBackground(list, background(list) == Steady ? Blink : Steady);
    }
}
