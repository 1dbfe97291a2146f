// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/drugs/DrugImport.h"

#include "core/app/ProgramState.h"
#include "core/common/Csv.h"
#include "core/common/Text.h"
#include "core/drugs/CatalogueReplace.h"
#include "core/drugs/ModDrugEye.h"
#include "core/drugs/StarterCatalogue.h"
#include "screens/common/MessageBox.h"
#include "screens/common/Pointer.h"
#include "screens/drugs/CatalogueCommit.h"
#include "screens/drugs/FormCsvImport.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QProgressDialog>

namespace {

// Counting starts at record 1, so record 0 is never included. With three records of which the last
// is free, the result is 1; an empty vector gives 0.
int namedRecords(const std::vector<DrugEyeRecord> &records)
{
    int count = 0;
    for (std::size_t i = 1; i < records.size(); ++i)
        count += records[i].isFree() ? 0 : 1;
    return count;
}

QString chooseDrugEyeFile(QWidget *parent, const QString &desktopFolder)
{
    // The two parts are joined as they are, with no separator added here.
    const QString onDesktop = desktopFolder + DrugEyeFileName;
    if (Kolvo::FileExists(onDesktop))
        return onDesktop;
    MessageBox::show(parent,
                     QStringLiteral("install drug eye...copy its  drug  database file to "
                                    "your desktop"));
    // The dialog returns an empty string when the user cancels, which ImportDrugEye takes as the
    // end of the import.
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("اختر ملف قاعدة بيانات عين الدواء (DEB.Dll)"), desktopFolder,
        QStringLiteral("DEB.Dll (*.dll *.Dll *.DLL);;كل الملفات (*)"));
}

} // namespace

// Works in a fixed order: find the file, read it, ask, fill a copy, commit. state.Drugs is handed
// to be replaced only in the last step, so each earlier return leaves the catalogue as it was.
bool ImportDrugEye(ProgramState &state, QWidget *parent, const QString &desktopFolder)
{
    const QString path = chooseDrugEyeFile(parent, desktopFolder);
    if (path.isEmpty())
        return false;

    std::vector<DrugEyeRecord> records;
    Kolvo::ShowHourglass();
    const IoStatus read = ReadDrugEyeFile(path, records);
    Kolvo::ShowArrow();
    if (!read) {
        MessageBox::showFailure(parent, QStringLiteral("تعذرت قراءة ملف عين الدواء"), read,
                                QStringLiteral("لم يتغير شيء في قائمة الأدوية."));
        return false;
    }

    // Counted before asking, so that the question can set the drugs in use now against those in
    // the file.
    const int inFile = namedRecords(records);
    // The path is the last argument on purpose: chained arg calls search the text again each time,
    // and a percent sign and digit in a folder name would otherwise be replaced too.
    if (!MessageBox::ask(
            parent,
            QStringLiteral("سيحل محتوى الملف محل قائمة الأدوية الحالية:\n"
                           "سيتم استبدال %1 دواء موجود بـ %2 دواء من الملف\n%3\n"
                           "ستحفظ نسخة من القائمة الحالية في مجلد النسخ الاحتياطية قبل الاستبدال.\n"
                           "هل تريد المتابعة؟")
                .arg(DrugsInUse(state.Drugs))
                .arg(inFile)
                .arg(MessageBox::path(path)))) {
        return false;
    }

    // The import works on a copy, so stopping it, or a failed write, leaves the catalogue as it
    // was.
    DrugStore next = state.Drugs;
    // The bar runs over the record numbers of the store, not over the records of the file.
    QProgressDialog progress(QStringLiteral("جاري استيراد الأدوية..."), QStringLiteral("إيقاف"), 0,
                             next.capacity(), parent);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(QStringLiteral("استيراد من تطبيق عين الدواء"));
    // Events are processed during the fill, so the parent window has to be blocked: otherwise the
    // user could work in it while the import is still running.
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog without the usual waiting time, so the stop button is there from the start.
    progress.setMinimumDuration(0);
    // The callback reports progress and also answers whether to go on; a false from it ends the
    // fill, and filled is then false.
    const bool filled = FillCatalogueFromDrugEye(next, records, [&](int done, int total) {
        // Redrawing for each record would slow the import, so the bar moves at multiples of 200
        // and at the end: for a total of 450, at 200, 400 and 450. processEvents lets a click on
        // the stop button arrive, while the answer below is given on each call.
        if (done % 200 == 0 || done == total) {
            progress.setValue(done);
            QApplication::processEvents();
        }
        return !progress.wasCanceled();
    });
    // Closing a QProgressDialog can itself count as cancelling, so the outcome is taken from
    // filled, not asked of the dialog again.
    progress.close();
    if (!filled) {
        MessageBox::show(parent,
                         QStringLiteral("تم إيقاف الاستيراد، ولم يتغير شيء في قائمة الأدوية."),
                         MessageBox::Icon::Information);
        return false;
    }
    // Counted in the filled copy rather than taken from inFile, so the message tells what the
    // catalogue will really hold.
    const int imported = DrugsInUse(next);
    int unlinked = 0;
    // Compares the same record number before and after: a record that had an alternative and has
    // none now adds 1, one that had none adds 0. This needs the old state.Drugs and the new next
    // side by side, so it must come before the commit.
    for (int n = 1; n <= next.capacity(); ++n)
        unlinked += !state.Drugs[n].Alternative.isEmpty() && next[n].Alternative.isEmpty();
    QString done = QStringLiteral("تم استيراد %1 دواء من الملف.").arg(imported);
    if (unlinked > 0) {
        done += QStringLiteral("\nأزيل البديل المختار من %1 سجل صار فيه دواء آخر أو صار فارغا.")
                    .arg(Kolvo::LeftToRight(QString::number(unlinked)));
    }
    return CommitCatalogue(state, parent, std::move(next), done);
}

