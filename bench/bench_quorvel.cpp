// SPDX-License-Identifier: LicenseRef-Proprietary
// The searches, loads and screens of the program at full size, each beside a yardstick measured
// in the same run: a plain read of the same bytes for the loads, SQLite for the searches.
#include "DataTool.h"
#include "FullBackupTree.h"
#include "FullFolder.h"
#include "PairTable.h"
#include "SqliteCatalogue.h"
#include "core/accounts/Accounts.h"
#include "core/app/BackupList.h"
#include "core/app/ProgramState.h"
#include "core/archive/ArchiveShelf.h"
#include "core/archive/PrescriptionArchive.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/drugs/DoseIndex.h"
#include "core/drugs/DrugCsv.h"
#include "core/drugs/DrugEditing.h"
#include "core/drugs/DrugRecord.h"
#include "core/drugs/DrugSearch.h"
#include "core/drugs/ModDrugEye.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ChronicList.h"
#include "core/people/ClinicalCases.h"
#include "core/people/DoctorRecord.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/people/NamesByMobile.h"
#include "core/people/PatientHistory.h"
#include "core/people/PatientRecord.h"
#include "core/people/PeopleSearch.h"
#include "core/prescription/DuplicateTherapy.h"
#include "core/print/PageLayout.h"
#include "core/store/ModPresc.h"
#include "core/store/PrescriptionRecord.h"
#include "screens/accounts/FFFDay.h"
#include "screens/accounts/FormMohasib.h"
#include "screens/app/FormMain.h"
#include "screens/app/FormRestore.h"
#include "screens/common/ClickableLabel.h"
#include "screens/common/MessageBox.h"
#include "screens/drugs/FFFDOSE.h"
#include "screens/drugs/FFFDS.h"
#include "screens/drugs/FormDrugsEditor.h"
#include "screens/people/FFFClinicalCases.h"
#include "screens/people/FFFDoctor.h"
#include "screens/people/FFFPat.h"
#include "screens/prescription/FormLabs.h"
#include "screens/prescription/FormScan.h"
#include "screens/prescription/FormWritePresc.h"
#include "screens/print/PrescriptionPrinter.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// One catalogue with its search index and its SQLite yardstick: the generated one, and the real
// Egyptian list when it is beside the project.
struct Catalogue
{
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<SqliteCatalogue> sqlite;
    std::unique_ptr<DrugSearch> search;
};

struct Fixture
{
    QString programFolder;
    QString emptyFolder;
    FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 0))};
    Catalogue generated;
    Catalogue real; // empty without the Egyptian list
    // The generated catalogue's, as most measurements use them.
    ProgramState *state = nullptr;
    SqliteCatalogue *sqlite = nullptr;
    QStringList caseEntries;
    double peakMegabytes = 0;
    // The full folder with ten full archives before its prescriptions (made at first use).
    QString archivedFolder;
    std::unique_ptr<ProgramState> archived;
};

Fixture *fixture = nullptr;

const QStringList DataFiles
    = {DrugFileName, PrescriptionFileName, PatientFileName, DoctorFileName, PageLayoutFileName};

