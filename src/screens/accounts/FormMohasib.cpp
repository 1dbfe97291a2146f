// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/accounts/FormMohasib.h"

#include "core/app/ProgramState.h"
#include "core/common/Csv.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/store/ModPresc.h"
#include "screens/accounts/FFFDay.h"
#include "screens/accounts/RevenueChart.h"
#include "screens/accounts/RevenueModel.h"
#include "screens/accounts/RevenuePrinter.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/GridHelpers.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Lists the amounts paid between two days, with a total and a chart, and exports or prints them.
// m_listing is the one record behind the grid, the chart, the heading line, the file and the
// printout. Choosing a clinic or "all" fills it through build(); choosing another day empties it,
// so that the list shown belongs to the dates shown. Whatever changes m_listing must then refresh
// the grid and chart through showList(), set the total's text, and call showWhatIsListed(), in
// that order.
const QString FromCaption = QStringLiteral("من بداية يوم");
const QString ToCaption = QStringLiteral("حتي نهاية يوم");
const QString TotalCaption = QStringLiteral("الاجمالي");

// Makes a caption and, when it has a buddy, gives that control the caption as its accessible name.
// The clinic caption passes null, as it stands before a whole row of labels.
QLabel *heading(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (buddy) {
        label->setBuddy(buddy);
        buddy->setAccessibleName(caption);
    }
    return label;
}

ClickableLabel *clickable(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new ClickableLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(36);
    label->setFrameShape(QFrame::Box);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// A control showing a value is named by its caption and the value, so that a screen reader
// says what is shown, not only what it is.
void nameByValue(QWidget *control, const QString &caption, const QString &value)
{
    // Both texts go into one arg() call, so a percent sign inside the first is not taken for a
    // place to fill.
    control->setAccessibleName(
        value.isEmpty() ? QStringLiteral("%1: لا شيء معروض").arg(caption)
                        : QStringLiteral("%1 %2").arg(caption, Kolvo::LeftToRight(value)));
}

} // namespace

