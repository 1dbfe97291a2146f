// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/SmallClinic.h"
#include "common/TestProgram.h"
#include "core/common/Dates.h"
#include "core/prescription/PrescriptionCommands.h"
#include "core/prescription/PrescriptionEdit.h"
#include "core/prescription/PrescriptionView.h"
#include "core/prescription/Templates.h"
#include "core/store/ModPresc.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using Outcome = CommandResult::Outcome;
using Tone = CommandResult::Tone;

// The change a command is expected to make, applied by hand to the record as it was.
using Change = std::function<void(PrescriptionRecord &)>;
// Runs the prescription commands against a small clinic in a temporary program and checks three
// things each time: the result, the record in memory and the bytes in the file. Data rows name a
// command, run() turns the name into a call, and prepare() first brings prescription 1 into the
// state the row asks for. Refused commands must leave memory and files alone, successful ones must
// equal a Change applied by hand, and the same successful rows run again with a file that cannot
// be written. The remaining tests cover new prescriptions, linked alternatives, templates, image
// folder names and the described view.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(CommandResult::Tone)

namespace {

// Record length in bytes, used to cut one prescription out of the file.
constexpr int L = PrescriptionRecord::Length;

const QString NoPatient = PrescriptionCommands::NoPatientMessage();
const QString TooLarge
    = u"هذا الرقم أكبر من أن يحفظ في الروشتة، ولم يتغير شيء. اكتب المبلغ بالأرقام كما هو."_s;
const QString UnusableDoctor = u"الطبيب المختار ليس له رقم موبايل صالح، فلا تُكتب به روشتة.\n"
                               u"صحح رقم موبايله في شاشة بيانات الطبيب أولا."_s;

// What each case starts from: prescription 1 as the screen would have it, or changed so that a
// rule forbids the command.
enum class Setup { Written, Frozen, WithoutPatient, TenLines, FullFile };

// Makes a list of a grid row so that QCOMPARE can compare it whole and name the first cell that
// differs.
QStringList texts(const std::array<QString, PrescriptionView::GridColumns> &row)
{
    return QStringList(row.begin(), row.end());
}

// Every command by name, on prescription n (line where it has one, then its typed answers).
CommandResult run(ProgramState &state, const QString &command, int n, int line, const QString &a,
                  const QString &b)
{
    namespace C = PrescriptionCommands;
    // The meaning of line, a and b depends on the command. "new" takes the patient's mobile in a
    // and the doctor's in b, and ignores n.
    PrescriptionStore &table = state.PrescriptionTable;
    if (command == u"new") {
        int created = 0;
        return C::NewPrescription(table, a, b, state.clock.now(), &created);
    }
    if (command == u"doctor")
        return C::SetDoctor(table, n, a);
    if (command == u"case")
        return C::SetClinicalCase(table, n, a);
    if (command == u"payment")
        return C::SetPayment(table, n, a, b);
    if (command == u"insurance")
        return C::SetInsurance(table, n, a);
    // For this command line is the number of the drug in the catalogue, not a line of the
    // prescription. The command itself picks the first free line.
    if (command == u"add drug")
        return C::AddDrug(table, state.Drugs, n, line, a);
    if (command == u"quantity")
        return C::SetQuantity(table, n, line, a);
    if (command == u"dose")
        return C::SetDose(table, state.Drugs, n, line, a);
    if (command == u"delete")
        return C::DeleteLine(table, n, line);
    if (command == u"freeze")
        return C::Freeze(table, n);
    if (command == u"labs") {
        LabEntries::LabForm typed{a, b, {}};
        // Fixed in the helper, because the rows carry only two texts. The "labs" row expects this
        // 37.5 in LabValues[3].
        typed.values[3] = u"37.5"_s;
        return C::StoreLabs(table, n, typed);
    }
    if (command == u"scan")
        return C::StoreScan(table, n, a, b);
    if (command == u"template")
        return C::LoadTemplate(table, state.TemplateBuffer, n, state.folders.PreSaved, a);
    // A misspelled command stops the whole run, so a row cannot pass without having called
    // anything.
    qFatal("unknown command");
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(Setup)

class TestPrescriptionCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void commandsChangeAndSave_data();
    void commandsChangeAndSave();
    void failedSaves_data();
    void failedSaves();
    void newPrescriptionTakesTheFirstFreeSlot();
    void linkingAlternatives();
    void anUnreadableTemplateChangesNothing();
    void serialNumberAndImageFolder_data();
    void serialNumberAndImageFolder();
    void describedPrescription();

private:
    void prepare(Setup setup);
    // Reads prescription n as the file holds it. Records are numbered from 1, so number 1 starts
    // at byte 0 and number 3 at 2 * L.
    QByteArray fileRecord(int n) const
    {
        return readWholeFile(m_state->PrescriptionTable.path()).mid((n - 1) * L, L);
    }
    // The prescription file replaced by a link to a device that takes no byte.
    void breakFile(const QString &path);

    std::unique_ptr<TestProgram> m_program;
    // Points into m_program, which owns the state. init() sets both together, and the pointer is
    // valid until the next init().
    ProgramState *m_state = nullptr;
};

void TestPrescriptionCommands::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // Each pair is a trade name and its alternative, and the drugs become numbers 1 to 4. Numbers
    // 3 and 4 start out linked to each other, 1 and 2 without a link.
    QVERIFY(PlantSmallClinic(*m_state,
                             {{"AUGMENTIN 1 GM", ""},
                              {"HIBIOTIC 1 GM", ""},
                              {"PANADOL 500", "ADOL 500"},
                              {"ADOL 500", "PANADOL 500"}}));
    // A template to load: a case and two lines of its own.
    PrescriptionRecord model{};
    model.ClinicalCase.setText(u"Asthma"_s);
    PrescriptionEdit::SetLine(model, 1, 4, u"2 puffs"_s);
    PrescriptionEdit::SetLine(model, 2, 2, u"1 tab"_s);
    QVERIFY(Templates::Save(m_state->TemplateBuffer, model, m_state->folders.PreSaved, u"asthma"_s)
                .ok());
    // Saving went through this buffer. Clearing it means that a later load has to take the
    // template from the file and not from what is left in memory.
    m_state->TemplateBuffer = {};
}

