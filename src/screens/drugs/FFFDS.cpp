// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/FFFDS.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/drugs/DrugSearch.h"
#include "core/drugs/ModDrugs.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/Keyboard.h"
#include "screens/common/MessageBox.h"
#include "screens/common/ModalAnswer.h"
#include "screens/common/RowList.h"
#include "screens/drugs/DrugResultsModel.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Put into the qualifier box as real text, not as a placeholder, so it stays until something
// clears it; the first change of the trade name does.
const QString QualifierHint = QStringLiteral("اكتب هنا التركيز او الشكل الصيدلي");
const QString GenericHint = QStringLiteral("اضغط هنا لحصر مثائل الدواء المعروض");
constexpr double LargeNumber = 3000;

// The details of the drug shown, each heard by a screen reader as its caption and its value.
const QString PriceCaption = QStringLiteral("السعر");
const QString UnitsCaption = QStringLiteral("عدد الوحدات في العبوة");
const QString CompanyCaption = QStringLiteral("الشركة");
const QString GenericCaption = QStringLiteral("الاسم العلمي");

// Reads the value from the label, so the label's text must be set first. A company "X" is heard as
// the caption, a colon and X. An empty value is told apart by drugShown: the drug has no such
// detail, or no drug is shown yet.
void nameByValue(QLabel *label, const QString &caption, bool drugShown)
{
    const QString value = label->text();
    label->setAccessibleName(
        caption + QStringLiteral(": ")
        + (value.isEmpty() ? (drugShown ? QStringLiteral("فارغ") : QStringLiteral("لا دواء معروض"))
                           : Kolvo::LeftToRight(value)));
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    return result;
}

} // namespace