template <typename Search> void runSearch(benchmark::State &run, Search search)
{
    qsizetype rows = 0;
    for (auto _ : run) {
        const auto result = search();
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    run.counters["rows"] = double(rows);
}

void LoadAllStores(benchmark::State &run)
{
    for (auto _ : run) {
        run.PauseTiming();
        ProgramState state(fixture->programFolder, u"Quorvel"_s, fixture->clock);
        run.ResumeTiming();
        benchmark::DoNotOptimize(state.loadStores());
    }
}
BENCHMARK(LoadAllStores)->Unit(benchmark::kMillisecond);

void PlainReadOfTheSameFiles(benchmark::State &run)
{
    for (auto _ : run) {
        qsizetype total = 0;
        for (const QString &name : DataFiles) {
            QFile file(fixture->state->folders.dataFile(name));
            file.open(QIODevice::ReadOnly);
            total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(PlainReadOfTheSameFiles)->Unit(benchmark::kMillisecond);

// What cat does: the same files through one small buffer, kept nowhere.
void CatOfTheSameFiles(benchmark::State &run)
{
    std::vector<char> buffer(128 * 1024);
    for (auto _ : run) {
        qint64 total = 0;
        for (const QString &name : DataFiles) {
            QFile file(fixture->state->folders.dataFile(name));
            file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            for (qint64 got; (got = file.read(buffer.data(), qint64(buffer.size()))) > 0;)
                total += got;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(CatOfTheSameFiles)->Unit(benchmark::kMillisecond);

// quorvel-data check over the whole folder: it reads the same files as cat above, through a
// buffer of its own, and checks every record, looking each prescription's patient and doctor up.
void DataToolCheck(benchmark::State &run)
{
    int status = -1;
    for (auto _ : run) {
        QString report;
        QTextStream out(&report);
        QTextStream err(&report);
        status = RunDataTool({u"check"_s}, fixture->programFolder, out, err);
        benchmark::DoNotOptimize(report);
    }
    run.counters["exit_status"] = status;
}
BENCHMARK(DataToolCheck)->Unit(benchmark::kMillisecond);

void DosePickerLoad(benchmark::State &run)
{
    const int drug = fixture->state->PrescriptionTable[1].DrugNo[1].value();
    for (auto _ : run) {
        const int alternative = FindAlternativeDrug(fixture->state->Drugs, drug);
        benchmark::DoNotOptimize(
            DoseIndex::EarlierDoses(fixture->state->PrescriptionTable, drug, alternative));
        DoseIndex::SimilarDoses similar(fixture->state->PrescriptionTable);
        benchmark::DoNotOptimize(similar);
    }
}
BENCHMARK(DosePickerLoad)->Unit(benchmark::kMillisecond);

void SaveOnePrescription(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(SavePrescription(fixture->state->PrescriptionTable, 2500));
}
BENCHMARK(SaveOnePrescription)->Unit(benchmark::kMicrosecond);

// The catalogue editor's completion panel: every key release scans all 20000 records (and, for
// the generic name, the built-in names).
void EditorCompletionGeneric(benchmark::State &run)
{
    runSearch(run, [] {
        return CompletionRows(fixture->state->Drugs, fixture->state->GenericNames,
                              CompletionBox::GenericName, u"am"_s);
    });
}
BENCHMARK(EditorCompletionGeneric)->Unit(benchmark::kMicrosecond);

void EditorCompletionTradeName(benchmark::State &run)
{
    runSearch(run, [] {
        return CompletionRows(fixture->state->Drugs, fixture->state->GenericNames,
                              CompletionBox::TradeName, u"a"_s);
    });
}
BENCHMARK(EditorCompletionTradeName)->Unit(benchmark::kMicrosecond);

// One key released in the real editor's generic-name box, panel refilled and shown.
void EditorKeystroke(benchmark::State &run)
{
    FormDrugsEditor editor(*fixture->state);
    editor.show();
    auto *box = editor.findChild<QLineEdit *>(u"TextGenricName"_s);
    box->setText(u"am"_s);
    for (auto _ : run) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_M, Qt::NoModifier, u"m"_s);
        QApplication::sendEvent(box, &release);
    }
}
BENCHMARK(EditorKeystroke)->Unit(benchmark::kMillisecond);

// The drug-index import at full size: 20000 names through the normalisation, into a copy of the
// catalogue.
void DrugEyeFill(benchmark::State &run)
{
    std::vector<DrugEyeRecord> records(std::size_t(MaxDrugs) + 1);
    for (int i = 1; i <= MaxDrugs; ++i) {
        records[std::size_t(i)].TradeName.setText(u"DRUG %1 500MG 20 F.C. TABLETS"_s.arg(i));
        records[std::size_t(i)].GenericName.setText(u"PARACETAMOL"_s);
    }
    for (auto _ : run) {
        DrugStore next = fixture->state->Drugs;
        benchmark::DoNotOptimize(FillCatalogueFromDrugEye(next, records));
    }
}
BENCHMARK(DrugEyeFill)->Unit(benchmark::kMillisecond);

// The accounts list over every prescription of the folder (all 5000 are paid): the names come
// from an index of the mobiles built once per list, beside the same list naming each line by a
// scan of the patient and doctor tables.
const QDate AccountsFrom(2024, 1, 1);
const QDate AccountsTo(2024, 12, 31);

void AccountsListIndexed(benchmark::State &run)
{
    qsizetype lines = 0;
    for (auto _ : run) {
        const NamesByMobile names(fixture->state->PatientTable, fixture->state->DoctorTable);
        const Accounts::Listing listing = Accounts::BuildList(
            fixture->state->PrescriptionTable, names, AccountsFrom, AccountsTo, std::nullopt);
        lines = listing.lines.size();
        benchmark::DoNotOptimize(Accounts::TakingsByPeriod(listing, AccountsFrom, AccountsTo));
    }
    run.counters["rows"] = double(lines);
}
BENCHMARK(AccountsListIndexed)->Unit(benchmark::kMillisecond);

void AccountsListScanPerLine(benchmark::State &run)
{
    const ProgramState &state = *fixture->state;
    const double first = Kolvo::ToDayNumber(AccountsFrom);
    const double last = Kolvo::ToDayNumber(AccountsTo);
    qsizetype lines = 0;
    for (auto _ : run) {
        QList<Accounts::Line> listed;
        for (int n = MaxPrescriptions; n >= 1; --n) {
            const PrescriptionRecord &p = state.PrescriptionTable[n];
            const double day = Kolvo::DateOnly(p.PrescDate.value());
            if (p.AmountPaid.value() == 0 || day < first || day > last)
                continue;
            const double amount = Kolvo::RoundHalfEven(p.AmountPaid.value());
            listed.append({n, PatientNameByMobile(state.PatientTable, p.PatientMobile.rawText()),
                           DoctorNameByMobile(state.DoctorTable, p.DoctorMobile.rawText()), amount,
                           Accounts::AmountText(amount), Kolvo::FromDayNumber(day).date(),
                           QString()});
        }
        lines = listed.size();
        benchmark::DoNotOptimize(listed);
    }
    run.counters["rows"] = double(lines);
}
BENCHMARK(AccountsListScanPerLine)->Unit(benchmark::kMillisecond);

// The real Egyptian list (25070 products) beside the project, or nothing.
std::optional<QByteArray> realListBytes()
{
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/../shared/data/egyptian-drugs.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

CsvImportSummary addRealList(DrugStore &Drugs, const QByteArray &bytes)
{
    CsvMapping columns;
    columns[CsvField::TradeName] = 0;
    columns[CsvField::GenericName] = 2;
    columns[CsvField::Company] = 3;
    columns[CsvField::Price] = 6;
    return AddDrugsFromCsv(Drugs, Kolvo::ParseCsv(bytes), columns, true);
}

// The real Egyptian list (25070 products) read and added to an empty catalogue.
void CsvImportRealList(benchmark::State &run)
{
    const std::optional<QByteArray> bytes = realListBytes();
    if (!bytes) {
        run.SkipWithError("the Egyptian drug list is not beside the project");
        return;
    }
    for (auto _ : run) {
        DrugStore empty(fixture->state->Drugs.path(), MaxDrugs);
        benchmark::DoNotOptimize(addRealList(empty, *bytes));
    }
}
BENCHMARK(CsvImportRealList)->Unit(benchmark::kMillisecond);

// The check that runs at every added drug line: ten lines and a full 300-character chronic list,
// on the real list.
void DuplicateTherapyCheck(benchmark::State &run)
{
    const std::optional<QByteArray> bytes = realListBytes();
    if (!bytes) {
        run.SkipWithError("the Egyptian drug list is not beside the project");
        return;
    }
    DrugStore drugs(fixture->state->Drugs.path(), MaxDrugs);
    addRealList(drugs, *bytes);
    PrescriptionRecord prescription{};
    for (int line = 1; line <= DrugLines; ++line)
        prescription.DrugNo[line].setValue(qint16(line * 1900));
    QString chronic;
    const QStringList brands = {u"GLUCOPHAGE 500"_s, u"CONCOR 5"_s,   u"NORVASC 10"_s,
                                u"LIPITOR 20"_s,     u"ASPOCID 75"_s, u"NEXIUM 40"_s,
                                u"ALDACTONE 25"_s,   u"LASIX 40"_s,   u"ZYLORIC 300"_s};
    for (int i = 0; chronic.size() < 300; ++i)
        chronic = ChronicList::Add(
            chronic, ChronicList::Item(brands.at(i % brands.size()) + QString::number(i)));
    PatientRecord patient{};
    patient.ChronicDrugs.setText(chronic);
    const QString stored = patient.ChronicDrugs.text();
    int added = 10001;
    for (auto _ : run) {
        benchmark::DoNotOptimize(DuplicateTherapy::Find(prescription, drugs, stored, added));
        added = added == 10001 ? 15003 : 10001;
    }
}
BENCHMARK(DuplicateTherapyCheck)->Unit(benchmark::kMicrosecond);

// ---- The searches of the search screen and the pickers, each beside SQLite ----------------------

using Rows = std::function<QStringList()>;

struct SearchPair
{
    std::string name;
    std::string caption;
    Rows ours;
    Rows yardstick;
};

// Registers the search and its yardstick after checking once, outside the timing, that both give
// the same rows in the same order.
void registerPair(const SearchPair &pair)
{
    const QStringList ours = pair.ours();
    const QStringList theirs = pair.yardstick();
    const bool same = ours == theirs;
    if (!same) {
        qsizetype first = 0;
        while (first < ours.size() && first < theirs.size() && ours[first] == theirs[first])
            ++first;
        fprintf(stderr, "%s: %lld rows against SQLite's %lld, first difference at row %lld\n",
                pair.name.c_str(), qlonglong(ours.size()), qlonglong(theirs.size()),
                qlonglong(first));
    }
    for (const auto &[name, rows] :
         {std::pair{pair.name, pair.ours}, std::pair{pair.name + "Sqlite", pair.yardstick}}) {
        benchmark::RegisterBenchmark(name.c_str(), [rows = rows, same](benchmark::State &run) {
            if (!same) {
                run.SkipWithError("not the rows SQLite gives");
                return;
            }
            runSearch(run, rows);
        })->Unit(benchmark::kMicrosecond);
    }
    PairTable::add({pair.caption, pair.name, pair.name + "Sqlite", PairTable::Goal::FasterBy, 4});
}

const char *const TradeNameSql = "SELECT name FROM drugs WHERE name LIKE '%' || ? || '%' "
                                 "ORDER BY name COLLATE NOCASE, number";

// What the patient picker does once when it opens.
void PatientPickerOpening(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(NameSearch(fixture->state->PatientTable, &PatientRecord::Name));
}
BENCHMARK(PatientPickerOpening)->Unit(benchmark::kMillisecond);

// The drug search's index made from the catalogue, as it is after a drug is saved or the
// catalogue replaced (ProgramState::drugSearch); the search screen once made it at every opening.
void DrugSearchIndexMade(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(DrugSearch(fixture->state->Drugs));
}
BENCHMARK(DrugSearchIndexMade)->Unit(benchmark::kMillisecond);

// What the search screen's opening costs for its index when the catalogue has not changed since
// the index was made: the one kept with the catalogue.
void DrugSearchIndexAtOpening(benchmark::State &run)
{
    fixture->state->drugSearch();
    for (auto _ : run)
        benchmark::DoNotOptimize(fixture->state->drugSearch());
}
BENCHMARK(DrugSearchIndexAtOpening)->Unit(benchmark::kMicrosecond);

// The seven searches of the search screen over one catalogue.
void registerDrugSearches(const Catalogue &c, const std::string &prefix, const std::string &where)
{
    const DrugSearch &search = *c.search;
    const SqliteCatalogue &sqlite = *c.sqlite;
    const DrugStore &drugs = c.state->Drugs;
    // A price and a generic name that several drugs share, and a record in use.
    const double price = double(drugs[7].Price.value());
    const QString generic = drugs[7].GenericName.text();
    const int number = 1234;
    const std::vector<SearchPair> pairs = {
        {prefix + "TradeName", "Trade name \"mox\"" + where,
         [&search] { return search.ByTradeName(u"mox"_s); },
         [&sqlite] { return sqlite.rows(TradeNameSql, {u"mox"_s}); }},
        {prefix + "TradeNameShort", "Trade name \"a\"" + where,
         [&search] { return search.ByTradeName(u"a"_s); },
         [&sqlite] { return sqlite.rows(TradeNameSql, {u"a"_s}); }},
        {prefix + "TradeNameAndQualifier", "Trade name \"pan\" with qualifier \"500\"" + where,
         [&search] { return search.ByTradeNameAndQualifier(u"pan"_s, u"500"_s); },
         [&sqlite] {
             return sqlite.rows("SELECT name FROM drugs WHERE name LIKE '%' || ? || '%' "
                                "AND name LIKE '%' || ? || '%' ORDER BY name COLLATE NOCASE, "
                                "number",
                                {u"pan"_s, u"500"_s});
         }},
        {prefix + "Price", "Exact price of drug 7" + where,
         [&search, price] { return search.ByPrice(price); },
         [&sqlite, price] {
             return sqlite.rows(
                 "SELECT name FROM drugs WHERE price = ? ORDER BY name COLLATE NOCASE, number", {},
                 price);
         }},
        {prefix + "DrugNumber", "Drug number 1234" + where,
         [&search] { return search.ByNumber(number); },
         [&sqlite] { return sqlite.rows("SELECT name FROM drugs WHERE number = ?", {}, number); }},
        {prefix + "GenericName", "Generic name \"cillin\"" + where,
         [&search] { return search.ByGenericName(u"cillin"_s); },
         [&sqlite] {
             return sqlite.rows("SELECT name FROM drugs WHERE generic LIKE '%' || ? || '%' "
                                "ORDER BY name COLLATE NOCASE, number",
                                {u"cillin"_s});
         }},
        {prefix + "Company", "Company \"pharco\"" + where,
         [&search] { return search.ByCompany(u"pharco"_s); },
         [&sqlite] {
             return sqlite.rows("SELECT name FROM drugs WHERE company LIKE '%' || ? || '%' "
                                "ORDER BY name COLLATE NOCASE, number",
                                {u"pharco"_s});
         }},
        {prefix + "Substitution", "Generic substitution of drug 7" + where,
         [&search, generic] { return search.GenericSubstitutes(generic); },
         [&sqlite, generic] {
             return sqlite.rows("SELECT name FROM drugs WHERE trim(generic, ' ') = ? "
                                "ORDER BY name COLLATE NOCASE, number",
                                {generic});
         }},
    };
    for (const SearchPair &pair : pairs)
        registerPair(pair);
}

// The dose picker's and the people pickers' searches over the full folder.
void registerPickerSearches()
{
    // Each picker builds its index once when it opens.
    static const DoseIndex::SimilarDoses doses(fixture->state->PrescriptionTable);
    static const NameSearch patients(fixture->state->PatientTable, &PatientRecord::Name);
    static const NameSearch doctors(fixture->state->DoctorTable, &DoctorRecord::Name);
    static const ClinicalCases::Searcher cases(fixture->caseEntries);
    const SqliteCatalogue &sqlite = *fixture->sqlite;
    const char *const DoseSql = "SELECT trim(dose, ' '), MIN(number) AS first FROM doses "
                                "WHERE dose GLOB '*' || replace(?, ' ', '*') || '*' "
                                "GROUP BY trim(dose, ' ') COLLATE NOCASE ORDER BY first";
    const char *const PatientSql
        = "SELECT name FROM patients WHERE name GLOB '*' || ? || '*' ORDER BY number";
    const char *const CaseSql = "SELECT trim(entry, ' ') FROM cases "
                                "WHERE entry LIKE '%' || replace(?, ' ', '%') || '%' "
                                "ORDER BY trim(entry, ' ') COLLATE NOCASE, number";
    const std::vector<SearchPair> pairs = {
        {"DosePicker", "Dose picker \"tab 8\"", [] { return doses.matching(u"tab 8"_s); },
         [&sqlite, DoseSql] { return sqlite.rows(DoseSql, {u"tab 8"_s}); }},
        {"DosePickerShort", "Dose picker \"a\"", [] { return doses.matching(u"a"_s); },
         [&sqlite, DoseSql] { return sqlite.rows(DoseSql, {u"a"_s}); }},
        {"PatientPicker", "Patient picker \"محمد ع\"",
         [] { return patients.matching(u"محمد ع"_s); },
         [&sqlite, PatientSql] { return sqlite.rows(PatientSql, {u"محمد ع"_s}); }},
        {"PatientPickerShort", "Patient picker \"م\"", [] { return patients.matching(u"م"_s); },
         [&sqlite, PatientSql] { return sqlite.rows(PatientSql, {u"م"_s}); }},
        {"DoctorPicker", "Doctor picker \"محمد\"", [] { return doctors.matching(u"محمد"_s); },
         [&sqlite] {
             return sqlite.rows(
                 "SELECT name FROM doctors WHERE name GLOB '*' || ? || '*' ORDER BY number",
                 {u"محمد"_s});
         }},
        {"CasePicker", "Case picker \"flu 1\"", [] { return cases.search(u"flu 1"_s); },
         [&sqlite, CaseSql] { return sqlite.rows(CaseSql, {u"flu 1"_s}); }},
        {"CasePickerShort", "Case picker \"i\"", [] { return cases.search(u"i"_s); },
         [&sqlite, CaseSql] { return sqlite.rows(CaseSql, {u"i"_s}); }},
    };
    for (const SearchPair &pair : pairs)
        registerPair(pair);
}

// ---- Key press to the list painted
// ---------------------------------------------------------------

// Types the last character of `query` into the box holding the rest, from the key press to the
// list refilled and its viewport repainted; the box is set back (untimed) before each press.
void typeAndPaint(benchmark::State &run, QLineEdit *box, QListView *list, const QString &query)
{
    const QString before = query.chopped(1);
    const QChar last = query.back();
    const int key = last.unicode() < 128 ? last.toUpper().unicode() : int(Qt::Key_unknown);
    for (auto _ : run) {
        run.PauseTiming();
        box->setText(before);
        QApplication::processEvents();
        run.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(last));
        QApplication::sendEvent(box, &press);
        list->viewport()->repaint();
    }
    run.counters["rows"] = double(list->model()->rowCount());
}

void SearchScreenPainted(benchmark::State &run, QString query)
{
    if (query.isEmpty())
        query = fixture->state->Drugs[7].TradeName.text().left(14).toLower();
    FFFDS screen(*fixture->state);
    screen.show();
    QApplication::processEvents();
    typeAndPaint(run, screen.findChild<QLineEdit *>(u"Text1"_s),
                 screen.findChild<QListView *>(u"List1"_s), query);
}
BENCHMARK_CAPTURE(SearchScreenPainted, Short, u"ta"_s)->Unit(benchmark::kMillisecond);
// A long query matching few: the start of a drug's name.
BENCHMARK_CAPTURE(SearchScreenPainted, Long, QString())->Unit(benchmark::kMillisecond);

// Chooses a day in the date picker that a click on `bound` opens, as the user chooses it.
void pickDay(ClickableLabel *bound, QDate day)
{
    QTimer::singleShot(0, [day] {
        auto *picker = qobject_cast<FFFDay *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        QListWidgetItem *year = nullptr;
        for (const auto &[name, line] :
             {std::pair{u"ListD"_s, u"%1"_s.arg(day.day(), 2, 10, QChar(u'0'))},
              {u"ListM"_s, u"%1"_s.arg(day.month(), 2, 10, QChar(u'0'))},
              {u"ListY"_s, QString::number(day.year())}}) {
            auto *list = picker->findChild<QListWidget *>(name);
            const QList<QListWidgetItem *> found = list->findItems(line, Qt::MatchExactly);
            if (found.isEmpty())
                return;
            list->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
            year = found.first();
        }
        emit year->listWidget()->itemClicked(year);
    });
    emit bound->clicked();
}

// The accounts screen over every prescription of the folder (the whole year): from the click on
// "all" to the list built, its rows fitted to their wrapped names and the grid painted.
void AccountsScreenListed(benchmark::State &run)
{
    FormMohasib screen(*fixture->state);
    screen.show();
    QApplication::processEvents();
    pickDay(screen.findChild<ClickableLabel *>(u"LLLdate1"_s), AccountsFrom);
    pickDay(screen.findChild<ClickableLabel *>(u"LLLdate2"_s), AccountsTo);
    auto *all = screen.findChild<ClickableLabel *>(u"Label1"_s);
    auto *grid = screen.findChild<QTableView *>(u"Xxx"_s);
    for (auto _ : run) {
        emit all->clicked();
        grid->viewport()->repaint();
    }
    run.counters["rows"] = double(screen.listing().lines.size());
}
BENCHMARK(AccountsScreenListed)->Unit(benchmark::kMillisecond);

void DosePickerPainted(benchmark::State &run, const QString &query)
{
    fixture->state->SelectedDrug = fixture->state->PrescriptionTable[1].DrugNo[1].value();
    FFFDOSE picker(*fixture->state);
    picker.show();
    QApplication::processEvents();
    typeAndPaint(run, picker.findChild<QLineEdit *>(u"LLLgen"_s),
                 picker.findChild<QListView *>(u"List2"_s), query);
}
BENCHMARK_CAPTURE(DosePickerPainted, Short, u"ta"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DosePickerPainted, Long, u"2 tab every 8 hours for 1"_s)
    ->Unit(benchmark::kMillisecond);

// ---- Start-up
// ------------------------------------------------------------------------------------

// From the program's state made to the main window shown, as main() does after the application
// object (which costs the same whatever the folder holds).
void StartUp(benchmark::State &run, QString Fixture::*folder)
{
    MessageBox::Recorder messages;
    for (auto _ : run) {
        auto state = std::make_unique<ProgramState>(fixture->*folder, u"Quorvel"_s, fixture->clock);
        auto window = std::make_unique<FormMain>(*state);
        if (!window->startUp()) {
            run.SkipWithError("the program did not start");
            return;
        }
        window->show();
        QApplication::processEvents();
        run.PauseTiming();
        window.reset();
        state.reset();
        run.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(StartUp, FullFolder, &Fixture::programFolder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUp, EmptyFolder, &Fixture::emptyFolder)->Unit(benchmark::kMillisecond);

// ---- Archives
// ---------------------------------------------------------------------------------

// A copy of the full folder whose Archive folder holds ten archives of 5000 prescriptions each,
// the nearest one ending where the prescription file begins.
ProgramState *archivedState()
{
    if (fixture->archived)
        return fixture->archived.get();
    const QString from = fixture->programFolder + u"/Files/DBI/"_s;
    const QString to = fixture->archivedFolder + u"/Files/DBI/"_s;
    QDir().mkpath(to);
    for (const QString &name : DataFiles)
        Kolvo::CopyFileSafely(from + name, to + name);
    FullFolder::AddArchives(fixture->archivedFolder, fixture->clock.now().date());
    fixture->archived
        = std::make_unique<ProgramState>(fixture->archivedFolder, u"Quorvel"_s, fixture->clock);
    fixture->archived->loadStores();
    fixture->archived->Archives.load();
    return fixture->archived.get();
}

// Reading the ten archives' searched fields, as the history or the accounts screen does at its
// first opening of a run.
void ArchiveShelfLoad(benchmark::State &run)
{
    ProgramState *state = archivedState();
    for (auto _ : run) {
        state->Archives.forget();
        state->Archives.load();
    }
    run.counters["archived"] = double(state->Archives.entries().size());
}
BENCHMARK(ArchiveShelfLoad)->Unit(benchmark::kMillisecond);

// A patient's whole history, the prescription file and ten archives, from the mobile picked to
// the rows (each archived row's case read from its file).
void HistoryAcrossArchives(benchmark::State &run)
{
    ProgramState *state = archivedState();
    const QString mobile = state->PrescriptionTable[1].PatientMobile.text();
    qsizetype rows = 0;
    for (auto _ : run) {
        QList<PatientHistory::Row> list
            = PatientHistory::PrescriptionsOf(state->PrescriptionTable, mobile);
        list += PatientHistory::ArchivedPrescriptionsOf(state->Archives, mobile);
        rows = list.size();
        benchmark::DoNotOptimize(list);
    }
    run.counters["rows"] = double(rows);
}
BENCHMARK(HistoryAcrossArchives)->Unit(benchmark::kMillisecond);

// The accounts list of one year that lies wholly in the archives, its total and its takings per
// month.
void AccountsYearAcrossArchives(benchmark::State &run)
{
    ProgramState *state = archivedState();
    const QDate to = fixture->clock.now().date().addDays(-3 * FullFolder::DaysPerArchive);
    const QDate from = to.addDays(-364);
    qsizetype lines = 0;
    for (auto _ : run) {
        const NamesByMobile names(state->PatientTable, state->DoctorTable);
        const Accounts::Listing listing = Accounts::BuildList(state->PrescriptionTable, names, from,
                                                              to, std::nullopt, &state->Archives);
        lines = listing.lines.size();
        benchmark::DoNotOptimize(Accounts::TakingsByPeriod(listing, from, to));
    }
    run.counters["rows"] = double(lines);
}
BENCHMARK(AccountsYearAcrossArchives)->Unit(benchmark::kMillisecond);

// Archiving the oldest 4000 of 5000 prescriptions: the plan, both files written and synced, the
// journal and the renames. The folder is put back between runs, outside the time.
void ArchiveFourThousand(benchmark::State &run)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(u"Files/DBI/"_s);
    QDir().mkpath(data);
    const QByteArray live
        = Kolvo::ReadBoundedFile(fixture->programFolder + u"/Files/DBI/"_s + PrescriptionFileName,
                                 64 << 20)
              .value();
    const auto *record4000 = reinterpret_cast<const PrescriptionRecord *>(
        live.constData() + qsizetype(3999) * PrescriptionRecord::Length);
    const QDate through
        = Kolvo::FromDayNumber(Kolvo::DateOnly(record4000->PrescDate.value())).date().addDays(-1);
    std::size_t archived = 0;
    for (auto _ : run) {
        run.PauseTiming();
        QDir(data + u"Archive"_s).removeRecursively();
        Kolvo::ReplaceFile(data + PrescriptionFileName, live);
        run.ResumeTiming();
        PrescriptionArchive::Plan plan;
        PrescriptionArchive::MakePlan(data, through, plan);
        const PrescriptionArchive::Outcome outcome = PrescriptionArchive::Run(data, plan);
        if (!outcome.status) {
            run.SkipWithError(outcome.status.reason().toStdString().c_str());
            return;
        }
        archived = plan.archived.size();
    }
    run.counters["archived"] = double(archived);
}
BENCHMARK(ArchiveFourThousand)->Unit(benchmark::kMillisecond);

// ---- The restore list
// ---------------------------------------------------------------------------------

// 200 backups of the full folder: 3.7 GB of prescription, patient and doctor files, written at
// the first of these benchmarks (about a minute) and only if one of them runs.
constexpr int RestoreListBackups = 200;

struct BackupTrees
{
    QTemporaryDir dir;
    QString withSummaries; // <dir>/Quorvel_backup, as the program names its tree
    QString withoutSummaries; // hard links to the same files, without the summaries
    bool ready = false;
};

BackupTrees *backupTrees()
{
    static std::unique_ptr<BackupTrees> trees;
    if (!trees) {
        trees = std::make_unique<BackupTrees>();
        trees->withSummaries = trees->dir.filePath(u"Quorvel_backup"_s);
        trees->withoutSummaries = trees->dir.filePath(u"Plain_backup"_s);
        fprintf(stderr, "writing %d full-size backups for the restore list...\n",
                RestoreListBackups);
        trees->ready = FullBackupTree::Generate(fixture->programFolder, trees->withSummaries,
                                                RestoreListBackups, trees->withoutSummaries);
    }
    return trees.get();
}

// The list the restore screen opens with (Backup::ListBackups, writing no summary): counts, last
// date and damage of every backup. Cold: the files' contents dropped from the page cache before
// each listing.
void RestoreListOpening(benchmark::State &run, bool summaries, bool cold)
{
    BackupTrees *trees = backupTrees();
    if (!trees->ready) {
        run.SkipWithError("could not write the backup tree");
        return;
    }
    const QString tree = summaries ? trees->withSummaries : trees->withoutSummaries;
    qsizetype rows = 0;
    int prescriptions = 0;
    for (auto _ : run) {
        if (cold) {
            run.PauseTiming();
            if (!FullBackupTree::Evict(tree)) {
                run.SkipWithError("the page cache could not be dropped");
                return;
            }
            run.ResumeTiming();
        }
        const QList<Backup::Entry> entries = Backup::ListBackups(tree, u"Clinic"_s);
        rows = entries.size();
        prescriptions = entries.isEmpty() ? 0 : entries.first().contents.prescriptions;
        benchmark::DoNotOptimize(entries);
    }
    run.counters["rows"] = double(rows);
    run.counters["prescriptions"] = double(prescriptions);
}
BENCHMARK_CAPTURE(RestoreListOpening, WithSummaries, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RestoreListOpening, WithoutSummaries, false, false)
    ->Unit(benchmark::kMillisecond);

// The yardstick of the listing without summaries: every byte of the same three files of every
// backup read through one 128 KiB buffer.
void PlainReadOfTheBackupsFiles(benchmark::State &run)
{
    BackupTrees *trees = backupTrees();
    if (!trees->ready) {
        run.SkipWithError("could not write the backup tree");
        return;
    }
    QStringList files;
    QDirIterator it(trees->withoutSummaries, {u"*.vorq"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QString(DrugFileName)))
            files << path;
    }
    QByteArray buffer(128 * 1024, Qt::Uninitialized);
    for (auto _ : run) {
        qint64 total = 0;
        for (const QString &path : std::as_const(files)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (qint64 got; (got = file.read(buffer.data(), buffer.size())) > 0;)
                total += got;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(PlainReadOfTheBackupsFiles)->Unit(benchmark::kMillisecond);

// From the menu command to the restore screen painted with its 200 rows (with summaries).
void RestoreScreenPainted(benchmark::State &run)
{
    BackupTrees *trees = backupTrees();
    if (!trees->ready) {
        run.SkipWithError("could not write the backup tree");
        return;
    }
    ProgramState state(fixture->programFolder, u"Quorvel"_s, fixture->clock);
    state.backupRoot = trees->dir.path() + u'/';
    for (auto _ : run) {
        auto screen = std::make_unique<FormRestore>(state);
        screen->show();
        screen->repaint();
        QApplication::processEvents();
        run.PauseTiming();
        screen.reset();
        run.ResumeTiming();
    }
}
BENCHMARK(RestoreScreenPainted)->Unit(benchmark::kMillisecond);
// Last: dropping the cache would make the warm measurements above read from the disk.
BENCHMARK_CAPTURE(RestoreListOpening, WithSummariesCold, true, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(RestoreListOpening, WithoutSummariesCold, false, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- Peak memory
// ---------------------------------------------------------------------------------

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Opens every screen of a prescription's road once over the full folder, in a process of its own:
// the main window, the prescription screen, the patient, doctor and case pickers, the search
// screen and the dose picker with a list of thousands, the labs, the scans and the PDF. Prints the
// peak resident memory in MB.
int peakMemoryRun(const QString &programFolder)
{
    MessageBox::Recorder messages;
    const FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    ProgramState state(programFolder, u"Quorvel"_s, clock);
    FormMain window(state);
    if (!window.startUp())
        return 1;
    window.show();
    QApplication::processEvents();
    FormWritePresc prescription(state, &window);
    prescription.SHOW_PRRR(1);
    prescription.show();
    QApplication::processEvents();
    auto showOnce = [](QWidget &screen, const char16_t *box = nullptr, const QString &typed = {}) {
        screen.show();
        if (box)
            screen.findChild<QLineEdit *>(QString::fromUtf16(box))->setText(typed);
        QApplication::processEvents();
        screen.close();
    };
    {
        FFFPat patients(state, &prescription);
        showOnce(patients, u"TttSearch", u"م"_s);
    }
    {
        FFFDoctor doctors(state, &prescription);
        showOnce(doctors, u"TttSearch", u"م"_s);
    }
    {
        FFFClinicalCases cases(state, &prescription);
        showOnce(cases, u"TttSearch", u"i"_s);
    }
    {
        FFFDS search(state, &prescription);
        showOnce(search, u"Text1", u"a"_s);
    }
    {
        state.SelectedDrug = state.PrescriptionTable[1].DrugNo[1].value();
        FFFDOSE doses(state, &prescription);
        showOnce(doses, u"LLLgen", u"a"_s);
    }
    {
        FormLabs labs(state, 1, &prescription);
        showOnce(labs);
    }
    {
        FormScan scans(state, 1, &prescription);
        showOnce(scans);
    }
    QTemporaryDir pdfFolder;
    PrescriptionPrinter::SavePrescriptionPdf(state, 1, pdfFolder.filePath(u"1.pdf"_s),
                                             &prescription);
    printf("%.1f\n", peakMegabytes());
    return 0;
}

void PeakMemory(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(fixture->peakMegabytes);
    run.counters["peak_MB"] = fixture->peakMegabytes;
}
BENCHMARK(PeakMemory)->Iterations(1);

// The targets of the table printed after the run.
void addTargets()
{
    PairTable::add({"Start-up load of every store", "LoadAllStores", "PlainReadOfTheSameFiles",
                    PairTable::Goal::WithinTimes, 1.5});
    PairTable::add({"In one process, program state to main window shown, full folder (empty "
                    "folder beside); the whole-process start is quorvel-startup-bench's",
                    "StartUp/FullFolder", "StartUp/EmptyFolder", PairTable::Goal::WithinMsOf, 50});
    PairTable::add({"Search screen's index at its opening, the catalogue unchanged since it was "
                    "made (made again after a change: DrugSearchIndexMade)",
                    "DrugSearchIndexAtOpening",
                    {},
                    PairTable::Goal::AtMostMs,
                    4});
    for (const char *name : {"SearchScreenPainted/Short", "SearchScreenPainted/Long",
                             "DosePickerPainted/Short", "DosePickerPainted/Long"}) {
        PairTable::add({std::string("Key press to list painted: ") + name,
                        name,
                        {},
                        PairTable::Goal::AtMostMs,
                        4});
    }
    PairTable::add({"Archive 4000 of 5000 prescriptions",
                    "ArchiveFourThousand",
                    {},
                    PairTable::Goal::AtMostMs,
                    1000});
    PairTable::add({"A patient's history across ten archives",
                    "HistoryAcrossArchives",
                    {},
                    PairTable::Goal::AtMostMs,
                    50});
    PairTable::add({"Accounts list of a year across archives",
                    "AccountsYearAcrossArchives",
                    {},
                    PairTable::Goal::AtMostMs,
                    50});

    PairTable::add({"Restore list opened, 200 full-size backups with summaries",
                    "RestoreListOpening/WithSummaries",
                    {},
                    PairTable::Goal::AtMostMs,
                    200});
    PairTable::add({"The same after the files were dropped from the page cache",
                    "RestoreListOpening/WithSummariesCold/iterations:3",
                    {},
                    PairTable::Goal::AtMostMs,
                    200});
    PairTable::add({"Restore list without summaries: 3.7 GB of record files read",
                    "RestoreListOpening/WithoutSummaries", "PlainReadOfTheBackupsFiles",
                    PairTable::Goal::WithinTimes, 1.5});
    PairTable::add({"The same after the files were dropped from the page cache",
                    "RestoreListOpening/WithoutSummariesCold/iterations:1",
                    {},
                    PairTable::Goal::AtMostMs,
                    200});
    PairTable::add({"Restore screen painted with its 200 rows (with summaries)",
                    "RestoreScreenPainted",
                    {},
                    PairTable::Goal::AtMostMs,
                    200});
    PairTable::add({"Peak memory, full folder and a prescription's every screen opened once",
                    "PeakMemory/iterations:1",
                    {},
                    PairTable::Goal::AtMostCounter,
                    120,
                    "peak_MB"});
}

} // namespace

int main(int argc, char *argv[])
{
    // "--generate DIR" writes the full-size folder and "--peak-memory DIR" walks a prescription's
    // screens over it; each runs in a process of its own, so that neither the generator's memory
    // nor the benchmarks' count in the program's peak.
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0) {
        QCoreApplication app(argc, argv);
        return FullFolder::Generate(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--peak-memory") == 0) {
        QApplication app(argc, argv);
        return peakMemoryRun(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Fixture data;
    data.programFolder = dir.filePath(u"Clinic"_s);
    data.emptyFolder = dir.filePath(u"EmptyClinic"_s);
    data.archivedFolder = dir.filePath(u"ArchivedClinic"_s);
    QDir().mkpath(data.emptyFolder + u"/Files/DBI"_s);
    if (QProcess::execute(QApplication::applicationFilePath(),
                          {u"--generate"_s, data.programFolder})
        != 0) {
        fprintf(stderr, "could not write the full-size folder\n");
        return 1;
    }
    data.generated.state
        = std::make_unique<ProgramState>(data.programFolder, u"Quorvel"_s, data.clock);
    data.state = data.generated.state.get();
    if (!data.state->loadStores()) {
        fprintf(stderr, "could not load the full-size folder\n");
        return 1;
    }
    {
        QProcess walk;
        walk.start(QApplication::applicationFilePath(), {u"--peak-memory"_s, data.programFolder});
        walk.waitForFinished(-1);
        data.peakMegabytes = walk.readAllStandardOutput().trimmed().toDouble();
    }
    data.caseEntries = Kolvo::ReadLines(data.state->folders.dataFile(u"Diseases.vorq"_s),
                                        ClinicalCases::MaxListBytes)
                           .value_or(QStringList());
    data.generated.sqlite = std::make_unique<SqliteCatalogue>(*data.state, data.caseEntries);
    data.sqlite = data.generated.sqlite.get();
    data.generated.search = std::make_unique<DrugSearch>(data.state->Drugs);
    fixture = &data;

    registerDrugSearches(data.generated, "", "");
    registerPickerSearches();
    // The real catalogue: the first 20000 products of the Egyptian list, in an otherwise empty
    // folder.
    if (const std::optional<QByteArray> bytes = realListBytes()) {
        Catalogue &real = data.real;
        real.state
            = std::make_unique<ProgramState>(dir.filePath(u"Real"_s), u"Quorvel"_s, data.clock);
        addRealList(real.state->Drugs, *bytes);
        real.sqlite = std::make_unique<SqliteCatalogue>(*real.state, QStringList());
        real.search = std::make_unique<DrugSearch>(real.state->Drugs);
        registerDrugSearches(real, "Real/", " (real catalogue)");
    } else {
        fprintf(stderr,
                "the Egyptian drug list is not beside the project: the real catalogue's "
                "searches are left out\n");
    }
    addTargets();

    benchmark::Initialize(&argc, argv);
    PairTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
