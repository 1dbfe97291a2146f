// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/ModalScript.h"
#include "common/RecordFixture.h"
#include "common/ScreenSteps.h"
#include "common/TestProgram.h"
#include "screens/common/FFFIB.h"
#include "screens/common/Labutton.h"
#include "screens/common/MessageBox.h"
#include "screens/people/FFFClinicalCases.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives the clinical case picker with keystrokes and clicks, then checks what a user or caller
// would notice: the listed lines, the ReturnText handed back, the messages shown and the exact
// bytes of the diseases file. QtTest runs init before each test function and again before each
// data row, so every run starts from a fresh program state and the same three-line file. A test
// that needs other prescriptions or another file sets them up first and only then builds the
// screen. Widgets are found by object name, so renaming one in the screen breaks these tests at
// run time, not at compile time.
class TestClinicalCases : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void openingListComesFromPrescriptionsOnceEach();
    void searchFindsTheWordsInOrderIgnoringCase_data();
    void searchFindsTheWordsInOrderIgnoringCase();
    void addingStoresAndPicks();
    void shortNamesAreRefused_data();
    void shortNamesAreRefused();
    void nameTheFileCannotHoldIsRefused();
    void enterPicksTheCurrentLine();
    void everyLineOfALongFileIsKept();
    void missingFileCountsAsEmpty();
    void listThatCouldNotBeReadIsNeverWritten_data();
    void listThatCouldNotBeReadIsNeverWritten();

private:
    QStringList listed() const;
    void addCase(const QString &typed);
    QString diseasesFile() const { return m_state->folders.dataFile(u"Diseases.vorq"_s); }

    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program, so it has to be fetched again whenever init replaces the program.
    ProgramState *m_state = nullptr;
    std::unique_ptr<FFFClinicalCases> m_screen;
};

void TestClinicalCases::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    // The first two names hold the same words in opposite order, which lets the search test tell
    // order apart; the capital in "Flu" does the same for case.
    QVERIFY(writeWholeFile(diseasesFile(), "chest pain\r\npain in chest\r\nFlu\r\n"));
}

// Reads the model, not the painted rows, so lines scrolled out of view count too.
QStringList TestClinicalCases::listed() const
{
    QStringList cases;
    const QAbstractItemModel *model = m_screen->findChild<QListView *>(u"List1"_s)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        cases << model->index(row, 0).data().toString();
    return cases;
}

void TestClinicalCases::addCase(const QString &typed)
{
    // The answer is arranged before the click that opens the box. The lambda copies the text
    // because it runs later, from inside that click.
    whenModalOpens<FFFIB>([typed](FFFIB *box) {
        auto *text = box->findChild<QLineEdit *>(u"Text1"_s);
        typeEachKey(text, typed);
        QTest::keyClick(text, Qt::Key_Return);
    });
    QTest::mouseClick(m_screen->findChild<Labutton *>(u"CmdAddCase"_s), Qt::LeftButton);
}

void TestClinicalCases::openingListComesFromPrescriptionsOnceEach()
{
    // "Flu", "flu" and "FLU" collapse into the first spelling met, "  Angina " is trimmed and the
    // empty case is dropped. The expected order ignores case: a plain character sort would put
    // "Flu" before "cough".
    const QStringList cases{u"Flu"_s, u"cough"_s, u"flu"_s, u"  Angina "_s, QString(), u"FLU"_s};
    for (int i = 0; i < cases.size(); ++i) {
        // Rows are filled from index 1, so the six cases occupy 1 to 6.
        m_state->PrescriptionTable[i + 1].PatientMobile.setText(u"0100"_s);
        m_state->PrescriptionTable[i + 1].ClinicalCase.setText(cases[i]);
    }
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    QCOMPARE(listed(), (QStringList{u"Angina"_s, u"cough"_s, u"Flu"_s}));

    // Clearing the search does not bring the opening list back.
    auto *search = m_screen->findChild<QLineEdit *>(u"TttSearch"_s);
    QTest::keyClicks(search, u"x"_s);
    search->clear();
    QCOMPARE(listed(), QStringList());
}

