// SPDX-License-Identifier: LicenseRef-Proprietary
// The searches, loads and screens of the program at full size, each beside a yardstick measured
// in the same run: a plain read of the same bytes for the loads, SQLite for the searches.
#include "DataTool.h"
#include "FullFolder.h"
#include "SqliteCatalogue.h"
#include "core/accounts/Accounts.h"
#include "core/app/ProgramState.h"
#include "core/common/Files.h"
#include "core/drugs/DoseIndex.h"
#include "core/drugs/DrugCsv.h"
#include "core/drugs/DrugEditing.h"
#include "core/drugs/DrugSearch.h"
#include "core/drugs/ModDrugEye.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ClinicalCases.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/people/NamesByMobile.h"
#include "core/people/PeopleSearch.h"
#include "core/store/ModPresc.h"
#include "screens/drugs/FFFDS.h"
#include "screens/drugs/FormDrugsEditor.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

struct Fixture
{
    QString programFolder;
    FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(10, 0))};
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<SqliteCatalogue> sqlite;
    std::unique_ptr<DrugSearch> search;
    QStringList caseEntries;
    double peakMegabytes = 0;
};

Fixture *fixture = nullptr;

const QStringList DataFiles
    = {u"Remede.vorq"_s, u"Presc.vorq"_s, u"pat.vorq"_s, u"doctor.vorq"_s, u"PI.PCL"_s};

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

// Each drug search beside the SQLite query that answers the same question.
template <typename Search> void runSearch(benchmark::State &run, Search search)
{
    qsizetype rows = 0;
    for (auto _ : run) {
        const QStringList result = search();
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    run.counters[u"rows"_s.toStdString()] = double(rows);
}

void TradeName(benchmark::State &run)
{
    runSearch(run, [] { return fixture->search->ByTradeName(u"mox"_s); });
}
void TradeNameSqlite(benchmark::State &run)
{
    runSearch(run, [] {
        return fixture->sqlite->rows("SELECT name FROM drugs WHERE name LIKE '%' || ? || '%' "
                                     "ORDER BY name COLLATE NOCASE",
                                     {u"mox"_s});
    });
}
void TradeNameAndQualifier(benchmark::State &run)
{
    runSearch(run, [] { return fixture->search->ByTradeNameAndQualifier(u"pan"_s, u"500"_s); });
}
void TradeNameAndQualifierSqlite(benchmark::State &run)
{
    runSearch(run, [] {
        return fixture->sqlite->rows("SELECT name FROM drugs WHERE name LIKE '%' || ? || '%' "
                                     "AND name LIKE '%' || ? || '%' ORDER BY name COLLATE NOCASE",
                                     {u"pan"_s, u"500"_s});
    });
}
void Price(benchmark::State &run)
{
    runSearch(run, [] { return fixture->search->ByPrice(12.5); });
}
void PriceSqlite(benchmark::State &run)
{
    runSearch(run, [] {
        return fixture->sqlite->rows(
            "SELECT name FROM drugs WHERE price = ? ORDER BY name COLLATE NOCASE", {}, 12.5);
    });
}
void GenericName(benchmark::State &run)
{
    runSearch(run, [] { return fixture->search->ByGenericName(u"cillin"_s); });
}
void GenericNameSqlite(benchmark::State &run)
{
    runSearch(run, [] {
        return fixture->sqlite->rows("SELECT name FROM drugs WHERE generic LIKE '%' || ? || '%' "
                                     "ORDER BY name COLLATE NOCASE",
                                     {u"cillin"_s});
    });
}
void Company(benchmark::State &run)
{
    runSearch(run, [] { return fixture->search->ByCompany(u"pharco"_s); });
}
void CompanySqlite(benchmark::State &run)
{
    runSearch(run, [] {
        return fixture->sqlite->rows("SELECT name FROM drugs WHERE company LIKE '%' || ? || '%' "
                                     "ORDER BY name COLLATE NOCASE",
                                     {u"pharco"_s});
    });
}
void Substitution(benchmark::State &run)
{
    const QString generic = fixture->state->Drugs[1].GenericName.text();
    runSearch(run, [&] { return fixture->search->GenericSubstitutes(generic); });
}
void SubstitutionSqlite(benchmark::State &run)
{
    const QString generic = fixture->state->Drugs[1].GenericName.rawText();
    runSearch(run, [&] {
        return fixture->sqlite->rows(
            "SELECT name FROM drugs WHERE generic = ? ORDER BY name COLLATE NOCASE", {generic});
    });
}
// What the search screen does once when it opens.
void SearchScreenOpening(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(DrugSearch(fixture->state->Drugs));
}
BENCHMARK(SearchScreenOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(TradeName)->Unit(benchmark::kMicrosecond);
BENCHMARK(TradeNameSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(TradeNameAndQualifier)->Unit(benchmark::kMicrosecond);
BENCHMARK(TradeNameAndQualifierSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(Price)->Unit(benchmark::kMicrosecond);
BENCHMARK(PriceSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(GenericName)->Unit(benchmark::kMicrosecond);
BENCHMARK(GenericNameSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(Company)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompanySqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(Substitution)->Unit(benchmark::kMicrosecond);
BENCHMARK(SubstitutionSqlite)->Unit(benchmark::kMicrosecond);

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

void DosePickerKeystroke(benchmark::State &run)
{
    const DoseIndex::SimilarDoses similar(fixture->state->PrescriptionTable);
    runSearch(run, [&] { return similar.matching(u"tab 8"_s); });
}
BENCHMARK(DosePickerKeystroke)->Unit(benchmark::kMicrosecond);

void PatientPickerKeystroke(benchmark::State &run)
{
    runSearch(run, [] {
        return NamesMatching(fixture->state->PatientTable, &PatientRecord::Name, u"محمد ع"_s);
    });
}
BENCHMARK(PatientPickerKeystroke)->Unit(benchmark::kMicrosecond);

void ClinicalCaseSearch(benchmark::State &run)
{
    runSearch(run, [] { return ClinicalCases::Search(fixture->caseEntries, u"flu 1"_s); });
}
BENCHMARK(ClinicalCaseSearch)->Unit(benchmark::kMicrosecond);

void SaveOnePrescription(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(SavePrescription(fixture->state->PrescriptionTable, 2500));
}
BENCHMARK(SaveOnePrescription)->Unit(benchmark::kMicrosecond);

// One key typed in the real search screen, from the key press to the list model refilled.
void SearchScreenKeystroke(benchmark::State &run)
{
    FFFDS screen(*fixture->state);
    screen.show();
    auto *box = screen.findChild<QLineEdit *>(u"Text1"_s);
    box->setText(u"mo"_s);
    bool typed = false;
    for (auto _ : run) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_X, Qt::NoModifier,
                        typed ? QString() : u"x"_s);
        QApplication::sendEvent(box, &press);
        typed = !typed;
    }
}
BENCHMARK(SearchScreenKeystroke)->Unit(benchmark::kMillisecond);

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

// The real Egyptian list (25070 products) read and added to an empty catalogue.
void CsvImportRealList(benchmark::State &run)
{
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/../shared/data/egyptian-drugs.csv"));
    if (!file.open(QIODevice::ReadOnly)) {
        run.SkipWithError("the Egyptian drug list is not beside the project");
        return;
    }
    const QByteArray bytes = file.readAll();
    CsvMapping columns;
    columns[CsvField::TradeName] = 0;
    columns[CsvField::GenericName] = 2;
    columns[CsvField::Company] = 3;
    columns[CsvField::Price] = 6;
    for (auto _ : run) {
        DrugStore empty(fixture->state->Drugs.path(), MaxDrugs);
        const CsvTable table = ParseCsv(bytes);
        benchmark::DoNotOptimize(AddDrugsFromCsv(empty, table, columns, true));
    }
}
BENCHMARK(CsvImportRealList)->Unit(benchmark::kMillisecond);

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
                           Accounts::AmountText(amount), Kolvo::FromDayNumber(day).date()});
        }
        lines = listed.size();
        benchmark::DoNotOptimize(listed);
    }
    run.counters["rows"] = double(lines);
}
BENCHMARK(AccountsListScanPerLine)->Unit(benchmark::kMillisecond);

