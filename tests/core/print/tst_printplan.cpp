// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/PlanBoxes.h"
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/print/PageLayout.h"
#include "core/print/PrintPlan.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A print font of round figures: every character half an em wide, a line of 1.15 em with its
// baseline at 0.9 em, glyphs from 0.75 em above the baseline to 0.2 em below it.
class RoundMeasure : public PrintMeasure
{
public:
    // Points to millimetres, 72 points to the inch: 12 pt gives 12 * 25.4 / 72 = 4.233 mm. All the
    // measures below are multiples of this, so an expected position can be worked out by hand
    // whatever fonts the machine has.
    static double em(double size) { return size * 25.4 / 72; }
    double width(const QString &text, double size) const override
    {
        // Counts UTF-16 units and does no shaping, so an Arabic and a Latin text of the same
        // length are equally wide. Ten characters at 12 pt take 10 * 0.5 * 4.233 = 21.17 mm.
        return text.size() * 0.5 * em(size);
    }
    double ascent(double size) const override { return 0.9 * em(size); }
    double lineHeight(double size) const override { return 1.15 * em(size); }
    // Ink is measured from the baseline with y growing downwards, hence the minus sign for what
    // lies above it. The text is ignored, so even an empty one reports the same ink.
    double inkTop(const QString &, double size) const override { return -0.75 * em(size); }
    double inkBottom(const QString &, double size) const override { return 0.2 * em(size); }
};

const RoundMeasure measure;

// Takes the state by non-const reference because planning writes raised page measures back into
// PageLayout, and several tests read them there afterwards.
PrintPlan planned(ProgramState &state, int n)
{
    return PlanPrescription(state, n, measure);
}

} // namespace

// Checks the print plan line by line, and the layout file that feeds it, by calculation alone. Qt
// Test calls init before each test function and again before each data row, so a layout or record
// changed by one case cannot reach the next. A slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestPrintPlan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void minimumsAreRaisedAndKept();
    void damagedLayoutValuesBecomeMinimums_data();
    void damagedLayoutValuesBecomeMinimums();
    void baseFontSizes_data();
    void baseFontSizes();
    void headerPatientAndDiagnosis();
    void drugBlocksCountOnlyFilledLines();
    void longTextsStayInTheirPlaces();
    void unprintablePrescriptions();
    void layoutFileKeepsItsOtherBytes();
    void damagedLayoutValuesAreReplaced_data();
    void damagedLayoutValuesAreReplaced();
    void newLayoutFileIsOneWholeRecord();

private:
    // Gives the first line with exactly this text, or null. The pointer leads into plan.lines, so
    // the plan must outlive it and must not be reassigned while it is in use.
    const PrintLine *lineWithText(const PrintPlan &plan, const QString &text);

    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program, which owns the state; init sets both together, and the pointer is
    // stale once m_program is replaced.
    ProgramState *m_state = nullptr;
};

void TestPrintPlan::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // The order is height, width, blue, yellow, green, as in the file. The expected positions come
    // from these: the right half starts at 148 / 2 = 74, the diagnosis line sits at 35 + 5 = 40,
    // and one drug step is 120 / 10 = 12.
    m_state->PageLayout = {210, 148, 35, 120, 25};
    // The prescription below names its doctor and patient by mobile number, not by table index, so
    // the mobiles must match the ones set there or the plan reports no doctor and prints an empty
    // patient name.
    DoctorRecord &doctor = m_state->DoctorTable[3];
    doctor.Name.setText(u"د. هاني سمير"_s);
    doctor.Mobile.setText(u"01222222222"_s);
    doctor.Specialty.setText(u"باطنة"_s);
    doctor.Phones.setText(u"0233334444"_s);
    doctor.Address.setText(u"الجيزة"_s);
    m_state->PatientTable[1].Name.setText(u"منى عادل"_s);
    m_state->PatientTable[1].Mobile.setText(u"01011111111"_s);
    m_state->Drugs[5].TradeName.setText(u"AUGMENTIN 1 GM"_s);
    m_state->Drugs[5].Alternative.setText(u"HIBIOTIC 1 GM"_s);
    // Drug 6 has no alternative, unlike drug 5, so both forms of the alternative line can be
    // tested.
    m_state->Drugs[6].TradeName.setText(u"PANADOL"_s);
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DoctorMobile.setText(u"01222222222"_s);
    p.PrescDate.setValue(45366.5); // 2024-03-15 12:00
    p.ClinicalCase.setText(u"Tonsillitis"_s);
    p.LabRequest.setText(u"CBC"_s);
}