void TestClinicalCases::searchFindsTheWordsInOrderIgnoringCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Each typed word may be a fragment, but they must follow one another: "pain in chest" has
    // "pa" before "ches", so it stays out.
    QTest::newRow("two words in order") << u"ches pa"_s << QStringList{u"chest pain"_s};
    QTest::newRow("other case") << u"PAIN"_s << QStringList{u"chest pain"_s, u"pain in chest"_s};
    QTest::newRow("spaces around") << u"  flu "_s << QStringList{u"Flu"_s};
    QTest::newRow("wildcard") << u"?lu"_s << QStringList{u"Flu"_s};
    // An unclosed bracket is what the box holds midway through typing a set, and it must simply
    // give an empty list.
    QTest::newRow("half-typed list") << u"[ch"_s << QStringList{};
}

void TestClinicalCases::searchFindsTheWordsInOrderIgnoringCase()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    QTest::keyClicks(m_screen->findChild<QLineEdit *>(u"TttSearch"_s), typed);
    QCOMPARE(listed(), expected);
}

void TestClinicalCases::addingStoresAndPicks()
{
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    // Trimmed, this is "ab c", exactly four characters with the inner space, so it just passes the
    // minimum. The file gets the trimmed name while ReturnText keeps the leading space.
    addCase(u" ab c"_s);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(m_state->ReturnText, u" ab c"_s);
    QCOMPARE(readWholeFile(diseasesFile()),
             QByteArray("chest pain\r\npain in chest\r\nFlu\r\nab c\r\n"));

    // A name already there is stored again.
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    // A successful add hides the screen, so each further add starts on a new one.
    m_screen->show();
    addCase(u"Flu!"_s);
    QCOMPARE(readWholeFile(diseasesFile()),
             QByteArray("chest pain\r\npain in chest\r\nFlu\r\nab c\r\nFlu!\r\n"));
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    addCase(u"chest pain"_s);
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    QTest::keyClicks(m_screen->findChild<QLineEdit *>(u"TttSearch"_s), u"chest p"_s);
    // Search shows stored duplicates as separate lines, unlike the opening list, which merges
    // them.
    QCOMPARE(listed(), (QStringList{u"chest pain"_s, u"chest pain"_s}));

    // A click picks the line.
    auto *view = m_screen->findChild<QListView *>(u"List1"_s);
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    QCOMPARE(m_state->ReturnText, u"chest pain"_s);
}

// Stored, "ñ" would become "?" in the list and on every prescription that picks the case.
void TestClinicalCases::nameTheFileCannotHoldIsRefused()
{
    MessageBox::Recorder messages;
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    addCase(u"niño fever"_s);
    // Polls while events run until no modal widget but the screen itself is left, so the checks
    // below see the settled state.
    QTRY_VERIFY(!QApplication::activeModalWidget()
                || QApplication::activeModalWidget() == m_screen.get());
    QVERIFY(m_screen->isVisible());
    QCOMPARE(readWholeFile(diseasesFile()), QByteArray("chest pain\r\npain in chest\r\nFlu\r\n"));
    QCOMPARE(messages.texts.size(), 1);
    // The message names just the offending character, wrapped in Unicode directional isolates so
    // that it keeps its place in right-to-left text.
    QVERIFY2(messages.texts.first().contains(u"\u2066ñ\u2069"_s),
             qPrintable(messages.texts.first()));
}

void TestClinicalCases::shortNamesAreRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refused");
    QTest::newRow("three latin letters") << u" abc  "_s << u"abc"_s;
    // Three letters take six bytes in UTF-8, so a limit counted in those bytes would let this name
    // through.
    QTest::newRow("asthma in three arabic letters") << u"ربو"_s << u"ربو"_s;
    QTest::newRow("one letter") << u"س"_s << u"س"_s;
    // Nothing typed is nothing to explain.
    QTest::newRow("empty answer") << u"   "_s << QString();
}

void TestClinicalCases::shortNamesAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, refused);
    MessageBox::Recorder messages;
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    addCase(typed);
    QTRY_VERIFY(!QApplication::activeModalWidget()
                || QApplication::activeModalWidget() == m_screen.get());
    QVERIFY(m_screen->isVisible());
    QCOMPARE(readWholeFile(diseasesFile()), QByteArray("chest pain\r\npain in chest\r\nFlu\r\n"));
    // Only the empty answer has a null string here: it is refused like the others, but silently.
    if (refused.isNull()) {
        QVERIFY(messages.texts.isEmpty());
        return;
    }
    // Why, in words: the name and the four letters it needs.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts.first().contains(u'"' + refused + u'"'));
    QVERIFY(messages.texts.first().contains(u"4 أحرف"_s));

    // The same diagnosis written out is taken.
    addCase(refused + u" شعبي"_s);
    // The added word brings five characters with its space, so the rows now have six or eight and
    // pass. The message count stays at one because success says nothing.
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(messages.texts.size(), 1);
}

