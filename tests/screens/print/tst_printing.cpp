// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/PlanBoxes.h"
#include "common/RecordFixture.h"
#include "common/RecordingPage.h"
#include "common/TestProgram.h"
#include "core/print/PrintPlan.h"
#include "screens/common/CustomButton.h"
#include "screens/common/MessageBox.h"
#include "screens/print/FormPagerSetup.h"
#include "screens/print/PrescriptionPrinter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPaintEngine>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks a prescription from its plan to the paper and the PDF, and the page setup screen that
// edits the sheet's layout. init gives every test and data row a new program state with one filled
// prescription. The drawing tests run PlanPrescription on that state and compare its lines, in
// millimetres, with the text a RecordingPage collected or with the limits of the sheet. The setup
// tests write PI.PCL themselves, press the screen's save button, then compare memory and files.
// MessageBox::Recorder collects messages, so refusals can be counted and read.
class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void everyLineIsDrawnCentredInItsBand();
    void noLinesMeetOnPaper_data();
    void noLinesMeetOnPaper();
    void pdfHoldsTheSamePage();
    void nothingIsPrintedWithoutDoctorOrPrinter();
    void pageSetupShowsAndSavesTheLayout();
    void pageSetupRefusesWhatNoSheetCanBe_data();
    void pageSetupRefusesWhatNoSheetCanBe();

private:
    // Owns the state that m_state points into. init replaces it before each test, so a pointer
    // kept from an earlier test would dangle.
    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
};

void TestPrinting::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // Height comes before width, then blue, yellow and green: a sheet 210 mm high and 148 mm wide.
    m_state->PageLayout = {210, 148, 35, 120, 25};
    m_state->DoctorTable[1].Name.setText(u"د. هاني سمير"_s);
    m_state->DoctorTable[1].Mobile.setText(u"01222222222"_s);
    m_state->PatientTable[1].Name.setText(u"منى عادل"_s);
    m_state->PatientTable[1].Mobile.setText(u"01011111111"_s);
    m_state->Drugs[5].TradeName.setText(u"AUGMENTIN 625 MG 10 F.C.TABS."_s);
    m_state->Drugs[5].Alternative.setText(u"HIBIOTIC 1 GM"_s);
    // The prescription names its patient and doctor by mobile number and its drug by number, so
    // these values must equal the ones set above or the plan finds no names to print.
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    p.PatientMobile.setText(u"01011111111"_s);
    p.DoctorMobile.setText(u"01222222222"_s);
    // The whole part counts days and the fraction is the time of day: 45366.5 is noon on 15 March
    // 2024. The serial number spells the same moment as 240315 120000.
    p.PrescDate.setValue(45366.5);
    p.SerialNo.setValue(240315120000.0);
    p.DrugNo[1].setValue(5);
    p.Dose[1].setText(u"قرص كل 12 ساعة"_s);
}