// Only picks the file; FormCsvImport::Run does the rest, and its result is passed on unchanged.
bool ImportDrugsFromCsv(ProgramState &state, QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("اختر ملف الأدوية أو الأسعار"), Kolvo::DesktopFolder(),
        QStringLiteral("CSV (*.csv *.txt);;كل الملفات (*)"));
    if (path.isEmpty())
        return false;
    return FormCsvImport::Run(state, parent, path);
}

namespace {

const QString NotAddedFileName = QStringLiteral("drugs-not-added.csv");

// The shipped list, read; nothing after telling the user why.
std::optional<Kolvo::CsvTable> starterList(const ProgramState &state, QWidget *parent)
{
    if (state.StarterCataloguePath.isEmpty()) {
        MessageBox::show(parent,
                         QStringLiteral("لا توجد مع هذه النسخة من البرنامج قائمة أدوية مرفقة."),
                         MessageBox::Icon::Information);
        // The user has been told already, so the callers return false without a second message.
        return std::nullopt;
    }
    Kolvo::CsvTable table;
    Kolvo::ShowHourglass();
    const IoStatus read = StarterCatalogue::Read(state.StarterCataloguePath, table);
    Kolvo::ShowArrow();
    if (!read) {
        MessageBox::showFailure(parent, QStringLiteral("تعذرت قراءة قائمة الأدوية المرفقة"), read,
                                QStringLiteral("لم يتغير شيء في قائمة الأدوية."));
        return std::nullopt;
    }
    // The rows leave here in a new order, so a row's index no longer follows its line in the file.
    // writeNotAdded relies on table.lines to find rows again.
    return StarterCatalogue::InPrescribingOrder(table);
}

QString count(qsizetype n)
{
    return Kolvo::LeftToRight(QString::number(n));
}

// The rows that found no free record, with the list's headings, as a table the clinic can open;
// the sentence that names it, or why it could not be written.
QString writeNotAdded(const ProgramState &state, const Kolvo::CsvTable &table,
                      const QList<int> &notFittingLines)
{
    // Everything fitted: no file is written and the report gets no extra sentence.
    if (notFittingLines.isEmpty())
        return {};
    QHash<int, qsizetype> rowOfLine;
    for (qsizetype r = 0; r < table.rows.size(); ++r)
        rowOfLine.insert(table.lines[r], r);
    // Row 0 holds the headings, so the table must have at least that row.
    QList<QStringList> rows{table.rows.first()};
    // QHash::value gives 0 for a line it does not know, which would be the heading row, so the
    // lines must come from an import of this same table.
    for (const int line : notFittingLines)
        rows.append(table.rows[rowOfLine.value(line)]);
    const QString path = state.folders.ProgramFolder + NotAddedFileName;
    // A failed write does not stop the fill: the reason becomes part of the report and the caller
    // goes on to commit.
    if (const IoStatus written = Kolvo::WriteCsvFile(path, rows); !written) {
        return u'\n'
            + MessageBox::failureText(
                   QStringLiteral("تعذرت كتابة أسماء المنتجات التي لم تتسع لها القائمة"), written);
    }
    return QStringLiteral("\nلم تتسع القائمة لـ %1 منتجا، وهي آخر القائمة المرفقة بالترتيب "
                          "السابق؛ أسماؤها في الملف\n%2")
        .arg(count(notFittingLines.size()), MessageBox::path(path));
}

} // namespace