void TestPrescriptionCommands::prepare(Setup setup)
{
    PrescriptionStore &table = m_state->PrescriptionTable;
    PrescriptionRecord &p = table[1];
    PrescriptionEdit::Start(p, u"01011111111"_s, u"01222222222"_s, m_state->clock.now());
    PrescriptionEdit::SetLine(p, 1, 1, u"1 tab every 12 hours"_s);
    PrescriptionEdit::SetLine(p, 2, 3, u"1 tab when needed"_s);
    // A drug number the catalogue does not hold, and one that is no drug at all.
    PrescriptionEdit::SetLine(p, 3, 15000, u"foreign"_s);
    PrescriptionEdit::SetLine(p, 4, -5, u"negative"_s);
    if (setup == Setup::TenLines) {
        for (int line = 5; line <= DrugLines; ++line)
            PrescriptionEdit::SetLine(p, line, 4, u"dose %1"_s.arg(line));
    }
    // Just the patient is removed; the drug lines stay. A refusal is then due to the missing
    // patient and not to an empty prescription.
    if (setup == Setup::WithoutPatient)
        p.PatientMobile.setText(QString());
    // A patient's mobile is what makes a slot count as used, so this one field is enough to fill
    // the remaining slots.
    if (setup == Setup::FullFile) {
        for (int n = 2; n <= MaxPrescriptions; ++n)
            table[n].PatientMobile.setText(u"0100"_s);
        QVERIFY(SaveAllPrescriptions(table).ok());
    }
    QVERIFY(SavePrescription(table, 1).ok());
    // Freezing comes last, once the complete record has been saved, because a frozen prescription
    // takes no more changes.
    if (setup == Setup::Frozen)
        QVERIFY(FreezePrescription(table, 1).ok());
}

void TestPrescriptionCommands::breakFile(const QString &path)
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/full");
#endif
    // The old file must go first, since QFile::link does not replace an existing one. A test that
    // needs the old bytes has to read them before this call.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(u"/dev/full"_s, path));
}