const PrintLine *TestPrintPlan::lineWithText(const PrintPlan &plan, const QString &text)
{
    for (const PrintLine &line : plan.lines) {
        if (line.text == text)
            return &line;
    }
    return nullptr;
}

void TestPrintPlan::minimumsAreRaisedAndKept()
{
    // Width, blue and yellow all start below their minimums of 100, 5 and 70.
    m_state->PageLayout = {0, 90, 0, 50, 0};
    const PrintPlan plan = planned(*m_state, 1);
    QCOMPARE(m_state->PageLayout.YellowHeight, 70.0f);
    QCOMPARE(m_state->PageLayout.BlueHeight, 5.0f);
    QCOMPARE(m_state->PageLayout.PageWidth, 100.0f);
    QCOMPARE(plan.baseFontSize, 9.0);
    const PrintLine *title = lineWithText(plan, u"دكتــــور"_s);
    QVERIFY(title);
    // Half of the raised width: the 90 that was set would give 45, so this shows that the plan
    // uses the corrected value and does not merely store it.
    QCOMPARE(title->bandLeft, 50.0);
    QCOMPARE(title->bandWidth, 50.0);
    QCOMPARE(plan.lines.back().top, 10.0); // the diagnosis line, 5 below the blue zone
}

void TestPrintPlan::damagedLayoutValuesBecomeMinimums_data()
{
    QTest::addColumn<QByteArray>("values"); // PI.PCL bytes 0-19: height, width, blue, yellow, green
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("blue");
    QTest::addColumn<float>("yellow");
    RecordFixture a4(20);
    // A sound record of five 4-byte floats. Each row damages one value in its own copy, so the
    // other expected values show that the sound ones stay untouched.
    a4.single(0, 297).single(4, 210).single(8, 40).single(12, 150).single(16, 30);
    // All exponent bits set with a non-zero fraction make a NaN. It compares false with every
    // number, so a plain "less than the minimum" test would let it through. With a zero fraction,
    // as in the next two rows, the bits mean infinity.
    QTest::newRow("blue NaN") << RecordFixture(a4).singleBits(8, 0xFFFFFF00).bytes() << 210.0f
                              << 5.0f << 150.0f;
    QTest::newRow("yellow infinite")
        << RecordFixture(a4).singleBits(12, 0x7F800000).bytes() << 210.0f << 40.0f << 70.0f;
    QTest::newRow("width minus infinite")
        << RecordFixture(a4).singleBits(4, 0xFF800000).bytes() << 100.0f << 40.0f << 150.0f;
}

void TestPrintPlan::damagedLayoutValuesBecomeMinimums()
{
    QFETCH(QByteArray, values);
    QFETCH(float, width);
    QFETCH(float, blue);
    QFETCH(float, yellow);
    const QString path = m_state->folders.dataFile(u"PI.PCL"_s);
    QVERIFY(writeWholeFile(path, values));
    QVERIFY(LoadPageLayout(path, m_state->PageLayout).ok());
    // One drug makes the plan go through the yellow zone's arithmetic as well.
    m_state->PrescriptionTable[1].DrugNo[1].setValue(5);

    const PrintPlan plan = planned(*m_state, 1);
    QCOMPARE(m_state->PageLayout.PageWidth, width);
    QCOMPARE(m_state->PageLayout.BlueHeight, blue);
    QCOMPARE(m_state->PageLayout.YellowHeight, yellow);
    // Ten lines of header, patient and diagnosis, plus the drug's name, alternative and dose.
    QCOMPARE(plan.lines.size(), std::size_t(13));
    // A NaN or infinity left in one measure would spread into the positions calculated from it, so
    // each line is checked.
    for (const PrintLine &line : plan.lines) {
        QVERIFY(std::isfinite(line.bandLeft));
        QVERIFY(std::isfinite(line.bandWidth));
        QVERIFY(std::isfinite(line.top));
    }
}