// The list is built on m_results, so the model has to be initialised before it; C++ follows the
// order of declaration in the class, not the order written here.
FFFDS::FFFDS(ProgramState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_state(state)
    , m_search(state.drugSearch())
    , m_results(new DrugResultsModel(state.Drugs, this))
    , m_tradeName(new QLineEdit(this))
    , m_qualifier(new QLineEdit(QualifierHint, this))
    , m_price(new QLineEdit(this))
    , m_number(new QLineEdit(this))
    , m_generic(new QLineEdit(this))
    , m_company(new QLineEdit(this))
    , m_list(new RowList(QStringLiteral("List1"), m_results, this))
    , m_title(label(this, QStringLiteral("LLLTitle"), QString()))
    , m_priceLabel(label(this, QStringLiteral("LLLPrice"), QStringLiteral("Price")))
    , m_units(label(this, QStringLiteral("LLLFor"), QStringLiteral("For")))
    , m_companyLabel(label(this, QStringLiteral("LLLCO"), QString()))
    , m_genericLabel(new ClickableLabel(QString(), this))
    , m_status(label(this, QStringLiteral("LLLStatus"), QString()))
    , m_backdrop(new QWidget(this))
{
    setObjectName(QStringLiteral("FFFDS"));
    setWindowTitle(QStringLiteral("FFFDS"));
    // The caption says nothing; a screen reader says what the window is for.
    setAccessibleName(QStringLiteral("البحث عن دواء"));
    setAccessibleDescription(QStringLiteral(
        "ابحث بالاسم التجاري أو السعر أو رقم الدواء أو الاسم العلمي أو الشركة، ثم اختر الدواء "
        "من القائمة بالضغط على Enter. F10 يعرض مثائل الدواء المعروض."));
    // 0 stands for no drug, so leaving the window without choosing gives no earlier selection
    // back.
    m_state.SelectedDrug = 0;

    m_backdrop->setObjectName(QStringLiteral("PicNew"));
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter could
    // not clear the hint as the pointer passes.
    m_backdrop->setMouseTracking(true);
    m_backdrop->setAutoFillBackground(true);
    QPalette backdropPalette = m_backdrop->palette();
    backdropPalette.setColor(QPalette::Window, QColor(0xE8, 0xF4, 0xF5));
    m_backdrop->setPalette(backdropPalette);

    m_tradeName->setObjectName(QStringLiteral("Text1"));
    m_qualifier->setObjectName(QStringLiteral("TXTSearchTrade2"));
    m_price->setObjectName(QStringLiteral("TextPrice"));
    m_number->setObjectName(QStringLiteral("TextSearcher0"));
    m_generic->setObjectName(QStringLiteral("TextSearcher1"));
    m_company->setObjectName(QStringLiteral("TextSearcher5"));
    m_list->setLayoutDirection(Qt::LeftToRight);
    m_list->setAccessibleName(QStringLiteral("Drugs"));
    m_genericLabel->setObjectName(QStringLiteral("LLLgen"));
    m_genericLabel->setAccessibleDescription(GenericHint);
    // Tracking is set per widget, so the label needs its own for the hint to appear on hovering.
    m_genericLabel->setMouseTracking(true);
    auto *close = new ClickableLabel(QStringLiteral("x"), this);
    close->setObjectName(QStringLiteral("Label3"));
    // Room for the focus frame around the one letter.
    close->setAlignment(Qt::AlignCenter);
    close->setMinimumSize(22, 22);
    close->setAccessibleName(QStringLiteral("إغلاق"));
    close->setAccessibleDescription(QStringLiteral("إغلاق البحث دون اختيار دواء"));

    // The boxes stand from left to right in the order the arrow keys walk them.
    auto *boxes = new QWidget(m_backdrop);
    boxes->setLayoutDirection(Qt::LeftToRight);
    auto *grid = new QGridLayout(boxes);
    // Each entry gives a box, the object name of its heading and the caption. The position in this
    // table is the grid column, which the stretch factors further down refer to by number: 0 is
    // the price, 1 the trade name, 5 the company.
    const std::pair<QLineEdit *, std::pair<const char16_t *, const char16_t *>> columns[] = {
        {m_price, {u"Label1", u"بالسعر"}},
        {m_tradeName, {u"Label9", u"بالاسم التجاري"}},
        {m_qualifier, {u"Label15", u"اضف محدد كالتركيز"}},
        {m_generic, {u"Label10_4", u" بالاسم العلمى"}},
        {m_number, {u"Label11", u"برقم الدواء"}},
        {m_company, {u"Label10_2", u"باسم الشركة"}},
    };
    int column = 0;
    for (const auto &[box, caption] : columns) {
        QLabel *heading
            = label(boxes, QString::fromUtf16(caption.first), QString::fromUtf16(caption.second));
        heading->setBuddy(box);
        box->setAccessibleName(heading->text());
        // Sends the keys and focus changes of the box through eventFilter, where the arrow keys,
        // the jump codes and the emptying of the searchers are handled.
        box->installEventFilter(this);
        grid->addWidget(heading, 0, column);
        grid->addWidget(box, 1, column);
        ++column;
    }
    // The name boxes show a whole drug name ("NANDROLONE", "AUGMENTIN 1 GM") as it is typed;
    // the price and the number need only a few digits.
    for (const auto &[index, stretch] : {std::pair{0, 1}, {1, 3}, {2, 2}, {3, 3}, {4, 1}, {5, 2}})
        grid->setColumnStretch(index, stretch);
    // The minimum is measured in the box's own font, 14 average characters, so it grows with the
    // font size.
    for (QLineEdit *name : {m_tradeName, m_generic, m_company})
        name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 14);
    // The qualifier box shows its hint whole until the user types over it.
    m_qualifier->setMinimumWidth(m_qualifier->fontMetrics().horizontalAdvance(QualifierHint)
                                 + m_qualifier->fontMetrics().averageCharWidth() * 3);

    auto *details = new QGridLayout;
    details->addWidget(label(m_backdrop, QStringLiteral("Label2"), QStringLiteral("Price")), 0, 0);
    details->addWidget(m_priceLabel, 0, 1);
    details->addWidget(label(m_backdrop, QStringLiteral("Label5"), QStringLiteral("For")), 1, 0);
    details->addWidget(m_units, 1, 1);
    details->addWidget(m_companyLabel, 2, 0, 1, 2);
    details->addWidget(m_genericLabel, 3, 0, 1, 2);
    details->addWidget(m_status, 4, 0, 1, 2);
    // Row 5 holds nothing and takes the spare height, which keeps the details together at the top.
    details->setRowStretch(5, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 3);
    middle->addLayout(details, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(m_title, 1);
    top->addWidget(close);

    auto *inner = new QVBoxLayout(m_backdrop);
    inner->addLayout(top);
    inner->addWidget(boxes);
    inner->addLayout(middle);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_backdrop);
    // 8685 by 7665 twips.
    resize(qMax(579, sizeHint().width()), 511);

    nameDetails(false);
    m_backdrop->installEventFilter(this);
    m_genericLabel->installEventFilter(this);
    m_list->installEventFilter(this);

    // Connected only now, after the qualifier box was given its hint, so the hint does not start a
    // search.
    connect(m_tradeName, &QLineEdit::textChanged, this, &FFFDS::tradeNameChanged);
    connect(m_qualifier, &QLineEdit::textChanged, this, &FFFDS::qualifierChanged);
    connect(m_price, &QLineEdit::textChanged, this, &FFFDS::priceChanged);
    // The numbers 0, 1 and 5 tell searcherChanged which box to read; they are not grid columns.
    connect(m_number, &QLineEdit::textChanged, this, [this] { searcherChanged(0); });
    connect(m_generic, &QLineEdit::textChanged, this, [this] { searcherChanged(1); });
    connect(m_company, &QLineEdit::textChanged, this, [this] { searcherChanged(5); });
    // This connection belongs to the selection model the list has now; giving the list another
    // model would replace that and leave the details without updates.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FFFDS::highlight);
    // A click on the row that is already current does not emit currentChanged, so clicks are
    // connected as well.
    connect(m_list, &QListView::clicked, this, &FFFDS::highlight);
    connect(m_list, &QListView::doubleClicked, this, &FFFDS::choose);
    connect(m_genericLabel, &ClickableLabel::clicked, this, &FFFDS::substitute);
    // Wherever the cursor stands on the screen, a search box included.
    auto *substitution = new QShortcut(QKeySequence(Qt::Key_F10), this);
    substitution->setContext(Qt::WindowShortcut);
    connect(substitution, &QShortcut::activated, this, &FFFDS::substitute);
    connect(close, &ClickableLabel::clicked, this, [this] {
        // Set to 0 before closing, so the answer is no drug.
        m_state.SelectedDrug = 0;
        reject();
    });
}