void TestPrescriptionCommands::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<Tone>("tone");
    // Empty: refused without a word.
    QTest::addColumn<QString>("reason");

    const QString noMessage;
    // Every command that changes a written prescription, with answers it would take.
    struct Command
    {
        const char *name;
        int line;
        QString a, b;
    };
    // The answers are ones the command would accept. Each refusal below therefore comes from the
    // setup or the prescription number and not from the typed text.
    const Command changing[] = {
        {"doctor", 0, u"01222222222"_s, {}},
        {"case", 0, u"Flu"_s, {}},
        {"payment", 0, u"100"_s, u"50"_s},
        {"insurance", 0, u"01012345678"_s, {}},
        {"quantity", 1, u"3"_s, {}},
        {"dose", 1, u"1 tab"_s, {}},
        {"delete", 1, {}, {}},
        {"freeze", 0, {}, {}},
        {"template", 0, u"asthma.rosh"_s, {}},
        {"add drug", 2, u"1 tab"_s, {}},
        {"labs", 0, u"CBC"_s, u"normal"_s},
        {"scan", 0, u"X-ray"_s, u"clear"_s},
    };
    // Gives three rows for each command: a number past the last prescription, a frozen
    // prescription and one without a patient.
    for (const Command &c : changing) {
        const QString name = QString::fromLatin1(c.name);
        // On a frozen prescription labs and scan say why they refuse, while the other commands
        // refuse silently.
        const bool labs = name == u"labs" || name == u"scan";
        // Adding a drug without a patient has its own wording and a plain tone. The other commands
        // share NoPatient as information.
        const bool drug = name == u"add drug";
        QTest::addRow("%s: no such prescription", c.name)
            << name << Setup::Written << MaxPrescriptions + 1 << c.line << c.a << c.b << Tone::Plain
            << noMessage;
        QTest::addRow("%s: frozen", c.name)
            << name << Setup::Frozen << 1 << c.line << c.a << c.b << Tone::Plain
            << (labs ? PrescriptionCommands::FrozenMessage() : noMessage);
        QTest::addRow("%s: without patient", c.name)
            << name << Setup::WithoutPatient << 1 << c.line << c.a << c.b
            << (drug ? Tone::Plain : Tone::Information) << (drug ? u"اختر مريض اولا"_s : NoPatient);
    }

    // Covers the rows for particular answers. The prescription number is always 1, which "new"
    // does not use.
    auto row = [](const char *name, const QString &command, Setup setup, int line, const QString &a,
                  const QString &b, Tone tone, const QString &reason) {
        QTest::newRow(name) << command << setup << 1 << line << a << b << tone << reason;
    };
    const QString insuranceHeading = u"لم تتغير شركة التامين:\n"_s;
    // New prescription: patient, doctor, file.
    row("new: patient without mobile", u"new"_s, Setup::Written, 0, u"  "_s, u"01222222222"_s,
        Tone::Error,
        u"المريض المختار ليس له رقم موبايل، فلا تُكتب له روشتة.\n"
        u"اكتب رقم موبايله في شاشة بيانات المريض أولا."_s);
    row("new: doctor without mobile", u"new"_s, Setup::Written, 0, u"01011111111"_s, u"abc"_s,
        Tone::Error, UnusableDoctor);
    // Both mobiles are valid here, so the lack of a free slot is the one reason left to refuse.
    row("new: full file", u"new"_s, Setup::FullFile, 0, u"01011111111"_s, u"01222222222"_s,
        Tone::Error,
        u"ملف الروشتات ممتلئ: كل السجلات الخمسة آلاف مستخدمة، ولا يمكن إنشاء روشتة جديدة."_s);
    row("doctor: unusable mobile", u"doctor"_s, Setup::Written, 0, u"0"_s, {}, Tone::Error,
        UnusableDoctor);
    row("case: blank", u"case"_s, Setup::Written, 0, u"   "_s, {}, Tone::Plain, noMessage);
    // A fee of 0 counts as no fee, and the amount paid is then not stored either, although 50 is a
    // valid number.
    row("payment: no fee", u"payment"_s, Setup::Written, 0, u"0"_s, u"50"_s, Tone::Plain,
        noMessage);
    row("payment: fee not a number", u"payment"_s, Setup::Written, 0, u"abc"_s, u"50"_s,
        Tone::Plain, noMessage);
    row("payment: fee past a single", u"payment"_s, Setup::Written, 0, u"1e39"_s, u"50"_s,
        Tone::Information, TooLarge);
    // The limit applies to the size of the number whatever its sign. An amount paid that is no
    // number at all is not refused but stored as 0, as the "fee, nothing paid" row shows.
    row("payment: paid past a single", u"payment"_s, Setup::Written, 0, u"100"_s, u"-1e39"_s,
        Tone::Information, TooLarge);
    row("insurance: nothing typed", u"insurance"_s, Setup::Written, 0, u"  "_s, {}, Tone::Plain,
        noMessage);
    // Fits the field but is no mobile number. The next row has 12 digits for a field of 11 and
    // gets a different message, so the two checks are told apart.
    row("insurance: no mobile number", u"insurance"_s, Setup::Written, 0, u"0123"_s, {},
        Tone::Error,
        insuranceHeading
            + u"رقم موبايل شركة التامين \"0123\" ليس رقم موبايل صحيحا: المقبول 11 رقما تبدأ بـ "
              u"010 أو 011 أو 012 أو 015."_s);
    row("insurance: longer than the field", u"insurance"_s, Setup::Written, 0, u"010123456789"_s,
        {}, Tone::Error,
        insuranceHeading
            + u"رقم موبايل شركة التامين \"010123456789\" أطول من 11 حرفا، ولا يتسع له الملف "
              u"كاملا: اكتبه 11 رقما بلا مسافات."_s);
    row("add drug: ten lines", u"add drug"_s, Setup::TenLines, 2, u"1 tab"_s, {}, Tone::Information,
        u"الروشتة بها عشرة ادوية بالفعل، ولا يمكن اضافة دواء اخر."_s);
    // The 0 stands for the drug here, as does MaxDrugs + 1 in the next row. These are the nearest
    // numbers outside the catalogue on either side.
    row("add drug: no such drug", u"add drug"_s, Setup::Written, 0, u"1 tab"_s, {}, Tone::Plain,
        noMessage);
    row("add drug: past the catalogue", u"add drug"_s, Setup::Written, MaxDrugs + 1, u"1 tab"_s, {},
        Tone::Plain, noMessage);
    row("add drug: blank dose", u"add drug"_s, Setup::Written, 2, u"  "_s, {}, Tone::Plain,
        noMessage);
    // 50001 is one above the largest quantity. 50000 itself is accepted by a row of
    // commandsChangeAndSave_data.
    for (const QString &typed : {u"0"_s, u"-3"_s, u"50001"_s, u"abc"_s})
        QTest::addRow("quantity: %s", qPrintable(typed))
            << u"quantity"_s << Setup::Written << 1 << 1 << typed << QString() << Tone::Plain
            << noMessage;
    for (const auto &[command, what] :
         {std::pair{u"quantity"_s, "quantity"}, {u"dose"_s, "dose"}, {u"delete"_s, "delete"}}) {
        // 0 lies before the first line, 5 is the first empty line after the four that prepare()
        // writes, and DrugLines + 1 lies past the last.
        for (const int line : {0, 5, DrugLines + 1})
            QTest::addRow("%s: line %d", what, line)
                << command << Setup::Written << 1 << line << u"2"_s << QString() << Tone::Plain
                << noMessage;
    }
    row("dose: a drug the catalogue does not name", u"dose"_s, Setup::Written, 3, u"1 tab"_s, {},
        Tone::Plain, noMessage);
    row("dose: blank", u"dose"_s, Setup::Written, 1, u"  "_s, {}, Tone::Plain, noMessage);
    row("delete: a line with no drug shown", u"delete"_s, Setup::Written, 4, {}, {}, Tone::Plain,
        noMessage);
    row("template: no name", u"template"_s, Setup::Written, 0, QString(), {}, Tone::Plain,
        noMessage);
}