void TestPrinting::everyLineIsDrawnCentredInItsBand()
{
    // The plan is measured with the printer's own font metrics, so the widths it centres by are
    // those that Render draws with.
    const PrintPlan plan = PlanPrescription(*m_state, 1, PrescriptionPrinter::PaperMeasure());
    RecordingPage page;
    QVERIFY(PrescriptionPrinter::Render(plan, page));
    const auto &drawn = page.engine.drawn;

    // The plan is in millimetres and the recorded positions are in dots; an inch has 25.4 mm.
    constexpr double dotsPerMm = RecordingPage::Dpi / 25.4;
    qsizetype itemsSeen = 0;
    for (const PrintLine &line : plan.lines) {
        // An empty line leaves nothing on the page, so the search for its runs below would fail.
        if (line.text.isEmpty())
            continue;
        const QFontMetricsF metrics(PrescriptionPrinter::PrintFont(line.fontSize), &page);
        // The plan gives the top edge of a line, but text is recorded at its baseline, which lies
        // one ascent lower.
        const double baseline = line.top * dotsPerMm + metrics.ascent();
        // A line mixing Arabic and Latin is drawn as several runs, all on its baseline.
        qsizetype characters = 0;
        QList<RecordingEngine::Drawn> runs;
        for (const auto &item : drawn) {
            const double x = item.position.x() / dotsPerMm;
            // A run belongs to the line when it sits within one dot of the baseline, is part of
            // the line's text, has its size and starts inside its box, with 1 mm to spare on
            // either side. The box keeps apart lines that share a baseline.
            if (qAbs(item.position.y() - baseline) < 1 && line.text.contains(item.text)
                && item.pointSize == line.fontSize && x >= line.box.left() - 1
                && x <= line.box.right() + 1) {
                runs.append(item);
                characters += item.text.size();
            }
        }
        QVERIFY2(!runs.isEmpty(), qPrintable(line.text));
        // Equal counts show that no piece of the line is missing and none was drawn twice.
        QCOMPARE(characters, line.text.size());
        itemsSeen += runs.size();
        // Only a line drawn in one piece has a width that can be set against its start. A run
        // starting at 50 mm and 20 mm wide has its centre at 60 mm, which must be the middle of
        // both the band and the box, to within 0.1 mm.
        if (runs.size() == 1) {
            const double width = metrics.horizontalAdvance(line.text) / dotsPerMm;
            const double centre = runs[0].position.x() / dotsPerMm + width / 2;
            QVERIFY2(qAbs(centre - (line.bandLeft + line.bandWidth / 2)) < 0.1,
                     qPrintable(line.text));
            QVERIFY2(qAbs(centre - line.box.center().x()) < 0.1, qPrintable(line.text));
        }
    }
    // Catches stray text: anything drawn that no planned line accounts for makes the page's total
    // larger than the sum.
    QCOMPARE(itemsSeen, drawn.size());
    QVERIFY(std::any_of(drawn.begin(), drawn.end(),
                        [](const auto &d) { return d.text.contains(u"ساعة"_s); }));
    // A Latin name keeps its trailing point at its end: one left-to-right run, not the name
    // with its point moved in front of it.
    QVERIFY(page.texts().contains(u"R \\  AUGMENTIN 625 MG 10 F.C.TABS."_s));
}

void TestPrinting::noLinesMeetOnPaper_data()
{
    // Width and yellow go into the page layout; longTexts swaps in a long patient name, doctor
    // details and lab request, which have to be fitted instead of keeping the usual sizes.
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("yellow");
    QTest::addColumn<bool>("longTexts");
    QTest::newRow("A5, the usual layout") << 148.0f << 120.0f << false;
    QTest::newRow("yellow 100") << 148.0f << 100.0f << false;
    QTest::newRow("yellow 160") << 148.0f << 160.0f << false;
    QTest::newRow("yellow 200") << 148.0f << 200.0f << false;
    QTest::newRow("A5, long texts") << 148.0f << 120.0f << true;
    QTest::newRow("100 mm sheet, yellow 100") << 100.0f << 100.0f << false;
    QTest::newRow("100 mm sheet, long texts") << 100.0f << 100.0f << true;
    QTest::newRow("A4, long texts, yellow 160") << 210.0f << 160.0f << true;
}

