// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FormPatEdit.h"

#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/people/ChronicList.h"
#include "core/people/ModPatient.h"
#include "screens/common/FFFIB.h"
#include "screens/common/HelpFolder.h"
#include "screens/common/LabelledField.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/StoredField.h"
#include "screens/people/FFFPat.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Put in front of both chronic lists when a record is shown. It belongs to the boxes: save passes
// their text through CleanText before storing it.
const QString ListIndent(4, u' ');
const QString RemovePrompt = QStringLiteral("ادخل اسم الدواء الذي تود رفعه من القائمة");
const QString AddPrompt = QStringLiteral("ادخل اسم الدواء الذي تود اضافته من القائمة");

// The widths of the fields the boxes are stored in.
constexpr qsizetype NameWidth = decltype(PatientRecord::Name)::Width;
constexpr qsizetype MobileWidth = decltype(PatientRecord::Mobile)::Width;
constexpr qsizetype AddressWidth = decltype(PatientRecord::Address)::Width;
constexpr qsizetype ListWidth = decltype(PatientRecord::ChronicDrugs)::Width;
// editChronicList serves both lists and is not told which one it edits, so it measures against one
// width. If the two fields ever differed, that check would be wrong for one of them; this stops
// the build instead.
static_assert(ListWidth == decltype(PatientRecord::ChronicDiseases)::Width);
constexpr qsizetype InsuranceWidth = decltype(PatientRecord::InsuranceMobile)::Width;

// These two name the number in question when a mobile check reports a fault.
const QString PatientMobile = QStringLiteral("رقم موبايل المريض");
const QString InsuranceMobile = QStringLiteral("رقم موبايل شركة التامين");

