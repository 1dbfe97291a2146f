// SPDX-License-Identifier: LicenseRef-Proprietary
#include "common/TestProgram.h"
#include "screens/common/ClickableLabel.h"
#include "screens/drugs/FFFDOSE.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFFFDOSE : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void earlierDoses_data();
    void earlierDoses();
    void similarDoses_data();
    void similarDoses();
    void choosingAndCopying();
    void okRefusesAnEmptyDoseAndClosingChoosesNothing();

private:
    std::unique_ptr<FFFDOSE> open(int drug);
    static QStringList rows(FFFDOSE *screen, const QString &list);

    std::unique_ptr<TestProgram> m_program;
    ProgramState *m_state = nullptr;
};

void TestFFFDOSE::init()
{
    m_program = std::make_unique<TestProgram>();
    m_state = m_program->state.get();
    m_state->Drugs[2].TradeName.setText(u"AMOXIL 500"_s);
    m_state->Drugs[2].Alternative.setText(u"E-MOX 500"_s);
    m_state->Drugs[3].TradeName.setText(u"E-MOX 500"_s);
    m_state->Drugs[4].TradeName.setText(u"PANADOL"_s);
    auto line = [this](int p, int i, int drug, const QString &dose) {
        m_state->PrescriptionTable[p].DrugNo[i].setValue(qint16(drug));
        m_state->PrescriptionTable[p].Dose[i].setText(dose);
    };
    m_state->PrescriptionTable[1].PatientMobile.setText(u"01011111111"_s);
    line(1, 1, 2, u"1 cap every 8 hours"_s);
    line(1, 2, 4, u"1 tab when needed"_s);
    m_state->PrescriptionTable[2].PatientMobile.setText(u"01022222222"_s);
    line(2, 1, 2, u"1 CAP EVERY 8 HOURS"_s);
    line(2, 2, 3, u"1 cap twice daily"_s);
    line(2, 3, 2, QString());
    // A record without a patient is not in use.
    line(3, 1, 2, u"forgotten dose"_s);
}

std::unique_ptr<FFFDOSE> TestFFFDOSE::open(int drug)
{
    m_state->SelectedDrug = drug;
    m_state->ChosenDose = u"stale"_s;
    auto screen = std::make_unique<FFFDOSE>(*m_state);
    screen->setDrugName(m_state->Drugs[drug].TradeName.text());
    screen->show();
    return screen;
}

QStringList TestFFFDOSE::rows(FFFDOSE *screen, const QString &list)
{
    QStringList result;
    const QAbstractItemModel *model = screen->findChild<QListView *>(list)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

void TestFFFDOSE::earlierDoses_data()
{
    QTest::addColumn<int>("drug");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("with its alternative, each dose once in its first form")
        << 2 << QStringList{u"1 cap every 8 hours"_s, u"1 cap twice daily"_s};
    QTest::newRow("never prescribed") << 5 << QStringList{};
    QTest::newRow("without alternative") << 4 << QStringList{u"1 tab when needed"_s};
}

void TestFFFDOSE::earlierDoses()
{
    QFETCH(int, drug);
    QFETCH(QStringList, expected);
    auto screen = open(drug);
    QCOMPARE(m_state->ChosenDose, QString());
    QCOMPARE(rows(screen.get(), u"List1"_s), expected);
    QCOMPARE(screen->findChild<QLabel *>(u"LLLDrugName"_s)->text(),
             m_state->Drugs[drug].TradeName.text());
}

void TestFFFDOSE::similarDoses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one space is nothing") << u" "_s << QStringList{};
    QTest::newRow("words in order, letter case significant")
        << u"cap 8"_s << QStringList{u"1 cap every 8 hours"_s};
    QTest::newRow("upper case") << u"CAP"_s << QStringList{u"1 CAP EVERY 8 HOURS"_s};
    QTest::newRow("question mark") << u"?ab"_s << QStringList{u"1 tab when needed"_s};
    QTest::newRow("hash sign") << u"# cap"_s
                               << QStringList{u"1 cap every 8 hours"_s, u"1 cap twice daily"_s};
    QTest::newRow("trailing padding is part of the stored dose")
        << u"daily  "_s << QStringList{u"1 cap twice daily"_s};
}

void TestFFFDOSE::similarDoses()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    auto screen = open(4);
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), typed);
    QCOMPARE(rows(screen.get(), u"List2"_s), expected);
}

void TestFFFDOSE::choosingAndCopying()
{
    auto screen = open(2);
    auto *similar = screen->findChild<QListView *>(u"List2"_s);
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"twice"_s);
    QTest::mouseClick(similar->viewport(), Qt::LeftButton, {},
                      similar->visualRect(similar->model()->index(0, 0)).center());
    QCOMPARE(screen->findChild<QLineEdit *>(u"LLLgen"_s)->text(), u"1 cap twice daily"_s);
    QVERIFY(screen->isVisible());

    auto *earlier = screen->findChild<QListView *>(u"List1"_s);
    QTest::mouseClick(earlier->viewport(), Qt::LeftButton, {},
                      earlier->visualRect(earlier->model()->index(0, 0)).center());
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_state->ChosenDose, u"1 cap every 8 hours"_s);
}

void TestFFFDOSE::okRefusesAnEmptyDoseAndClosingChoosesNothing()
{
    auto screen = open(2);
    auto *ok = screen->findChild<ClickableLabel *>(u"LLLOK"_s);
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"  "_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(screen->isVisible());
    QTest::keyClicks(screen->findChild<QLineEdit *>(u"LLLgen"_s), u"2 tabs at night "_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_state->ChosenDose, u"  2 tabs at night "_s);

    auto closed = open(2);
    QTest::keyClicks(closed->findChild<QLineEdit *>(u"LLLgen"_s), u"typed"_s);
    closed->close();
    QCOMPARE(m_state->ChosenDose, QString());
}

QTEST_MAIN(TestFFFDOSE)
#include "tst_fffdose.moc"