void TestPrinting::noLinesMeetOnPaper()
{
    QFETCH(float, width);
    QFETCH(float, yellow);
    QFETCH(bool, longTexts);
    m_state->PageLayout = {210, width, 35, yellow, 25};
    const QStringList names
        = {u"AUGMENTIN 625 MG 10 F.C.TABS."_s, u"PANADOL EXTRA 20 TABS."_s,
           u"NEXIUM 40 MG 14 TABS."_s, u"BRUFEN 400 MG 30 F.C.TABS."_s, u"CONCOR 5 MG 30 TABS."_s};
    const QStringList doses = {u"قرص كل 12 ساعة بعد الاكل لمدة 7 ايام"_s,
                               u"1 tab every 8 hours (when needed)"_s, u"قرص قبل الافطار"_s};
    // Fills drugs 10 to 14, away from drug 5 of init, each with an alternative so that both texts
    // compete for room.
    for (int i = 0; i < names.size(); ++i) {
        m_state->Drugs[10 + i].TradeName.setText(names[i]);
        m_state->Drugs[10 + i].Alternative.setText(u"AMOXICLAV 625 MG 14 TABS."_s);
    }
    PrescriptionRecord &p = m_state->PrescriptionTable[1];
    for (int line = 1; line <= DrugLines; ++line) {
        p.DrugNo[line].setValue(10 + line % names.size());
        p.Dose[line].setText(doses[line % doses.size()]);
    }
    p.ClinicalCase.setText(u"التهاب الجيوب الانفية المزمن"_s);
    p.LabRequest.setText(u"CBC, ESR, CRP"_s);
    DoctorRecord &doctor = m_state->DoctorTable[1];
    doctor.Specialty.setText(u"باطنة"_s);
    doctor.Phones.setText(u"0233334444 - 01222222222"_s);
    doctor.Address.setText(u"15 ش التحرير - الدقي - الجيزة"_s);
    QString patient = u"منى عادل"_s;
    if (longTexts) {
        patient = u"عبد الرحمن محمد عبد العزيز ابراهيم السيد الشرقاوي"_s;
        doctor.Name.setText(u"أ.د. محمد عبد الرحمن إبراهيم الشناوي"_s);
        doctor.Specialty.setText(u"استشاري أمراض الباطنة والجهاز الهضمي والكبد"_s);
        doctor.Address.setText(u"15 شارع التحرير، الدقي، الجيزة، أمام محطة المترو"_s);
        p.LabRequest.setText(u"CBC, ESR, CRP, ALT, AST, Creatinine, Urea, HbA1c, Lipid profile"_s);
    }
    m_state->PatientTable[1].Name.setText(patient);

    const PrintPlan plan = PlanPrescription(*m_state, 1, PrescriptionPrinter::PaperMeasure());
    // An empty result means no two lines overlap; otherwise the comparison prints the text that
    // was returned.
    QCOMPARE(FirstOverlap(plan), QString());
    QStringList patientPieces;
    for (const PrintLine &line : plan.lines) {
        QVERIFY2(line.box.left() >= 0 && line.box.right() <= width, qPrintable(line.text));
        QVERIFY2(line.fontSize >= MinPrintFontSize, qPrintable(line.text));
        // The patient's name is recognised by its place, the band starting at 15 mm in the top 20
        // mm. It may be split over several lines, so the pieces are collected in plan order, and
        // each must stay between 15 and 45 mm.
        if (line.bandLeft == 15 && line.top < 20) {
            patientPieces.append(line.text);
            QVERIFY2(line.box.left() >= 15 && line.box.right() <= 45, qPrintable(line.text));
        }
    }
    // Joined with single spaces the pieces must give the whole name: fitting may wrap it but not
    // shorten it.
    QCOMPARE(patientPieces.join(u' '), patient);
    if (!longTexts) {
        // Short texts keep the sizes of the layout.
        const auto name = std::find_if(plan.lines.begin(), plan.lines.end(),
                                       [](const PrintLine &l) { return l.text == u"منى عادل"_s; });
        QVERIFY(name != plan.lines.end());
        QCOMPARE(name->fontSize, 12.0);
    }
    // Above a yellow zone of 100 mm the drug names must keep the plan's base size. The rows with
    // exactly 100 are exempt, and there only the minimum size checked above applies.
    if (yellow > 100) {
        for (const PrintLine &line : plan.lines) {
            if (line.text.startsWith(u"R \\  "_s))
                QVERIFY2(line.fontSize == plan.baseFontSize, qPrintable(line.text));
        }
    }
}

void TestPrinting::pdfHoldsTheSamePage()
{
    const QString path = m_program->dir.filePath(u"240315120000.pdf"_s);
    MessageBox::Recorder messages;
    QVERIFY(PrescriptionPrinter::SavePrescriptionPdf(*m_state, 1, path, nullptr));
    QVERIFY(messages.texts.isEmpty());
    const QByteArray pdf = readWholeFile(path);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.size() > 1000);
    // The Arabic font is embedded, so the names print shaped on any machine.
    QVERIFY(pdf.contains("/FontFile"));
    // Both font names must appear, one for the Latin text and one for the Arabic.
    QVERIFY(pdf.contains("LiberationSans"));
    QVERIFY(pdf.contains("NotoNaskhArabicUI"));

    // The folder does not exist, so the file cannot be opened. The call must return false and
    // report once, naming the file.
    QVERIFY(!PrescriptionPrinter::SavePrescriptionPdf(
        *m_state, 1, m_program->dir.filePath(u"no/such/folder.pdf"_s), nullptr));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"folder.pdf"_s));
}

