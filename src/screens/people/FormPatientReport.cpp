// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FormPatientReport.h"

#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/people/PatientHistory.h"
#include "screens/common/GridHelpers.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/WidgetHelpers.h"
#include "screens/people/FFFPat.h"
#include "screens/print/PrescriptionPrinter.h"
#include "screens/print/SavePdfAs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds the patient history screen and keeps its two grids, prescriptions above and drug lines
// below, in step with the chosen patient and row. pickPatient fills the upper grid from the
// prescription file and then the archives; moving to a row shows its drugs through SHOW_PRRR or
// showArchived, and reprint and saveAsPdf work on that same row. The grid itself holds the
// selection: column 0 carries the prescription number as text, and an archived row also has its
// shelf index under Qt::UserRole. These actions therefore test selectedArchived first and treat
// the row as an ordinary prescription only when it gives -1.
Labutton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *result = new Labutton(caption, parent);
    result->setObjectName(name);
    result->setFixedHeight(40);
    result->setMinimumWidth(120);
    return result;
}

const QString PatientNameCaption = QStringLiteral("اسم المريض");

// Row 0 stands for the grid's fixed heading row and stays empty, as in the prescription screen.
// The columns are named for a screen reader only.
QTableWidget *grid(QWidget *parent, const QString &name, const QString &caption,
                   const QStringList &columns, int rows, QStringView widths)
{
    auto *result = new QTableWidget(rows, int(columns.size()), parent);
    result->setObjectName(name);
    result->setAccessibleName(caption);
    result->horizontalHeader()->hide();
    result->verticalHeader()->hide();
    result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    result->setSelectionMode(QAbstractItemView::SingleSelection);
    // A row is one prescription, or one drug line: it is chosen whole.
    result->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the buttons; the arrow keys walk the rows.
    result->setTabKeyNavigation(false);
    // The column count comes from the names, while the widths arrive as a separate text: five
    // names with five widths for the upper grid, three with three for the lower. A new column has
    // to be added to both.
    Kolvo::NameColumnsForScreenReaders(result, columns);
    Kolvo::FlxSetColumnWdth(result, widths);
    Kolvo::CenterGridColumns(result);
    return result;
}

// A new or cleared cell has no item and item() returns null, so the item is created on first use.
// For an existing item only the text changes; its other data, such as a Qt::UserRole value, stays.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