void TestPrescriptionCommands::refusalsChangeNothing()
{
    QFETCH(QString, command);
    QFETCH(Setup, setup);
    QFETCH(int, n);
    QFETCH(int, line);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(Tone, tone);
    QFETCH(QString, reason);
    prepare(setup);
    // Makes sure that the prescription has drugs. Otherwise the freeze might be refused for having
    // none, and the row would not test the missing patient.
    if (setup == Setup::WithoutPatient && command == u"freeze")
        QVERIFY(CountDrugLines(m_state->PrescriptionTable, 1) > 0);
    // The copies are taken after prepare(), which itself changes both memory and file.
    const QByteArray memory = recordBytes(m_state->PrescriptionTable[1]);
    const QByteArray file = readWholeFile(m_state->PrescriptionTable.path());
    const QByteArray catalogue = readWholeFile(m_state->Drugs.path());

    const CommandResult result = run(*m_state, command, n, line, a, b);
    QCOMPARE(result.outcome, Outcome::Refused);
    QCOMPARE(result.reason, reason);
    // Without a reason there is no message to show, so the tone is not compared.
    if (!reason.isEmpty())
        QCOMPARE(result.tone, tone);
    QCOMPARE(recordBytes(m_state->PrescriptionTable[1]), memory);
    QCOMPARE(readWholeFile(m_state->PrescriptionTable.path()), file);
    QCOMPARE(readWholeFile(m_state->Drugs.path()), catalogue);
    // A refused "new" must not have started a prescription in the first free slot, which is number
    // 2 except when the file is full.
    QVERIFY(m_state->PrescriptionTable[2].isFree() || setup == Setup::FullFile);
}

