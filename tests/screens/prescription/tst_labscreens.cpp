// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/RecordFixture.h"
#include "common/TestProgram.h"
#include "core/common/CodePage1256.h"
#include "core/store/ModPresc.h"
#include "screens/common/ClickableLabel.h"
#include "screens/prescription/FormLabs.h"
#include "screens/prescription/FormScan.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Asks Qt's accessibility interface rather than the widget's own property, so a name that Qt
// derives from a window title or a buddy label counts too, as it would for a screen reader. The
// widget must not be null.
QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The object names Tab visits from the first box until it comes back to it.
QStringList tabRound(QWidget *screen, QWidget *first)
{
    // Works only while the window is active; otherwise focusWidget() is null, the loop stops at
    // once and the list comes back empty.
    first->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The limit ends the walk when Tab never returns to the first box, for example when a text box
    // keeps Tab as a character. The longest round expected here has 56 stops, so 200 leaves ample
    // room.
    for (int step = 0; step < 200; ++step) {
        QWidget *now = QApplication::focusWidget();
        // Step 0 stands on the first box itself and has to be recorded, so coming back to it ends
        // the round only from step 1 on.
        if (!now || (step > 0 && now == first))
            break;
        visited << now->objectName();
        QTest::keyClick(now, Qt::Key_Tab);
    }
    Q_UNUSED(screen);
    return visited;
}

} // namespace

// The lab and scan screens as a keyboard user and a screen reader meet them.
class TestLabScreens : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tabFollowsTheScreenFromTheTop_data();
    void tabFollowsTheScreenFromTheTop();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void longCaptionIsNeverCut();
    void scanScreenReadsFromTheRight();
    void leavingWithoutSaveKeepsTheRecord_data();
    void leavingWithoutSaveKeepsTheRecord();

private:
    void writeCaptions(const QStringList &captions);

    std::unique_ptr<TestProgram> m_program;
};

// Runs before each test, so a caption file or a switch set by one test does not reach the next.
// Prescription 1 is saved as well as set, which gives the tests the same record in memory and on
// disk.
void TestLabScreens::init()
{
    m_program = std::make_unique<TestProgram>();
    m_program->state->PrescriptionTable[1].PatientMobile.setText(u"01011111111"_s);
    QVERIFY(SavePrescription(m_program->state->PrescriptionTable, 1).ok());
}

// Must run before the lab screen that is to show the captions is built. 24 entries of which only
// the first is "SGPT" become "SGPT" followed by 23 separators. A failed write ends only this
// helper, not the test that called it.
void TestLabScreens::writeCaptions(const QStringList &captions)
{
    QVERIFY(writeWholeFile(m_program->state->folders.dataFile(u"capto.vorq"_s),
                           Kolvo::EncodeCp1256(captions.join(u'^'))));
}

void TestLabScreens::tabFollowsTheScreenFromTheTop_data()
{
    QTest::addColumn<bool>("renaming"); // the switch that lets a click rename a caption
    QTest::newRow("captions fixed") << false;
    QTest::newRow("captions renamed by a click") << true;
}

// The vital signs, shown second, were reached last, after all 24 fields (or 48 stops), and in
// another order than the screen's.
void TestLabScreens::tabFollowsTheScreenFromTheTop()
{
    QFETCH(bool, renaming);
    // Set before the screen is built, so the whole round is walked with the switch in one
    // position.
    m_program->state->LabCaptionsEditable = renaming;
    FormLabs labs(*m_program->state, 1);
    labs.show();
    labs.activateWindow();
    // Keyboard focus needs an active window, not merely a visible one.
    QVERIFY(QTest::qWaitForWindowActive(&labs));

    QStringList expected{u"TttLabNeed"_s};
    // The vital signs go by their place on the screen, not by index: 26, 25, 24, then 27.
    for (const int i : {26, 25, 24, 27})
        expected << u"TttlabList(%1)"_s.arg(i);
    expected << u"TttLabREsults"_s;
    // With renaming on, each caption is a stop of its own just before its value box. The round
    // then has 56 stops instead of 32.
    for (int i = 0; i < 24; ++i) {
        if (renaming)
            expected << u"LLLLabList(%1)"_s.arg(i);
        expected << u"TttlabList(%1)"_s.arg(i);
    }
    expected << u"CustomButton1"_s << u"CustomButton2"_s;
    QCOMPARE(tabRound(&labs, labs.findChild<QPlainTextEdit *>(u"TttLabNeed"_s)), expected);
}

void TestLabScreens::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("lab window") << u"FormLabs"_s << u"FormLabs"_s << u"Lab"_s;
    QTest::newRow("named caption") << u"FormLabs"_s << u"LLLLabList(0)"_s << u"SGPT"_s;
    QTest::newRow("its value") << u"FormLabs"_s << u"TttlabList(0)"_s << u"SGPT"_s;
    QTest::newRow("caption without a name")
        << u"FormLabs"_s << u"LLLLabList(5)"_s << u"حقل رقم \u20666\u2069"_s;
    QTest::newRow("its value too")
        << u"FormLabs"_s << u"TttlabList(5)"_s << u"حقل رقم \u20666\u2069"_s;
    // Index 27 lies past the 24 captions the test writes, so its name cannot come from the caption
    // file.
    QTest::newRow("vital sign") << u"FormLabs"_s << u"TttlabList(27)"_s << u"Glucose"_s;
    QTest::newRow("request") << u"FormLabs"_s << u"TttLabNeed"_s << u"Lab request"_s;
    QTest::newRow("scan window") << u"FormScan"_s << u"FormScan"_s << u"Scan"_s;
    QTest::newRow("scan results") << u"FormScan"_s << u"TttScanResults"_s << u"Scan Results"_s;
}