void PeakMemory(benchmark::State &run)
{
    for (auto _ : run)
        benchmark::DoNotOptimize(fixture->peakMegabytes);
    run.counters["peak_MB"] = fixture->peakMegabytes;
}
BENCHMARK(PeakMemory)->Iterations(1);

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    // "--generate DIR" writes the full-size folder and ends: run in a process of its own, so that
    // the generator's memory does not count in the program's peak.
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0) {
        QCoreApplication app(argc, argv);
        return FullFolder::Generate(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Fixture data;
    data.programFolder = dir.filePath(u"Clinic"_s);
    if (QProcess::execute(QApplication::applicationFilePath(),
                          {u"--generate"_s, data.programFolder})
        != 0) {
        fprintf(stderr, "could not write the full-size folder\n");
        return 1;
    }
    data.state = std::make_unique<ProgramState>(data.programFolder, u"Quorvel"_s, data.clock);
    if (!data.state->loadStores()) {
        fprintf(stderr, "could not load the full-size folder\n");
        return 1;
    }
    {
        // The program as a user has it: every store loaded and the search screen open.
        FFFDS screen(*data.state);
        screen.show();
        QApplication::processEvents();
        data.peakMegabytes = peakMegabytes();
    }
    data.caseEntries = Kolvo::ReadLines(data.state->folders.dataFile(u"Diseases.vorq"_s))
                           .value_or(QStringList());
    data.sqlite = std::make_unique<SqliteCatalogue>(*data.state);
    data.search = std::make_unique<DrugSearch>(data.state->Drugs);
    fixture = &data;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
