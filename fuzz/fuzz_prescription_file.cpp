// SPDX-License-Identifier: LicenseRef-Proprietary
// Presc.vorq from raw bytes, beside the drug, patient and doctor files and PI.PCL it points into:
// load and write back, the line operations, freezing, the dose index, the clinical cases of the
// prescriptions, what the prescription screen shows and the plan of the printed prescription.
#include "FuzzSupport.h"
#include "ReferenceMatcher.h"
#include "core/app/ProgramState.h"
#include "core/common/Text.h"
#include "core/drugs/DoseIndex.h"
#include "core/drugs/DrugRecord.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ClinicalCases.h"
#include "core/people/DoctorRecord.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/people/PatientRecord.h"
#include "core/prescription/PrescriptionEdit.h"
#include "core/prescription/PrescriptionView.h"
#include "core/print/PageLayout.h"
#include "core/print/PrintPlan.h"
#include "core/store/ModPresc.h"
#include "core/store/PrescriptionRecord.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Raw bytes become a small numbered table of prescriptions with three lookup tables and a page
// layout, and results are compared with answers worked out here in a plainer way, mostly by
// scanning the records in full. The entry point takes its short arguments first, splits the rest
// into files and loads them through working paths. The checks that only read the prescriptions run
// first; checkLines comes last because it deletes a line, freezes the record and rewrites the
// file. One program state outlives the single input, so its tables are replaced before they are
// used.
constexpr int Capacity = 3;

// Doses and cases are compared as sets of case-folded text, so neither the order of a list nor the
// spelling kept for a repeated row matters.
QSet<QString> folded(const QStringList &rows)
{
    QSet<QString> set;
    for (const QString &row : rows)
        set.insert(row.toCaseFolded());
    return set;
}

// Each row once whatever its letter case.
bool onceEach(const QStringList &rows)
{
    // Rows that fold alike collapse in the set: "1 tab" and "1 TAB" give one entry for two rows,
    // so the sizes differ.
    return folded(rows).size() == rows.size();
}

// Records and lines both count from 1. A free record is skipped whole, so whatever its dose lines
// hold adds nothing to the expected sets.
template <typename Each> void forEachLine(const PrescriptionStore &table, Each each)
{
    for (int n = 1; n <= table.capacity(); ++n) {
        if (table[n].isFree())
            continue;
        for (int line = 1; line <= DrugLines; ++line)
            each(table[n], line);
    }
}

void checkDoseIndex(const PrescriptionStore &table, const QString &typed, int drug, int alternative)
{
    // Earlier doses: exactly the doses of the lines of that drug or its alternative.
    const QStringList earlier = DoseIndex::EarlierDoses(table, drug, alternative);
    QSet<QString> expected;
    forEachLine(table, [&](const PrescriptionRecord &p, int line) {
        const int no = p.DrugNo[line].value();
        if (no != 0 && (no == drug || no == alternative) && !p.Dose[line].text().isEmpty())
            expected.insert(p.Dose[line].text().toCaseFolded());
    });
    FUZZ_CHECK(onceEach(earlier));
    FUZZ_CHECK(folded(earlier) == expected);

    // Similar doses: the stored doses that hold the typed words in order, and no other.
    const QStringList similar = DoseIndex::SimilarDoses(table).matching(typed);
    FUZZ_CHECK(onceEach(similar));
    QString words = typed;
    // Each blank becomes a star, so the words may lie apart but must keep their order: "every
    // hours" turns into *every*hours* and finds both "1 tab every 8 hours" and "1 TAB every 12
    // hours".
    words.replace(u' ', u'*');
    QSet<QString> matching;
    const auto pattern = Reference::parse(u'*' + words + u'*', /*caseless=*/false);
    forEachLine(table, [&](const PrescriptionRecord &p, int line) {
        const QString stored = p.Dose[line].rawText();
        // Matching runs on the raw stored text and respects letter case, while the result is
        // cleaned and folded only for the comparison. Typing "tab" therefore selects "1 tab every
        // 8 hours" but not the dose written with "TAB".
        if (!p.Dose[line].isEmpty() && Reference::matchesItems(pattern, stored, /*caseless=*/false))
            matching.insert(Kolvo::CleanText(stored).toCaseFolded());
    });
    // Typed text that is blank once cleaned must give an empty list, although the pattern built
    // from it consists of stars alone and would match every stored dose.
    if (Kolvo::CleanText(typed).isEmpty())
        FUZZ_CHECK(similar.isEmpty());
    else
        FUZZ_CHECK(folded(similar) == matching);
}