FormPatientReport::FormPatientReport(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_names(state.PatientTable, state.DoctorTable)
{
    setObjectName(QStringLiteral("FormPatientReport"));
    setWindowTitle(QStringLiteral("سجل المريض"));
    setLayoutDirection(Qt::RightToLeft);
    if (parent)
        setWindowIcon(parent->window()->windowIcon());

    auto *pick = button(this, QStringLiteral("BtnJ"), QStringLiteral("اختر اسم المريض"));
    // Shows the picked patient's name and is connected to no action. Its caption is empty at
    // first, so the accessible name says what it is until pickPatient adds the name.
    m_patientName = button(this, QStringLiteral("BtnPatientName"), QString());
    m_patientName->setAccessibleName(PatientNameCaption);
    auto *print = button(this, QStringLiteral("Labutton1"), QStringLiteral("اطبع"));
    auto *pdf = button(this, QStringLiteral("BtnPdf"), QStringLiteral("حفظ كملف PDF"));

    const QString unused = QStringLiteral("عمود فارغ");
    m_list = grid(this, QStringLiteral("XXX"), QStringLiteral("روشتات المريض"),
                  {QStringLiteral("رقم الروشتة"), QStringLiteral("التاريخ"),
                   QStringLiteral("الحالة"), QStringLiteral("قيمة الكشف"), unused},
                  ListRows, u"1455-2520-2370-1965-1395");
    m_lines = grid(this, QStringLiteral("XXX2"), QStringLiteral("أدوية الروشتة"),
                   {unused, QStringLiteral("الدواء"), QStringLiteral("الجرعة")}, LineRows,
                   u"630-4455-4620");

    auto *top = new QHBoxLayout;
    top->addWidget(pick);
    top->addWidget(m_patientName, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(print);
    bottom->addWidget(pdf);
    bottom->addStretch(1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_list, 1);
    main->addWidget(m_lines, 1);
    main->addLayout(bottom);
    resize(720, 640);

    // Default routes, which setPrintRoute and setArchivedPrintRoute can replace later. reprint
    // calls them without testing for an empty function, so a replacement must be callable.
    m_print = [this](int n) { PrescriptionPrinter::PrintPrescription(m_state, n, this); };
    m_printArchived = [this](const PrescriptionRecord &record, const QString &label) {
        PrescriptionPrinter::PrintRecord(m_state, record, label, this);
    };
    // The archives are read once per run, here rather than at the pick, which stays instant.
    m_state.Archives.load();
    connect(pick, &Labutton::clicked, this, &FormPatientReport::pickPatient);
    connect(print, &Labutton::clicked, this, &FormPatientReport::reprint);
    connect(pdf, &Labutton::clicked, this, &FormPatientReport::saveAsPdf);
    // The current row decides, whether reached by a click or by the arrow keys.
    const auto showSelected = [this] {
        if (selectedArchived() >= 0)
            showArchived();
        else
            SHOW_PRRR(selectedPrescription());
    };
    // Clicking the row that is already current changes no cell, so currentCellChanged stays
    // silent; cellClicked covers that case and shows the drug lines again.
    connect(m_list, &QTableWidget::currentCellChanged, this, showSelected);
    connect(m_list, &QTableWidget::cellClicked, this, showSelected);
}

void FormPatientReport::pickPatient()
{
    // Closing the picker without a choice lists nothing: an empty mobile is the mark of a free
    // slot, not of a patient.
    const std::optional<QString> mobile = FFFPat::Ask(m_state, this);
    if (!mobile)
        return;
    // Nothing of the patient shown before stays: no row of theirs to reprint under this name.
    m_list->setCurrentCell(-1, -1);
    m_list->clearContents();
    // Each prescription listed adds a row, so a pick that found three left 23 rows; this drops the
    // extra ones before the next fill.
    m_list->setRowCount(ListRows);
    // SHOW_PRRR(0) leaves the lower grid as it is, so dropping the current row does not empty it;
    // the former patient's drugs have to be cleared here.
    m_lines->clearContents();
    // Once the user has been told, the shelf's own problems are left out, but the list is still
    // handed to the archive lookup below, so whatever that adds is reported on a later pick too.
    QList<IoStatus> problems
        = m_archiveProblemsTold ? QList<IoStatus>() : m_state.Archives.problems();
    QList<PatientHistory::Row> rows
        = PatientHistory::PrescriptionsOf(m_state.PrescriptionTable, *mobile);
    // Below the prescription file's, the archived ones, older still.
    rows += PatientHistory::ArchivedPrescriptionsOf(m_state.Archives, *mobile, &problems);
    // The newest prescription ends up on top.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        // Inserting at row 1 pushes the earlier insertions down, which is why the rows are walked
        // backwards: of A, B, C, C goes in first and A last, leaving A on row 1 and row 0 still
        // blank.
        m_list->insertRow(1);
        setCell(m_list, 1, 0, QString::number(row->number));
        setCell(m_list, 1, 1, row->day);
        setCell(m_list, 1, 2, row->clinicalCase);
        setCell(m_list, 1, 3, row->visitFee);
        if (row->archived >= 0) {
            // The presence of this value marks the row as archived, not its size, since index 0 is
            // an entry too. It needs the item that setCell has just made for column 0.
            m_list->item(1, 0)->setData(Qt::UserRole, row->archived);
            setCell(m_list, 1, 4, QStringLiteral("أرشيف ") + row->period);
            // The column is narrow and elides the period; the tooltip and the screen reader
            // give it whole.
            m_list->item(1, 4)->setToolTip(m_list->item(1, 4)->text());
        }
    }
    for (const IoStatus &problem : problems) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف أرشيف"), problem,
                                QStringLiteral("روشتاته لا تظهر في السجل."));
    }
    // Once true it stays true for this dialog; while nothing was wrong it stays false, so a
    // problem first met on a later pick is still told.
    m_archiveProblemsTold = m_archiveProblemsTold || !problems.isEmpty();
    const QString name = m_names.patientName(*mobile);
    m_patientName->setCaption(name);
    m_patientName->setAccessibleName(PatientNameCaption + QStringLiteral(": ") + name);
}