void TestPrintPlan::baseFontSizes_data()
{
    QTest::addColumn<double>("yellow");
    QTest::addColumn<double>("size");
    // The rows sit on both sides of the steps. An upper edge still belongs to the smaller size: 80
    // gives 9 and 80.5 gives 10, 160 gives 13 and 161 gives 14.
    QTest::newRow("80") << 80.0 << 9.0;
    QTest::newRow("80.5") << 80.5 << 10.0;
    QTest::newRow("100") << 100.0 << 10.0;
    QTest::newRow("100.5") << 100.5 << 11.0;
    QTest::newRow("121") << 121.0 << 12.0;
    QTest::newRow("141") << 141.0 << 13.0;
    QTest::newRow("160") << 160.0 << 13.0;
    QTest::newRow("161") << 161.0 << 14.0;
}

void TestPrintPlan::baseFontSizes()
{
    QFETCH(double, yellow);
    QFETCH(double, size);
    QCOMPARE(BaseFontSize(yellow), size);
}

void TestPrintPlan::headerPatientAndDiagnosis()
{
    PrintPlan plan = planned(*m_state, 1);
    QCOMPARE(plan.problem, PrintPlan::Problem::None);
    // No drugs: the header, the patient block and the diagnosis line only.
    QCOMPARE(plan.lines.size(), std::size_t(10));
    // Left, width and top are in millimetres and size is in points.
    struct Expected
    {
        QString text;
        double left, width, top, size;
    };
    // The patient's block is placed first; the doctor's 20 pt name comes down to the size at
    // which it ends above the specialty.
    const Expected expected[] = {
        {u"الاسم"_s, 45, 20, 15, 12},    {u"منى عادل"_s, 15, 30, 15, 12},
        {u"التاريخ "_s, 45, 20, 20, 12}, {u"24-03-15 12:00"_s, 15, 30, 20, 12},
        {u"دكتــــور"_s, 74, 74, 5, 12}, {u"د. هاني سمير"_s, 74, 74, 10, 17.25},
        {u"باطنة"_s, 74, 74, 17, 12},    {u"0233334444"_s, 74, 74, 22, 12},
        {u"الجيزة"_s, 74, 74, 27, 12},   {u" Diagnosis : Tonsillitis  lab : CBC"_s, 5, 148, 40, 8},
    };
    // The size check above ends the test on a mismatch, so the index cannot run past the ten
    // expected entries.
    for (std::size_t i = 0; i < plan.lines.size(); ++i) {
        const PrintLine &line = plan.lines[i];
        QCOMPARE(line.text, expected[i].text);
        QCOMPARE(line.bandLeft, expected[i].left);
        QCOMPARE(line.bandWidth, expected[i].width);
        QCOMPARE(line.top, expected[i].top);
        QCOMPARE(line.fontSize, expected[i].size);
        // Text is centred in its band whatever its direction: the patient's name has the band 15
        // to 45, so its box is centred on 30.
        QCOMPARE(line.box.center().x(), expected[i].left + expected[i].width / 2);
    }
    // The name starts at 10 and the specialty at 17, leaving 7 mm. At 17.25 pt a line is 1.15 *
    // 6.085 = 6.998 mm high and fits; at 17.5 pt it would need 7.10 mm.
    QVERIFY(plan.lines[5].box.bottom() <= 17);
    QCOMPARE(plan.lines[0].direction, Qt::RightToLeft);
    QCOMPARE(plan.lines[9].direction, Qt::LeftToRight);

    // An unknown patient prints an empty name; empty texts keep both labels.
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    // An unknown patient does not stop the print, while an unknown doctor does, as
    // unprintablePrescriptions shows.
    p.PatientMobile.setText(u"01099999999"_s);
    p.ClinicalCase.setText(QString());
    p.LabRequest.setText(QString());
    plan = planned(*m_state, 1);
    // The empty name keeps its line and its band, so the lines after it keep their indexes.
    QCOMPARE(plan.lines[1].text, QString());
    QCOMPARE(plan.lines[1].bandLeft, 15.0);
    QCOMPARE(plan.lines[9].text, u" Diagnosis :   lab : "_s);
}