void checkClinicalCases(const PrescriptionStore &table)
{
    const QStringList cases = ClinicalCases::FromPrescriptions(table);
    FUZZ_CHECK(onceEach(cases));
    for (qsizetype i = 1; i < cases.size(); ++i)
        FUZZ_CHECK(cases[i - 1].compare(cases[i], Qt::CaseInsensitive) <= 0);
    QSet<QString> expected;
    // Unlike the dose scan, this one does not skip free records: a clinical case counts wherever
    // its field is filled.
    for (int n = 1; n <= table.capacity(); ++n) {
        if (!table[n].ClinicalCase.isEmpty())
            expected.insert(table[n].ClinicalCase.text().toCaseFolded());
    }
    FUZZ_CHECK(folded(cases) == expected);
}

void checkLines(PrescriptionStore &table, int n, int k)
{
    // The numbers 0 and capacity + 1 are included on purpose; they name no record, and both
    // functions must answer 0 for them.
    for (int m = 0; m <= table.capacity() + 1; ++m) {
        const int free = FirstFreeLine(table, m);
        const int used = CountDrugLines(table, m);
        if (!table.isRecordNumber(m)) {
            FUZZ_CHECK(free == 0 && used == 0);
            continue;
        }
        for (int line = 1; line < (free == 0 ? DrugLines + 1 : free); ++line)
            FUZZ_CHECK(table[m].DrugNo[line].value() != 0);
        FUZZ_CHECK(free == 0 || table[m].DrugNo[free].value() == 0);
        FUZZ_CHECK(used == (free == 0 ? DrugLines : free - 1));
    }
    FUZZ_CHECK(FirstFreePrescription(table) == table.firstFree());

    // Deleting a line moves the later ones up, unless the prescription is frozen; the file then
    // holds what the table holds.
    const PrescriptionRecord before = table[n];
    FUZZ_CHECK(DeleteDrugLine(table, n, k).ok());
    const PrescriptionRecord &after = table[n];
    // A line number outside 1 to DrugLines still has to report success, but must leave every byte
    // of the record as it was.
    if (before.isFrozen() || k < 1 || k > DrugLines) {
        FUZZ_CHECK(Fuzz::slotBytes(before) == Fuzz::slotBytes(after));
    } else {
        for (int line = 1; line <= DrugLines; ++line) {
            const int from = line < k ? line : line + 1;
            const qint16 drug = from <= DrugLines ? before.DrugNo[from].value() : 0;
            FUZZ_CHECK(after.DrugNo[line].value() == drug);
            if (from <= DrugLines)
                FUZZ_CHECK(after.Dose[line].bytes() == before.Dose[from].bytes());
        }
    }
    Fuzz::checkReloadEquals(table);

    // Frozen, a prescription is written one last time and never again.
    FUZZ_CHECK(FreezePrescription(table, n).ok());
    FUZZ_CHECK(table[n].isFrozen());
    Fuzz::checkReloadEquals(table);
    // The bytes are copied out because the next step overwrites the record that the view points
    // into.
    const QByteArray frozen = Fuzz::slotBytes(table[n]).toByteArray();
    PrescriptionEdit::SetLine(table[n], 1, 7, QStringLiteral("changed"));
    FUZZ_CHECK(SavePrescription(table, n).ok());
    // A second store reads the file afresh, as the first one now holds the changed line in memory
    // and could not show what was really kept on disk.
    PrescriptionStore again(table.path(), table.capacity());
    FUZZ_CHECK(again.loadAll().ok());
    FUZZ_CHECK(Fuzz::slotBytes(again[n]) == frozen);
    // Puts the record in memory back in step with the file.
    table[n] = again[n];
}

// The layout is loaded from arbitrary bytes, where a float can be NaN or infinite, so every
// position and size worked out from it is tested.
bool finite(const PrintLine &line)
{
    return std::isfinite(line.bandLeft) && std::isfinite(line.bandWidth) && std::isfinite(line.top)
        && std::isfinite(line.fontSize);
}

ProgramState &programState()
{
    // A fixed clock keeps the outcome of an input independent of when it is run. It is declared
    // before the state that receives it, so it is also destroyed after it.
    static const FixedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5)));
    static ProgramState state(Fuzz::workFile(QStringLiteral("program")), QStringLiteral("Quorvel"),
                              clock);
    return state;
}

