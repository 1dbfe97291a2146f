// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/prescription/FormWritePresc.h"

#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/common/Numbers.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModPatient.h"
#include "core/prescription/DuplicateTherapy.h"
#include "core/prescription/PrescriptionCommands.h"
#include "core/prescription/PrescriptionEdit.h"
#include "core/prescription/PrescriptionView.h"
#include "core/prescription/Templates.h"
#include "core/store/ModPresc.h"
#include "screens/archive/ArchiveCommand.h"
#include "screens/common/FFFIB.h"
#include "screens/common/GridHelpers.h"
#include "screens/common/HelpFolder.h"
#include "screens/common/Keyboard.h"
#include "screens/common/LabelledField.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/WidgetHelpers.h"
#include "screens/drugs/FFFDOSE.h"
#include "screens/drugs/FFFDS.h"
#include "screens/people/FFFClinicalCases.h"
#include "screens/people/FFFDoctor.h"
#include "screens/people/FFFPat.h"
#include "screens/prescription/FormLabs.h"
#include "screens/prescription/FormPreSaved.h"
#include "screens/prescription/FormScan.h"
#include "screens/prescription/PrescriptionChecks.h"
#include "screens/prescription/PrescriptionLinesModel.h"
#include "screens/print/PrescriptionPrinter.h"
#include "screens/print/SavePdfAs.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shows one prescription at a time and turns clicks, keys and menu entries into
// PrescriptionCommands. The caption of m_number is the current prescription: current() reads it
// and setCurrent() writes it. An editing command typically checks first whether the change is
// allowed, then asks the user, and ends there if the answer is missing. Otherwise it stores the
// answer and passes the result to showResult, which tells it and redraws through SHOW_PRRR. The
// boxes and the grid are a display of the record, so text typed into them is not read back.
Labutton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *result = new Labutton(caption, parent);
    result->setObjectName(name);
    result->setFixedHeight(40);
    result->setMinimumWidth(60);
    return result;
}

} // namespace