void TestPrescriptionCommands::commandsChangeAndSave_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<Change>("change");
    // Whether a failed save takes the change back in memory too.
    QTest::addColumn<bool>("rolledBack");

    // The change is kept in memory after a failed save unless a row says otherwise, and only the
    // freeze row does.
    auto row = [](const char *name, const QString &command, int line, const QString &a,
                  const QString &b, const Change &change, bool rolledBack = false) {
        QTest::newRow(name) << command << line << a << b << change << rolledBack;
    };
    row("doctor, cleaned", u"doctor"_s, 0, u" 01233333333 "_s, {},
        [](PrescriptionRecord &p) { p.DoctorMobile.setText(u"01233333333"_s); });
    // Blanks at the ends are removed, while the three spaces inside the text stay as typed.
    row("case, without outer spaces", u"case"_s, 0, u"  Flu   fever "_s, {},
        [](PrescriptionRecord &p) { p.ClinicalCase.setText(u"Flu   fever"_s); });
    row("fee and paid", u"payment"_s, 0, u"150.5"_s, u"100.25"_s, [](PrescriptionRecord &p) {
        p.VisitFee.setValue(150.5f);
        p.AmountPaid.setValue(100.25f);
    });
    // Text that is no number in the paid box counts as nothing paid, as long as the fee is valid.
    row("fee, nothing paid", u"payment"_s, 0, u"90"_s, u"abc"_s, [](PrescriptionRecord &p) {
        p.VisitFee.setValue(90.0f);
        p.AmountPaid.setValue(0.0f);
    });
    row("insurance", u"insurance"_s, 0, u"01012345678"_s, {},
        [](PrescriptionRecord &p) { p.InsuranceMobile.setText(u"01012345678"_s); });
    row("add drug into the first free line", u"add drug"_s, 2, u" 1 tab "_s, {},
        [](PrescriptionRecord &p) {
            p.DrugNo[5].setValue(2);
            p.Dose[5].setText(u" 1 tab "_s);
            p.Quantity[5].setValue(1.0f);
        });
    row("quantity, the largest", u"quantity"_s, 2, u"50000"_s, {},
        [](PrescriptionRecord &p) { p.Quantity[2].setValue(50000.0f); });
    row("quantity of a line the catalogue does not name", u"quantity"_s, 3, u"2.5"_s, {},
        [](PrescriptionRecord &p) { p.Quantity[3].setValue(2.5f); });
    row("dose, as typed", u"dose"_s, 2, u" 1 tab after breakfast"_s, {},
        [](PrescriptionRecord &p) { p.Dose[2].setText(u" 1 tab after breakfast"_s); });
    // Each line takes over the three fields of the line below it, working downwards so that a line
    // is copied before it is overwritten. The last line has no successor and is cleared.
    row("delete moves the later lines up", u"delete"_s, 1, {}, {}, [](PrescriptionRecord &p) {
        for (int line = 1; line < DrugLines; ++line) {
            p.DrugNo[line] = p.DrugNo[line + 1];
            p.Dose[line] = p.Dose[line + 1];
            p.Quantity[line] = p.Quantity[line + 1];
        }
        p.DrugNo[DrugLines].setValue(0);
        p.Dose[DrugLines].setText(QString());
        p.Quantity[DrugLines].setValue(0.0f);
    });
    // -1 is the frozen mark. It is taken back if the save fails, since a prescription frozen in
    // memory could not be changed any more while its file still holds it open.
    row(
        "freeze", u"freeze"_s, 0, {}, {}, [](PrescriptionRecord &p) { p.Frozen.setValue(-1); },
        true);
    row("labs", u"labs"_s, 0, u"CBC"_s, u"Hb 12"_s, [](PrescriptionRecord &p) {
        p.LabRequest.setText(u"CBC"_s);
        p.LabResults.setText(u"Hb 12"_s);
        p.LabValues[3].setValue(37.5f);
    });
    row("scan", u"scan"_s, 0, u"X-ray chest"_s, u"clear"_s, [](PrescriptionRecord &p) {
        p.ScanRequest.setText(u"X-ray chest"_s);
        p.ScanResults.setText(u"clear"_s);
    });
    row("template replaces the case and every line", u"template"_s, 0, u"asthma.rosh"_s, {},
        [](PrescriptionRecord &p) {
            p.ClinicalCase.setText(u"Asthma"_s);
            for (int line = 1; line <= DrugLines; ++line) {
                p.DrugNo[line].setValue(0);
                p.Quantity[line].setValue(0.0f);
                // The comparison is by raw bytes. An unused line of the template comes from a
                // value-initialised record, so the expected dose is made the same way and not with
                // setText() as in the delete row.
                p.Dose[line] = {};
            }
            PrescriptionEdit::SetLine(p, 1, 4, u"2 puffs"_s);
            PrescriptionEdit::SetLine(p, 2, 2, u"1 tab"_s);
        });
}