void checkViewAndPlan(const PrescriptionStore &prescriptions, const DrugStore &drugs,
                      const PatientStore &patients, const DoctorStore &doctors,
                      const PageLayoutValues &layout)
{
    // The program's tables are the small ones: a lookup that scans ten thousand empty patients
    // learns nothing more and would slow every run a hundredfold.
    ProgramState &state = programState();
    state.PrescriptionTable = prescriptions;
    state.Drugs = drugs;
    state.PatientTable = patients;
    state.DoctorTable = doctors;

    for (int n = 0; n <= Capacity + 1; ++n) {
        const PrescriptionView view = DescribePrescription(state, n);
        if (!state.PrescriptionTable.isRecordNumber(n)) {
            FUZZ_CHECK(view.patientMobile.isEmpty() && view.rows[1][0].isEmpty());
            FUZZ_CHECK(PlanPrescription(state, n, Fuzz::printMeasure()).problem
                       == PrintPlan::Problem::NoSuchPrescription);
            continue;
        }
        const PrescriptionRecord &p = prescriptions[n];
        int drugLines = 0;
        for (int line = 1; line <= DrugLines; ++line) {
            const int drugNo = p.DrugNo[line].value();
            // Raw bytes can yield negative drug numbers, which must show as a blank row just like
            // 0.
            FUZZ_CHECK(view.rows[line][0].isEmpty() == (drugNo <= 0));
            if (drugNo > 0) {
                ++drugLines;
                FUZZ_CHECK(view.rows[line][1] == DrugTradeName(drugs, drugNo));
                FUZZ_CHECK(view.rows[line][3] == p.Dose[line].text());
            }
        }
        FUZZ_CHECK(view.patientMobile == p.PatientMobile.text());
        FUZZ_CHECK(view.patientName == PatientNameByMobile(patients, view.patientMobile));
        FUZZ_CHECK(view.doctorName == DoctorNameByMobile(doctors, p.DoctorMobile.text()));
        // Halves go to the even neighbour, so the seed's 150.5 must show as 150. An amount that is
        // NaN or infinite is exempt, as it has no rounded value to compare with.
        FUZZ_CHECK(Kolvo::Val(view.amountPaid) == Kolvo::RoundHalfEven(p.AmountPaid.value())
                   || !std::isfinite(p.AmountPaid.value()));

        // Set before planning, because the state would otherwise still carry the layout of an
        // earlier input.
        state.PageLayout = layout;
        const PrintPlan plan = PlanPrescription(state, n, Fuzz::printMeasure());
        const QString doctorNumber = DoctorNumberByMobile(doctors, p.DoctorMobile.text());
        if (doctorNumber.isEmpty()) {
            FUZZ_CHECK(plan.problem == PrintPlan::Problem::DoctorNotFound && plan.lines.empty());
            continue;
        }
        FUZZ_CHECK(plan.problem == PrintPlan::Problem::None);
        // Ten lines are fixed and each drug adds three: a prescription with three drugs gives 19,
        // one with a single drug 13. Only lines with a positive drug number count.
        FUZZ_CHECK(plan.lines.size() == std::size_t(10 + 3 * drugLines));
        const QString doctorName = doctors[doctorNumber.toInt()].Name.text();
        FUZZ_CHECK(std::any_of(plan.lines.begin(), plan.lines.end(),
                               [&](const PrintLine &line) { return line.text == doctorName; }));
        FUZZ_CHECK(plan.baseFontSize >= 9 && plan.baseFontSize <= 14);
        for (const PrintLine &line : plan.lines)
            FUZZ_CHECK(finite(line));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString typed = input.takeText();
    const int drug = input.takeNumber<qint16>();
    const int alternative = input.takeNumber<qint16>();
    const int pick = input.takeNumber<uint8_t>();
    // The parts are indexed 0 to 4 below without a look at the size, so five entries are needed
    // even when the input has no separator.
    const QList<QByteArrayView> files = input.split(Fuzz::FileSeparator, 5);

    PrescriptionStore prescriptions(Fuzz::workFile(PrescriptionFileName), Capacity);
    Fuzz::loadAndCheckRoundTrip(prescriptions, files[0]);
    DrugStore drugs(Fuzz::workFile(DrugFileName), Capacity);
    PatientStore patients(Fuzz::workFile(PatientFileName), Capacity);
    DoctorStore doctors(Fuzz::workFile(DoctorFileName), Capacity);
    Fuzz::writeFile(drugs.path(), files[1]);
    Fuzz::writeFile(patients.path(), files[2]);
    Fuzz::writeFile(doctors.path(), files[3]);
    const QString layoutFile = Fuzz::workFile(PageLayoutFileName);
    Fuzz::writeFile(layoutFile, files[4]);
    PageLayoutValues layout;
    // Loading must succeed whatever the bytes are, including empty files; the checks below rely on
    // all four being loaded.
    FUZZ_CHECK(LoadDrugs(drugs).ok() && LoadPatients(patients).ok() && LoadDoctors(doctors).ok()
               && LoadPageLayout(layoutFile, layout).ok());

    checkDoseIndex(prescriptions, typed, drug, alternative);
    checkClinicalCases(prescriptions);
    checkViewAndPlan(prescriptions, drugs, patients, doctors, layout);
    checkLines(prescriptions, 1 + pick % Capacity, pick / Capacity % (DrugLines + 2));
    return 0;
}
