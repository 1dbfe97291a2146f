// SPDX-License-Identifier: LicenseRef-Proprietary
#include "FullFolder.h"

#include "core/app/ProgramState.h"
#include "core/common/Dates.h"
#include "core/common/FileWriter.h"
#include "core/common/Files.h"
#include "core/drugs/GenericNames.h"
#include "core/drugs/ModDrugs.h"
#include "core/people/ModDoctor.h"
#include "core/people/ModPatient.h"
#include "core/prescription/PrescriptionEdit.h"
#include "core/print/PageLayout.h"
#include "core/store/ModPresc.h"

#include <QDir>
#include <random>

using namespace Qt::StringLiterals;

namespace FullFolder {
namespace {

using Random = std::mt19937;

// Takes the next number modulo the length, so the list must not be empty. The engine's sequence is
// fixed by the C++ standard, whereas the library's distributions may differ between
// implementations. The result refers into the list itself.
template <typename List> const auto &pick(Random &random, const List &list)
{
    return list[random() % std::size(list)];
}

// The length and order of these tables decide what every draw gives, so adding or moving an entry
// changes the generated folder for the same seed. The search benchmarks look for "mox" and "pan",
// which come from the syllables here.
const char *const Syllables[] = {
    "AU",  "GMEN", "TIN",  "PAN",  "ADOL", "BRU",   "FEN",  "CON",  "COR", "NEX",  "IUM",   "ZIT",
    "HRO", "MAX",  "CATA", "FLAM", "VOL",  "TAREN", "LIPI", "TOR",  "GLU", "CO",   "PHAGE", "MOX",
    "CEF", "TRI",  "AX",   "ONE",  "XI",   "LOR",   "DEX",  "AMET", "ZOL", "PRIL", "SAR",   "TAN"};
const char *const Strengths[]
    = {"500 MG",    "250 MG",    "1 GM", "100 MG", "40 MG", "5 MG",  "10 MG",
       "250MG/5ML", "125MG/5ML", "0.5%", "1%",     "20 MG", "75 MG", "850 MG"};
const char *const Forms[]
    = {"TAB",   "F.C. TAB", "CAP",   "SYRUP",        "SUSP", "AMP", "VIAL",
       "CREAM", "OINT",     "DROPS", "EFF. SACHETS", "SUPP", "GEL", "S.R. TAB"};
const char *const Packs[]
    = {"20 TAB", "(3 STRIPS)",        "100 ML", "1 VIAL", "30 GM", "10 AMP", "14 CAP",
       "60 ML",  "(2 STRIPS) 20 TAB", "15 ML"};
// "Pharco" is the company the search benchmarks look for.
const char *const Companies[]
    = {"GSK",         "Pfizer", "Novartis", "Pharco",     "EIPICO",    "Amoun",
       "Sanofi",      "Hikma",  "Memphis",  "Kahira",     "Minapharm", "CID",
       "Global Napi", "Adwia",  "Sedico",   "Eva Pharma", "Marcyrl"};
const char16_t *const FirstNames[]
    = {u"محمد",  u"احمد",    u"محمود",    u"علي",        u"حسن",  u"مصطفى", u"منى",  u"فاطمة",
       u"سارة",  u"مريم",    u"نور",      u"هدى",        u"يوسف", u"عمر",   u"خالد", u"ياسمين",
       u"رانيا", u"ابراهيم", u"عبد الله", u"عبد الرحمن", u"سلمى", u"امل",   u"هبة",  u"طارق"};
const char16_t *const FamilyNames[]
    = {u"عادل",  u"سمير",  u"حسين",  u"السيد",  u"عبد العزيز", u"الشريف", u"منصور", u"فوزي",
       u"رمضان", u"شعبان", u"عثمان", u"النجار", u"الشافعي",    u"بدر",    u"سليمان"};
// The dose picker's benchmark query "tab 8" finds its rows through "tab" here and "every 8 hours"
// below.
const char *const DoseUnits[] = {"tab", "cap", "sachet", "spoon", "amp", "drop"};
const char *const DoseTimes[] = {"every 6 hours", "every 8 hours", "every 12 hours", "once daily",
                                 "twice daily",   "before meals",  "after meals",    "at bedtime"};
const char16_t *const ArabicDoseUnits[] = {u"قرص", u"كبسولة", u"كيس", u"معلقة", u"حقنة"};
const char16_t *const ArabicDoseTimes[]
    = {u"كل 8 ساعات", u"كل 12 ساعة", u"مرة يوميا",  u"مرتين يوميا",
       u"قبل الاكل",  u"بعد الاكل",  u"عند اللزوم", u"قبل النوم"};
// Generate appends a running number to these, which is what the case picker's query "flu 1"
// matches.
const char16_t *const Cases[] = {u"Tonsillitis",  u"Flu",
                                 u"Gastritis",    u"Hypertension",
                                 u"Diabetes",     u"Bronchitis",
                                 u"Otitis media", u"Sinusitis",
                                 u"UTI",          u"Migraine",
                                 u"التهاب الحلق", u"نزلة برد",
                                 u"مغص كلوي",     u"ارتفاع ضغط الدم",
                                 u"chest pain",   u"Back pain",
                                 u"Allergy"};

// Joins syllables, a strength and a form, and adds a pack half of the time, so the names vary in
// length and many share the same parts.
QString tradeName(Random &random)
{
    QString name;
    // Two or three syllables.
    const int syllables = 2 + int(random() % 2);
    for (int i = 0; i < syllables; ++i)
        name += QString::fromLatin1(pick(random, Syllables));
    name += u' ' + QString::fromLatin1(pick(random, Strengths)) + u' '
        + QString::fromLatin1(pick(random, Forms));
    if (random() % 2)
        name += u' ' + QString::fromLatin1(pick(random, Packs));
    // Cuts the name to between 10 and 50 characters, possibly in the middle of a word. A name
    // already shorter than the limit stays whole.
    return name.left(10 + int(random() % 41));
}

QString dose(Random &random)
{
    // From 3 to 14 days.
    const int days = 3 + int(random() % 12);
    if (random() % 2) {
        // Each arg call fills the lowest markers left: first the amount, then unit and time
        // together, then the days. Amount 2, "tab", "every 8 hours" and 7 give "2 tab every 8
        // hours for 7 days".
        return u"%1 %2 %3 for %4 days"_s.arg(1 + random() % 3)
            .arg(QString::fromLatin1(pick(random, DoseUnits)),
                 QString::fromLatin1(pick(random, DoseTimes)))
            .arg(days);
    }
    return u"%1 %2 لمدة %3 ايام"_s
        .arg(QString::fromUtf16(pick(random, ArabicDoseUnits)),
             QString::fromUtf16(pick(random, ArabicDoseTimes)))
        .arg(days);
}

// Three prefix digits and eight zero-padded ones always make eleven: prefix 010 with the draw 42
// gives 01000000042. Nothing prevents two people from drawing the same number.
QString mobile(Random &random)
{
    static const char *const Prefixes[] = {"010", "011", "012", "015"};
    return QString::fromLatin1(pick(random, Prefixes))
        + u"%1"_s.arg(int(random() % 100000000), 8, 10, QLatin1Char('0'));
}

} // namespace

// Fills every table in memory through a ProgramState and saves them all at the end, so the files
// are written by the program's own save functions.
bool Generate(const QString &programFolder, unsigned seed)
{
    QDir().mkpath(programFolder + u"/Files/DBI"_s);
    // One engine serves all the loops in turn. An extra draw anywhere shifts everything generated
    // after it.
    Random random(seed);
    // A fixed time keeps the day of the run out of the files.
    const FixedClock clock(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    ProgramState state(programFolder, u"Quorvel"_s, clock);

    // Records are numbered from 1, here and in the other tables.
    for (int n = 1; n <= MaxDrugs; ++n) {
        DrugRecord &drug = state.Drugs[n];
        drug.TradeName.setText(tradeName(random));
        drug.GenericName.setText(
            QString::fromLatin1(BuiltInGenericNames[random() % BuiltInGenericNameCount]));
        drug.Company.setText(QString::fromLatin1(pick(random, Companies)));
        // Prices go from 0 to 999.75 in steps of a quarter, which a binary float holds exactly.
        drug.Price.setValue(float(random() % 4000) / 4.0f);
        drug.UnitsCount.setValue(qint16(1 + random() % 30));
        drug.Shape.setText(QString::fromLatin1(pick(random, Forms)));
        drug.Strips.setValue(float(1 + random() % 3));
    }
    for (int n = 1; n <= MaxPatients; ++n) {
        PatientRecord &patient = state.PatientTable[n];
        patient.Name.setText(QString::fromUtf16(pick(random, FirstNames)) + u' '
                             + QString::fromUtf16(pick(random, FirstNames)) + u' '
                             + QString::fromUtf16(pick(random, FamilyNames)));
        patient.Mobile.setText(mobile(random));
        patient.Address.setText(u"القاهرة"_s);
    }
    for (int n = 1; n <= MaxDoctors; ++n) {
        DoctorRecord &doctor = state.DoctorTable[n];
        doctor.Name.setText(u"د. "_s + QString::fromUtf16(pick(random, FirstNames)) + u' '
                            + QString::fromUtf16(pick(random, FamilyNames)));
        doctor.Mobile.setText(mobile(random));
    }
    // Must come after the patient and doctor loops, because each prescription takes the mobiles of
    // records that are already filled.
    for (int n = 1; n <= MaxPrescriptions; ++n) {
        PrescriptionRecord &p = state.PrescriptionTable[n];
        // One prescription an hour: number 1 is dated an hour after the clock's time, and number
        // 5000 is 208 days and 8 hours after it, on 27 July 2024. The file thus touches 209 dates,
        // which fits within the 210 days of an archive period.
        const QDateTime at = clock.now().addSecs(qint64(n) * 3600);
        PrescriptionEdit::Start(
            p, state.PatientTable[1 + int(random() % MaxPatients)].Mobile.text(),
            state.DoctorTable[1 + int(random() % MaxDoctors)].Mobile.text(), at);
        p.ClinicalCase.setText(QString::fromUtf16(pick(random, Cases)));
        for (int line = 1; line <= DrugLines; ++line)
            PrescriptionEdit::SetLine(p, line, 1 + int(random() % MaxDrugs), dose(random));
        p.VisitFee.setValue(float(100 + random() % 300));
        // The fee is 100 to 399 and fully paid, so no prescription has a zero amount, which the
        // accounts list would skip.
        p.AmountPaid.setValue(p.VisitFee.value());
    }
    state.PageLayout = {210, 148, 35, 120, 25};

    QStringList cases;
    // The running number makes the 2000 entries distinct although the case names repeat.
    for (int i = 0; i < 2000; ++i)
        cases << QString::fromUtf16(pick(random, Cases)) + u" %1"_s.arg(i);

    // The saves run in this order and the first failure skips the rest, so a false result can
    // leave some of the files written.
    return SaveAllDrugs(state.Drugs).ok() && SaveAllPrescriptions(state.PrescriptionTable).ok()
        && SaveAllPatients(state.PatientTable).ok() && SaveAllDoctors(state.DoctorTable).ok()
        && SavePageLayout(state.folders.dataFile(PageLayoutFileName), state.PageLayout).ok()
        && Kolvo::WriteLines(state.folders.dataFile(u"Diseases.vorq"_s), cases).ok();
}

namespace {

// The prescriptions moved back in time by `days`, as the archive of an earlier period holds them.
QByteArray shiftedPrescriptions(const QByteArray &file, int days)
{
    QByteArray bytes = file;
    // Steps over whole records only; a shorter remainder at the end is copied unchanged.
    for (qsizetype at = 0; at + PrescriptionRecord::Length <= bytes.size();
         at += PrescriptionRecord::Length) {
        // The non-const data() detaches the shared array on first use, so the caller's bytes stay
        // as they were. The cast relies on the record's layout in memory being its layout in the
        // file.
        auto *record = reinterpret_cast<PrescriptionRecord *>(bytes.data() + at);
        // A whole number of days is subtracted, so the time of day stays the same.
        record->PrescDate.setValue(record->PrescDate.value() - days);
    }
    return bytes;
}

} // namespace

bool AddArchives(const QString &programFolder, QDate newest)
{
    const QString data = programFolder + u"/Files/DBI/"_s;
    if (!QDir().mkpath(data + u"Archive"_s))
        return false;
    // The limit, 64 << 20, is 67108864 bytes or 64 MiB.
    const std::optional<QByteArray> live
        = Kolvo::ReadBoundedFile(data + PrescriptionFileName, 64 << 20);
    if (!live)
        return false;
    for (int k = 1; k <= Archives; ++k) {
        // For newest = 1 June 2024, k = 1 covers 4 November 2023 to 31 May 2024 and k = 2 ends on
        // 3 November 2023. The "- 1" below makes the periods adjoin without sharing a day.
        const QDate first = newest.addDays(-k * DaysPerArchive);
        const QString name = u"Presc-%1-%2.vorq"_s.arg(
            first.toString(u"yyyyMMdd"), first.addDays(DaysPerArchive - 1).toString(u"yyyyMMdd"));
        // Each archive is shifted from the live file by k periods, not from the archive before it,
        // so one read serves all ten.
        if (!Kolvo::ReplaceFile(data + u"Archive/"_s + name,
                                shiftedPrescriptions(*live, k * DaysPerArchive)))
            return false;
    }
    return true;
}

} // namespace FullFolder