void FFFDS::setTitle(const QString &title)
{
    m_title->setText(title);
}

std::optional<int> FFFDS::Ask(ProgramState &state, QWidget *parent, const QString &title)
{
    // A fresh window for each question, so no text or list remains from the previous search.
    FFFDS search(state, parent);
    search.setTitle(title);
    return Kolvo::ExecForAnswer(search, state.SelectedDrug);
}

// The way all the searches here reach the screen: the search fills the model's vector between the
// start and end of the model reset, and this happens inside the list's own refill. The search must
// therefore take the vector by reference and put record numbers into it.
template <typename Search> void FFFDS::list(Search search)
{
    m_list->refill([&] { m_results->refill(search); });
}

int FFFDS::currentNumber() const
{
    // With no current row the index is invalid, its row is -1 and the result is 0.
    return m_results->drugAt(m_list->currentIndex().row());
}

QString FFFDS::currentName() const
{
    const int number = currentNumber();
    // Empty both when no row is current and when the current record has no trade name; choose
    // relies on this to refuse either.
    return number == 0 ? QString() : m_state.Drugs[number].TradeName.text();
}

// A new trade name starts a new search: the qualifier typed for the previous one is dropped, and
// the price box is taken into account as it stands.
void FFFDS::tradeNameChanged()
{
    {
        // The qualifier search would only be redone below.
        const QSignalBlocker blocker(m_qualifier);
        m_qualifier->clear();
    }
    // An emptied box leaves the list as it is, so going back to the box from the list does not
    // lose the rows.
    if (m_tradeName->text().isEmpty())
        return;
    const QString typed = m_tradeName->text();
    const double price = Kolvo::Val(m_price->text());
    list([&](std::vector<int> &numbers) { m_search->ByTradeName(typed, price, numbers); });
}

void FFFDS::qualifierChanged()
{
    // A qualifier only narrows a trade name. Without one the typed text is removed and the user is
    // sent to the trade name box.
    if (m_tradeName->text().isEmpty()) {
        // Unblocked, clearing the box would call this same slot again from within.
        const QSignalBlocker blocker(m_qualifier);
        m_qualifier->clear();
        m_tradeName->setFocus();
        return;
    }
    const QString typed = m_tradeName->text();
    const QString qualifier = m_qualifier->text();
    // The price box plays no part here, unlike in tradeNameChanged.
    list([&](std::vector<int> &numbers) {
        m_search->ByTradeNameAndQualifier(typed, qualifier, numbers);
    });
}

void FFFDS::priceChanged()
{
    // A name typed before gives way to the price; the focus stays in the price box, where the
    // user is typing.
    if (!m_tradeName->text().isEmpty()) {
        const QSignalBlocker blocker(m_tradeName);
        m_tradeName->clear();
        // The blocker matters for the focus: the trade name is already empty at this point, so an
        // unblocked clear would run qualifierChanged, which moves the focus to the trade name box.
        const QSignalBlocker qualifierBlocker(m_qualifier);
        m_qualifier->clear();
    }
    // Reached for an emptied box too, so clearing the price also runs a search and relists.
    const double price = Kolvo::Val(m_price->text());
    list([&](std::vector<int> &numbers) { m_search->ByPrice(price, numbers); });
}