void TestPrescriptionCommands::commandsChangeAndSave()
{
    QFETCH(QString, command);
    QFETCH(int, line);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(Change, change);
    prepare(Setup::Written);
    // A copy, so the change is applied to the record as it stood before the command ran.
    PrescriptionRecord expected = m_state->PrescriptionTable[1];
    change(expected);
    // Guards against a row whose change does nothing, which would pass even if the command did
    // nothing.
    QVERIFY(recordBytes(expected) != recordBytes(m_state->PrescriptionTable[1]));

    const CommandResult result = run(*m_state, command, 1, line, a, b);
    QVERIFY2(result.isDone(), qPrintable(result.reason + result.status.reason()));
    QCOMPARE(recordBytes(m_state->PrescriptionTable[1]), recordBytes(expected));
    // Memory and file are checked separately, because a command could change the record and never
    // save it, or save something else.
    QCOMPARE(fileRecord(1), recordBytes(expected));
}

void TestPrescriptionCommands::failedSaves_data()
{
    // Uses the same rows, so a command added there is also tested with a failing save.
    commandsChangeAndSave_data();
}

// A save that fails is told with the file, and the change stays in memory to be saved by the next
// command (a freeze excepted, which is taken back); the file keeps what it held.
void TestPrescriptionCommands::failedSaves()
{
    QFETCH(QString, command);
    QFETCH(int, line);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(Change, change);
    QFETCH(bool, rolledBack);
    prepare(Setup::Written);
    const PrescriptionRecord before = m_state->PrescriptionTable[1];
    PrescriptionRecord expected = before;
    change(expected);
    const QString path = m_state->PrescriptionTable.path();
    // Read before breakFile(), because afterwards the path leads to the device.
    const QByteArray file = readWholeFile(path);
    breakFile(path);

    const CommandResult result = run(*m_state, command, 1, line, a, b);
    // SaveFailed differs from Refused: the command was allowed and carried out, and just the
    // writing went wrong.
    QCOMPARE(result.outcome, Outcome::SaveFailed);
    QCOMPARE(result.status.path(), path);
    QVERIFY(!result.status.reason().isEmpty());
    QCOMPARE(recordBytes(m_state->PrescriptionTable[1]),
             recordBytes(rolledBack ? before : expected));

    // The file as it was; the next save writes what memory holds.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeWholeFile(path, file));
    // After a freeze that was taken back, memory equals the file and there is nothing left to
    // save.
    if (!rolledBack) {
        QVERIFY(SavePrescription(m_state->PrescriptionTable, 1).ok());
        QCOMPARE(fileRecord(1), recordBytes(expected));
    }
}