void TestClinicalCases::enterPicksTheCurrentLine()
{
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    QTest::keyClicks(m_screen->findChild<QLineEdit *>(u"TttSearch"_s), u"pain"_s);
    auto *view = m_screen->findChild<QListView *>(u"List1"_s);
    view->setFocus(Qt::TabFocusReason);
    // Row 1 is the second match, which shows that Return takes the current line and not merely the
    // first.
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(m_state->ReturnText, u"pain in chest"_s);
}

void TestClinicalCases::everyLineOfALongFileIsKept()
{
    QByteArray lines;
    for (int i = 1; i <= 5003; ++i)
        lines += "case " + QByteArray::number(i) + "\r\n";
    QVERIFY(writeWholeFile(diseasesFile(), lines));
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    QTest::keyClicks(m_screen->findChild<QLineEdit *>(u"TttSearch"_s), u"case 5003"_s);
    // Finding the last line shows that loading did not stop early; the byte comparison after the
    // add shows that saving dropped nothing either.
    QCOMPARE(listed(), QStringList{u"case 5003"_s});
    addCase(u"new case"_s);
    QCOMPARE(readWholeFile(diseasesFile()), lines + "new case\r\n");
}

void TestClinicalCases::missingFileCountsAsEmpty()
{
    QVERIFY(QFile::remove(diseasesFile()));
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    // Merely opening the screen must not create the file; the first add does.
    QVERIFY(!QFileInfo::exists(diseasesFile()));
    QTest::keyClicks(m_screen->findChild<QLineEdit *>(u"TttSearch"_s), u"a"_s);
    QCOMPARE(listed(), QStringList());
    addCase(u"first case"_s);
    QCOMPARE(readWholeFile(diseasesFile()), QByteArray("first case\r\n"));
}

void TestClinicalCases::listThatCouldNotBeReadIsNeverWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("link to itself") << u"loop"_s;
    // A list kept on a share that is not there today.
    QTest::newRow("link that leads nowhere") << u"dangling"_s;
}

void TestClinicalCases::listThatCouldNotBeReadIsNeverWritten()
{
    QFETCH(QString, kind);
    const QString file = diseasesFile();
    // The name must be free first, since neither mkdir nor link replaces an existing file.
    QVERIFY(QFile::remove(file));
    const QString target
        = kind == u"loop" ? file : m_program->dir.filePath(u"share/Diseases.vorq"_s);
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(file));
    else
        QVERIFY(QFile::link(target, file));
    const QDir data(QFileInfo(file).path());
    // The System flag also lists broken links, and comparing this snapshot later reveals any stray
    // file left in the folder.
    const QStringList before = data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // Created before the screen so that the message raised on opening is recorded as well.
    MessageBox::Recorder messages;
    m_screen = std::make_unique<FFFClinicalCases>(*m_state);
    m_screen->show();
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY(messages.texts[0].contains(QDir::toNativeSeparators(file)));

    // Scripted here instead of through addCase so that the unused step can be counted: one
    // remaining means the name box never opened.
    ModalScript script;
    script.then<FFFIB>([](FFFIB *box) {
        auto *text = box->findChild<QLineEdit *>(u"Text1"_s);
        QTest::keyClicks(text, u"new case"_s);
        QTest::keyClick(text, Qt::Key_Return);
    });
    QTest::mouseClick(m_screen->findChild<Labutton *>(u"CmdAddCase"_s), Qt::LeftButton);
    QCOMPARE(script.remaining(), 1); // no name is asked for
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(messages.texts[1].contains(QDir::toNativeSeparators(file)));
    QVERIFY(m_screen->isVisible());

    QCOMPARE(data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    // A replacement file would carry the same name and pass the comparison above, so the kind of
    // entry is checked too.
    if (kind == u"folder")
        QVERIFY(QFileInfo(file).isDir());
    else
        QCOMPARE(QFileInfo(file).symLinkTarget(), target);
    // Writing through the dangling link would have created its target. The check follows links, so
    // the loop also counts as absent.
    QVERIFY(!QFileInfo::exists(target) || kind == u"folder");
}

QTEST_MAIN(TestClinicalCases)
#include "tst_clinicalcases.moc"
