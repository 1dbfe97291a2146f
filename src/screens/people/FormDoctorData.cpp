// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/people/FormDoctorData.h"

#include "core/app/ProgramState.h"
#include "core/people/ModDoctor.h"
#include "screens/common/LabelledField.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/StoredField.h"
#include "screens/people/FFFDoctor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Taken from the record's own field type, so the limit on the box and the check in save both
// follow when the field changes.
constexpr qsizetype MobileWidth = decltype(DoctorRecord::Mobile)::Width;
} // namespace

// Builds the form and opens it on a doctor. The boxes are a working copy: ShowPage fills them from
// the table, and save alone copies them back. Until then, typing changes nothing in the record,
// and moving to another doctor drops it.
FormDoctorData::FormDoctorData(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_pageLabel(new QLabel(this))
    , m_name(new QLineEdit(this))
    , m_mobile(new QLineEdit(this))
    , m_address(new QLineEdit(this))
    , m_specialty(new QLineEdit(this))
    , m_phones(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FormDoctorData"));
    setWindowTitle(QStringLiteral("بيانات الطبيب"));

    auto *form = new QFormLayout;
    Kolvo::AddLabelledField(form, QStringLiteral("Label1"), QStringLiteral("اسم الطبيب"), m_name,
                            QStringLiteral("TttName"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label2"), QStringLiteral("الموبايل التعريف "),
                            m_mobile, QStringLiteral("TttMobile"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label3"), QStringLiteral("العنوان"), m_address,
                            QStringLiteral("TttAdress"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label7"), QStringLiteral("التخصص"), m_specialty,
                            QStringLiteral("TttTakhasos"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label5"), QStringLiteral("ارقم التليفونات"),
                            m_phones, QStringLiteral("TttTels"));
    Kolvo::AddLabelledField(form, QStringLiteral("Label4"), QStringLiteral("رقم مسلسل"),
                            m_pageLabel, QStringLiteral("LLL"));

    auto *save = new Labutton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("CmdSave"));
    auto *addNew = new Labutton(QStringLiteral("Add New"), this);
    addNew->setObjectName(QStringLiteral("CmdAddNew"));
    auto *searchButton = new Labutton(QStringLiteral("بحث"), this);
    searchButton->setObjectName(QStringLiteral("BtnSearch"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(addNew);
    buttons->addWidget(searchButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Uses the same list of boxes that save checks, so the limit while typing and the check before
    // storing work from the same widths.
    Kolvo::LimitToFields(boundBoxes());

    connect(save, &Labutton::clicked, this, &FormDoctorData::save);
    connect(addNew, &Labutton::clicked, this, &FormDoctorData::addNew);
    connect(searchButton, &Labutton::clicked, this, &FormDoctorData::search);

    // Opens on the record before the first free one: with 5 free it shows 4. An empty table gives
    // 1 - 1 = 0 and a full one 0 - 1 = -1; qMax turns both into record 1.
    ShowPage(qMax(1, FirstFreeDoctor(m_state.DoctorTable) - 1));
}

// Sets m_page along with the boxes, because save writes to record m_page: the two must change
// together, or one doctor's text would land in another's record. Whatever was typed and not saved
// is overwritten.
void FormDoctorData::ShowPage(int n)
{
    m_page = n;
    m_pageLabel->setText(QString::number(n));
    const DoctorRecord &doctor = m_state.DoctorTable[n];
    m_name->setText(doctor.Name.text());
    m_mobile->setText(doctor.Mobile.text());
    m_address->setText(doctor.Address.text());
    m_specialty->setText(doctor.Specialty.text());
    m_phones->setText(doctor.Phones.text());
}

// Reserves nothing: the record is written when save runs, so pressing the button again before that
// finds the same free number.
void FormDoctorData::addNew()
{
    const int n = FirstFreeDoctor(m_state.DoctorTable);
    // FirstFreeDoctor answers 0 when no record is free. Returning here keeps the doctor on screen,
    // with m_page still pointing at that record.
    if (n == 0) {
        MessageBox::show(this,
                         QStringLiteral("لا يمكن إضافة طبيب جديد: كل خانات الأطباء الثلاثين "
                                        "مستخدمة.\nعدّل بيانات طبيب موجود بدلا من ذلك."),
                         MessageBox::Icon::Information);
        return;
    }
    ShowPage(n);
}

void FormDoctorData::save()
{
    if (!m_state.DoctorTable.isRecordNumber(m_page)) {
        MessageBox::show(this,
                         QStringLiteral("لم يتم الحفظ: لا توجد صفحة طبيب معروضة.\n"
                                        "اضغط Add New أو ابحث عن طبيب أولا."),
                         MessageBox::Icon::Error);
        return;
    }
    // A doctor the pickers cannot list or the prescription screen cannot use is not stored, and
    // nothing is cut.
    const QString whose = QStringLiteral("رقم موبايل الطبيب");
    // Gathers the faults of all the boxes before the record is touched, so a refused save leaves
    // the table as it was. The mobile gets two checks of its own, one on its form and one against
    // the other records, since search finds a doctor's page by it.
    const QStringList faults
        = QStringList{Kolvo::NameFault(m_name->accessibleName(), m_name->text()),
                      Kolvo::MobileFault(whose, m_mobile->text(), MobileWidth,
                                         m_state.DoctorTable[m_page].Mobile.text()),
                      Kolvo::MobileTakenFault(whose, m_state.DoctorTable, m_page, m_mobile->text())}
        + Kolvo::StoredTextFaults(boundBoxes());
    if (!Kolvo::NoFault(this, QStringLiteral("لم يتم الحفظ:"), faults))
        return;
    // A reference into the shared table: from the next line on, the rest of the program sees the
    // new values, even before SaveDoctor has written them.
    DoctorRecord &doctor = m_state.DoctorTable[m_page];
    doctor.Mobile.setText(Kolvo::StoredMobile(m_mobile->text()));
    doctor.Name.setText(Kolvo::CleanText(m_name->text()));
    doctor.Address.setText(Kolvo::CleanText(m_address->text()));
    doctor.Phones.setText(Kolvo::CleanText(m_phones->text()));
    doctor.Specialty.setText(Kolvo::CleanText(m_specialty->text()));
    // On failure the boxes keep what was typed and m_page stays the same, so the user can press
    // Save again.
    if (const IoStatus status = SaveDoctor(m_state.DoctorTable, m_page); !status) {
        MessageBox::showSaveFailure(this, status);
        return;
    }
    // The boxes show what the record now holds, a character the code page lacks as '?'.
    ShowPage(m_page);
}

// The one place that pairs each box with the width of its field. A new text box added here gets
// both the typing limit and the check before saving.
QList<Kolvo::BoundBox> FormDoctorData::boundBoxes() const
{
    return {{m_name, decltype(DoctorRecord::Name)::Width},
            {m_mobile, MobileWidth},
            {m_address, decltype(DoctorRecord::Address)::Width},
            {m_specialty, decltype(DoctorRecord::Specialty)::Width},
            {m_phones, decltype(DoctorRecord::Phones)::Width}};
}

void FormDoctorData::search()
{
    // Nothing comes back when the picker is closed without a choice, and the page stays as it is.
    const std::optional<QString> mobile = FFFDoctor::Ask(m_state, this);
    if (!mobile)
        return;
    // The picker hands back a mobile, while pages go by record number, so the number is looked up
    // here. An empty answer means that no record was found, and the current page stays.
    const QString number = DoctorNumberByMobile(m_state.DoctorTable, *mobile);
    if (!number.isEmpty())
        ShowPage(number.toInt());
}