void TestPrescriptionCommands::newPrescriptionTakesTheFirstFreeSlot()
{
    prepare(Setup::Written);
    PrescriptionStore &table = m_state->PrescriptionTable;
    // A free slot as an earlier program left it: no patient, but a fee and a frozen mark.
    table[3].VisitFee.setValue(50.0f);
    table[3].Frozen.setValue(-1);
    // With slots 1 and 2 taken, the first free one is slot 3, the one with the leftovers.
    table[2].PatientMobile.setText(u"0100"_s);
    QVERIFY(SaveAllPrescriptions(table).ok());
    // Starts from the leftover slot, so the test fixes exactly which fields a new prescription
    // sets. Fee and frozen mark must be reset, or the new prescription would be born frozen and
    // with a fee of 50.
    PrescriptionRecord expected = table[3];
    expected.PatientMobile.setText(u"01011111111"_s);
    expected.DoctorMobile.setText(u"01222222222"_s);
    expected.VisitFee.setValue(0.0f);
    expected.Frozen.setValue(0);
    expected.PrescDate.setValue(Kolvo::ToDayNumber(m_state->clock.now()));
    // The serial number is the time written as digits: year, month, day, hour, minute, second. 15
    // March 2024 at 14:05:00 gives 240315140500.
    expected.SerialNo.setValue(240315140500.0);

    int created = 0;
    const CommandResult result = PrescriptionCommands::NewPrescription(
        table, u"01011111111"_s, u" 01222222222 "_s, m_state->clock.now(), &created);
    QVERIFY(result.isDone());
    QCOMPARE(created, 3);
    QCOMPARE(recordBytes(table[3]), recordBytes(expected));
    QCOMPARE(fileRecord(3), recordBytes(expected));

    // A failed save: the new prescription stays in memory, under its number.
    const QString path = table.path();
    breakFile(path);
    // Reset so that the 4 below proves the number is reported even though the save failed.
    created = 0;
    const CommandResult failed = PrescriptionCommands::NewPrescription(
        table, u"01022222222"_s, u"01222222222"_s, m_state->clock.now(), &created);
    QCOMPARE(failed.outcome, Outcome::SaveFailed);
    QCOMPARE(created, 4);
    QCOMPARE(table[4].PatientMobile.text(), u"01022222222"_s);
}

void TestPrescriptionCommands::linkingAlternatives()
{
    DrugStore &drugs = m_state->Drugs;
    // Drug number 0 names no drug, so there is nothing to link to.
    QCOMPARE(PrescriptionCommands::LinkAlternatives(drugs, 0, 1).outcome, Outcome::Refused);
    QVERIFY(PrescriptionCommands::LinkAlternatives(drugs, 1, 2).isDone());
    // Reloading replaces what is in memory, so the two checks below see what the command wrote to
    // the file. The link is made in both directions.
    QVERIFY(LoadDrugs(drugs).ok());
    QCOMPARE(drugs[1].Alternative.text(), u"HIBIOTIC 1 GM"_s);
    QCOMPARE(drugs[2].Alternative.text(), u"AUGMENTIN 1 GM"_s);

    // The link stays in memory when the catalogue cannot be written.
    breakFile(drugs.path());
    // Both drugs already have an alternative, 3 from the planted catalogue and 1 from the link
    // above. The new link replaces both of them.
    const CommandResult failed = PrescriptionCommands::LinkAlternatives(drugs, 3, 1);
    QCOMPARE(failed.outcome, Outcome::SaveFailed);
    QCOMPARE(failed.status.path(), drugs.path());
    QCOMPARE(drugs[3].Alternative.text(), u"AUGMENTIN 1 GM"_s);
    QCOMPARE(drugs[1].Alternative.text(), u"PANADOL 500"_s);
}

void TestPrescriptionCommands::anUnreadableTemplateChangesNothing()
{
    prepare(Setup::Written);
    // PreSaved is joined to the name without a separator, so the folder path has to end with one.
    QVERIFY(writeWholeFile(m_state->folders.PreSaved + u"notes.txt"_s, "not a template"));
    const QByteArray before = recordBytes(m_state->PrescriptionTable[1]);
    const QByteArray file = readWholeFile(m_state->PrescriptionTable.path());
    // Three ways to fail: a file that is no template, a name with no file behind it, and a name
    // that leads out of the template folder.
    for (const QString &name : {u"notes.txt"_s, u"missing.rosh"_s, u"../Presc.vorq"_s}) {
        const CommandResult result = PrescriptionCommands::LoadTemplate(
            m_state->PrescriptionTable, m_state->TemplateBuffer, 1, m_state->folders.PreSaved,
            name);
        // ReadFailed sets an unreadable file apart from a refusal by a rule, and it carries both a
        // reason and the file's status.
        QCOMPARE(result.outcome, Outcome::ReadFailed);
        QCOMPARE(result.reason, u"لم يحمل القالب، والروشتة كما هي"_s);
        QVERIFY(!result.status.reason().isEmpty());
        QCOMPARE(recordBytes(m_state->PrescriptionTable[1]), before);
        QCOMPARE(readWholeFile(m_state->PrescriptionTable.path()), file);
    }
}