void TestPrinting::nothingIsPrintedWithoutDoctorOrPrinter()
{
    MessageBox::Recorder messages;
    // A default-constructed QPrinterInfo stands for no printer.
    QVERIFY(!PrescriptionPrinter::PrintPrescription(*m_state, 1, nullptr, QPrinterInfo()));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(u"طابعة"_s));

    // No doctor has this mobile. The printer is still missing, yet the message is now about the
    // doctor, so the doctor is looked up first.
    m_state->PrescriptionTable[1].DoctorMobile.setText(u"0199"_s);
    QVERIFY(!PrescriptionPrinter::PrintPrescription(*m_state, 1, nullptr, QPrinterInfo()));
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.texts[1].contains(u"طبيب"_s));
    // The recorder keeps earlier messages, so one more refusal raises the count from two to three.
    QVERIFY(!PrescriptionPrinter::PrintPrescription(*m_state, 6000, nullptr, QPrinterInfo()));
    QCOMPARE(messages.texts.size(), 3);
}

void TestPrinting::pageSetupShowsAndSavesTheLayout()
{
    // The file holds height, width, blue, yellow and green as five singles in bytes 0 to 19.
    // Height and width are the reverse of init's, so the screen can show them only if they were
    // loaded. The filler byte makes any change to the remaining 218 bytes visible.
    const QString path = m_state->folders.dataFile(u"PI.PCL"_s);
    QVERIFY(writeWholeFile(path,
                           RecordFixture(238, '\x77')
                               .single(0, 148)
                               .single(4, 210)
                               .single(8, 35)
                               .single(12, 120)
                               .single(16, 25)));
    QVERIFY(m_state->loadStores().ok());
    auto text = [](QDialog &setup, const QString &name) {
        return setup.findChild<QLineEdit *>(name)->text();
    };
    {
        FormPagerSetup setup(*m_state);
        setup.show();
        QCOMPARE(text(setup, u"TextPageHeight"_s), u"148"_s);
        QCOMPARE(text(setup, u"TextPageWidth"_s), u"210"_s);
        QCOMPARE(text(setup, u"TextBlueHeight"_s), u"35"_s);
        QCOMPARE(text(setup, u"TextYellowHeight"_s), u"120"_s);
        QCOMPARE(text(setup, u"TextGreenHeight"_s), u"25"_s);

        // The leading number of a text counts and the rest is dropped: 12.5abc is stored as 12.5,
        // and abc, with no number in front, as 0.
        setup.findChild<QLineEdit *>(u"TextBlueHeight"_s)->setText(u"12.5abc"_s);
        setup.findChild<QLineEdit *>(u"TextGreenHeight"_s)->setText(u"abc"_s);
        setup.findChild<QLineEdit *>(u"TextYellowHeight"_s)->setText(u"50"_s);
        QTest::mouseClick(setup.findChild<CustomButton *>(u"CmdSave"_s), Qt::LeftButton);
        QVERIFY(setup.isVisible());
    }
    QCOMPARE(m_state->PageLayout.BlueHeight, 12.5f);
    QCOMPARE(m_state->PageLayout.GreenHeight, 0.0f);
    const QByteArray saved = readWholeFile(path);
    QCOMPARE(qFromLittleEndian<float>(saved.constData() + 8), 12.5f);
    // Saving must rewrite only the five singles and keep the rest of the file as it found it.
    QCOMPARE(saved.mid(20), QByteArray(218, '\x77'));
    // Saving the layout also writes the prescription table, 100 records of 2174 bytes. The blue
    // height is kept there too, as text padded with spaces to 25 characters, at byte 1738 of the
    // third record.
    QCOMPARE(readWholeFile(m_state->PrescriptionTable.path()).size(), 100 * 2174);
    QCOMPARE(readWholeFile(m_state->PrescriptionTable.path()).mid(2 * 2174 + 1738, 25),
             QByteArray("12.5").leftJustified(25, ' '));

    // A print raises the yellow zone to 70, and the screen then shows it.
    PlanPrescription(*m_state, 1, PrescriptionPrinter::PaperMeasure());
    {
        FormPagerSetup setup(*m_state);
        QCOMPARE(text(setup, u"TextYellowHeight"_s), u"70"_s);
    }

    // After a restart the saved layout is back.
    TestProgram restarted;
    // Opens the first program's folder with a second state; the new TestProgram lends only its
    // clock.
    ProgramState again(m_state->folders.ProgramFolder, u"Quorvel"_s, restarted.clock);
    QVERIFY(again.loadStores().ok());
    QCOMPARE(again.PageLayout.BlueHeight, 12.5f);
    // The file still has the 50 that was typed: the raise to 70 by the print changed the layout in
    // memory only.
    QCOMPARE(again.PageLayout.YellowHeight, 50.0f);
}