int FormPatientReport::selectedPrescription() const
{
    // Column 0 is read whichever cell of the row is current. An archived row shows a number as
    // well, so the mark is tested before Val; otherwise that number would be taken for one in the
    // prescription file.
    const QTableWidgetItem *item = m_list->item(m_list->currentRow(), 0);
    if (!item || item->data(Qt::UserRole).isValid())
        return 0;
    return int(Kolvo::Val(item->text()));
}

qsizetype FormPatientReport::selectedArchived() const
{
    // With no current row, currentRow() is -1 and item() returns null, which gives -1, as does a
    // row without the mark.
    const QTableWidgetItem *item = m_list->item(m_list->currentRow(), 0);
    return item && item->data(Qt::UserRole).isValid() ? item->data(Qt::UserRole).toLongLong() : -1;
}

std::optional<PrescriptionRecord> FormPatientReport::archivedRecord(QString *label)
{
    const qsizetype index = selectedArchived();
    const std::vector<ArchiveShelf::Entry> &entries = m_state.Archives.entries();
    // The index was stored when the list was filled, so it is checked against the entries as they
    // are now before it is used.
    if (index < 0 || std::size_t(index) >= entries.size())
        return std::nullopt;
    const ArchiveShelf::Entry &entry = entries[std::size_t(index)];
    IoStatus status;
    std::optional<PrescriptionRecord> record = m_state.Archives.record(entry, &status);
    if (!record) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة الروشتة المؤرشفة"), status);
        return std::nullopt;
    }
    // showArchived needs no label and passes null. For entry number 12 the label is 12, the word
    // for archive and the period of its file, which tells it apart from number 12 in the
    // prescription file.
    if (label) {
        *label = QString::number(entry.number) + QStringLiteral(" أرشيف ")
            + m_state.Archives.period(entry.file);
    }
    return record;
}

void FormPatientReport::showArchived()
{
    const std::optional<PrescriptionRecord> record = archivedRecord(nullptr);
    if (!record)
        return;
    const auto lines = PatientHistory::DrugLinesOf(*record, m_state.Drugs);
    for (int line = 1; line <= DrugLines; ++line) {
        setCell(m_lines, line, 1, lines[line - 1].tradeName);
        setCell(m_lines, line, 2, lines[line - 1].dose);
    }
}

void FormPatientReport::SHOW_PRRR(int n)
{
    if (!m_state.PrescriptionTable.isRecordNumber(n))
        return;
    const auto lines = PatientHistory::DrugLinesOf(m_state.PrescriptionTable, m_state.Drugs, n);
    for (int line = 1; line <= DrugLines; ++line) {
        setCell(m_lines, line, 1, lines[line - 1].tradeName);
        setCell(m_lines, line, 2, lines[line - 1].dose);
    }
}

void FormPatientReport::reprint()
{
    if (selectedArchived() >= 0) {
        QString label;
        // Read from the archive and printed from memory: nothing is ever written to an archive.
        if (const std::optional<PrescriptionRecord> record = archivedRecord(&label))
            m_printArchived(*record, label);
        return;
    }
    // An empty row or no row gives 0, which is not a record number, so nothing is sent to the
    // printer.
    if (const int n = selectedPrescription(); m_state.PrescriptionTable.isRecordNumber(n))
        m_print(n);
}

// Makes the same choice as reprint but calls PrescriptionPrinter directly, so the routes set
// through setPrintRoute and setArchivedPrintRoute have no effect on a PDF.
void FormPatientReport::saveAsPdf()
{
    if (selectedArchived() >= 0) {
        QString label;
        if (const std::optional<PrescriptionRecord> record = archivedRecord(&label))
            PrescriptionPrinter::SavePdfAs(m_state, *record, label, this);
        return;
    }
    if (const int n = selectedPrescription(); m_state.PrescriptionTable.isRecordNumber(n))
        PrescriptionPrinter::SavePdfAs(m_state, n, this);
}
