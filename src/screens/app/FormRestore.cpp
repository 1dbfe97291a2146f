// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/FormRestore.h"

#include "core/app/BackupList.h"
#include "core/app/BackupRestore.h"
#include "core/app/BackupTree.h"
#include "core/app/ProgramRestart.h"
#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "core/common/Text.h"
#include "screens/app/BackupListModel.h"
#include "screens/common/DailyBackup.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/common/Pointer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lists the backups of the program folder in a grid and puts the data of the chosen one in place
// of the program's own. The constructor reads the list once and gives it to the model; a double
// click, Enter or the restore button then leads to restoreChosen. That method saves the current
// data, stages the chosen backup and swaps it in, in this order, so a failure before the swap
// leaves the data as it was. Run shows the dialog and, once restored() is true, releases the lock
// and starts the new process, after which its caller must end this one.
const QString Caption = u"استرجاع نسخة احتياطية"_s;
const QString GridCaption = u"النسخ الاحتياطية"_s;
const QString NothingChanged = u"لم يتغير شيء في بيانات البرنامج."_s;

QString ltr(const QString &text)
{
    return Kolvo::LeftToRight(text);
}

QString ltr(int n)
{
    return Kolvo::LeftToRight(QString::number(n));
}

Labutton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *result = new Labutton(caption, parent);
    result->setObjectName(name);
    result->setAccessibleName(caption);
    result->setFixedHeight(36);
    result->setMinimumWidth(110);
    return result;
}

// The backup as the questions name it, by its day and hour.
QString named(const Backup::Entry &entry)
{
    // A kind other than Daily gets the wording of a copy saved before a restore, so a new kind
    // added to Entry needs its own case here.
    const QString text = entry.kind == Backup::Entry::Kind::Daily
        ? u"النسخة الاحتياطية ليوم %1 الساعة %2"_s
        : u"النسخة المحفوظة قبل الاسترجاع يوم %1 الساعة %2"_s;
    // Both values go into one arg call, which fills %1 and %2 in a single pass; chained calls
    // would also replace a marker that came in with the first value.
    return text.arg(ltr(BackupListModel::dayText(entry)), ltr(BackupListModel::hourText(entry)));
}

// What it holds.
QString contents(const Backup::Entry &entry)
{
    QString text = u"فيها %1 روشتة و%2 مريض و%3 طبيب"_s.arg(ltr(entry.contents.prescriptions),
                                                            ltr(entry.contents.patients),
                                                            ltr(entry.contents.doctors));
    // The date is left out when there is no valid one. With 120 prescriptions, 45 patients and 3
    // doctors and no date, the text ends after the doctors with the full stop.
    if (entry.contents.lastPrescription.isValid()) {
        text += u"، وآخر روشتة فيها بتاريخ %1"_s.arg(
            ltr(Kolvo::DayText(entry.contents.lastPrescription)));
    }
    return text + u'.';
}

} // namespace

FormRestore::FormRestore(ProgramState &state, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(u"FormRestore"_s);
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    if (parent)
        setWindowIcon(parent->window()->windowIcon());

    // The list is read on this thread before the widgets exist, so the pointer is what shows the
    // wait. The result also decides the label's wording, whether the restore button works and
    // whether a row is selected.
    Kolvo::ShowHourglass();
    const QList<Backup::Entry> entries
        = Backup::ListBackups(m_state, Backup::MissingSummaries::Write);
    Kolvo::ShowArrow();

    auto *where = new QLabel(this);
    where->setObjectName(u"LblTree"_s);
    where->setWordWrap(true);
    where->setText(entries.isEmpty()
                       ? u"لا توجد نسخ احتياطية لهذا البرنامج في %1"_s.arg(
                           MessageBox::path(Backup::TreeFolder(m_state)))
                       : u"النسخ الاحتياطية في %1، الأحدث أولا. اختر النسخة التي تريد "
                         u"استرجاعها:"_s.arg(MessageBox::path(Backup::TreeFolder(m_state))));

    m_model = new BackupListModel(this);
    m_model->setEntries(entries);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"GridBackups"_s);
    m_grid->setAccessibleName(GridCaption);
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the buttons; the arrows walk the rows.
    m_grid->setTabKeyNavigation(false);
    // The short columns as wide as their texts; the state takes the rest, its reasons wrapped
    // onto the lines its row grows to.
    for (int column = 0; column < BackupListModel::State; ++column)
        m_grid->resizeColumnToContents(column);
    m_grid->horizontalHeader()->setSectionResizeMode(BackupListModel::State, QHeaderView::Stretch);
    m_grid->setWordWrap(true);
    // The width of the stretched column follows the window, and wrapped text needs more or fewer
    // lines as it changes. Row heights are therefore worked out again after a column changes
    // width, including the first layout.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, m_grid,
            &QTableView::resizeRowsToContents);
    // Lets eventFilter see the grid's keys before the grid handles them.
    m_grid->installEventFilter(this);
    where->setBuddy(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &FormRestore::restoreChosen);

    m_restore = button(this, u"cmdRestore"_s, u"استرجاع"_s);
    auto *close = button(this, u"cmdClose"_s, u"إغلاق"_s);
    m_restore->setEnabled(!entries.isEmpty());
    connect(m_restore, &Labutton::clicked, this, &FormRestore::restoreChosen);
    connect(close, &Labutton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    auto *main = new QVBoxLayout(this);
    main->addWidget(where);
    main->addWidget(m_grid, 1);
    main->addLayout(buttons);
    setTabOrder(m_grid, m_restore);
    setTabOrder(m_restore, close);
    resize(900, 460);

    // selectRow also makes the row current, and restoreChosen reads the current row. Enter
    // straight after opening therefore picks the newest backup.
    if (!entries.isEmpty())
        m_grid->selectRow(0);
    m_grid->setFocus();
}

