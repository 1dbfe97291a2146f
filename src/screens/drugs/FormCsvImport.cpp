// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/FormCsvImport.h"

#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/common/Text.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/CsvColumnMemory.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/WidgetHelpers.h"
#include "screens/drugs/CatalogueCommit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The preview shows the file's beginning: enough to recognise the columns, few enough that
// filling the grid stays instant.
constexpr int PreviewRows = 20;
// Only the grid stops here: a file of 60 columns shows 50 of them, while the boxes below still
// offer all 60.
constexpr int PreviewColumns = 50;

} // namespace

// Takes over the table and builds the whole screen from it. The table is not changed afterwards:
// the headings switch alone decides whether row 0 is read as headings or as data, so switching it
// only refills the widgets.
FormCsvImport::FormCsvImport(ProgramState &state, Kolvo::CsvTable table, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_table(std::move(table))
    , m_headings(new QCheckBox(QStringLiteral("الصف الأول عناوين الأعمدة"), this))
    , m_preview(new QTableWidget(this))
    , m_shown(new QLabel(this))
{
    setObjectName(QStringLiteral("FormCsvImport"));
    setWindowTitle(QStringLiteral("استيراد من ملف CSV"));
    setLayoutDirection(Qt::RightToLeft);
    // Rows may differ in length, so the longest one sets the column count: rows of 3 and 5 cells
    // give 5 columns.
    for (const QStringList &row : std::as_const(m_table.rows))
        m_columns = qMax(m_columns, int(row.size()));

    m_headings->setObjectName(QStringLiteral("ChkHeadings"));
    // Set before the signal is connected below, so it does not start a refill while the choice
    // boxes do not exist yet.
    m_headings->setChecked(true);
    m_preview->setObjectName(QStringLiteral("GridPreview"));
    m_preview->setAccessibleName(QStringLiteral("أول صفوف الملف"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the column choices; the arrows move inside the preview.
    m_preview->setTabKeyNavigation(false);
    // The first column of the file stands at the left, although the rest of the screen runs right
    // to left.
    m_preview->setLayoutDirection(Qt::LeftToRight);

    auto *form = new QFormLayout;
    // The boxes are appended in CsvField order, so m_choices[f] belongs to CsvField(f). mapping()
    // and restoreMapping() rely on this.
    for (int f = 0; f < CsvFieldCount; ++f) {
        const auto field = CsvField(f);
        auto *choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("Cmb") + CsvFieldKey(field));
        auto *caption = new QLabel(CsvFieldCaption(field), this);
        caption->setBuddy(choice);
        choice->setAccessibleName(CsvFieldCaption(field));
        form->addRow(caption, choice);
        m_choices.append(choice);
    }
    // Tab follows the screen: the preview, the headings switch under it, then the choices.
    setTabOrder(m_preview, m_headings);
    // Only the first choice has to be placed; the others follow it in the order they were created.
    setTabOrder(m_headings, m_choices.first());

    auto *prices = Kolvo::NamedButton(this, QStringLiteral("BtnUpdatePrices"),
                                      QStringLiteral("تحديث الأسعار"));
    auto *add = Kolvo::NamedButton(this, QStringLiteral("BtnAddNew"),
                                   QStringLiteral("إضافة الأدوية الجديدة"));
    auto *close = Kolvo::NamedButton(this, QStringLiteral("BtnClose"), QStringLiteral("إغلاق"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(prices);
    buttons->addWidget(add);
    buttons->addWidget(close);

    m_shown->setObjectName(QStringLiteral("LblPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_shown);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_headings);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The switch changes the headings, and with them the captions of the choices and the key under
    // which choices are remembered. So everything is refilled, and the columns are picked anew for
    // the new headings.
    connect(m_headings, &QCheckBox::toggled, this, [this] {
        fillCaption();
        fillPreview();
        fillColumnChoices();
        restoreMapping();
    });
    connect(prices, &Labutton::clicked, this, [this] { run(true); });
    connect(add, &Labutton::clicked, this, [this] { run(false); });
    connect(close, &Labutton::clicked, this, &QDialog::reject);

    // The choices must be filled before restoreMapping(), which looks for the remembered columns
    // among their items.
    fillCaption();
    fillPreview();
    fillColumnChoices();
    restoreMapping();
    resize(760, 640);
}

// The answer comes from m_replaced and not from how the dialog was closed: the screen stays open
// after an import, so the user may update prices, then add drugs, and leave with the close button.
bool FormCsvImport::Run(ProgramState &state, QWidget *parent, const QString &path)
{
    Kolvo::CsvTable table;
    if (const IoStatus status = ReadDrugCsvFile(path, table); !status) {
        MessageBox::showFailure(parent, QStringLiteral("تعذرت قراءة الملف"),
                                IoStatus::failure(path, status.reason()));
        return false;
    }
    if (table.rows.isEmpty()) {
        MessageBox::show(
            parent,
            QStringLiteral("الملف فارغ: لا توجد صفوف لاستيرادها\n%1").arg(MessageBox::path(path)),
            MessageBox::Icon::Error);
        return false;
    }
    // The table is moved into the screen and must not be used here after this line.
    FormCsvImport screen(state, std::move(table), parent);
    screen.exec();
    return screen.m_replaced;
}

QString FormCsvImport::mappingFile(const ProgramState &state)
{
    return state.folders.dataFile(QStringLiteral("CsvColumns.txt"));
}

// Empty when the switch is off or the first row is too short: with 3 cells in row 0, column 3 (the
// fourth) has no heading.
QString FormCsvImport::columnHeading(int column) const
{
    if (m_headings->isChecked() && !m_table.rows.isEmpty() && column < m_table.rows[0].size())
        return m_table.rows[0][column].trimmed();
    return QString();
}

// Columns without a heading keep an empty entry, so the position in the list remains the column
// number.
QStringList FormCsvImport::columnHeadings() const
{
    QStringList headings;
    for (int c = 0; c < m_columns; ++c)
        headings << columnHeading(c);
    return headings;
}

void FormCsvImport::fillCaption()
{
    const qsizetype rows = CsvRowsRead(m_table, m_headings->isChecked());
    QString shown = QStringLiteral("أول صفوف الملف (%1 صف، الترميز %2)")
                        .arg(Kolvo::LeftToRight(QString::number(rows)),
                             Kolvo::LeftToRight(m_table.utf8 ? QStringLiteral("UTF-8")
                                                             : QStringLiteral("Windows-1256")));
    if (m_columns > PreviewColumns) {
        shown += QStringLiteral("، تظهر أول %1 عمودا من %2")
                     .arg(Kolvo::LeftToRight(QString::number(PreviewColumns)),
                          Kolvo::LeftToRight(QString::number(m_columns)));
    }
    m_shown->setText(shown + u':');
}

void FormCsvImport::fillPreview()
{
    const qsizetype first = m_headings->isChecked() ? 1 : 0;
    // With headings and 100 rows, first is 1 and rows 1 to 20 are shown; with a headings row
    // alone, 0 remain. A table without rows would give -1, which the row count below raises to 0.
    const qsizetype shown = qMin<qsizetype>(PreviewRows, m_table.rows.size() - first);
    const int columns = qMin(m_columns, PreviewColumns);
    m_preview->clear();
    m_preview->setColumnCount(columns);
    m_preview->setRowCount(int(qMax<qsizetype>(0, shown)));
    QStringList headings;
    for (int c = 0; c < columns; ++c) {
        const QString heading = columnHeading(c);
        // A column without a heading shows its number, counted from 1.
        headings << (heading.isEmpty() ? QString::number(c + 1) : heading);
    }
    m_preview->setHorizontalHeaderLabels(headings);
    for (qsizetype r = 0; r < shown; ++r) {
        const QStringList &row = m_table.rows[first + r];
        // A row shorter than the grid leaves its last cells without an item. The grid owns the
        // items it is given.
        for (int c = 0; c < qMin(int(row.size()), columns); ++c)
            m_preview->setItem(int(r), c, new QTableWidgetItem(row[c]));
    }
    m_preview->resizeColumnsToContents();
}

void FormCsvImport::fillColumnChoices()
{
    for (QComboBox *choice : std::as_const(m_choices)) {
        choice->clear();
        // Each item carries the column's index from 0 as its data, and -1 means no column. The
        // text counts from 1, so index 2 reads as column 3.
        choice->addItem(QStringLiteral("(لا شيء)"), -1);
        for (int c = 0; c < m_columns; ++c) {
            const QString heading = columnHeading(c);
            // The heading is put in last, so a heading that itself contains "%1" stays plain text.
            choice->addItem(heading.isEmpty()
                                ? QStringLiteral("العمود %1").arg(c + 1)
                                : QStringLiteral("العمود %1: %2").arg(c + 1).arg(heading),
                            c);
        }
    }
}

CsvMapping FormCsvImport::mapping() const
{
    CsvMapping result;
    for (int f = 0; f < CsvFieldCount; ++f)
        result.columns[std::size_t(f)] = m_choices[f]->currentData().toInt();
    return result;
}

// The lines already in the file are read first and passed on with the new choice, instead of
// writing the new choice alone. An unreadable file counts as empty.
void FormCsvImport::rememberMapping() const
{
    // A choice not remembered costs the user a few clicks next time; it is not worth a message.
    const QStringList remembered
        = Kolvo::ReadLines(mappingFile(m_state), MaxCsvColumnsFileBytes).value_or(QStringList());
    Kolvo::WriteLines(mappingFile(m_state),
                      RememberCsvColumns(remembered, columnHeadings(), mapping()));
}

void FormCsvImport::restoreMapping()
{
    const QStringList remembered
        = Kolvo::ReadLines(mappingFile(m_state), MaxCsvColumnsFileBytes).value_or(QStringList());
    const CsvMapping chosen = RecalledCsvColumns(remembered, columnHeadings());
    // The item is found by its data because its position differs from the column: column 3 is item
    // 4, after the "nothing" item.
    for (int f = 0; f < CsvFieldCount; ++f)
        m_choices[f]->setCurrentIndex(m_choices[f]->findData(chosen.columns[std::size_t(f)]));
}

void FormCsvImport::run(bool prices)
{
    const CsvMapping current = mapping();
    // Both actions find drugs by trade name, so that column is required for either; the price
    // column is required only for updating prices.
    if (current[CsvField::TradeName] < 0 || (prices && current[CsvField::Price] < 0)) {
        MessageBox::show(this,
                         prices ? QStringLiteral("اختر عمود الاسم التجاري وعمود السعر أولا.")
                                : QStringLiteral("اختر عمود الاسم التجاري أولا."),
                         MessageBox::Icon::Information);
        return;
    }
    // Done before the import itself, so the choice is kept even when nothing changes or the user
    // answers no.
    rememberMapping();

    // The import works on next, and the catalogue is handed over only after the user agrees. That
    // is why the question below can still count the present drugs from m_state.
    DrugStore next = m_state.Drugs;
    const CsvImportSummary summary = prices
        ? UpdatePricesFromCsv(next, m_table, current, m_headings->isChecked())
        : AddDrugsFromCsv(next, m_table, current, m_headings->isChecked());
    const QString report = CsvSummaryText(summary, prices);
    // With nothing to change, the report is the whole result: no question is asked and nothing is
    // committed.
    if (!summary.changed()) {
        MessageBox::show(this, report, MessageBox::Icon::Information);
        return;
    }
    const QString question = prices
        ? QStringLiteral("سيتم تغيير سعر %1 دواء في قائمة الأدوية.").arg(summary.updated)
        : QStringLiteral("ستتم إضافة %1 دواء إلى قائمة الأدوية (بها الآن %2 دواء).")
              .arg(summary.added)
              .arg(DrugsInUse(m_state.Drugs));
    if (!MessageBox::ask(this,
                         question
                             + QStringLiteral("\nستحفظ نسخة من القائمة الحالية في مجلد النسخ "
                                              "الاحتياطية قبل التغيير.\nهل تريد المتابعة؟"))) {
        return;
    }
    // Set on success and never cleared, so a later import that is declined or fails does not hide
    // an earlier replacement from the caller of Run().
    if (CommitCatalogue(m_state, this, std::move(next), report))
        m_replaced = true;
}