void TestLabScreens::everyControlIsNamed()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, name);
    // Only index 0 gets a name; the other 23 stay empty, which gives the rows a named and an
    // unnamed field to look at.
    QStringList captions(24);
    captions[0] = u"SGPT"_s;
    writeCaptions(captions);
    std::unique_ptr<QDialog> window;
    if (screen == u"FormLabs")
        window = std::make_unique<FormLabs>(*m_program->state, 1);
    else
        window = std::make_unique<FormScan>(*m_program->state, 1);
    window->show();
    // findChild searches only below the window, so a row about the window itself has to be
    // answered with the window.
    QWidget *widget = control == screen ? window.get() : window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(accessibleName(widget), name);

    // No box, and no caption one can press, is left without a name.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // Plain labels are passed over, since they take no input. The object name in the message
        // tells which control failed.
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QPlainTextEdit *>(child)
            || qobject_cast<ClickableLabel *>(child))
            QVERIFY2(!accessibleName(child).isEmpty(), qPrintable(child->objectName()));
    }
}

// A long caption cut the first letters of the one beside it, and itself.
void TestLabScreens::longCaptionIsNeverCut()
{
    QStringList captions(24);
    captions[0] = u"Serum Glutamic Pyruvic Transaminase SGPT U/L"_s;
    captions[6] = u"HB هيموجلوبين"_s;
    writeCaptions(captions);
    FormLabs labs(*m_program->state, 1);
    labs.show();
    // The widths are read only after the window is exposed, when the layout has given each caption
    // its place.
    QVERIFY(QTest::qWaitForWindowExposed(&labs));
    // Covers the 24 captions that come from the file and the four fixed ones after them. The size
    // hint is the room the label asks for, and a failure prints the text, the width it has and the
    // width it needs.
    for (int i = 0; i < 28; ++i) {
        auto *caption = labs.findChild<QLabel *>(u"LLLLabList(%1)"_s.arg(i));
        QVERIFY2(caption->width() >= caption->sizeHint().width(),
                 qPrintable(u"%1: %2 of %3"_s.arg(caption->text())
                                .arg(caption->width())
                                .arg(caption->sizeHint().width())));
    }
}

void TestLabScreens::scanScreenReadsFromTheRight()
{
    FormScan scan(*m_program->state, 1);
    scan.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scan));
    QCOMPARE(scan.layoutDirection(), Qt::RightToLeft);
    // Its captions stand at the right, over their boxes, and Save before Cancel from the right.
    for (const QString &name : {u"Label1"_s, u"Label2"_s}) {
        auto *caption = scan.findChild<QLabel *>(name);
        QVERIFY(caption->alignment() & Qt::AlignRight);
        // Maps the caption's right edge into window coordinates. In a window 400 wide, a caption
        // at 250 with width 120 ends at 370, which is past the middle at 200.
        QVERIFY(caption->mapTo(&scan, QPoint(caption->width(), 0)).x() > scan.width() / 2);
    }
    QVERIFY(scan.findChild<QWidget *>(u"CustomButton1"_s)->x()
            > scan.findChild<QWidget *>(u"CustomButton2"_s)->x());
}

// Two screens times three ways out give six rows, named like "FormLabs, Escape".
void TestLabScreens::leavingWithoutSaveKeepsTheRecord_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("way");
    for (const QString &screen : {u"FormLabs"_s, u"FormScan"_s}) {
        for (const QString &way : {u"Cancel"_s, u"Escape"_s, u"close button"_s})
            QTest::addRow("%s, %s", qPrintable(screen), qPrintable(way)) << screen << way;
    }
}

// Whatever was typed, a screen left without Save changes neither the record nor its file.
void TestLabScreens::leavingWithoutSaveKeepsTheRecord()
{
    QFETCH(QString, screen);
    QFETCH(QString, way);
    // Read before the screen is built, so a write made merely by opening it would show up too.
    const QByteArray file = readWholeFile(m_program->state->PrescriptionTable.path());
    std::unique_ptr<QDialog> window;
    if (screen == u"FormLabs")
        window = std::make_unique<FormLabs>(*m_program->state, 1);
    else
        window = std::make_unique<FormScan>(*m_program->state, 1);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // With no name given, findChild returns the first text box it meets. Either screen's box will
    // do, as the test only needs some unsaved typing.
    auto *first = window->findChild<QPlainTextEdit *>();
    first->setFocus();
    QTest::keyClicks(first, u"CT brain"_s);
    if (way == u"Cancel")
        QTest::mouseClick(window->findChild<QWidget *>(u"CustomButton2"_s), Qt::LeftButton);
    else if (way == u"Escape")
        QTest::keyClick(first, Qt::Key_Escape);
    else
        window->close();
    QVERIFY(!window->isVisible());
    // All three ways out must report Rejected, so a caller that checks the result cannot take one
    // of them for a save.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(readWholeFile(m_program->state->PrescriptionTable.path()), file);
    // Compares the record in memory as raw bytes with the start of the file, where record 1 lies.
    // Typing that reached the record without being saved would be caught here.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m_program->state->PrescriptionTable[1]),
                        PrescriptionRecord::Length),
             file.left(PrescriptionRecord::Length));
}

QTEST_MAIN(TestLabScreens)
#include "tst_labscreens.moc"