void TestPrintPlan::drugBlocksCountOnlyFilledLines()
{
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    // Slots 2 and 7 are filled and the ones between are blank. The blocks are packed: slot 2
    // prints at the first place, 52 mm, and slot 7 at the second, 64 mm.
    p.DrugNo[2].setValue(5);
    p.Dose[2].setText(u"1 tab every 12 hours"_s);
    p.DrugNo[7].setValue(6);
    p.Dose[7].setText(u"عند اللزوم"_s);
    p.DrugNo[9].setValue(-4); // no drug the catalogue holds
    const PrintPlan plan = planned(*m_state, 1);
    const double step = 12; // yellow 120 / 10
    // Blue height, a 5 mm gap and one whole step: 35 + 5 + 12 = 52.
    const double first = 35 + 5 + step;
    const double base = 11; // yellow 120 is not above 120
    QCOMPARE(plan.baseFontSize, base);

    const PrintLine *name = lineWithText(plan, u"R \\  AUGMENTIN 1 GM"_s);
    QVERIFY(name);
    QCOMPARE(name->top, first);
    QCOMPARE(name->fontSize, base);
    QCOMPARE(name->bandLeft, 5.0);
    QCOMPARE(name->bandWidth, 148.0);
    const PrintLine *alternative = lineWithText(plan, u"HIBIOTIC 1 GM  أو  "_s);
    QVERIFY(alternative);
    // Each line lower by the height of an "H" at the size of the line above it.
    QCOMPARE(alternative->top, first + measure.lineHeight(base));
    QCOMPARE(alternative->fontSize, 7.0);
    QCOMPARE(alternative->direction, Qt::LeftToRight);
    const PrintLine *dose = lineWithText(plan, u"1 tab every 12 hours"_s);
    QVERIFY(dose);
    // At 11 pt a line is 4.463 mm high and at 7 pt 2.840 mm, so the dose starts at 59.30. The
    // block is 11.77 mm high in all, just within the 12 mm step, which is why the sizes are not
    // reduced here.
    QCOMPARE(dose->top, first + measure.lineHeight(base) + measure.lineHeight(7));
    QCOMPARE(dose->fontSize, base);

    const PrintLine *second = lineWithText(plan, u"R \\  PANADOL"_s);
    QVERIFY(second);
    QCOMPARE(second->top, first + step);
    // The empty alternative still prints its word.
    QVERIFY(lineWithText(plan, u"  أو  "_s));
    QCOMPARE(lineWithText(plan, u"عند اللزوم"_s)->direction, Qt::RightToLeft);
    // Ten fixed lines and three for each of the two valid drugs; slot 9 with its -4 adds nothing.
    QCOMPARE(plan.lines.size(), std::size_t(10 + 3 * 2));
}

void TestPrintPlan::longTextsStayInTheirPlaces()
{
    // The narrowest sheet and yellow zone, ten drugs, and every text as long as it gets.
    m_state->PageLayout = {210, 100, 35, 70, 25};
    const QString patient = u"عبد الرحمن محمد عبد العزيز ابراهيم السيد الشرقاوي"_s;
    const QString specialty = u"استشاري أمراض الباطنة والجهاز الهضمي والكبد"_s;
    m_state->PatientTable[1].Name.setText(patient);
    m_state->DoctorTable[3].Specialty.setText(specialty);
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    // Drug slots are counted from 1, so the last one is DrugLines itself.
    for (int line = 1; line <= DrugLines; ++line) {
        p.DrugNo[line].setValue(5);
        p.Dose[line].setText(u"1 tab every 12 hours after meals"_s);
    }
    const PrintPlan plan = planned(*m_state, 1);
    QCOMPARE(FirstOverlap(plan), QString());

    // Collects the texts of one band in plan order. A line that leaves the area or is too small
    // replaces the whole result with one entry naming it, so the caller's comparison fails and
    // shows the culprit.
    auto piecesWithin = [&plan](double left, double right, double top, double bottom) {
        QStringList pieces;
        for (const PrintLine &line : plan.lines) {
            // The top is half-open: a line starting exactly at the bottom limit, such as the date
            // at 20, belongs to the next area.
            if (line.top < top || line.top >= bottom || line.bandLeft != left)
                continue;
            pieces.append(line.text);
            if (line.box.left() < left || line.box.right() > right || line.box.bottom() > bottom)
                return QStringList{u"outside: "_s + line.text};
            if (line.fontSize < MinPrintFontSize)
                return QStringList{u"too small: "_s + line.text};
        }
        return pieces;
    };
    // The name wraps within its band above the date, the specialty within the right half
    // above the phones; nothing of either is lost.
    QCOMPARE(piecesWithin(15, 45, 15, 20).join(u' '), patient);
    // The joined text would be the same if the name had stayed on one line, so the number of
    // pieces is checked separately.
    QVERIFY(piecesWithin(15, 45, 15, 20).size() > 1);
    QCOMPARE(piecesWithin(50, 100, 17, 22).join(u' '), specialty);
    for (const PrintLine &line : plan.lines) {
        QVERIFY2(line.box.left() >= 0 && line.box.right() <= 100, qPrintable(line.text));
        QVERIFY2(line.fontSize >= MinPrintFontSize, qPrintable(line.text));
    }

    // Each drug's three lines came down together to fit the 7 mm step.
    const PrintLine *first = lineWithText(plan, u"R \\  AUGMENTIN 1 GM"_s);
    QVERIFY(first);
    // With a yellow zone of 70 the base size is 9 and the step 7 mm. Unreduced, the three lines
    // would need 3.651 + 2.840 + 3.651 = 10.14 mm.
    QVERIFY(first->fontSize < plan.baseFontSize);
    // The alternative keeps its 7 to 9 proportion to the name, but stops at the smallest permitted
    // size.
    QCOMPARE(lineWithText(plan, u"HIBIOTIC 1 GM  أو  "_s)->fontSize,
             std::max(MinPrintFontSize, 7 * first->fontSize / 9));
}

