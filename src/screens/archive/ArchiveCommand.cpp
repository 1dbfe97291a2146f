// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/archive/ArchiveCommand.h"

#include "core/app/ProgramState.h"
#include "core/archive/PrescriptionArchive.h"
#include "core/common/Dates.h"
#include "core/common/Text.h"
#include "core/store/ModPresc.h"
#include "screens/common/DailyBackup.h"
#include "screens/common/MessageBox.h"
#include "screens/common/Pointer.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lets the user pick a last day and then moves the prescriptions up to it into an archive file.
// The dialog only asks: it counts from the table in memory and changes nothing.
// ArchivePrescriptions() shows it, makes a plan from the data folder, takes a backup, runs the
// plan and reloads the table, in that order, and each step before the run can stop the work with
// nothing moved. Numbers and dates in the messages pass through LeftToRight(), since the text
// around them is Arabic.
QString number(qsizetype n)
{
    return Kolvo::LeftToRight(QString::number(n));
}

// The oldest day of a prescription in use, for a file where no day keeps half.
QDate oldestDay(const PrescriptionStore &table)
{
    // Stays invalid when no record has a usable date; the dialog then falls back to today.
    QDate oldest;
    // Records are numbered from 1, so the capacity itself is the last valid index.
    for (int n = 1; n <= table.capacity(); ++n) {
        const PrescriptionRecord &record = table[n];
        const double stamp = record.PrescDate.value();
        // An undated record has the stamp 0, which must be left out or it would be taken for a
        // very early day. The range test comes before the conversion below.
        if (record.isFree() || stamp == 0 || !Kolvo::IsDayNumberInRange(stamp))
            continue;
        const QDate day = Kolvo::FromDayNumber(Kolvo::DateOnly(stamp)).date();
        if (!oldest.isValid() || day < oldest)
            oldest = day;
    }
    return oldest;
}

} // namespace

FormArchive::FormArchive(const ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(u"FormArchive"_s);
    setWindowTitle(u"أرشفة الروشتات"_s);
    setLayoutDirection(Qt::RightToLeft);
    if (parent)
        setWindowIcon(parent->window()->windowIcon());

    auto *intro = new QLabel(
        u"تنقل الأرشفة الروشتات المكتوبة حتى اليوم المختار، كما هي، إلى ملف أرشيف، فتفرغ أماكنها "
        "في ملف الروشتات لروشتات جديدة. تبقى الروشتات المؤرشفة في سجل المريض وفي الحسابات، "
        "ويمكن طباعتها. تؤخذ نسخة احتياطية أولا."_s,
        this);
    intro->setWordWrap(true);
    // A wrapped label asks for the height of its width: given one, the dialog leaves it room.
    intro->setMinimumWidth(420);
    auto *dayLabel = new QLabel(u"أرشفة الروشتات حتى يوم (متضمنا):"_s, this);
    m_day = new QDateEdit(this);
    m_day->setObjectName(u"ArchiveThrough"_s);
    m_day->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_day->setCalendarPopup(true);
    // A date reads left to right whatever the screen's direction.
    m_day->setLayoutDirection(Qt::LeftToRight);
    m_day->setAccessibleName(dayLabel->text());
    dayLabel->setBuddy(m_day);
    m_counts = new QLabel(this);
    m_counts->setObjectName(u"ArchiveCounts"_s);
    m_counts->setWordWrap(true);
    m_counts->setMinimumWidth(420);
    m_counts->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    m_archive = buttons->addButton(u"أرشف"_s, QDialogButtonBox::AcceptRole);
    m_archive->setObjectName(u"BtnArchive"_s);
    QPushButton *cancel = buttons->addButton(u"إلغاء"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"BtnCancel"_s);
    // Enter in the dialog therefore cancels; archiving takes a deliberate press of its own button.
    cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(dayLabel);
    layout->addWidget(m_day);
    layout->addWidget(m_counts);
    layout->addWidget(buttons);

    const QDate chosen = PrescriptionArchive::DefaultDay(state.PrescriptionTable);
    const QDate oldest = oldestDay(state.PrescriptionTable);
    // The suggested day comes first, then the oldest prescription's day, then today. The date is
    // set before the signal is connected, so the counts are first filled by the direct recount()
    // call below, even if the date did not change.
    setThrough(chosen.isValid() ? chosen : oldest.isValid() ? oldest : state.clock.now().date());
    connect(m_day, &QDateEdit::dateChanged, this, &FormArchive::recount);
    recount();
    m_day->setFocus();
}

QDate FormArchive::through() const
{
    return m_day->date();
}

void FormArchive::setThrough(QDate day)
{
    m_day->setDate(day);
}