void TestPrescriptionCommands::serialNumberAndImageFolder_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QString>("folder");
    // The folder name is the serial number written out in full digits, without exponent or decimal
    // point.
    QTest::newRow("today's") << 240315140500.0 << u"240315140500"_s;
    // The leading zero of 2009 is lost: eleven digits.
    QTest::newRow("2009") << PrescriptionEdit::SerialNumberAt(
        QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)))
                          << u"90102030405"_s;
    // This row and the ones below give an empty name: zero, negative, fractional, too long or not
    // finite. Just a positive whole number of at most fifteen digits names a folder.
    QTest::newRow("never written") << 0.0 << QString();
    QTest::newRow("negative") << -240315140500.0 << QString();
    QTest::newRow("a fraction") << 1.5 << QString();
    QTest::newRow("past fifteen digits") << 1e16 << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
}

void TestPrescriptionCommands::serialNumberAndImageFolder()
{
    QFETCH(double, serial);
    QFETCH(QString, folder);
    PrescriptionRecord record{};
    record.SerialNo.setValue(serial);
    QCOMPARE(PrescriptionEdit::ImageFolderName(record), folder);
}

void TestPrescriptionCommands::describedPrescription()
{
    prepare(Setup::Written);
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    // These values are set in memory and not saved, so the view must be built from the record in
    // memory.
    p.Quantity[2].setValue(2.5f);
    p.VisitFee.setValue(150.5f);
    p.AmountPaid.setValue(151.5f);
    p.ClinicalCase.setText(u"Flu"_s);
    p.InsuranceMobile.setText(u"01012345678"_s);
    const PrescriptionView view = DescribePrescription(*m_state, 1);
    // The record holds mobile numbers but no names. The two names come from the planted clinic.
    QCOMPARE(view.patientName, u"Mona Adel"_s);
    QCOMPARE(view.patientMobile, u"01011111111"_s);
    QCOMPARE(view.doctorName, u"Hany"_s);
    // Halves go to the even neighbour.
    QCOMPARE(view.visitFee, u"150"_s);
    QCOMPARE(view.amountPaid, u"152"_s);
    QCOMPARE(view.date, u"2024-03-15"_s);
    QCOMPARE(view.serialNumber, u"240315140500"_s);
    QCOMPARE(view.clinicalCase, u"Flu"_s);
    QCOMPARE(view.insuranceMobile, u"01012345678"_s);
    const QStringList blank(PrescriptionView::GridColumns);
    // Row 0 stays empty because the rows carry the same numbers as the drug lines, which start at
    // 1.
    QCOMPARE(texts(view.rows[0]), blank);
    QCOMPARE(texts(view.rows[1]),
             (QStringList{u"1"_s, u"AUGMENTIN 1 GM"_s, u"1"_s, u"1 tab every 12 hours"_s, u"x"_s}));
    // The quantity keeps its fraction, whereas the money amounts above are rounded to whole
    // numbers.
    QCOMPARE(texts(view.rows[2]),
             (QStringList{u"2"_s, u"PANADOL 500"_s, u"2.5"_s, u"1 tab when needed"_s, u"x"_s}));
    // A number the catalogue does not hold shows no name; one below 1 shows no line.
    QCOMPARE(texts(view.rows[3]), (QStringList{u"3"_s, QString(), u"1"_s, u"foreign"_s, u"x"_s}));
    QCOMPARE(texts(view.rows[4]), blank);
    QCOMPARE(texts(view.rows[5]), blank);

    // No such prescription: nothing at all.
    const PrescriptionView none = DescribePrescription(*m_state, 0);
    QCOMPARE(none.patientName, QString());
    QCOMPARE(none.date, QString());
    QCOMPARE(texts(none.rows[1]), blank);
}

QTEST_GUILESS_MAIN(TestPrescriptionCommands)
#include "tst_prescriptioncommands.moc"