// Serves three boxes: 0 is the number, 1 the generic name, and whatever else the company. Their
// texts are not combined; the box that changed last decides the list.
void FFFDS::searcherChanged(int index)
{
    QLineEdit *box = index == 0 ? m_number : index == 1 ? m_generic : m_company;
    const QString typed = box->text();
    list([&](std::vector<int> &numbers) {
        // Unlike the trade name box, an emptied box here empties the list.
        if (typed.isEmpty())
            numbers.clear();
        else if (index == 0)
            m_search->ByNumber(Kolvo::Val(typed), numbers);
        else if (index == 1)
            m_search->ByGenericName(typed, numbers);
        else
            m_search->ByCompany(typed, numbers);
    });
}

void FFFDS::clearSearchers()
{
    // Clearing a box that held text emits textChanged, so searcherChanged runs and empties the
    // list as well. Boxes already empty emit nothing, and then the list stays.
    for (QLineEdit *box : {m_number, m_generic, m_company})
        box->clear();
}

void FFFDS::highlight()
{
    const DrugRecord *drug = DrugAt(m_state.Drugs, currentNumber());
    // With no record to show, the details of the last drug stay. They can therefore outlive the
    // row they came from, and substitute goes on using their generic name.
    if (!drug)
        return;
    m_priceLabel->setText(Kolvo::SingleText(drug->Price.value()));
    m_companyLabel->setText(drug->Company.text());
    m_genericLabel->setText(drug->GenericName.text());
    m_units->setText(QString::number(drug->UnitsCount.value()));
    // Comes after the four labels are set, because the spoken names are made from their texts.
    nameDetails(true);
}

void FFFDS::nameDetails(bool drugShown)
{
    nameByValue(m_priceLabel, PriceCaption, drugShown);
    nameByValue(m_units, UnitsCaption, drugShown);
    nameByValue(m_companyLabel, CompanyCaption, drugShown);
    nameByValue(m_genericLabel, GenericCaption, drugShown);
}

void FFFDS::choose()
{
    // Refuses a list without a current row and also a row of a record without a name, which a
    // search by number can list.
    if (currentName().isEmpty())
        return;
    m_state.SelectedDrug = currentNumber();
    if (m_state.SelectedDrug != 0)
        accept();
}

// Replaces the list by the drugs sharing the generic name on display. That name comes from the
// label, not from the current row, so this works on the drug last shown.
void FFFDS::substitute()
{
    const QString generic = m_genericLabel->text();
    if (generic.isEmpty())
        return;
    // Read before the list is refilled, since the name depends on the current row and would
    // afterwards belong to another drug or to none.
    const QString remembered = currentName();
    list([&](std::vector<int> &numbers) { m_search->GenericSubstitutes(generic, numbers); });
    m_list->setFocus();
    // Making the first row current lets highlight show its details, which may overwrite the label;
    // the search already has its own copy of the generic name.
    if (m_list->rowCount() > 0)
        m_list->setCurrentIndex(m_list->model()->index(0, 0));
    // Shown last, so the new list already stands behind the message.
    MessageBox::show(this, QStringLiteral("these is the generic substitution of ") + remembered);
}

void FFFDS::focusFirstRow()
{
    // With no rows the focus stays in the box, where the user can go on typing.
    if (m_list->rowCount() == 0)
        return;
    m_list->setFocus();
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
}

// With "995" in the trade name box, the focus goes to the generic name box, that box is emptied
// and then the trade name is. The text is now empty, so the remaining codes do not match and one
// code makes one jump.
void FFFDS::jumpCode(QLineEdit *box)
{
    // Typed as the whole text of any search box, a code jumps to another box. The text is read
    // again before each code, since a code may have cleared it.
    struct Jump
    {
        const char16_t *code;
        QLineEdit *target;
        bool clearBoxFirst;
    };
    const Jump jumps[] = {{u"992", m_price, true},
                          {u"993", m_tradeName, true},
                          {u"995", m_generic, false},
                          {u"996", m_number, false},
                          {u"998", m_company, false}};
    // The codes are all three characters long, so other texts are left alone at once.
    if (box->text().size() != 3)
        return;
    for (const Jump &jump : jumps) {
        if (Kolvo::WesternNumbers(box->text()) != QString::fromUtf16(jump.code))
            continue;
        // A code enters its box as Tab or a click would.
        if (jump.clearBoxFirst) {
            // The box is emptied first here, so its own slot has finished before the target is
            // cleared and takes the focus.
            box->clear();
            jump.target->clear();
            jump.target->setFocus(Qt::TabFocusReason);
        } else {
            // The Tab reason makes eventFilter treat this as the user entering the box, so the
            // number, generic name and company boxes are emptied on arrival. The two clears that
            // follow do nothing to a box already empty.
            jump.target->setFocus(Qt::TabFocusReason);
            jump.target->clear();
            box->clear();
        }
    }
}