// Runs on each change of the day. With 900 prescriptions in use and 400 of them up to the day, the
// text gives 400 to move and 900 - 400 = 500 to stay.
void FormArchive::recount()
{
    const int all = m_state.PrescriptionTable.inUse();
    const int moved = PrescriptionArchive::CountThrough(m_state.PrescriptionTable, through());
    m_counts->setText(u"في ملف الروشتات %1 روشتة من %2. تنقل الأرشفة %3 روشتة وتبقى %4."_s.arg(
        number(all), number(m_state.PrescriptionTable.capacity()), number(moved),
        number(all - moved)));
    m_counts->setAccessibleName(m_counts->text());
    // The counts are also the day field's description, so a screen reader can give them while the
    // focus is on the date.
    m_day->setAccessibleDescription(m_counts->text());
    // A day that would move nothing cannot be accepted.
    m_archive->setEnabled(moved > 0);
}

namespace Kolvo {

bool ArchivePrescriptions(ProgramState &state, QWidget *parent, std::vector<int> *newNumbers)
{
    // The archive works on record files, so a table that is not on file is turned away before
    // anything is asked.
    if (MessageBox::refuseOnServer(parent, !state.PrescriptionTable.onFile()))
        return false;
    // The window that asked is left out of the search: it may itself be a prescription screen, and
    // it can follow the renumbering through newNumbers. Without a parent, every visible
    // prescription screen blocks the archiving.
    const QWidget *own = parent ? parent->window() : nullptr;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != own && window->isVisible() && window->objectName() == u"FormWritePresc"_s) {
            MessageBox::show(parent,
                             u"أغلق شاشات الروشتات المفتوحة أولا: أرقام الروشتات تتغير بالأرشفة."_s,
                             MessageBox::Icon::Information);
            return false;
        }
    }
    FormArchive ask(state, parent);
    if (ask.exec() != QDialog::Accepted)
        return false;

    const QString dataFolder = state.folders.DataFolder;
    PrescriptionArchive::Plan plan;
    // The plan is made from the data folder, not from the table the dialog counted. The two can
    // differ, which is why an empty plan is still tested for below although the button needs a
    // count above zero.
    if (IoStatus planned = PrescriptionArchive::MakePlan(dataFolder, ask.through(), plan);
        !planned) {
        MessageBox::showFailure(parent, u"لم تتم الأرشفة"_s, planned, u"لم ينقل شيء."_s);
        return false;
    }
    if (plan.archived.empty()) {
        MessageBox::show(parent,
                         u"لا توجد روشتات مكتوبة حتى يوم %1، فلم يؤرشف شيء."_s.arg(
                             LeftToRight(DayText(ask.through()))),
                         MessageBox::Icon::Information);
        return false;
    }
    // The backup comes after the plan, so none is taken when there is nothing to move, and before
    // the run, so a failed backup leaves the prescription file as it was.
    if (IoStatus backup = BackUpBeforeChange(state, parent); !backup) {
        MessageBox::showFailure(parent, u"لم تتم الأرشفة: لم تكتمل النسخة الاحتياطية"_s, backup,
                                u"لم ينقل شيء."_s);
        return false;
    }

    ShowHourglass();
    const PrescriptionArchive::Outcome outcome = PrescriptionArchive::Run(dataFolder, plan);
    // Whatever happened, the table shows the file as it now is.
    const IoStatus reloaded = LoadPrescriptions(state.PrescriptionTable);
    // Done after a failed run too, like the reload above, because a run that fails may already
    // have changed the files.
    state.Archives.forget();
    // The arrow has to be back before any of the messages below waits for the user.
    ShowArrow();
    // The committed flag separates two failures: once it is set, the work is finished at the next
    // start of the program; before that, nothing has moved. Both return false and leave newNumbers
    // untouched.
    if (!outcome.status) {
        MessageBox::showFailure(parent, u"لم تكتمل الأرشفة"_s, outcome.status,
                                outcome.committed
                                    ? u"ستكتمل الأرشفة عند التشغيل التالي للبرنامج؛ أعد تشغيله."_s
                                    : u"لم ينقل شيء."_s);
        return false;
    }
    // A failed reload is reported but does not undo the archiving, so the new numbers are still
    // handed over and the result is still true.
    if (!reloaded) {
        MessageBox::showFailure(parent, u"تمت الأرشفة، لكن تعذرت قراءة ملف الروشتات"_s, reloaded,
                                u"أعد تشغيل البرنامج."_s);
    }
    if (newNumbers)
        *newNumbers = outcome.newNumber;
    MessageBox::show(
        parent,
        u"تمت أرشفة %1 روشتة، من %2 إلى %3، في الملف\n%4\nوبقيت %5 روشتة في ملف "
        "الروشتات."_s.arg(number(qsizetype(plan.archived.size())), LeftToRight(DayText(plan.first)),
                          LeftToRight(DayText(plan.last)), MessageBox::path(outcome.archivePath),
                          number(qsizetype(plan.kept.size()))),
        MessageBox::Icon::Information);
    return true;
}

} // namespace Kolvo