// Does the whole fill on a copy before asking, so the question can give the exact number of drugs
// to be added. Declining simply drops the copy.
bool FillFromStarterList(ProgramState &state, QWidget *parent)
{
    const std::optional<Kolvo::CsvTable> table = starterList(state, parent);
    if (!table)
        return false;
    const CsvMapping mapping = StarterCatalogue::Mapping(*table);
    DrugStore next = state.Drugs;
    const CsvImportSummary summary = AddDrugsFromCsv(next, *table, mapping, true);
    // With nothing added there is nothing to confirm, and returning here avoids replacing the
    // catalogue by an equal one.
    if (!summary.changed()) {
        MessageBox::show(parent,
                         QStringLiteral("كل أدوية القائمة المرفقة موجودة في قائمة الأدوية، أو لا "
                                        "مكان فيها لدواء جديد.\n")
                             + CsvSummaryText(summary, false),
                         MessageBox::Icon::Information);
        return false;
    }
    const QStringList tiers = StarterCatalogue::TierCaptions();
    // Taken from state.Drugs, not from next, which already holds the additions.
    const int inUse = DrugsInUse(state.Drugs);
    QString question = inUse == 0
        ? QStringLiteral("قائمة الأدوية فارغة، فلا يمكن كتابة روشتة بعد.\n")
        : QStringLiteral("بقائمة الأدوية الآن %1 دواء.\n").arg(count(inUse));
    // The heading row is not a product, so 101 rows are announced as 100. The tier captions are
    // read by position and must number at least three.
    question += QStringLiteral("هل تملؤها من قائمة الأدوية المرفقة بالبرنامج؟ فيها %1 منتجا تباع "
                               "في مصر (يونيو 2026)، وستضاف %2 منها إلى الأماكن الخالية: %3 أولا، "
                               "ثم %4، ثم %5.")
                    .arg(count(table->rows.size() - 1), count(summary.added), tiers[0], tiers[1],
                         tiers[2]);
    if (!MessageBox::ask(parent, question))
        return false;
    // Written only after the user agrees, so declining leaves no file behind, yet before the
    // commit, because its sentence belongs to the text shown on success.
    const QString report
        = CsvSummaryText(summary, false) + writeNotAdded(state, *table, summary.notFittingLines);
    return CommitCatalogue(state, parent, std::move(next), report);
}

// Like FillFromStarterList, tries the change on a copy first and then asks with the real count.
// The table is the same one; only its prices are applied.
bool UpdatePricesFromStarterList(ProgramState &state, QWidget *parent)
{
    const std::optional<Kolvo::CsvTable> table = starterList(state, parent);
    if (!table)
        return false;
    DrugStore next = state.Drugs;
    const CsvImportSummary summary
        = UpdatePricesFromCsv(next, *table, StarterCatalogue::Mapping(*table), true);
    const QString report = CsvSummaryText(summary, true);
    // The report itself is the answer when no price changes, and no question is asked.
    if (!summary.changed()) {
        MessageBox::show(parent, report, MessageBox::Icon::Information);
        return false;
    }
    // summary.updated comes from the trial on next, which is exactly the store committed below.
    if (!MessageBox::ask(parent,
                         QStringLiteral("سيتغير سعر %1 دواء إلى سعره في قائمة الأدوية المرفقة "
                                        "(يونيو 2026). هل تريد المتابعة؟")
                             .arg(count(summary.updated)))) {
        return false;
    }
    return CommitCatalogue(state, parent, std::move(next), report);
}