void TestPrintPlan::unprintablePrescriptions()
{
    m_state->PrescriptionTable[1].DoctorMobile.setText(u"0100"_s);
    PrintPlan plan = planned(*m_state, 1);
    QCOMPARE(plan.problem, PrintPlan::Problem::DoctorNotFound);
    QVERIFY(plan.lines.empty());
    // Number 2 is a valid number whose record init leaves unfilled, so the plan fails on the
    // doctor and not on the number.
    QCOMPARE(planned(*m_state, 2).problem, PrintPlan::Problem::DoctorNotFound);
    for (int n : {0, -1, 5001})
        QCOMPARE(planned(*m_state, n).problem, PrintPlan::Problem::NoSuchPrescription);
}

void TestPrintPlan::layoutFileKeepsItsOtherBytes()
{
    const QString path = m_state->folders.dataFile(u"PI.PCL"_s);
    // The filler byte and the trailing text stand for everything the five values do not cover; a
    // save that rewrote the file from the values alone would lose them.
    const QByteArray original = RecordFixture(238, '\x5A')
                                    .single(0, 148)
                                    .single(4, 210)
                                    .single(8, 35)
                                    .single(12, 120)
                                    .single(16, 25)
                                    .bytes()
        + QByteArray("second record");
    QVERIFY(writeWholeFile(path, original));
    PageLayoutValues layout;
    QVERIFY(LoadPageLayout(path, layout).ok());
    QCOMPARE(layout.PageHeight, 148.0f);
    QCOMPARE(layout.PageWidth, 210.0f);
    QCOMPARE(layout.BlueHeight, 35.0f);
    QCOMPARE(layout.YellowHeight, 120.0f);
    QCOMPARE(layout.GreenHeight, 25.0f);

    layout.BlueHeight = 12.5f;
    QVERIFY(SavePageLayout(path, layout).ok());
    QByteArray expected = original;
    // Blue is the third float, so only bytes 8 to 11 may differ, stored in little-endian order.
    qToLittleEndian<float>(12.5f, expected.data() + 8);
    QCOMPARE(readWholeFile(path), expected);

    // Missing: created empty, every value 0.
    const QString missing = m_state->folders.dataFile(u"other.PCL"_s);
    // Filled with ones so that the zeros checked below can only come from the load.
    PageLayoutValues empty{1, 1, 1, 1, 1};
    QVERIFY(LoadPageLayout(missing, empty).ok());
    QCOMPARE(empty.YellowHeight, 0.0f);
    QVERIFY(QFileInfo::exists(missing));
}