void TestPrinting::pageSetupRefusesWhatNoSheetCanBe_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    // 5e31 still fits in a single, so it is the limit of 1000 mm that refuses it, whereas 1e39
    // below exceeds the largest single, about 3.4e38.
    QTest::newRow("5e31 as the width")
        << u"TextPageWidth"_s << u"5e31"_s << u"عرض الروشتة بالمليمتر"_s;
    QTest::newRow("negative blue")
        << u"TextBlueHeight"_s << u"-5"_s << u"ارتفاع المنطقة الزرقاء بالمليمتر"_s;
    QTest::newRow("just over a metre")
        << u"TextYellowHeight"_s << u"1000.01"_s << u"ارتفاع المنطقة الصفراء بالمليمتر"_s;
    QTest::newRow("beyond a single")
        << u"TextGreenHeight"_s << u"1e39"_s << u"ارتفاع المنطقة الخضراء بالمليمتر"_s;
}

void TestPrinting::pageSetupRefusesWhatNoSheetCanBe()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    const QString path = m_state->folders.dataFile(u"PI.PCL"_s);
    const QByteArray layoutFile = RecordFixture(238, '\x77').single(16, 25).bytes();
    QVERIFY(writeWholeFile(path, layoutFile));
    // The file above is not loaded, so the state keeps init's layout; this copy is what must
    // survive the refused save.
    const PageLayoutValues before = m_state->PageLayout;

    FormPagerSetup setup(*m_state);
    setup.show();
    // A good value typed beside the bad one is not stored either: the save is all or nothing.
    setup.findChild<QLineEdit *>(u"TextPageHeight"_s)->setText(u"297"_s);
    setup.findChild<QLineEdit *>(box)->setText(typed);
    MessageBox::Recorder messages;
    QTest::mouseClick(setup.findChild<CustomButton *>(u"CmdSave"_s), Qt::LeftButton);

    QCOMPARE(messages.texts.size(), 1);
    // The message has to name the box by its caption and state the limit of 1000.
    QVERIFY2(messages.texts[0].contains(caption) && messages.texts[0].contains(u"1000"_s),
             qPrintable(messages.texts[0]));
    QCOMPARE(messages.icons[0], MessageBox::Icon::Error);
    // The cursor is put into the box to be corrected. focusWidget answers this even when the
    // window system has not made the window active.
    QCOMPARE(setup.focusWidget(), setup.findChild<QLineEdit *>(box));
    QCOMPARE(m_state->PageLayout.PageHeight, before.PageHeight);
    for (const PageLayoutField &field : PageLayoutFields)
        QCOMPARE(m_state->PageLayout.*field.value, before.*field.value);
    QCOMPARE(readWholeFile(path), layoutFile);
    // The prescription table, which a successful save writes as well, must be untouched: either
    // absent or still empty.
    QVERIFY(!QFileInfo::exists(m_state->PrescriptionTable.path())
            || readWholeFile(m_state->PrescriptionTable.path()).isEmpty());
}

// Fonts and widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