// Reloads the data, builds the screen and wires it, but builds no list: the grid stays without
// lines until a clinic or "all" is clicked. Failed reads are reported and the screen still opens.
FormMohasib::FormMohasib(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_names(state.PatientTable, state.DoctorTable)
{
    setObjectName(QStringLiteral("FormMohasib"));
    setWindowTitle(QStringLiteral("الحسابات"));
    setLayoutDirection(Qt::RightToLeft);

    // Other screens may have saved prescriptions since the start; the list counts what is on
    // disk. When the file cannot be read the table stays as it was, and the user knows it.
    if (const IoStatus status = LoadPrescriptions(m_state.PrescriptionTable); !status) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف الروشتات"), status,
                                QStringLiteral("قد لا تظهر آخر الروشتات في الحساب."));
    }
    // The archives are read once per run; a damaged one is named, and the rest still count.
    m_state.Archives.load();
    for (const IoStatus &problem : m_state.Archives.problems()) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف أرشيف"), problem,
                                QStringLiteral("روشتاته لا تدخل في الحساب."));
    }
    // Both bounds start on today, a range of one day.
    m_from = m_to = m_state.clock.now().date();

    // A view does not own its model, so the dialog is made the model's parent.
    m_model = new RevenueModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Xxx"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAccessibleName(QStringLiteral("الحسابات"));
    // Tab moves on to the next control; the arrows move inside the grid.
    m_grid->setTabKeyNavigation(false);
    Kolvo::FlxSetColumnWdth(m_grid, u"1000-4300-1500-2000");
    // The doctor's name, the narrowest text column, takes the width the window has beyond the
    // columns' own; a name still too long for its column wraps onto lines the row grows to show.
    Kolvo::StretchGridColumns(m_grid, {RevenueModel::Doctor});
    m_grid->setWordWrap(true);
    // With its interval of zero the timer fires once control is back in the event loop. Stretching
    // resizes several columns in a row, and each restarts it, so the rows are fitted once and not
    // once per column.
    m_rowFit.setSingleShot(true);
    connect(&m_rowFit, &QTimer::timeout, m_grid, &QTableView::resizeRowsToContents);
    // The overload without arguments has to be named: start(int) would take the resized column's
    // index for its interval.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, &m_rowFit,
            qOverload<>(&QTimer::start));

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LLLTotal"));
    m_total->setAlignment(Qt::AlignCenter);
    m_date1 = clickable(this, QStringLiteral("LLLdate1"), Kolvo::DayText(m_from));
    m_date2 = clickable(this, QStringLiteral("LLLdate2"), Kolvo::DayText(m_to));
    auto *all = clickable(this, QStringLiteral("Label1"), QStringLiteral("الكل"));

    auto *bounds = new QGridLayout;
    bounds->addWidget(heading(this, QStringLiteral("Label4"), FromCaption, m_date1), 0, 0);
    bounds->addWidget(m_date1, 1, 0);
    bounds->addWidget(heading(this, QStringLiteral("Label2"), ToCaption, m_date2), 0, 1);
    bounds->addWidget(m_date2, 1, 1);
    bounds->addWidget(heading(this, QStringLiteral("Label5"), TotalCaption, m_total), 0, 2);
    bounds->addWidget(m_total, 1, 2);
    // These must follow the heading() calls above, which set the bare caption as the accessible
    // name and would overwrite the value. The total is still empty here and is announced as
    // showing nothing.
    nameByValue(m_date1, FromCaption, m_date1->text());
    nameByValue(m_date2, ToCaption, m_date2->text());
    nameByValue(m_total, TotalCaption, m_total->text());

    auto *clinics = new QHBoxLayout;
    clinics->addWidget(heading(this, QStringLiteral("Label3"), QStringLiteral("العيادة"), nullptr));
    clinics->addWidget(all);
    // No clinic number means all clinics.
    connect(all, &ClickableLabel::clicked, this, [this] { build(std::nullopt); });
    for (int c = Accounts::FirstClinic; c <= Accounts::LastClinic; ++c) {
        auto *clinic = clickable(this, QStringLiteral("LLLClenic%1").arg(c), QString::number(c));
        clinic->setAccessibleName(Accounts::ClinicText(c));
        m_clinics.append(clinic);
        clinics->addWidget(clinic);
        // The number is captured by value, so each label keeps its own clinic after the loop has
        // moved on.
        connect(clinic, &ClickableLabel::clicked, this, [this, c] { build(c); });
    }
    clinics->addStretch(1);
    auto *exportButton = new Labutton(QStringLiteral("تصدير"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    auto *printButton = new Labutton(QStringLiteral("اطبع"), this);
    printButton->setObjectName(QStringLiteral("BtnPrint"));
    for (Labutton *b : {exportButton, printButton}) {
        b->setFixedHeight(32);
        b->setMinimumWidth(90);
        clinics->addWidget(b);
    }

    m_chart = new RevenueChart(this);

    // What the list below holds, named as the printed heading and the file name name it.
    m_shown = new QLabel(this);
    m_shown->setObjectName(QStringLiteral("LLLShown"));
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setWordWrap(true);

    auto *main = new QVBoxLayout(this);
    main->addLayout(bounds);
    main->addLayout(clinics);
    main->addWidget(m_shown);
    // The stretch factors give the list two parts of the spare height for the chart's one.
    main->addWidget(m_grid, 2);
    main->addWidget(m_chart, 1);
    resize(760, 720);

    connect(m_date1, &ClickableLabel::clicked, this, [this] { pickDay(m_from, m_date1); });
    connect(m_date2, &ClickableLabel::clicked, this, [this] { pickDay(m_to, m_date2); });
    connect(exportButton, &Labutton::clicked, this, &FormMohasib::exportCsv);
    connect(printButton, &Labutton::clicked, this, &FormMohasib::printList);

    // Tab follows the reading order: the dates, the clinics from "all" on, the actions, the list.
    QList<QWidget *> order{m_date1, m_date2, all};
    // as_const keeps the loop from detaching Qt's implicitly shared list.
    for (ClickableLabel *clinic : std::as_const(m_clinics))
        order.append(clinic);
    order << exportButton << printButton << m_grid;
    // setTabOrder links one pair at a time, so the chain is made from each neighbour to the next.
    for (qsizetype k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);
    showWhatIsListed();
}

// A valid first day in m_listing is the mark that a list was built; an empty listing has none, and
// the line then asks the user to choose a clinic.
void FormMohasib::showWhatIsListed()
{
    const bool listed = m_listing.from.isValid();
    m_shown->setText(listed ? Accounts::Heading(m_listing)
                            : QStringLiteral("اختر العيادة او الكل لعرض الحسابات"));
    // The accessible name is read from the label, so callers set the total's text before coming
    // here.
    nameByValue(m_total, TotalCaption, m_total->text());
}

bool FormMohasib::hasList()
{
    // A reversed range was built too, but it holds no days, so it counts as no list for saving or
    // printing.
    if (m_listing.from.isValid() && !m_listing.reversedRange)
        return true;
    MessageBox::show(this,
                     QStringLiteral("لا توجد قائمة: اختر العيادة او الكل اولا لعرض الحسابات."),
                     MessageBox::Icon::Information);
    return false;
}

// Asks for one end of the range. The bound is m_from or m_to itself, passed by reference, and the
// label tells which caption goes with it.
void FormMohasib::pickDay(QDate &bound, ClickableLabel *label)
{
    // A cancelled picker changes nothing: the bound, the list and the total stay.
    const std::optional<Kolvo::DayNumber> chosen = FFFDay::Ask(m_state, this);
    if (!chosen)
        return;
    bound = Kolvo::FromDayNumber(*chosen).date();
    label->setText(Kolvo::DayText(bound));
    nameByValue(label, label == m_date1 ? FromCaption : ToCaption, label->text());
    // The old list was built for the old range. It is dropped rather than rebuilt, and the user
    // chooses a clinic again.
    clearList();
    m_total->setText(QStringLiteral("0"));
    showWhatIsListed();
}

void FormMohasib::clearList()
{
    // An empty listing has no valid first day, which is what hasList() and showWhatIsListed()
    // test.
    m_listing = {};
    showList();
}

// Builds the list for the present bounds, for one clinic or, without a number, for all of them,
// with the archived prescriptions passed along. Grid, chart, total and heading are refreshed even
// when the range turns out reversed.
void FormMohasib::build(std::optional<int> clinic)
{
    m_listing = Accounts::BuildList(m_state.PrescriptionTable, m_names, m_from, m_to, clinic,
                                    &m_state.Archives);
    showList();
    m_total->setText(Accounts::AmountText(m_listing.total));
    showWhatIsListed();
    // From the 10th to the 3rd holds no days, while the same day at both ends is a valid range.
    // The message comes after the refresh, so no earlier list is left behind it.
    if (m_listing.reversedRange) {
        MessageBox::show(
            this,
            QStringLiteral("يوم البداية (%1) بعد يوم النهاية (%2): لا توجد ايام بينهما.\n"
                           "اختر يوم بداية قبل يوم النهاية أو مساويا له.")
                .arg(Kolvo::LeftToRight(Kolvo::DayText(m_from)),
                     Kolvo::LeftToRight(Kolvo::DayText(m_to))),
            MessageBox::Icon::Information);
    }
}

// Hands the model a pointer to the lines inside m_listing, not a list of its own, so this has to
// run again after m_listing is replaced.
void FormMohasib::showList()
{
    m_model->setLines(&m_listing.lines);
    m_chart->showTakings(Accounts::TakingsByPeriod(m_listing, m_from, m_to), m_listing.total);
    // New names may wrap differently while the columns keep their widths, and then the m_rowFit
    // timer is not started.
    m_grid->resizeRowsToContents();
}

void FormMohasib::exportCsv()
{
    if (!hasList())
        return;
    const QString name = Accounts::CsvFileName(m_listing);
    // The name is appended as it is, so the folder's text has to end with its own separator.
    const QString path
        = QFileDialog::getSaveFileName(this, QStringLiteral("تصدير"), Kolvo::DesktopFolder() + name,
                                       QStringLiteral("CSV (*.csv)"));
    // A cancelled file dialog gives an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    if (const IoStatus status = Kolvo::WriteCsvFile(path, Accounts::CsvRows(m_listing)); !status)
        MessageBox::showSaveFailure(this, status);
}

// Like the export, works from m_listing and not from what the grid displays.
void FormMohasib::printList()
{
    if (hasList())
        RevenuePrinter::Print(m_listing, this);
}
