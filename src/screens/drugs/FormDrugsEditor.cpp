// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/FormDrugsEditor.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/drugs/ModDrugs.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/LabelledField.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/RowList.h"
#include "screens/common/StoredField.h"
#include "screens/common/WidgetHelpers.h"
#include "screens/drugs/DrugImport.h"
#include "screens/drugs/FFFDS.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace {

const char *const BoxTag = "tag";

} // namespace

FormDrugsEditor::FormDrugsEditor(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_number(new QLabel(this))
    , m_tradeName(new QLineEdit(this))
    , m_price(new QLineEdit(this))
    , m_units(new QLineEdit(this))
    , m_generic(new QLineEdit(this))
    , m_company(new QLineEdit(this))
    , m_shape(new QLineEdit(this))
    , m_pharma(new QLineEdit(this))
    , m_strips(new QLineEdit(this))
    , m_alternative(new QLineEdit(this))
    , m_helper(new QFrame(this))
    , m_completions(new RowList(QStringLiteral("List1"), m_helper))
{
    setObjectName(QStringLiteral("FormDrugsEditor"));
    setWindowTitle(QStringLiteral("Drug database editor"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    // Drug names are English: the boxes read left to right inside the Arabic program.
    setLayoutDirection(Qt::LeftToRight);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnufile"));
    QAction *drugEye = file->addAction(QStringLiteral("استيراد من تطبيق عين الدواء"));
    drugEye->setObjectName(QStringLiteral("mnu_file_importfrom_drugeye"));
    QAction *csv = file->addAction(QStringLiteral("استيراد من ملف CSV"));
    csv->setObjectName(QStringLiteral("mnu_file_importfrom_csv"));
    file->addSeparator();
    QAction *starterFill = file->addAction(QStringLiteral("إضافة الأدوية من القائمة المرفقة"));
    starterFill->setObjectName(QStringLiteral("mnu_file_starter_add"));
    QAction *starterPrices = file->addAction(QStringLiteral("تحديث الأسعار من القائمة المرفقة"));
    starterPrices->setObjectName(QStringLiteral("mnu_file_starter_prices"));
    Kolvo::OpenMenusWithF10(menuBar);

    auto *form = new QFormLayout;
    const struct
    {
        const char16_t *label;
        QString caption;
        QWidget *box;
        const char16_t *name;
    } fields[] = {
        {u"Label10", QStringLiteral("ID"), m_number, u"LLLDNI"},
        {u"Label2", DrugFormCaption::TradeName, m_tradeName, u"TextDrugName"},
        {u"Label3", DrugFormCaption::Price, m_price, u"TextPrice"},
        {u"Label4", DrugFormCaption::Units, m_units, u"TextUnitsCount"},
        {u"Label5", DrugFormCaption::GenericName, m_generic, u"TextGenricName"},
        {u"Label6", DrugFormCaption::Company, m_company, u"TextCompany"},
        {u"Label7", DrugFormCaption::Shape, m_shape, u"TextShape"},
        {u"Label8", DrugFormCaption::Pharmacology, m_pharma, u"TextPharma"},
        {u"Label12", DrugFormCaption::Strips, m_strips, u"TextStrips"},
    };
    for (const auto &field : fields) {
        Kolvo::AddLabelledField(form, QString::fromUtf16(field.label), field.caption, field.box,
                                QString::fromUtf16(field.name));
    }
    auto *alternativeRow = new QWidget(this);
    auto *alternativeLayout = new QHBoxLayout(alternativeRow);
    alternativeLayout->setContentsMargins(0, 0, 0, 0);
    auto *getAlternative
        = Kolvo::NamedButton(this, QStringLiteral("BtnGEtAlter"), QStringLiteral("..."));
    alternativeLayout->addWidget(m_alternative, 1);
    alternativeLayout->addWidget(getAlternative);
    Kolvo::AddLabelledField(form, QStringLiteral("Label11"), DrugFormCaption::Alternative,
                            m_alternative, QStringLiteral("TextAlter"), alternativeRow);

    auto *searchButton
        = Kolvo::NamedButton(this, QStringLiteral("CmdSearch"), QStringLiteral("Search"));
    auto *newButton
        = Kolvo::NamedButton(this, QStringLiteral("CustomButton1"), QStringLiteral("New"));
    auto *saveButton = Kolvo::NamedButton(this, QStringLiteral("CmdSave"), QStringLiteral("Save"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(searchButton);
    buttons->addWidget(newButton);
    buttons->addWidget(saveButton);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The completion panel floats over the boxes below the one it serves, outside the layout.
    m_helper->setObjectName(QStringLiteral("PPPHelper"));
    m_helper->setFrameShape(QFrame::Box);
    m_helper->setAutoFillBackground(true);
    auto *helperTitle = new QLabel(m_helper);
    helperTitle->setObjectName(QStringLiteral("Label1"));
    auto *hide = new ClickableLabel(QStringLiteral("X"), m_helper);
    hide->setObjectName(QStringLiteral("LLLPPPHelperHide"));
    hide->setAccessibleName(QStringLiteral("إخفاء الاقتراحات"));
    m_completions->setAccessibleName(QStringLiteral("اقتراحات"));
    helperTitle->setBuddy(m_completions);
    auto *helperTop = new QHBoxLayout;
    helperTop->addWidget(helperTitle, 1);
    helperTop->addWidget(hide);
    auto *helperLayout = new QVBoxLayout(m_helper);
    helperLayout->setContentsMargins(2, 2, 2, 2);
    helperLayout->addLayout(helperTop);
    helperLayout->addWidget(m_completions);
    m_helper->hide();

    for (QLineEdit *box : {m_tradeName, m_generic, m_pharma, m_shape})
        box->installEventFilter(this);
    // Typing stops at what the record holds, so that nothing shown is lost on saving.
    Kolvo::LimitToFields({{m_tradeName, decltype(DrugRecord::TradeName)::Width},
                          {m_generic, decltype(DrugRecord::GenericName)::Width},
                          {m_company, decltype(DrugRecord::Company)::Width},
                          {m_shape, decltype(DrugRecord::Shape)::Width},
                          {m_pharma, decltype(DrugRecord::Pharmacology)::Width},
                          {m_alternative, decltype(DrugRecord::Alternative)::Width}});

    connect(searchButton, &Labutton::clicked, this, &FormDrugsEditor::search);
    connect(newButton, &Labutton::clicked, this, &FormDrugsEditor::newDrug);
    connect(saveButton, &Labutton::clicked, this, &FormDrugsEditor::save);
    connect(getAlternative, &Labutton::clicked, this, &FormDrugsEditor::pickAlternative);
    connect(hide, &ClickableLabel::clicked, m_helper, &QWidget::hide);
    connect(m_completions, &QAbstractItemView::clicked, this, &FormDrugsEditor::completionChosen);
    connect(m_completions, &RowList::chosen, this, &FormDrugsEditor::completionChosen);
    connect(drugEye, &QAction::triggered, this, &FormDrugsEditor::importDrugEye);
    connect(csv, &QAction::triggered, this, &FormDrugsEditor::importCsv);
    connect(starterFill, &QAction::triggered, this, [this] {
        if (FillFromStarterList(m_state, this))
            showAgain(shownDrug());
    });
    connect(starterPrices, &QAction::triggered, this, [this] {
        if (UpdatePricesFromStarterList(m_state, this))
            showAgain(shownDrug());
    });
    // The offered values float over the boxes below: once the user moves on (Tab, a click on
    // another box), they would hide those boxes and take clicks meant for them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_helper->isVisible() && now != completedBox() && !m_helper->isAncestorOf(now))
            m_helper->hide();
    });

    // The record before the first free one: the drug added last when the catalogue is filled from
    // the top. A full catalogue shows its last record.
    const int free = FindFreeDrugSlot(m_state.Drugs);
    const int n = free == 0 ? m_state.Drugs.capacity() : free - 1;
    showNumber(n);
    ShowPage(n);
    resize(560, 480);
}

int FormDrugsEditor::shownDrug() const
{
    return int(Kolvo::RoundHalfEven(Kolvo::Val(m_number->text())));
}

void FormDrugsEditor::showNumber(int n)
{
    m_number->setText(QString::number(n));
}

void FormDrugsEditor::ShowPage(int id)
{
    if (!m_state.Drugs.isRecordNumber(id))
        return;
    QString strips;
    m_read = m_state.Drugs[id];
    m_readNumber = id;
    m_shown = DrugFormFromRecord(m_read, &strips);
    m_tradeName->setText(m_shown.TradeName);
    m_shape->setText(m_shown.Shape);
    m_generic->setText(m_shown.GenericName);
    m_company->setText(m_shown.Company);
    m_pharma->setText(m_shown.Pharmacology);
    m_alternative->setText(m_shown.Alternative);
    m_price->setText(m_shown.Price);
    m_units->setText(m_shown.UnitsCount);
    m_strips->setText(strips);
}

DrugFormValues FormDrugsEditor::typed() const
{
    return {m_tradeName->text(), m_price->text(), m_units->text(),  m_generic->text(),
            m_company->text(),   m_shape->text(), m_pharma->text(), m_alternative->text()};
}

bool FormDrugsEditor::readFromCatalogue(int n) const
{
    return m_readNumber == n && std::memcmp(&m_read, &m_state.Drugs[n], sizeof(DrugRecord)) == 0;
}

void FormDrugsEditor::showAgain(int n)
{
    if (!m_state.Drugs.isRecordNumber(n))
        return;
    const DrugFormValues before = typed();
    const DrugFormValues &read = m_shown;
    // New empties the alternative of the free record it shows; that is not the user's typing.
    const bool linkCleared = m_read.isFree() && before.Alternative.isEmpty();
    const bool edited = before.TradeName != read.TradeName || before.Price != read.Price
        || before.UnitsCount != read.UnitsCount || before.GenericName != read.GenericName
        || before.Company != read.Company || before.Shape != read.Shape
        || before.Pharmacology != read.Pharmacology
        || (before.Alternative != read.Alternative && !linkCleared);
    ShowPage(n);
    if (edited) {
        MessageBox::show(this,
                         QStringLiteral("تغيرت قائمة الأدوية، فلم تحفظ التعديلات التي لم تحفظ بعد "
                                        "على الدواء رقم %1.\nالمعروض الآن هو الدواء كما في "
                                        "القائمة الجديدة.")
                             .arg(Kolvo::LeftToRight(QString::number(n))),
                         MessageBox::Icon::Information);
    }
}

void FormDrugsEditor::newDrug()
{
    const int n = FindFreeDrugSlot(m_state.Drugs);
    if (n == 0) {
        MessageBox::show(this,
                         QStringLiteral("لا يمكن إضافة دواء جديد: قائمة الأدوية ممتلئة (%1 دواء).\n"
                                        "عدّل دواء موجودا بدلا من ذلك.")
                             .arg(m_state.Drugs.capacity()),
                         MessageBox::Icon::Information);
        return;
    }
    showNumber(n);
    ShowPage(n);
    // A free record may still hold the link of a drug that was there, or one chosen before its
    // name was saved: a new drug starts with no alternative but the one the user gives it.
    m_alternative->clear();
}

void FormDrugsEditor::search()
{
    const std::optional<int> chosen = FFFDS::Ask(m_state, this);
    // A cancelled search shows no drug: the boxes keep their text, but nothing is saved over it.
    const int n = chosen.value_or(0);
    showNumber(n);
    ShowPage(n);
}

std::optional<int> FormDrugsEditor::editableDrug(const QString &action)
{
    const int n = shownDrug();
    if (m_state.Drugs.isRecordNumber(n))
        return n;
    MessageBox::show(this,
                     QStringLiteral("%1: لا يوجد دواء معروض.\n"
                                    "اضغط New لدواء جديد أو Search لفتح دواء موجود.")
                         .arg(action),
                     MessageBox::Icon::Information);
    return std::nullopt;
}

void FormDrugsEditor::save()
{
    const std::optional<int> n = editableDrug(QStringLiteral("لم يتم الحفظ"));
    if (!n)
        return;
    // The boxes were read from a record the catalogue no longer holds (an import replaced it):
    // saving them would put the old drug back over the new one.
    if (!readFromCatalogue(*n)) {
        showAgain(*n);
        return;
    }
    DrugRecord &drug = m_state.Drugs[*n];
    const DrugRecord before = drug;
    if (const std::optional<QString> refused = StoreDrugForm(drug, typed(), m_shown)) {
        MessageBox::show(this, *refused, MessageBox::Icon::Error);
        return;
    }
    if (const IoStatus status = SaveDrug(m_state.Drugs, *n); !status) {
        // The catalogue in memory stays as the file has it; the boxes keep what was typed.
        drug = before;
        MessageBox::showSaveFailure(this, status);
        return;
    }
    // What was stored, as it reads back: "12,5" as 12.5, names in upper case.
    ShowPage(*n);
}

void FormDrugsEditor::pickAlternative()
{
    const std::optional<int> n = editableDrug(QStringLiteral("لا يمكن اختيار البديل"));
    if (!n)
        return;
    // An alternative stored on a record with no name would stay behind in a free record and be
    // printed under whatever drug is added there next.
    if (m_state.Drugs[*n].isFree()) {
        MessageBox::show(this,
                         QStringLiteral("لا يمكن اختيار البديل: الدواء رقم %1 ليس له اسم تجاري "
                                        "محفوظ.\nاكتب الاسم التجاري واضغط Save أولا.")
                             .arg(Kolvo::LeftToRight(QString::number(*n))),
                         MessageBox::Icon::Information);
        return;
    }
    if (!readFromCatalogue(*n)) {
        showAgain(*n);
        return;
    }
    const std::optional<int> chosen = FFFDS::Ask(m_state, this,
                                                 QStringLiteral("Select alternative to  ")
                                                     + m_state.Drugs[*n].TradeName.text());
    if (!chosen || *chosen <= 0 || !m_state.Drugs.isRecordNumber(*chosen))
        return;
    DrugRecord &drug = m_state.Drugs[*n];
    const DrugRecord before = drug;
    drug.Alternative.setText(m_state.Drugs[*chosen].TradeName.text());
    if (const IoStatus status = SaveDrug(m_state.Drugs, *n); !status) {
        drug = before;
        MessageBox::showSaveFailure(this, status);
        return;
    }
    // Only the alternative is shown again: what is typed in the other boxes is not yet saved.
    m_read.Alternative = drug.Alternative;
    m_shown.Alternative = drug.Alternative.text();
    m_alternative->setText(m_shown.Alternative);
}

void FormDrugsEditor::importDrugEye()
{
    if (ImportDrugEye(m_state, this))
        showAgain(shownDrug());
}

void FormDrugsEditor::importCsv()
{
    if (ImportDrugsFromCsv(m_state, this))
        showAgain(shownDrug());
}

bool FormDrugsEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (event->type() == QEvent::KeyPress) {
        // Down goes into the offered values, to be chosen with Enter.
        if (key == Qt::Key_Down && m_helper->isVisible() && m_completions->rowCount() > 0) {
            m_completions->setFocus(Qt::OtherFocusReason);
            m_completions->setCurrentIndex(m_completions->model()->index(0, 0));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Keys that move or leave rather than type offer nothing: the release of the Enter that
    // closed the drug search lands here too.
    static constexpr int Moving[] = {Qt::Key_Return,  Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,
                                     Qt::Key_Backtab, Qt::Key_Up,    Qt::Key_Down};
    if (std::find(std::begin(Moving), std::end(Moving), key) == std::end(Moving))
        complete(box);
    return QDialog::eventFilter(watched, event);
}

void FormDrugsEditor::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the offered values first, so that it never throws away the drug being typed
    // when the user only meant the list.
    if (event->key() == Qt::Key_Escape && m_helper->isVisible()) {
        m_helper->hide();
        if (QLineEdit *box = completedBox())
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDrugsEditor::mousePressEvent(QMouseEvent *event)
{
    // A click beside the boxes (on a caption, say) moves no focus, yet means the user is done
    // with the offered values.
    if (!m_helper->geometry().contains(event->position().toPoint()))
        m_helper->hide();
    QDialog::mousePressEvent(event);
}

void FormDrugsEditor::complete(QLineEdit *box)
{
    const QPoint below = box->mapTo(this, QPoint(0, box->height()));
    m_helper->setGeometry(below.x(), below.y(), box->width(), 180);
    m_helper->hide();
    m_completions->setRows({});
    if (box->text().isEmpty())
        return;
    const CompletionBox which = box == m_tradeName ? CompletionBox::TradeName
        : box == m_generic                         ? CompletionBox::GenericName
        : box == m_pharma                          ? CompletionBox::Pharmacology
                                                   : CompletionBox::Shape;
    m_completions->setRows(CompletionRows(m_state.Drugs, m_state.GenericNames, which, box->text()));
    m_completions->setProperty(BoxTag, box->objectName());
    if (m_completions->rowCount() > 0) {
        m_helper->show();
        m_helper->raise();
    }
}

QLineEdit *FormDrugsEditor::completedBox() const
{
    return findChild<QLineEdit *>(m_completions->property(BoxTag).toString());
}

void FormDrugsEditor::completionChosen(const QModelIndex &index)
{
    const QString row = index.data().toString();
    m_helper->hide();
    QLineEdit *box = completedBox();
    if (!box)
        return;
    // A picked trade name is marked as a copy, so that saving it does not silently give two drugs
    // the same name.
    box->setText(box == m_tradeName ? row + QStringLiteral("   Copy") : row);
    box->setFocus(Qt::OtherFocusReason);
}