bool FormRestore::Run(ProgramState &state, QWidget *parent,
                      const std::function<void()> &releaseLock)
{
    FormRestore screen(state, parent);
    screen.exec();
    // Closing the screen without a restore ends here with the single-copy lock still held, so the
    // program simply carries on.
    if (!screen.restored())
        return false;
    // Calling an empty std::function throws, so a caller without a lock may pass none.
    if (releaseLock)
        releaseLock();
    // A failed start does not change the result: the data on disk has already been replaced, so
    // this process must end either way and the user is asked to open the program by hand.
    if (!ProgramRestart::start()) {
        MessageBox::show(parent,
                         u"تعذر تشغيل البرنامج من جديد تلقائيا. سيغلق البرنامج الآن؛ شغله من جديد "
                         u"لتعمل على البيانات المسترجعة."_s,
                         MessageBox::Icon::Error);
    }
    return true;
}

bool FormRestore::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            restoreChosen();
            // Returning true stops the key here, so neither the grid nor the dialog acts on it a
            // second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormRestore::restoreChosen()
{
    // Without a current row the index is invalid and its row is -1; a null entry means there is
    // nothing to restore.
    const Backup::Entry *chosen = m_model->entryAt(m_grid->currentIndex().row());
    if (!chosen)
        return;
    // A copy, because the message boxes and folder copies below run for a while and the entry must
    // not depend on the model's pointer staying good meanwhile.
    const Backup::Entry entry = *chosen;
    if (entry.noData) {
        MessageBox::show(this,
                         u"لا يمكن استرجاع %1: لا يوجد فيها مجلد البيانات %2."_s.arg(
                             named(entry), ltr(u"Files/DBI"_s)),
                         MessageBox::Icon::Error);
        return;
    }
    if (!MessageBox::ask(this,
                         u"هل تريد استرجاع %1؟\n%2\nستحل بياناتها محل بيانات البرنامج الحالية، "
                         u"بعد حفظ البيانات الحالية في نسخة احتياطية تظهر في هذه القائمة، ثم "
                         u"يعاد تشغيل البرنامج."_s.arg(named(entry), contents(entry)),
                         u"استرجاع"_s, u"إلغاء"_s))
        return;
    // The second question comes up just for a damaged backup and lists its faults one to a line.
    // Saying no to either question leaves before anything has been written.
    if (entry.damaged()
        && !MessageBox::ask(this,
                            u"هذه النسخة تالفة:\n%1\nقد تضيع بعض بياناتها أو لا يقرؤها البرنامج. "
                            u"هل تريد استرجاعها رغم ذلك؟"_s.arg(entry.damage.join(u'\n')),
                            u"استرجاع رغم ذلك"_s, u"إلغاء"_s))
        return;

    const QString program = m_state.folders.ProgramFolder;
    // The current data first, where no backup of this hour overwrites it.
    FolderCopy before = Restore::BeforeRestoreCopy(m_state);
    // The second argument is the parent of the copy folder: for a copy folder "/b/day/Files",
    // path() gives "/b/day". Without this copy the restore stops, as the current data could not be
    // brought back later.
    if (!Kolvo::CopyWithSummary(before, QFileInfo(before.copyFolder()).path(), this)) {
        MessageBox::showFailure(
            this, u"لم يتم الاسترجاع: تعذر حفظ نسخة احتياطية من البيانات الحالية قبله"_s,
            before.failure(), NothingChanged);
        return;
    }
    // Must come before the staging copy, which fills what is prepared here. From this step on, a
    // failure still leaves the copy of the current data in place.
    if (const IoStatus prepared = Restore::PrepareStaging(program); !prepared) {
        MessageBox::showFailure(this, u"لم يتم الاسترجاع"_s, prepared, NothingChanged);
        return;
    }
    FolderCopy staging = Restore::StagingCopy(program, entry.folder);
    if (!Kolvo::ShellCopyFolder(staging, this)) {
        // The partly filled staging goes before the message is shown; the reason stays readable
        // because it is held by the FolderCopy object, not by the folder.
        Restore::DropStaging(program);
        MessageBox::showFailure(this, u"لم يتم الاسترجاع: تعذر نسخ النسخة الاحتياطية"_s,
                                staging.failure(), NothingChanged);
        return;
    }
    Kolvo::ShowHourglass();
    const IoStatus swapped = Restore::SwapStaged(program);
    Kolvo::ShowArrow();
    if (!swapped) {
        // A failed swap has two outcomes. When it is not left half done, the screen stays open on
        // unchanged data. When it is interrupted, control falls through to the end as after a
        // success, because a restart is needed to complete it.
        if (!Restore::Interrupted(program)) {
            MessageBox::showFailure(this, u"لم يتم الاسترجاع"_s, swapped, NothingChanged);
            return;
        }
        // The program's data is neither in place nor gone: the next start completes the swap.
        MessageBox::showFailure(this, u"لم يكتمل الاسترجاع"_s, swapped,
                                u"سيعاد تشغيل البرنامج ليكمله."_s);
    } else {
        MessageBox::show(this,
                         u"تم استرجاع %1.\n%2\nسيعاد تشغيل البرنامج الآن على البيانات "
                         u"المسترجعة."_s.arg(named(entry), contents(entry)),
                         MessageBox::Icon::Information);
    }
    // Set before accept(), which ends the exec() in Run; Run then reads this flag, not the
    // dialog's result code, to decide on the restart.
    m_restored = true;
    accept();
}