// True means the key is used up and the box never sees it; false leaves it to the ordinary editing
// of the box.
bool FFFDS::handleBoxKey(QLineEdit *box, QKeyEvent *key)
{
    const int pressed = key->key();
    if (pressed == Qt::Key_Down) {
        focusFirstRow();
        return true;
    }
    const bool enter = pressed == Qt::Key_Return || pressed == Qt::Key_Enter;
    // Enter on a value above the limit empties the box instead of acting on it: 3001 is cleared,
    // 3000 is not. This holds for the trade name and price boxes alone.
    if (enter && (box == m_tradeName || box == m_price) && Kolvo::Val(box->text()) > LargeNumber) {
        box->clear();
        return true;
    }
    // The arrow keys walk the boxes in the order they stand, emptying the box named.
    struct Move
    {
        QLineEdit *from;
        int key;
        QLineEdit *focus;
        QLineEdit *clear;
    };
    // Left in the trade name box goes to the price and empties it. The price is the leftmost box,
    // so Left there has no target and is just swallowed. Key and box pairs not listed, such as
    // Right in the qualifier, keep moving the text cursor.
    const Move moves[] = {{m_tradeName, Qt::Key_Left, m_price, m_price},
                          {m_tradeName, Qt::Key_Right, m_qualifier, m_price},
                          {m_price, Qt::Key_Right, m_tradeName, m_tradeName},
                          {m_price, Qt::Key_Left, nullptr, nullptr},
                          {m_qualifier, Qt::Key_Left, m_tradeName, m_tradeName}};
    for (const Move &move : moves) {
        if (move.from != box || move.key != pressed)
            continue;
        if (move.focus)
            move.focus->setFocus();
        // Clearing emits textChanged, so the slot of the emptied box runs too: Left in the
        // qualifier empties the trade name, and tradeNameChanged then empties the qualifier.
        if (move.clear)
            move.clear->clear();
        return true;
    }
    return false;
}

// Sees the events of the six boxes, the list, the generic name label and the backdrop before they
// do. Returning true keeps an event from its widget; what is not taken goes on to QDialog.
bool FFFDS::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress
        && handleBoxKey(box, static_cast<QKeyEvent *>(event)))
        return true;
    // Checked on release, when the last digit is already in the text; on the press it would still
    // be missing.
    if (box && event->type() == QEvent::KeyRelease)
        jumpCode(box);
    if (box && event->type() == QEvent::FocusIn) {
        // Only the user entering a box empties the searchers, not the focus coming back to it
        // from another window or a closed menu.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A plain setFocus() carries another reason and does not count as entering, so moves made
        // by the arrow keys keep the searchers. jumpCode passes the Tab reason in order to count.
        const bool entered = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason;
        if (entered && (box == m_number || box == m_generic || box == m_company))
            clearSearchers();
        // Whatever brought the focus here, the keyboard turns to English for the trade name.
        if (box == m_tradeName)
            Kolvo::SwitchKeyboardEnglish();
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the list ends the search with the current row, as a double click does.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
        // Up from the first row leaves the list for an empty trade name box. The rows stay, since
        // tradeNameChanged does not search for an empty name.
        if (key->key() == Qt::Key_Up && m_list->currentIndex().row() == 0) {
            m_tradeName->setFocus();
            m_tradeName->clear();
            return true;
        }
    }
    if (watched == m_genericLabel && event->type() == QEvent::MouseMove) {
        // Taken here, so that the backdrop under the label does not clear the hint again.
        m_status->setText(GenericHint);
        return true;
    }
    // The pointer is over the backdrop and so no longer over the label. The event is not taken and
    // continues below.
    if (watched == m_backdrop && event->type() == QEvent::MouseMove)
        m_status->clear();
    return QDialog::eventFilter(watched, event);
}

bool FFFDS::event(QEvent *event)
{
    // Only the first activation sets the focus. Later ones, as when the message box of substitute
    // closes, must leave it where the user was working.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        m_tradeName->setFocus();
        m_tradeName->setLayoutDirection(Qt::LeftToRight);
        Kolvo::SwitchKeyboardEnglish();
    }
    return QDialog::event(event);
}