Labutton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new Labutton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Builds the form and opens it on a patient. ShowPage copies a record into the boxes; the plus and
// minus buttons, the insurance prompt and typing change the boxes alone; save checks them and
// copies them back to record m_page. Anything not saved is lost when another patient is shown.
FormPatEdit::FormPatEdit(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_pageLabel(new QLabel(this))
    , m_name(new QLineEdit(this))
    , m_mobile(new QLineEdit(this))
    , m_address(new QLineEdit(this))
    , m_diseases(new QLineEdit(this))
    , m_drugs(new LimitedTextEdit(ListWidth, this))
    , m_insurance(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FormPatEdit"));
    setWindowTitle(QStringLiteral("Edit Patient"));

    auto *removeDisease = makeButton(this, QStringLiteral("Labutton1"), QStringLiteral("-"));
    auto *addDisease = makeButton(this, QStringLiteral("Labutton2"), QStringLiteral("+"));
    auto *removeDrug = makeButton(this, QStringLiteral("Labutton3"), QStringLiteral("-"));
    auto *addDrug = makeButton(this, QStringLiteral("Labutton4"), QStringLiteral("+"));
    // The captions are just "-" and "+", each used twice, so the accessible names are what tells
    // the four buttons apart for a screen reader.
    removeDisease->setAccessibleName(QStringLiteral("رفع مرض مزمن"));
    addDisease->setAccessibleName(QStringLiteral("اضافة مرض مزمن"));
    removeDrug->setAccessibleName(QStringLiteral("رفع دواء مزمن"));
    addDrug->setAccessibleName(QStringLiteral("اضافة دواء مزمن"));
    for (Labutton *small : {removeDisease, addDisease, removeDrug, addDrug})
        small->setFixedSize(40, 30);

    // Puts a box and its two buttons side by side in a widget of their own. The layout moves the
    // box into that widget, which is why the form is given the returned row as well as the box.
    // Top alignment keeps the buttons level with the first line of the taller drugs box.
    auto withButtons = [this](QWidget *box, Labutton *minus, Labutton *plus) {
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
        layout->addWidget(minus, 0, Qt::AlignTop);
        layout->addWidget(plus, 0, Qt::AlignTop);
        return row;
    };

    m_drugs->setMaximumHeight(90);
    auto *form = new QFormLayout;
    Kolvo::AddLabelledField(form, QStringLiteral("Label1"), QStringLiteral("اسم المريض"), m_name,
                            QStringLiteral("TttName"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label2"), QStringLiteral("رقم الموبايل"),
                            m_mobile, QStringLiteral("TttMobile"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label3"), QStringLiteral("العنوان"), m_address,
                            QStringLiteral("TttAdress"));
    QWidget *diseasesRow = withButtons(m_diseases, removeDisease, addDisease);
    Kolvo::AddLabelledField(form, QStringLiteral("Label5"), QStringLiteral("الامراض المزمنة"),
                            m_diseases, QStringLiteral("TttChronicDisease"), diseasesRow);
    QWidget *drugsRow = withButtons(m_drugs, removeDrug, addDrug);
    Kolvo::AddLabelledField(form, QStringLiteral("Label6"), QStringLiteral("الادوية المزمنة"),
                            m_drugs, QStringLiteral("TttChronicDRugs"), drugsRow);
    Kolvo::AddLabelledField(form, QStringLiteral("Label7"), QStringLiteral("شركة التامين"),
                            m_insurance, QStringLiteral("TttTaminCo"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label4"), QStringLiteral("رقم مسلسل"),
                            m_pageLabel, QStringLiteral("LLL"));

    auto *save = makeButton(this, QStringLiteral("CmdSave"), QStringLiteral("حفظ"));
    auto *addNew = makeButton(this, QStringLiteral("CmdAddNew"), QStringLiteral("مريض جديد"));
    auto *searchButton = makeButton(this, QStringLiteral("BtnSearch"), QStringLiteral("بحث"));
    auto *images
        = makeButton(this, QStringLiteral("BtnImage"), QStringLiteral("صور وملفات المريض"));
    auto *buttons = new QGridLayout;
    buttons->addWidget(save, 0, 0);
    buttons->addWidget(addNew, 0, 1);
    buttons->addWidget(searchButton, 1, 0);
    buttons->addWidget(images, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(save, &Labutton::clicked, this, &FormPatEdit::save);
    connect(addNew, &Labutton::clicked, this, &FormPatEdit::addNew);
    connect(searchButton, &Labutton::clicked, this, &FormPatEdit::search);
    connect(images, &Labutton::clicked, this, &FormPatEdit::openPatientFolder);
    // The four buttons work alike: the box's present text goes in and the answer replaces it. A
    // cancelled or refused edit gives the same text back, so no handler needs a check. Text typed
    // by hand and not yet saved is kept, because the box is read and not the record.
    connect(removeDisease, &Labutton::clicked, this,
            [this] { m_diseases->setText(editChronicList(m_diseases->text(), false)); });
    connect(addDisease, &Labutton::clicked, this,
            [this] { m_diseases->setText(editChronicList(m_diseases->text(), true)); });
    connect(removeDrug, &Labutton::clicked, this,
            [this] { m_drugs->setPlainText(editChronicList(m_drugs->toPlainText(), false)); });
    connect(addDrug, &Labutton::clicked, this,
            [this] { m_drugs->setPlainText(editChronicList(m_drugs->toPlainText(), true)); });
    // The drugs box is missing from this list because it is a multi-line edit; it was given its
    // width when it was created.
    Kolvo::LimitToFields(boundBoxes());
    // Sends the events of the insurance box through eventFilter first; without this a click there
    // would just place the cursor.
    m_insurance->installEventFilter(this);

    // Shows the record before the first free one: with 8 free, record 7. Both an empty table (1 -
    // 1 = 0) and a full one (0 - 1 = -1) end up at record 1.
    ShowPage(qMax(1, FirstFreePatient(m_state.PatientTable) - 1));
}

// m_page and the boxes change together here, since save and saveFaults take m_page as the record
// the boxes belong to.
void FormPatEdit::ShowPage(int n)
{
    m_page = n;
    m_pageLabel->setText(QString::number(n));
    const PatientRecord &patient = m_state.PatientTable[n];
    m_name->setText(patient.Name.text());
    m_mobile->setText(patient.Mobile.text());
    m_address->setText(patient.Address.text());
    m_diseases->setText(ListIndent + patient.ChronicDiseases.text());
    m_drugs->setPlainText(ListIndent + patient.ChronicDrugs.text());
    m_insurance->setText(patient.InsuranceMobile.text());
}

// Takes the first free number without writing to the table: the record is filled when save runs,
// and a second press before that gives the same number.
void FormPatEdit::addNew()
{
    m_page = FirstFreePatient(m_state.PatientTable);
    m_pageLabel->setText(QString::number(m_page));
    // A new patient starts with nothing of the patient shown before: no chronic disease, drug
    // or insurance of someone else.
    for (QLineEdit *box : {m_name, m_mobile, m_address, m_diseases, m_insurance})
        box->clear();
    m_drugs->clear();
    // 0 means the table is full. The boxes are already empty and the page label reads 0, and save
    // refuses to store while that page is shown.
    if (m_page == 0) {
        MessageBox::show(this,
                         QStringLiteral("ملف المرضى ممتلئ (10000 مريض): لا يمكن إضافة مريض جديد."),
                         MessageBox::Icon::Information);
    }
}

// Pairs each single-line box with the width of its field, for the typing limit and for the check
// in saveFaults. The drugs box is of another type and is checked in saveFaults by itself.
QList<Kolvo::BoundBox> FormPatEdit::boundBoxes() const
{
    return {{m_name, NameWidth},
            {m_mobile, MobileWidth},
            {m_address, AddressWidth},
            {m_diseases, ListWidth},
            {m_insurance, InsuranceWidth}};
}

// Collects the faults of all the boxes instead of stopping at the first, and changes nothing. It
// reads record m_page, so save calls it after making sure that m_page is a record number.
QStringList FormPatEdit::saveFaults() const
{
    const PatientRecord &stored = m_state.PatientTable[m_page];
    const QString insurance = Kolvo::CleanText(m_insurance->text());
    // An empty string in this list stands for no fault. The insurance mobile may be left out, so
    // its form is checked when something is entered; the patient's own mobile is checked in any
    // case, and also against the other patients.
    QStringList faults = {
        Kolvo::NameFault(m_name->accessibleName(), m_name->text()),
        Kolvo::MobileFault(PatientMobile, m_mobile->text(), MobileWidth, stored.Mobile.text()),
        Kolvo::MobileTakenFault(PatientMobile, m_state.PatientTable, m_page, m_mobile->text()),
        insurance.isEmpty() ? QString()
                            : Kolvo::MobileFault(InsuranceMobile, insurance, InsuranceWidth,
                                                 stored.InsuranceMobile.text()),
        Kolvo::StoredTextFault(m_drugs->accessibleName(), m_drugs->toPlainText(), ListWidth),
    };
    return faults + Kolvo::StoredTextFaults(boundBoxes());
}

void FormPatEdit::save()
{
    if (!m_state.PatientTable.isRecordNumber(m_page)) {
        MessageBox::show(this,
                         QStringLiteral("لم يتم الحفظ: لا توجد صفحة مريض معروضة (رقم مسلسل 0).\n"
                                        "اضغط \"مريض جديد\" أو ابحث عن مريض أولا."),
                         MessageBox::Icon::Error);
        return;
    }
    // Nothing is cut and no slot is left looking free: what cannot be stored whole is refused.
    if (!Kolvo::NoFault(this, QStringLiteral("لم يتم الحفظ:"), saveFaults()))
        return;
    // A reference into the shared table, so these lines change the patient for the whole program
    // before SavePatient writes the record.
    PatientRecord &patient = m_state.PatientTable[m_page];
    // Mobiles go through StoredMobile and not CleanText. Search finds a patient by this number and
    // openPatientFolder builds the folder name with the same function, so the form stored here has
    // to match theirs.
    patient.Mobile.setText(Kolvo::StoredMobile(m_mobile->text()));
    patient.Name.setText(Kolvo::CleanText(m_name->text()));
    patient.Address.setText(Kolvo::CleanText(m_address->text()));
    patient.ChronicDiseases.setText(Kolvo::CleanText(m_diseases->text()));
    patient.ChronicDrugs.setText(Kolvo::CleanText(m_drugs->toPlainText()));
    patient.InsuranceMobile.setText(Kolvo::StoredMobile(m_insurance->text()));
    // After a failed write the boxes stay as typed and the page is unchanged, so Save can be
    // pressed again.
    if (const IoStatus status = SavePatient(m_state.PatientTable, m_page); !status) {
        MessageBox::showSaveFailure(this, status);
        return;
    }
    // The boxes show what the record now holds, a character the code page lacks as '?'.
    ShowPage(m_page);
}

void FormPatEdit::search()
{
    const std::optional<QString> mobile = FFFPat::Ask(m_state, this);
    if (!mobile)
        return;
    // By the mobile, which is the patient's own: by the name, the first of several patients of
    // that name would open whichever of them was picked.
    m_state.ReturnText = QString::number(PatientNumberByMobile(m_state.PatientTable, *mobile));
    ShowPage(m_state.ReturnText.toInt());
}

// Works from the mobile in the box and not from m_page, so it can open a folder for a patient who
// has not been saved yet.
void FormPatEdit::openPatientFolder()
{
    // The folder is named by the mobile exactly as the record stores it, and only a well-formed
    // number (digits and spaces) names a folder, so that no path leads out of the patients' one.
    const QString mobile = Kolvo::StoredMobile(m_mobile->text());
    // Checked before the path is put together. An empty or malformed number stops here with a
    // message, and no folder is opened.
    if (!Kolvo::NoFault(this, QStringLiteral("لا يمكن فتح مجلد المريض:"),
                        {Kolvo::MobileFault(PatientMobile, mobile, MobileWidth)}))
        return;
    Kolvo::OpenHelpFolder(m_state.folders.PatientImagesFolder + mobile + u'/', this);
}

// Asks for the number in a prompt and puts an accepted answer into the box; the record changes on
// save. Without an accepted answer the box keeps what it had.
void FormPatEdit::askInsuranceMobile()
{
    if (const std::optional<QString> mobile = Kolvo::InsuranceMobileAnswer(
            this, FFFIB::Ask(m_state, this, QStringLiteral("ادخل رقم موبايل شركة التامين"))))
        m_insurance->setText(*mobile);
}

// Asks for one item and returns the list with it added or removed. The caller writes the result
// straight into its box, so each way out that changes nothing returns the list as it came: a
// closed prompt, an empty item, or a result that is too long.
QString FormPatEdit::editChronicList(const QString &list, bool add)
{
    const std::optional<QString> answer = FFFIB::Ask(m_state, this, add ? AddPrompt : RemovePrompt);
    if (!answer)
        return list;
    const QString item = ChronicList::Item(*answer);
    if (item.isEmpty())
        return list;
    m_state.ReturnText = item;
    const QString changed = add ? ChronicList::Add(list, item) : ChronicList::Remove(list, item);
    // Measures the changed list as it would be stored, not as it stands in the box. A list of
    // exactly ListWidth still fits; one more is refused whole, so no name is cut in the middle.
    if (Kolvo::StoredLength(changed) > ListWidth) {
        MessageBox::show(this,
                         QStringLiteral("القائمة لا تتسع لـ \"%1\": الحد %2 حرفا.\n"
                                        "ارفع من القائمة ما لم يعد مطلوبا ثم أضفه.")
                             .arg(Kolvo::CleanText(item))
                             .arg(ListWidth),
                         MessageBox::Icon::Information);
        return list;
    }
    return changed;
}

// Turns a click on the insurance box into the prompt for its number. It acts on the release of any
// mouse button; returning true keeps that release from the box itself. Key presses are passed on,
// so the number can still be typed directly.
bool FormPatEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_insurance && event->type() == QEvent::MouseButtonRelease) {
        askInsuranceMobile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