void TestPrintPlan::damagedLayoutValuesAreReplaced_data()
{
    // A replaced value becomes that field's minimum: 0 for height and green, 100 for width, 5 for
    // blue, 70 for yellow. Loading accepts 0 to 1000 inclusive, so a stored zero blue stays 0 here
    // although it is below 5; planning raises it later.
    QTest::addColumn<int>("field"); // in the file's order: height, width, blue, yellow, green
    QTest::addColumn<float>("stored");
    QTest::addColumn<float>("loaded");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("NaN height") << 0 << std::nanf("") << 0.0f;
    QTest::newRow("infinite width") << 1 << inf << 100.0f;
    QTest::newRow("minus infinite blue") << 2 << -inf << 5.0f;
    QTest::newRow("huge yellow") << 3 << 1e30f << 70.0f;
    QTest::newRow("negative green") << 4 << -0.5f << 0.0f;
    QTest::newRow("just over a metre") << 1 << 1000.5f << 100.0f;
    QTest::newRow("a metre is kept") << 1 << 1000.0f << 1000.0f;
    QTest::newRow("zero is kept") << 2 << 0.0f << 0.0f;
}

void TestPrintPlan::damagedLayoutValuesAreReplaced()
{
    QFETCH(int, field);
    QFETCH(float, stored);
    QFETCH(float, loaded);
    const float sound[5] = {148, 210, 35, 120, 25};
    RecordFixture record(238, '\x33');
    for (int i = 0; i < 5; ++i)
        record.single(i * 4, i == field ? stored : sound[i]);
    const QString path = m_state->folders.dataFile(u"PI.PCL"_s);
    QVERIFY(writeWholeFile(path, record.bytes()));

    PageLayoutValues layout;
    QStringList replaced;
    QVERIFY(LoadPageLayout(path, layout, &replaced).ok());
    // PageLayoutFields holds member pointers in the file's order, so the same index picks the
    // field, its stored position and its expected value.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(layout.*PageLayoutFields[i].value, i == field ? loaded : sound[i]);
    // NaN equals nothing, so the NaN row counts as replaced, while the two kept rows compare equal
    // and expect an empty list.
    const bool wasReplaced = !(stored == loaded);
    QCOMPARE(replaced,
             wasReplaced ? QStringList{QString::fromUtf16(PageLayoutFields[field].caption)}
                         : QStringList());
    // The file is left for the user to mend on the page-setup screen.
    QCOMPARE(readWholeFile(path), record.bytes());

    // Start-up keeps the names for its warning, and a print then works with sound values.
    QVERIFY(m_state->loadStores().ok());
    QCOMPARE(m_state->PageLayoutReplaced, replaced);
    // Called only for its effect on PageLayout; the plan itself is dropped.
    planned(*m_state, 1);
    for (const PageLayoutField &f : PageLayoutFields)
        QVERIFY(IsPageMillimetres(m_state->PageLayout.*f.value));
}

void TestPrintPlan::newLayoutFileIsOneWholeRecord()
{
    const PageLayoutValues layout{148, 210, 35, 120, 25};
    // The five values fill the first 20 bytes and the fixture supplies the rest of the 238, so
    // both the length and the padding are compared.
    QByteArray expected = RecordFixture(238)
                              .single(0, 148)
                              .single(4, 210)
                              .single(8, 35)
                              .single(12, 120)
                              .single(16, 25)
                              .bytes();
    // Missing, and left 20 bytes long by an earlier save: both end up one whole record.
    const QString missing = m_state->folders.dataFile(u"PI.PCL"_s);
    QVERIFY(SavePageLayout(missing, layout).ok());
    QCOMPARE(readWholeFile(missing), expected);

    const QString shortFile = m_state->folders.dataFile(u"short.PCL"_s);
    // These 20 bytes are exactly the five values, all overwritten by the save, so no 0x01 may
    // remain and the file must grow to 238 bytes.
    QVERIFY(writeWholeFile(shortFile, QByteArray(20, '\x01')));
    QVERIFY(SavePageLayout(shortFile, layout).ok());
    QCOMPARE(readWholeFile(shortFile), expected);
}

// The test class is declared in this .cpp, so its moc file has to be included after it; without
// that the class's meta-object would be undefined at link time.
QTEST_MAIN(TestPrintPlan)
#include "tst_printplan.moc"