// Builds the button row, the grid, the boxes and the menus, then connects them. Event filters
// stand on the central widget, the grid and the nine boxes, because eventFilter() is where their
// keys and mouse gestures become commands.
FormWritePresc::FormWritePresc(ProgramState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("FormWritePresc"));
    setWindowTitle(QStringLiteral("انشاء الروشتة"));

    auto *central = new QWidget(this);
    setCentralWidget(central);
    central->installEventFilter(this);

    auto *previousButton = button(central, QStringLiteral("CustomButton2"), QStringLiteral("<"));
    // This first caption also decides which prescription the window opens with, since the last
    // line of the constructor reads it back through current().
    m_number = button(central, QStringLiteral("LLLPRRR"), QStringLiteral("1"));
    m_number->setAccessibleName(QStringLiteral("رقم الروشتة"));
    // It shows the number; clicking it does nothing, so Tab passes it by.
    m_number->setFocusPolicy(Qt::NoFocus);
    auto *nextButton = button(central, QStringLiteral("CustomButton1"), QStringLiteral(">"));
    previousButton->setAccessibleName(QStringLiteral("الروشتة السابقة"));
    nextButton->setAccessibleName(QStringLiteral("الروشتة التالية"));
    auto *newButton
        = button(central, QStringLiteral("CustomButton3"), QStringLiteral("New Script"));
    auto *addButton = button(central, QStringLiteral("CustomButton4"), QStringLiteral("Add Drug"));
    auto *scanButton = button(central, QStringLiteral("CustomButton7"), QStringLiteral("Scan"));
    auto *labButton = button(central, QStringLiteral("CustomButton8"), QStringLiteral("Lab"));
    auto *imagesButton = button(central, QStringLiteral("BtnImages"), QStringLiteral("Images"));
    // "<" stands left of the number and ">" right of it, whatever the reading direction.
    auto *buttons = new QWidget(central);
    buttons->setLayoutDirection(Qt::LeftToRight);
    auto *row1 = new QHBoxLayout(buttons);
    row1->setContentsMargins(0, 0, 0, 0);
    for (Labutton *b : {previousButton, m_number, nextButton, newButton, addButton, scanButton,
                        labButton, imagesButton})
        row1->addWidget(b);
    m_frozenMark = new QLabel(QStringLiteral("مجمدة"), buttons);
    m_frozenMark->setObjectName(QStringLiteral("LLLFrozen"));
    m_frozenMark->setAccessibleName(QStringLiteral("الروشتة مجمدة ولا يمكن تغييرها"));
    m_frozenMark->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: #B00020; font-weight: bold; padding: 4px 10px; }"));
    m_frozenMark->hide();
    row1->addWidget(m_frozenMark);

    m_lines = new PrescriptionLinesModel(this);
    m_grid = new QTableWidget(m_lines->rowCount(), m_lines->columnCount(), central);
    m_grid->setObjectName(QStringLiteral("XXX"));
    m_grid->setAccessibleName(QStringLiteral("الادوية"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // Cells cannot be typed over. A double-click or a key runs editLine() instead, so a change
    // goes through the checks of a command before it reaches the record.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setMinimumHeight(300);
    // Tab leaves the grid for the boxes below instead of walking its fifty cells.
    m_grid->setTabKeyNavigation(false);
    // The filter sees a key before the table does, which lets gridKey() take Enter, F2 and Delete
    // and leave the arrow keys to the table.
    m_grid->installEventFilter(this);
    Kolvo::NameColumnsForScreenReaders(m_grid, PrescriptionLinesModel::captions());
    Kolvo::FlxSetColumnWdth(m_grid, u"405-4275-600-4245-705");
    Kolvo::CenterGridColumns(m_grid);
    // The drug name and the dose are the long texts: they take the width the window gives.
    Kolvo::StretchGridColumns(m_grid, {PrescriptionLinesModel::Drug, PrescriptionLinesModel::Dose});

    auto field = [central](const QString &name) {
        auto *box = new QLineEdit(central);
        box->setObjectName(name);
        return box;
    };
    m_patientName = field(QStringLiteral("TextPatientname"));
    m_patientMobile = field(QStringLiteral("TextMobile"));
    m_date = field(QStringLiteral("TttDate"));
    m_doctor = field(QStringLiteral("TttDoctor"));
    m_clinicalCase = field(QStringLiteral("TttClinicalCase"));
    m_serial = field(QStringLiteral("TttRoshitaID"));
    m_insurance = field(QStringLiteral("TttTamin"));
    m_fee = field(QStringLiteral("TTTPayedMust"));
    m_paid = field(QStringLiteral("TttPayed"));

    // Two boxes a row, as the clinic's screen has always had them.
    auto *fields = new QGridLayout;
    const std::tuple<QLineEdit *, const char16_t *, const char16_t *, int, int> layout[] = {
        {m_patientName, u"Label1", u"اسم المريض", 0, 0},
        {m_patientMobile, u"Label2", u"تليفون المريض", 0, 1},
        {m_date, u"Label3", u"التاريخ", 1, 0},
        {m_doctor, u"Label4", u"الطبيب", 1, 1},
        {m_clinicalCase, u"Label5", u"الحالة المرضية", 2, 0},
        {m_serial, u"Label6", u"رقم مسلسل", 3, 0},
        {m_insurance, u"Label7", u"شركة التامين", 3, 1},
        {m_fee, u"Label8", u"القيمة", 4, 0},
        {m_paid, u"Label9", u"المسدد", 4, 1},
    };
    for (const auto &[box, labelName, caption, row, column] : layout) {
        auto *form = new QFormLayout;
        Kolvo::AddLabelledField(form, QString::fromUtf16(labelName), QString::fromUtf16(caption),
                                box, box->objectName());
        // The clinical case has row 2 to itself and spans both columns; the other boxes take one
        // column each.
        fields->addLayout(form, row, column, 1, box == m_clinicalCase ? 2 : 1);
        box->installEventFilter(this);
    }

    auto *main = new QVBoxLayout(central);
    main->addWidget(buttons);
    main->addWidget(m_grid, 1);
    main->addLayout(fields);
    resize(1000, 700);

    QMenu *tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    QMenu *templates = tools->addMenu(QStringLiteral("Template"));
    templates->setObjectName(QStringLiteral("mnuTools_template"));
    QAction *saveTemplateAction = templates->addAction(QStringLiteral("Save as template"));
    saveTemplateAction->setObjectName(QStringLiteral("mnuTools_template_save"));
    QAction *loadTemplateAction = templates->addAction(QStringLiteral("Load template"));
    loadTemplateAction->setObjectName(QStringLiteral("mnuTools_template_load"));
    QMenu *action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(QStringLiteral("mnuAction"));
    QAction *freezeAction = action->addAction(QStringLiteral("Freeze"));
    freezeAction->setObjectName(QStringLiteral("mnufreeze"));
    QMenu *print = menuBar()->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    QAction *printAction = print->addAction(QStringLiteral("Print this prescreption to patient"));
    printAction->setObjectName(QStringLiteral("mnuPrint_this_to_patient"));
    printAction->setShortcut(QKeySequence::Print);
    QAction *pdfAction = print->addAction(QStringLiteral("حفظ كملف PDF"));
    pdfAction->setObjectName(QStringLiteral("mnuPrint_pdf"));
    Kolvo::OpenMenusWithF10(menuBar());

    // Another PC saved the prescription on the screen: it is shown as that PC left it.
    connect(&m_state.Notices, &RecordNotices::recordChanged, this,
            [this](const QString &file, int n) {
                // The slash in front makes the whole file name match, so a file whose longer name
                // merely ends in the same letters is passed over. A change to another prescription
                // than the one shown needs no redraw.
                if (file.endsWith(u'/' + PrescriptionFileName) && n == current())
                    SHOW_PRRR(n);
            });
    connect(previousButton, &Labutton::clicked, this, &FormWritePresc::previous);
    connect(nextButton, &Labutton::clicked, this, &FormWritePresc::next);
    connect(newButton, &Labutton::clicked, this, &FormWritePresc::newScript);
    connect(addButton, &Labutton::clicked, this, &FormWritePresc::addDrug);
    connect(imagesButton, &Labutton::clicked, this, &FormWritePresc::openImages);
    connect(labButton, &Labutton::clicked, this, &FormWritePresc::openLabs);
    connect(scanButton, &Labutton::clicked, this, &FormWritePresc::openScan);
    connect(saveTemplateAction, &QAction::triggered, this, &FormWritePresc::saveAsTemplate);
    connect(loadTemplateAction, &QAction::triggered, this, &FormWritePresc::loadTemplate);
    connect(freezeAction, &QAction::triggered, this, &FormWritePresc::freeze);
    connect(printAction, &QAction::triggered, this,
            [this] { PrescriptionPrinter::PrintPrescription(m_state, current(), this); });
    connect(pdfAction, &QAction::triggered, this,
            [this] { PrescriptionPrinter::SavePdfAs(m_state, current(), this); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &FormWritePresc::editLine);

    // This has to come last, because SHOW_PRRR writes to the grid, the boxes and the frozen mark,
    // which must all exist by then.
    SHOW_PRRR(current());
}

// The number is parsed from the button's caption, so the number the user reads and the number the
// commands act on cannot drift apart.
int FormWritePresc::current() const
{
    return int(Kolvo::Val(m_number->caption()));
}

void FormWritePresc::setCurrent(int n)
{
    m_number->setCaption(QString::number(n));
}

bool FormWritePresc::tell(const CommandResult &result)
{
    return PrescriptionChecks::Tell(this, result);
}

void FormWritePresc::showFrozen(bool frozen)
{
    // Typing into a box never changes the prescription; on a frozen one it must not even seem to.
    for (QLineEdit *box : {m_patientName, m_patientMobile, m_date, m_doctor, m_clinicalCase,
                           m_serial, m_insurance, m_fee, m_paid}) {
        box->setReadOnly(frozen);
        QPalette look = box->palette();
        // The normal colour comes from the application's palette and not from the box's own. The
        // box may still carry the grey of a frozen prescription shown before, and reading that
        // back would leave it grey for good.
        look.setColor(QPalette::Base,
                      frozen ? look.color(QPalette::Window)
                             : QApplication::palette(box).color(QPalette::Base));
        box->setPalette(look);
    }
    m_frozenMark->setVisible(frozen);
}

// Copies the model's texts into fresh table items. clearContents() deletes the old items together
// with their warning icons and tooltips but keeps the rows and columns, so any marks have to be
// set again afterwards. An empty text gets no item, which is why readers of the grid must expect a
// null pointer.
void FormWritePresc::showLines()
{
    m_grid->clearContents();
    for (int row = 0; row < m_lines->rowCount(); ++row) {
        for (int column = 0; column < m_lines->columnCount(); ++column) {
            const QString text = m_lines->index(row, column).data().toString();
            if (!text.isEmpty())
                m_grid->setItem(row, column, new QTableWidgetItem(text));
        }
    }
}

namespace {

// One finding as the warning and the grid's mark word it; names and numbers kept left to right.
QString DescribeMatch(const DuplicateTherapy::Match &match, const DrugStore &drugs,
                      const PrescriptionRecord &record)
{
    const QString ingredient = Kolvo::LeftToRight(match.ingredient);
    if (match.line == 0) {
        return QStringLiteral("يشترك في %1 مع %2 من أدوية المريض المزمنة")
            .arg(ingredient, Kolvo::LeftToRight(match.chronicItem));
    }
    const DrugRecord *other = DrugAt(drugs, record.DrugNo[match.line].value());
    // All three texts go in through a single arg() call, which fills the markers in one pass. A
    // drug name that happens to contain a percent sign and a digit is therefore not taken for
    // another marker. A drug that is not found leaves the brackets empty.
    return QStringLiteral("يشترك في %1 مع السطر %2 (%3)")
        .arg(ingredient, Kolvo::LeftToRight(QString::number(match.line)),
             Kolvo::LeftToRight(other ? other->TradeName.text() : QString()));
}

} // namespace

bool FormWritePresc::duplicateChecksOn() const
{
    return m_state.Settings.flag(ProgramSettings::DuplicateTherapyChecks, true);
}

// The patient is found through the mobile number kept in the prescription. When no patient has
// that number the result is an empty text, and the isRecordNumber() test keeps the table from
// being indexed with a number outside it.
QString FormWritePresc::chronicDrugs(const PrescriptionRecord &record) const
{
    const int patient = PatientNumberByMobile(m_state.PatientTable, record.PatientMobile.text());
    return m_state.PatientTable.isRecordNumber(patient)
        ? m_state.PatientTable[patient].ChronicDrugs.text()
        : QString();
}

// True means go on. With no findings it returns at once without a question, so callers can pass
// their list on without testing it first.
bool FormWritePresc::acceptDuplicates(const QString &drugName, const QStringList &findings)
{
    if (findings.isEmpty())
        return true;
    return MessageBox::ask(this,
                           QStringLiteral("تنبيه: %1\n%2\nهل تضيفه رغم ذلك؟")
                               .arg(Kolvo::LeftToRight(drugName), findings.join(u'\n')),
                           QStringLiteral("أضف رغم ذلك"), QStringLiteral("إلغاء"));
}

// Puts a warning on the drug cells of lines that share an ingredient with another line or with a
// chronic drug. It decorates the items that showLines() has just made, so it must run after it; in
// the other order the marks would be deleted with the old items.
void FormWritePresc::markDuplicates(int n)
{
    const PrescriptionRecord *record = m_state.PrescriptionTable.record(n);
    if (!record || !duplicateChecksOn())
        return;
    const QString chronic = chronicDrugs(*record);
    for (int line = 1; line <= DrugLines; ++line) {
        QTableWidgetItem *item
            = m_grid->item(PrescriptionLinesModel::rowOf(line), PrescriptionLinesModel::Drug);
        // A line without a drug name has no item in the grid, so there is nothing to mark.
        if (!item)
            continue;
        QStringList findings;
        for (const DuplicateTherapy::Match &match :
             DuplicateTherapy::FindForLine(*record, m_state.Drugs, chronic, line))
            findings.append(DescribeMatch(match, m_state.Drugs, *record));
        if (findings.isEmpty())
            continue;
        const QString why = QStringLiteral("تنبيه: ") + findings.join(QStringLiteral("؛ "));
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setToolTip(why);
        // The same words go to screen readers, which would otherwise miss a warning carried by an
        // icon and a tooltip.
        item->setData(Qt::AccessibleDescriptionRole, why);
    }
}

void FormWritePresc::SHOW_PRRR(int n)
{
    const PrescriptionRecord *record = m_state.PrescriptionTable.record(n);
    // A number without a record counts as not frozen. This runs before the early return below, so
    // the mark of the prescription shown before does not stay behind.
    showFrozen(record && record->isFrozen());
    if (n == 0) {
        m_lines->clear();
        showLines();
        return;
    }
    // Grid and boxes are filled from this one description, so they show the same state of the
    // record.
    const PrescriptionView view = DescribePrescription(m_state, n);
    m_lines->show(view);
    showLines();
    markDuplicates(n);
    m_patientMobile->setText(view.patientMobile);
    m_patientName->setText(view.patientName);
    m_doctor->setText(view.doctorName);
    m_paid->setText(view.amountPaid);
    m_fee->setText(view.visitFee);
    m_date->setText(view.date);
    m_clinicalCase->setText(view.clinicalCase);
    m_serial->setText(view.serialNumber);
    m_insurance->setText(view.insuranceMobile);
}

void FormWritePresc::showResult(const CommandResult &result)
{
    // A refusal, or a file that could not be read, left the prescription as the screen shows it.
    const bool unchanged = result.outcome == CommandResult::Outcome::Refused
        || result.outcome == CommandResult::Outcome::ReadFailed;
    tell(result);
    // Any other outcome may have touched the record, even one that is not a success, so the screen
    // is drawn again from the table instead of being trusted as it stands.
    if (!unchanged)
        SHOW_PRRR(current());
}

// Reads the prescriptions file again before a move. False means that the failure has been told and
// that the caller should stay on its number.
bool FormWritePresc::reloadTable()
{
    // Moving between prescriptions shows what every screen has saved meanwhile.
    const IoStatus status = LoadPrescriptions(m_state.PrescriptionTable);
    if (!status) {
        MessageBox::showFailure(this, QStringLiteral("تعذرت قراءة ملف الروشتات"), status);
    }
    return status.ok();
}

void FormWritePresc::previous()
{
    // The file is read first, and a failed read stops the move before the number is looked at.
    // Number 1 is the floor: from 2 the step leads to 1, and from 1 it leads nowhere.
    if (reloadTable() && current() > 1) {
        setCurrent(current() - 1);
        SHOW_PRRR(current());
    }
}

void FormWritePresc::next()
{
    if (!reloadTable())
        return;
    // With every record in use there is no free one to stop before.
    int firstFree = FirstFreePrescription(m_state.PrescriptionTable);
    // Left at 0, the limit would make the test below fail for any number and block the button. One
    // past the last number keeps the last record within reach.
    if (firstFree == 0)
        firstFree = MaxPrescriptions + 1;
    // With records 1 to 7 in use, firstFree is 8. From 6 the test is 7 < 8 and the screen moves to
    // 7; from 7 it is 8 < 8, so it stays there and never shows an empty record.
    if (current() + 1 < firstFree) {
        setCurrent(current() + 1);
        SHOW_PRRR(current());
    }
}

void FormWritePresc::newScript()
{
    namespace Commands = PrescriptionCommands;
    // The offer comes before the check for a free record, because archiving can make the room that
    // the check then finds.
    offerArchive();
    // A full file is told before the user picks anyone, and told again after the pickers, when
    // another screen may have taken the last free record in the meantime.
    if (!tell(Commands::CheckFreePrescription(m_state.PrescriptionTable)))
        return;
    // A prescription without a patient would be a free slot that the next "New Script" takes
    // over, so closing the patient picker ends the command like closing the doctor picker.
    const std::optional<QString> patient = FFFPat::Ask(m_state, this);
    if (!patient || !tell(Commands::CheckPatient(*patient)))
        return;
    const std::optional<QString> doctor = FFFDoctor::Ask(m_state, this);
    if (!doctor)
        return;
    // Stays 0 unless the command reports a record it has taken.
    int created = 0;
    const CommandResult result = Commands::NewPrescription(m_state.PrescriptionTable, *patient,
                                                           *doctor, m_state.clock.now(), &created);
    // The number must change before showResult(), which redraws whatever current() names. In the
    // other order the old prescription would be drawn under the new command's result. When nothing
    // was created, the screen stays on its number.
    if (created != 0)
        setCurrent(created);
    showResult(result);
}

void FormWritePresc::offerArchive()
{
    const int capacity = m_state.PrescriptionTable.capacity();
    // The test below multiplies instead of dividing, so no fraction is lost. With a capacity of
    // 1000, 51 free records give 1020 > 1000 and nothing is asked, while 50 give exactly 1000 and
    // the question appears.
    const int free = capacity - m_state.PrescriptionTable.inUse();
    // From 95 % in use the clinic is told while there is still room; a full file asks at once.
    if (free * 20 > capacity)
        return;
    const QString question = free == 0
        ? QStringLiteral("ملف الروشتات ممتلئ: كل السجلات الـ %1 مستخدمة.\nأرشفة الروشتات "
                         "القديمة تفرغ أماكنها دون حذف شيء. هل تريد الأرشفة الآن؟")
              .arg(Kolvo::LeftToRight(QString::number(capacity)))
        : QStringLiteral("ملف الروشتات يقترب من الامتلاء: بقي %1 سجل فارغ من %2.\nأرشفة الروشتات "
                         "القديمة تفرغ أماكنها دون حذف شيء. هل تريد الأرشفة الآن؟")
              .arg(Kolvo::LeftToRight(QString::number(free)),
                   Kolvo::LeftToRight(QString::number(capacity)));
    // While there is room the second button says that archiving can wait; with a full file it is a
    // plain cancel. Either way newScript() goes on to its own check for a free record.
    if (!MessageBox::ask(this, question, QStringLiteral("أرشفة الروشتات"),
                         free == 0 ? QStringLiteral("إلغاء") : QStringLiteral("لاحقا")))
        return;
    // Filled by the archiving with the new number of each prescription, indexed by its old number,
    // with 0 for one that has left the table.
    std::vector<int> newNumbers;
    if (!Kolvo::ArchivePrescriptions(m_state, this, &newNumbers))
        return;
    // The prescription on screen keeps being shown under its new number; an archived one gives
    // way to the first.
    const int n = current();
    // The number on the button is checked against the list before it is used as an index. If
    // prescription 7 is now number 4, newNumbers[7] is 4 and the screen follows it there; if it
    // was archived the entry is 0 and the screen goes to 1.
    const int moved = n >= 1 && std::size_t(n) < newNumbers.size() ? newNumbers[std::size_t(n)] : 0;
    setCurrent(moved != 0 ? moved : 1);
    SHOW_PRRR(current());
}

void FormWritePresc::changeDoctor()
{
    // Checked before the picker opens, so the user does not choose a doctor for a prescription
    // that cannot change.
    if (!tell(PrescriptionCommands::CheckChangeable(m_state.PrescriptionTable, current())))
        return;
    if (const std::optional<QString> doctor = FFFDoctor::Ask(m_state, this))
        showResult(PrescriptionCommands::SetDoctor(m_state.PrescriptionTable, current(), *doctor));
}

void FormWritePresc::chooseClinicalCase()
{
    if (!tell(PrescriptionCommands::CheckChangeable(m_state.PrescriptionTable, current())))
        return;
    if (const std::optional<QString> chosen = FFFClinicalCases::Ask(m_state, this)) {
        showResult(
            PrescriptionCommands::SetClinicalCase(m_state.PrescriptionTable, current(), *chosen));
    }
}

void FormWritePresc::enterPayment()
{
    if (!tell(PrescriptionCommands::CheckChangeable(m_state.PrescriptionTable, current())))
        return;
    const std::optional<QString> fee
        = FFFIB::Ask(m_state, this, QStringLiteral("ادخل قيمة الفيزيتا"));
    // The fee is judged before the second question, so an unacceptable fee is told at once and not
    // after the amount paid has been entered as well.
    if (!fee || !tell(PrescriptionCommands::CheckFee(*fee)))
        return;
    // The fee and the amount paid are one answer: cancelling the second question keeps both.
    const std::optional<QString> paid
        = FFFIB::Ask(m_state, this, QStringLiteral("ادخل ما تم دفعه"));
    if (paid) {
        // Fee and payment travel in one command, so the record does not get a new fee beside an
        // old payment when the second answer is missing.
        showResult(
            PrescriptionCommands::SetPayment(m_state.PrescriptionTable, current(), *fee, *paid));
    }
}

void FormWritePresc::enterInsurance()
{
    if (!tell(PrescriptionCommands::CheckChangeable(m_state.PrescriptionTable, current())))
        return;
    const std::optional<QString> mobile
        = FFFIB::AskUnprompted(m_state, this, QStringLiteral("رقم موبايل شركة التامين"));
    // This tests whether there is an answer, not whether it has text: an empty answer is still
    // passed on to the command, and only a missing one ends it here.
    if (mobile) {
        showResult(
            PrescriptionCommands::SetInsurance(m_state.PrescriptionTable, current(), *mobile));
    }
}

void FormWritePresc::addDrug()
{
    const int n = current();
    // Told before the searches rather than after them.
    if (!tell(PrescriptionCommands::CheckCanAddDrug(m_state.PrescriptionTable, n)))
        return;
    // A search closed without a choice becomes drug number 0, for which DrugAt is expected to give
    // no record; the command then ends without a message.
    const int d = FFFDS::Ask(m_state, this).value_or(0);
    const DrugRecord *drug = DrugAt(m_state.Drugs, d);
    if (!drug)
        return;
    if (duplicateChecksOn()) {
        const PrescriptionRecord &record = m_state.PrescriptionTable[n];
        QStringList findings;
        // The drug is not on the prescription yet, so it is compared by its number with the lines
        // and the chronic drugs. FindForLine, used elsewhere in this file, does the same for a
        // drug that already stands on a line.
        for (const DuplicateTherapy::Match &match :
             DuplicateTherapy::Find(record, m_state.Drugs, chronicDrugs(record), d))
            findings.append(DescribeMatch(match, m_state.Drugs, record));
        if (!acceptDuplicates(drug->TradeName.text(), findings))
            return;
    }
    // A drug without an alternative first needs one. Closing this second search, or choosing
    // nothing that exists, gives up the whole command and not just the link.
    if (drug->Alternative.isEmpty()) {
        const int a = FFFDS::Ask(m_state, this,
                                 QStringLiteral("Select alternative to  ") + drug->TradeName.text())
                          .value_or(0);
        if (!DrugAt(m_state.Drugs, a))
            return;
        // A link that was not saved is told; the drug still goes on the prescription.
        tell(PrescriptionCommands::LinkAlternatives(m_state.Drugs, d, a));
    }
    // LinkAlternatives was handed the drug table in between, so the name is looked up again by
    // number and not through the earlier pointer.
    const std::optional<QString> dose
        = FFFDOSE::Ask(m_state, this, d, m_state.Drugs[d].TradeName.text());
    // Without a dose the drug is not added, but a link stored just above remains.
    if (dose)
        showResult(
            PrescriptionCommands::AddDrug(m_state.PrescriptionTable, m_state.Drugs, n, d, *dose));
}

// Returns true when the key was used up, and false to let the table handle it, for instance to
// move the current cell.
bool FormWritePresc::gridKey(const QKeyEvent *key)
{
    const int row = m_grid->currentRow();
    // The keypad flag is masked out because the Enter key of the number pad carries it. Any other
    // modifier makes the key something else, so Ctrl+Delete does not remove a line.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // In the quantity column the key edits the quantity; from any other column it opens the
        // dose, so the line number and the drug name lead there too.
        editLine(row,
                 m_grid->currentColumn() == PrescriptionLinesModel::Quantity
                     ? PrescriptionLinesModel::Quantity
                     : PrescriptionLinesModel::Dose);
        return true;
    case Qt::Key_Delete:
        // Delete acts on the whole line from any column, by way of the same check and question as
        // a double-click in the Remove column.
        editLine(row, PrescriptionLinesModel::Remove);
        return true;
    default:
        return false;
    }
}

// Expects that CheckCanDeleteLine has already passed, as editLine() sees to: the prescription
// number and the line are used as indexes here without another test.
void FormWritePresc::removeLine(int line)
{
    const int n = current();
    // A stray double-click or key must not take a drug off the prescription.
    // The Latin name is isolated so that it keeps its shape inside the Arabic question.
    const QString name
        = DrugTradeName(m_state.Drugs, m_state.PrescriptionTable[n].DrugNo[line].value());
    // The line number is filled in first and the name last, so a marker that happens to stand
    // inside a drug name is left alone.
    if (!MessageBox::ask(
            this, QStringLiteral("حذف السطر %1 (\u2068%2\u2069) من الروشتة؟").arg(line).arg(name)))
        return;
    // Redraws whatever the outcome, unlike showResult(), because the current cell is then placed
    // by the number of lines that are really left.
    tell(PrescriptionCommands::DeleteLine(m_state.PrescriptionTable, n, line));
    SHOW_PRRR(n);
    const int lines = CountDrugLines(m_state.PrescriptionTable, n);
    m_grid->setCurrentCell(PrescriptionLinesModel::rowOf(qMin(line, qMax(1, lines))),
                           PrescriptionLinesModel::Drug);
}

// The column chooses the command. Double-clicks pass the cell's own column, while gridKey() passes
// the column of the command it wants, which need not be where the cursor is.
void FormWritePresc::editLine(int row, int column)
{
    namespace Commands = PrescriptionCommands;
    const int n = current();
    // Grid rows and prescription lines are counted differently. A result of 0 means a row that
    // belongs to no line, which the default branch tests for.
    const int line = PrescriptionLinesModel::lineAt(row);
    PrescriptionStore &table = m_state.PrescriptionTable;
    switch (column) {
    case PrescriptionLinesModel::Quantity: {
        if (!tell(Commands::CheckCanSetQuantity(table, n, line)))
            return;
        const std::optional<QString> quantity
            = FFFIB::AskUnprompted(m_state, this, QStringLiteral("كمية الدواء"));
        if (quantity)
            showResult(Commands::SetQuantity(table, n, line, *quantity));
        break;
    }
    case PrescriptionLinesModel::Dose: {
        if (!tell(Commands::CheckCanSetDose(table, m_state.Drugs, n, line)))
            return;
        // Read only after the check has passed, since line is used as an index here.
        const int drugNo = table[n].DrugNo[line].value();
        const std::optional<QString> dose
            = FFFDOSE::Ask(m_state, this, drugNo, DrugTradeName(m_state.Drugs, drugNo));
        if (dose)
            showResult(Commands::SetDose(table, m_state.Drugs, n, line, *dose));
        break;
    }
    case PrescriptionLinesModel::Remove:
        // The check is told before the confirmation question, so the user is not asked about a
        // line that cannot be deleted.
        if (tell(Commands::CheckCanDeleteLine(table, n, line)))
            removeLine(line);
        break;
    default:
        // The line number and the drug's name are no command, but a prescription that cannot
        // change says why as for any other line.
        if (line != 0)
            tell(Commands::CheckChangeable(table, n));
        break;
    }
}

void FormWritePresc::freeze()
{
    // The redraw in showResult() is what brings up the frozen mark and makes the boxes read-only
    // and grey.
    showResult(PrescriptionCommands::Freeze(m_state.PrescriptionTable, current()));
}

void FormWritePresc::openImages()
{
    const PrescriptionRecord *record = m_state.PrescriptionTable.record(current());
    const QString name = record ? PrescriptionEdit::ImageFolderName(*record) : QString();
    // A missing record also arrives here as an empty name. Without this stop the base folder
    // itself would be opened.
    if (name.isEmpty())
        return;
    // The name is joined on without a separator, so PrescImagesFolder has to end with one already.
    Kolvo::OpenHelpFolder(m_state.folders.PrescImagesFolder + name + u'/', this);
}

void FormWritePresc::openLabs()
{
    // A frozen prescription still shows its labs; the lab screen refuses to save them.
    if (tell(PrescriptionCommands::CheckHasPatient(m_state.PrescriptionTable, current())))
        FormLabs::Ask(m_state, this, current());
}

void FormWritePresc::openScan()
{
    // The answer of the scan screen is not used: neither the grid nor the boxes show scan texts,
    // so a save there calls for no redraw.
    if (tell(PrescriptionCommands::CheckHasPatient(m_state.PrescriptionTable, current())))
        FormScan::Ask(m_state, this, current());
}

void FormWritePresc::saveAsTemplate()
{
    // Saving a template leaves the prescription as it is, frozen or not.
    const PrescriptionRecord *record = m_state.PrescriptionTable.record(current());
    if (!record)
        return;
    const std::optional<QString> name
        = FFFIB::AskUnprompted(m_state, this, QStringLiteral("اسم القالب"));
    if (!name)
        return;
    // The name is judged before anything is written, and the reason is shown in the user's words
    // instead of as a file error.
    if (const QString problem = Templates::NameProblem(*name); !problem.isEmpty()) {
        MessageBox::show(this, QStringLiteral("لم يحفظ القالب: %1").arg(problem),
                         MessageBox::Icon::Error);
        return;
    }
    // Only the template failed: the prescription on the screen is saved and stays as it is.
    if (const IoStatus status = Templates::Save(m_state.TemplateBuffer, *record,
                                                m_state.folders.PreSaved, *name, *m_state.Files);
        !status) {
        MessageBox::showFailure(this, QStringLiteral("لم يحفظ القالب، والروشتة كما هي"), status);
    }
}

void FormWritePresc::loadTemplate()
{
    if (!tell(PrescriptionCommands::CheckChangeable(m_state.PrescriptionTable, current())))
        return;
    const std::optional<QString> name = FormPreSaved::Ask(m_state, this);
    if (!name)
        return;
    // With the checks switched off, or with an empty name, the comparison is skipped and
    // LoadTemplate below deals with the name alone.
    if (duplicateChecksOn() && !name->isEmpty()) {
        // The template's lines are compared as they would stand, before anything is stored.
        PrescriptionRecord loaded = m_state.PrescriptionTable[current()];
        // Both the record and the buffer are copies, so this trial load changes neither the table
        // nor the shared TemplateBuffer if the user then declines.
        PrescriptionRecord buffer = m_state.TemplateBuffer;
        // A trial that fails is not told here. LoadTemplate reads the file again further down, and
        // its result is the one the user sees.
        if (Templates::Load(buffer, loaded, m_state.folders.PreSaved, *name, *m_state.Files)) {
            const QString chronic = chronicDrugs(loaded);
            QStringList findings;
            for (int line = 1; line <= DrugLines; ++line) {
                const DrugRecord *drug = DrugAt(m_state.Drugs, loaded.DrugNo[line].value());
                for (const DuplicateTherapy::Match &match :
                     DuplicateTherapy::FindForLine(loaded, m_state.Drugs, chronic, line)) {
                    // Two lines sharing an ingredient are told once, from the first.
                    if (match.line != 0 && match.line < line)
                        continue;
                    findings.append(
                        QStringLiteral("السطر %1 (%2) %3")
                            .arg(Kolvo::LeftToRight(QString::number(line)),
                                 Kolvo::LeftToRight(drug ? drug->TradeName.text() : QString()),
                                 DescribeMatch(match, m_state.Drugs, loaded)));
                }
            }
            if (!acceptDuplicates(*name, findings))
                return;
        }
    }
    showResult(PrescriptionCommands::LoadTemplate(m_state.PrescriptionTable, m_state.TemplateBuffer,
                                                  current(), m_state.folders.PreSaved, *name,
                                                  *m_state.Files));
}

// The fee and the paid box lead to the same command, which asks for both amounts. A box that is
// not listed here does nothing.
void FormWritePresc::runBoxCommand(QObject *box)
{
    if (box == m_doctor)
        changeDoctor();
    else if (box == m_clinicalCase)
        chooseClinicalCase();
    else if (box == m_paid || box == m_fee)
        enterPayment();
    else if (box == m_insurance)
        enterInsurance();
}

bool FormWritePresc::eventFilter(QObject *watched, QEvent *event)
{
    // True stops the event here; anything not taken is passed on to the base class at the end.
    const QEvent::Type type = event->type();
    // Each header command answers its mouse gesture, and Enter or F2 in its box.
    const bool byDoubleClick = watched == m_doctor || watched == m_paid || watched == m_insurance;
    const bool byClick = watched == m_clinicalCase || watched == m_fee;
    if ((byDoubleClick && type == QEvent::MouseButtonDblClick)
        || (byClick && type == QEvent::MouseButtonRelease)) {
        runBoxCommand(watched);
        // Swallowing the gesture keeps the box from handling it as well, for instance by selecting
        // the word under a double-click.
        return true;
    }
    if ((byDoubleClick || byClick) && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The number pad's Enter carries the keypad flag, so that flag is ignored, while any other
        // modifier leaves the key to the box.
        const bool command = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_F2);
        if (command) {
            runBoxCommand(watched);
            return true;
        }
    }
    if (watched == m_grid && type == QEvent::KeyPress && gridKey(static_cast<QKeyEvent *>(event)))
        return true;
    // There is no return here on purpose of the focus event itself: the box still needs it to show
    // its cursor.
    if (watched == m_patientName && type == QEvent::FocusIn)
        Kolvo::SwitchKeyboardArabic();
    // Presses that a child widget ignored travel up and arrive here too. childAt() finds a widget
    // under those, so only a press on the bare background counts.
    if (watched == centralWidget() && type == QEvent::MouseButtonPress
        && !centralWidget()->childAt(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        // Layout aid: the grid's current column widths go to the clipboard.
        Kolvo::CopyGridColumnWidths(m_grid, this);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
