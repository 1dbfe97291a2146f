// SPDX-License-Identifier: LicenseRef-Proprietary
// Writes the small seed corpora of the fuzz targets: a few realistic records of each file, with
// the search texts and numbers the targets read from the end of their input.
// Usage: fuzz_make_seeds <corpus folder>
#include "FuzzSupport.h"
#include "core/drugs/DrugRecord.h"
#include "core/drugs/ModDrugEye.h"
#include "core/people/DoctorRecord.h"
#include "core/people/PatientRecord.h"
#include "core/print/PageLayout.h"
#include "core/store/PrescriptionRecord.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Appends in the reverse of the order the target takes: the last thing added is taken first.
class Seed
{
public:
    // The file contents go to the front, and the arguments appended afterwards form the tail that
    // a target reads backwards.
    explicit Seed(QByteArray file)
        : m_bytes(std::move(file))
    { }
    Seed &text(const QString &text)
    {
        // The length has to fit the single byte written after the text, hence the cut at 255
        // bytes; it counts bytes, so it can fall inside a multi-byte character. "500" is stored as
        // its three digits followed by a byte of value 3.
        const QByteArray utf8 = text.toUtf8().left(255);
        m_bytes += utf8;
        m_bytes += char(utf8.size());
        return *this;
    }
    // Writes the value as it lies in memory, in the byte order of the machine. Callers name T
    // explicitly because its size decides how many bytes are added: a plain 5 would be deduced as
    // int and put every later read out of step.
    template <typename T> Seed &number(T value)
    {
        m_bytes += QByteArray(reinterpret_cast<const char *>(&value), sizeof(T));
        return *this;
    }
    // The reference is into the seed itself. Calling this on a temporary Seed works in the calls
    // below because the temporary lives until the whole write call has finished.
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Records lie back to back with no header or separator, so a record's number is its position in
// the vector plus one.
template <typename R> QByteArray fileOf(const std::vector<R> &records)
{
    QByteArray bytes;
    for (const R &record : records)
        bytes += Fuzz::slotBytes(record).toByteArray();
    return bytes;
}

QByteArray drugFile()
{
    std::vector<DrugRecord> drugs(3);
    const char16_t *names[] = {u"Panadol 500 mg tab", u"Augmentin 1 gm", u"Brufen 400"};
    const char16_t *generics[] = {u"PARACETAMOL", u"AMOXICILLIN+CLAVULANIC", u"IBUPROFEN"};
    for (int i = 0; i < 3; ++i) {
        drugs[i].TradeName.setText(names[i]);
        drugs[i].GenericName.setText(generics[i]);
        drugs[i].Company.setText(u"شركة الدواء");
        drugs[i].Price.setValue(12.5f * float(i + 1));
        drugs[i].UnitsCount.setValue(20);
        drugs[i].Shape.setText(u"tab");
    }
    // Drugs 1 and 3 name each other as alternative by trade name, and drug 2 has none. The clinic
    // seed asks for the earlier doses of this same pair.
    drugs[0].Alternative.setText(names[2]);
    drugs[2].Alternative.setText(names[0]);
    return fileOf(drugs);
}

QByteArray patientFile()
{
    std::vector<PatientRecord> patients(3);
    const char16_t *names[] = {u"أحمد محمد", u"سارة علي", u"Mona Adel"};
    // The first two numbers also appear in prescriptionFile, where they link a prescription to its
    // patient; change them in both places or the name lookup has nothing to find.
    const char16_t *mobiles[] = {u"01012345678", u"01198765432", u"01555555555"};
    for (int i = 0; i < 3; ++i) {
        patients[i].Name.setText(names[i]);
        patients[i].Mobile.setText(mobiles[i]);
        patients[i].Address.setText(u"القاهرة");
        patients[i].ChronicDiseases.setText(u" ضغط      سكر ");
        patients[i].ChronicDrugs.setText(u" Concor 5 ");
    }
    return fileOf(patients);
}

QByteArray doctorFile()
{
    std::vector<DoctorRecord> doctors(2);
    doctors[0].Name.setText(u"د. خالد حسن");
    // Both doctors' mobiles are used by the prescriptions. Without a match the plan stops at
    // DoctorNotFound and the printed lines are never reached.
    doctors[0].Mobile.setText(u"01011112222");
    doctors[0].Specialty.setText(u"باطنة");
    doctors[0].Phones.setText(u"0223456789");
    doctors[1].Name.setText(u"Dr. Hany");
    doctors[1].Mobile.setText(u"01233334444");
    return fileOf(doctors);
}

QByteArray layoutFile(float height, float width, float blue, float yellow, float green)
{
    // The five floats fill the first 20 bytes and the rest stays zero. The byte order is fixed as
    // little-endian here, unlike in Seed::number, since this is a file layout.
    QByteArray record(PageLayoutRecordLength, '\0');
    const float values[] = {height, width, blue, yellow, green};
    for (int i = 0; i < 5; ++i)
        qToLittleEndian<float>(values[i], record.data() + 4 * i);
    return record;
}

// One open prescription with three drugs and one frozen prescription with a single drug. Drug 2
// occurs in both, so its earlier doses have to be collected across records.
QByteArray prescriptionFile()
{
    std::vector<PrescriptionRecord> prescriptions(2);
    PrescriptionRecord &p = prescriptions[0];
    p.PatientMobile.setText(u"01012345678");
    p.DoctorMobile.setText(u"01011112222");
    p.ClinicalCase.setText(u"التهاب الحلق");
    p.PrescDate.setValue(45366.59);
    p.SerialNo.setValue(240315140512.0);
    p.AmountPaid.setValue(150.5f);
    p.VisitFee.setValue(200.0f);
    for (int line = 1; line <= 3; ++line) {
        // The numbers 1 to 3 point at the three records of drugFile in their order.
        p.DrugNo[line].setValue(qint16(line));
        p.Quantity[line].setValue(1.0f);
    }
    p.Dose[1].setText(u"1 tab every 8 hours");
    // The capitals differ from the first dose on purpose: the search for similar doses respects
    // letter case, so "tab" and "TAB" must lead to different results.
    p.Dose[2].setText(u"1 TAB every 12 hours");
    p.Dose[3].setText(u"قرص بعد الأكل");
    PrescriptionRecord &q = prescriptions[1];
    q.PatientMobile.setText(u"01198765432");
    q.DoctorMobile.setText(u"01233334444");
    q.ClinicalCase.setText(u"Flu");
    q.DrugNo[1].setValue(2);
    q.Dose[1].setText(u"1 x 2");
    // The value -1 marks a record as frozen and 0 leaves it open.
    q.Frozen.setValue(-1);
    return fileOf(prescriptions);
}

QByteArray drugEyeFile()
{
    std::vector<DrugEyeRecord> records(3);
    const char16_t *names[] = {u"PANADOL 500MG 20 F.C. TABLETS", u"AUGMENTIN 1GM 14 TAB",
                               u"BRUFEN 100MG/5ML SUSP 120ML"};
    for (int i = 0; i < 3; ++i) {
        records[i].TradeName.setText(names[i]);
        records[i].GenericName.setText(u"paracetamol");
        records[i].Company.setText(u"GSK");
        records[i].Price.setValue(25.5f * float(i + 1));
        records[i].Strips.setValue(qint16(i + 1));
        records[i].UnitsCount.setValue(qint16(10 * (i + 1)));
        records[i].Shape.setText(u"tablet");
        records[i].Pharmacology.setText(u"analgesic");
    }
    return fileOf(records);
}

// The mapping of the CSV target's columns, as it reads them: a byte c + 1 for column c.
Seed csvSeed(const QByteArray &csv, const std::array<int, 7> &columns, uint8_t flags)
{
    Seed seed(csv + Fuzz::FileSeparator.toByteArray() + drugFile());
    // Added backwards so that the target, reading from the end, meets the flags first and then the
    // columns in order. The mapping {0, 2, 4, 1, -1, -1, 3} is read as 1, 3, 5, 2, 0, 0, 4, where
    // 0 stands for a field without a column.
    for (auto column = columns.rbegin(); column != columns.rend(); ++column)
        seed.number<uint8_t>(uint8_t(*column + 1));
    seed.number<uint8_t>(flags);
    return seed;
}

// Each target gets a folder of its own under the corpus folder, created on demand, with one file
// per seed.
void write(const QString &folder, const QString &target, const QString &name,
           const QByteArray &bytes)
{
    QDir().mkpath(folder + u'/' + target);
    Fuzz::writeFile(folder + u'/' + target + u'/' + name, bytes);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    // Chains like this one read from the bottom up: "pan" is the first value taken, then "500",
    // then 25, then 4.
    write(folder, u"fuzz_drug_file"_s, u"catalogue"_s,
          Seed(drugFile())
              .number<uint8_t>(4)
              .number<double>(25)
              .text(u"500"_s)
              .text(u"pan"_s)
              .bytes());
    // The empty text still adds its zero length byte. Leaving the call out would make the target
    // take part of the number as a text.
    write(folder, u"fuzz_drug_file"_s, u"number"_s,
          Seed(drugFile()).number<uint8_t>(1).number<double>(0).text({}).text(u"2"_s).bytes());

    const QByteArray separator = Fuzz::FileSeparator.toByteArray();
    // The order must be the one in which the prescription target indexes its parts: prescriptions,
    // drugs, patients, doctors, layout.
    const QByteArray folderFiles = prescriptionFile() + separator + drugFile() + separator
        + patientFile() + separator + doctorFile() + separator + layoutFile(297, 210, 40, 150, 30);
    write(folder, u"fuzz_prescription_file"_s, u"clinic"_s,
          Seed(folderFiles)
              .number<uint8_t>(5)
              .number<qint16>(3)
              .number<qint16>(1)
              .text(u"every hours"_s)
              .bytes());
    write(folder, u"fuzz_prescription_file"_s, u"prescriptions-only"_s,
          Seed(prescriptionFile())
              .number<uint8_t>(0)
              .number<qint16>(0)
              .number<qint16>(2)
              .text(u"x"_s)
              .bytes());

    // The word occurs in the chronic diseases of all three patients, whereas the mobile number in
    // the next seed belongs to the second one alone.
    write(folder, u"fuzz_patient_file"_s, u"patients"_s,
          Seed(patientFile()).number<uint8_t>(1).text(u"سكر"_s).bytes());
    write(folder, u"fuzz_patient_file"_s, u"mobile"_s,
          Seed(patientFile()).number<uint8_t>(0).text(u"01198765432"_s).bytes());
    write(folder, u"fuzz_doctor_file"_s, u"doctors"_s,
          Seed(doctorFile()).number<uint8_t>(1).text(u"خالد"_s).bytes());
    write(folder, u"fuzz_doctor_file"_s, u"mobile"_s,
          Seed(doctorFile()).number<uint8_t>(0).text(u"01233334444"_s).bytes());

    write(folder, u"fuzz_page_layout"_s, u"a4"_s, layoutFile(297, 210, 40, 150, 30));
    // Exactly the five floats, without the zero bytes that fill up the record.
    write(folder, u"fuzz_page_layout"_s, u"values-only"_s,
          layoutFile(200, 140, 30, 90, 20).left(20));

    // Mixes CRLF with a lone LF and includes an empty line, so that line splitting is exercised
    // along with the code page.
    const QByteArray diseases = Kolvo::EncodeCp1256(
        u"التهاب الحلق\r\nضغط الدم\r\nFlu\r\n\r\nGastritis acute\nDiabetes mellitus\r\n"_s);
    write(folder, u"fuzz_diseases"_s, u"cases"_s, Seed(diseases).text(u"ضغط"_s).bytes());
    // Two fragments in lower case, each the start of a word in "Gastritis acute".
    write(folder, u"fuzz_diseases"_s, u"words"_s, Seed(diseases).text(u"gas acu"_s).bytes());

    // Cut to exactly one record, the only length at which a template is accepted.
    const QByteArray template_ = prescriptionFile().left(PrescriptionRecord::Length);
    write(folder, u"fuzz_templates"_s, u"template"_s,
          Seed(template_ + separator + prescriptionFile())
              .number<uint8_t>(0)
              .text(u"Tonsillitis adult"_s)
              .bytes());
    // Fails on several counts: the file is 100 bytes instead of one record, flag 2 freezes the
    // prescription, and the typed name leads out of the folder.
    write(folder, u"fuzz_templates"_s, u"refused"_s,
          Seed(template_.left(100) + separator + prescriptionFile())
              .number<uint8_t>(2)
              .text(u"../x"_s)
              .bytes());
    // Flag 1 leaves the folder missing, so saving under an accepted name has to create it.
    write(folder, u"fuzz_templates"_s, u"no-folder"_s,
          Seed(separator + prescriptionFile()).number<uint8_t>(1).text(u"برد"_s).bytes());

    // The run of 20 carets gives a long stretch of empty captions between two filled ones.
    const QByteArray captions = Kolvo::EncodeCp1256(u"CBC^ESR^^Ca^"_s + QString(20, u'^')
                                                    + u"Tempreture^D^S^Glucose^\r\n"_s);
    write(folder, u"fuzz_lab_captions"_s, u"captions"_s,
          Seed(captions + separator + prescriptionFile()).number<uint8_t>(3).text(u"Hb"_s).bytes());
    write(folder, u"fuzz_lab_captions"_s, u"fixed"_s,
          Seed(captions.left(8)).number<uint8_t>(25).text(u"حرارة"_s).bytes());

    write(folder, u"fuzz_drug_eye"_s, u"records"_s,
          Seed(drugEyeFile() + separator + drugFile()).number<uint8_t>(0x10).bytes());
    write(folder, u"fuzz_drug_eye"_s, u"stopped"_s,
          Seed(drugEyeFile() + separator + drugFile()).number<uint8_t>(2).bytes());
    write(folder, u"fuzz_drug_eye"_s, u"short"_s,
          Seed(drugEyeFile().left(3000)).number<uint8_t>(0).bytes());

    // Semicolons separate the columns and commas mark decimals. The rows include a quoted name
    // that contains the separator, a row of empty cells and a name with a doubled blank.
    write(folder, u"fuzz_drug_csv"_s, u"add"_s,
          csvSeed("name;price;generic;units;company\r\nPanadol Extra;12,50;Paracetamol;20;GSK\r\n"
                  "\"Brufen; 400\";1.250,75;ibuprofen;30;Abbott\r\n;;;;\r\nBRUFEN  400;3;x;1;y\n",
                  {0, 2, 4, 1, -1, -1, 3}, 1)
              .bytes());
    // Opens with a UTF-8 byte order mark and has no header row. Two names are already in drugFile,
    // the last row repeats the first in other letter case, and one quoted name contains doubled
    // quotes.
    write(folder, u"fuzz_drug_csv"_s, u"prices"_s,
          csvSeed("\xEF\xBB\xBFPanadol 500 mg tab,\"1,250.75\"\r\nBrufen 400,7\r\n"
                  "\"=cmd\"\"x\"\"\",-2\r\npanadol 500 MG TAB,9\r\n",
                  {0, -1, -1, 1, -1, -1, -1}, 2)
              .bytes());
    // Names that differ only past the catalogue's 50 characters, one of them repeated.
    const QByteArray fifty = "DEXTROSE 5% & SODIUM CHLORIDE 0.9% (OTSUKA) I.V. I";
    // The third row is the second again with other case and spacing, and the last stops right at
    // the 50th character.
    write(folder, u"fuzz_drug_csv"_s, u"long-names"_s,
          csvSeed("name,price\n" + fifty + "NF. 250 ML,2\n" + fifty + "NF. 500 ML,3\n" + fifty
                      + "nf.  500   ml,4\n" + fifty + ",6\n",
                  {0, -1, -1, 1, -1, -1, -1}, 1)
              .bytes());
    // Tab-separated and in code page 1256 rather than UTF-8.
    write(
        folder, u"fuzz_drug_csv"_s, u"arabic"_s,
        csvSeed(Kolvo::EncodeCp1256(u"دواء\tسعر\r\nبنادول\t5\r\n"_s), {0, -1, -1, 1, -1, -1, -1}, 0)
            .bytes());

    // The pattern begins with a small p and the text with a capital, so the case-sensitive pass
    // cannot match.
    write(folder, u"fuzz_wildcard"_s, u"range"_s,
          Seed(Kolvo::EncodeCp1256(u"Panadol Extra"_s))
              .text(u"Panadol 500"_s)
              .text(u"pan*[0-9]#"_s)
              .bytes());
    // Covers a negated range and an empty pair of brackets, with a question mark standing in the
    // text itself.
    write(folder, u"fuzz_wildcard"_s, u"negated"_s,
          Seed(Kolvo::EncodeCp1256(u"أحمد"_s)).text(u"Brufen?400"_s).text(u"[!a-c]*?[]"_s).bytes());

    // The text needs no length byte here, because the target takes the double first and treats
    // everything left as text.
    write(folder, u"fuzz_text"_s, u"date"_s, Seed("15/3/2024").number<double>(45366.5).bytes());
    // The value 2.5 is a rounding tie, which must go to 2.
    write(folder, u"fuzz_text"_s, u"number"_s, Seed(" -12 . 5e3x").number<double>(2.5).bytes());
    write(folder, u"fuzz_text"_s, u"mobile"_s, Seed("010 1234 5678").number<double>(-1.25).bytes());

    write(folder, u"fuzz_codepage"_s, u"arabic"_s, Kolvo::EncodeCp1256(u"مُحَمَّد – «Panadol» €"_s));
    const QString utf16 = u"دواء Ω µg"_s;
    // The size counts 16-bit units, hence the doubling to get bytes. Omega has no place in code
    // page 1256, so these bytes hold more than that page can express.
    write(folder, u"fuzz_codepage"_s, u"utf16"_s,
          QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2));
    return 0;
}
