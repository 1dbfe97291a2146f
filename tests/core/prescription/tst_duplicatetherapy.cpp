// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/ChronicList.h"
#include "core/prescription/DuplicateTherapy.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks how DuplicateTherapy finds one ingredient given twice, first between two drug records,
// then across a prescription's lines and the patient's chronic list. The pair tests build loose
// records with drug() and read the name that SharedIngredient returns. The prescription tests put
// drugs into a Catalogue, write their record numbers into a PrescriptionRecord, and flatten the
// matches with describe(), so that one string comparison covers their number, order and wording.
// Nothing here loads or saves a file.
std::unique_ptr<DrugRecord> drug(const QString &trade, const QString &generic)
{
    auto record = std::make_unique<DrugRecord>();
    record->TradeName.setText(trade);
    record->GenericName.setText(generic);
    return record;
}

// A small catalogue: drug n at record n.
struct Catalogue
{
    DrugStore drugs{QString(), 12};

    // Hands n back so that a call can stand inside DrugNo[...].setValue(). It sets just the two
    // names, so adding the same n twice replaces them. n is not checked here, and the tests stay
    // within 1 to 9.
    int add(int n, const QString &trade, const QString &generic)
    {
        drugs[n].TradeName.setText(trade);
        drugs[n].GenericName.setText(generic);
        return n;
    }
};

QString describe(const QList<DuplicateTherapy::Match> &matches)
{
    QStringList parts;
    for (const DuplicateTherapy::Match &m : matches) {
        // The chronic branch passes both texts to one arg() call, which fills the two places
        // together, so a percent sign in the chronic item cannot be taken for a placeholder.
        parts.append(m.line > 0 ? u"line %1: %2"_s.arg(m.line).arg(m.ingredient)
                                : u"chronic '%1': %2"_s.arg(m.chronicItem, m.ingredient));
    }
    return parts.join(u"; ");
}

} // namespace

class TestDuplicateTherapy : public QObject
{
    Q_OBJECT
private slots:
    void sharedIngredient_data();
    void sharedIngredient();
    void nameCutByItsFieldKeepsOnlyWholeIngredients();
    void emptyGenericNameFallsBackToTheBuiltInList();
    void prescriptionLinesAndChronicList_data();
    void prescriptionLinesAndChronicList();
    void gridMarkOfALine();
};

// Two tablets with these generic names: what they share, as the warning names it.
void TestDuplicateTherapy::sharedIngredient_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("shared");

    QTest::newRow("same") << u"PARACETAMOL"_s << u"PARACETAMOL"_s << u"PARACETAMOL"_s;
    QTest::newRow("letter case and spaces")
        << u"Paracetamol "_s << u" PARACETAMOL"_s << u"PARACETAMOL"_s;
    QTest::newRow("combination") << u"PARACETAMOL+CAFFEINE"_s << u"PARACETAMOL"_s
                                 << u"PARACETAMOL"_s;
    // Slash and comma separate ingredients just as plus does, and the spaces around them are
    // dropped.
    QTest::newRow("combination, spaced and with slashes")
        << u"AMLODIPINE / VALSARTAN"_s << u"NEBIVOLOL , VALSARTAN"_s << u"VALSARTAN"_s;
    // A hyphen separates when it has spaces around it. Here it yields CALCIUM and MAGNESIUM, and
    // the second meets MAGNESIUM CITRATE once the salt word is gone.
    QTest::newRow("hyphen between spaces")
        << u"CALCIUM - MAGNESIUM"_s << u"MAGNESIUM CITRATE"_s << u"MAGNESIUM"_s;
    // Without spaces the hyphen belongs to the name, so ALFA-2A and ALFA-2B stay whole and differ.
    QTest::newRow("hyphen inside a name")
        << u"PEGINTERFERON ALFA-2A"_s << u"PEGINTERFERON ALFA-2B"_s << QString();
    // The match is made through the name in parentheses, yet the answer is the name in front of
    // them.
    QTest::newRow("other name in parentheses") << u"CHLORPHENIRAMINE+PARACETAMOL(ACETAMINOPHEN)"_s
                                               << u"ACETAMINOPHEN"_s << u"PARACETAMOL"_s;
    QTest::newRow("two salts of one base")
        << u"AMLODIPINE BESYLATE"_s << u"AMLODIPINE MALEATE"_s << u"AMLODIPINE"_s;
    QTest::newRow("sodium and potassium salts")
        << u"DICLOFENAC SODIUM"_s << u"DICLOFENAC POTASSIUM"_s << u"DICLOFENAC"_s;
    // "1 GM" and "500MG" are left out with or without a space before the unit. What remains meets
    // as two names of one vitamin, and the first drug's wording is reported.
    QTest::newRow("doses do not count")
        << u"VITAMIN C 1 GM"_s << u"ASCORBIC ACID 500MG"_s << u"VITAMIN C"_s;
    QTest::newRow("a metal is its own drug")
        << u"CALCIUM CITRATE"_s << u"CALCIUM"_s << u"CALCIUM"_s;
    QTest::newRow("vitamins of other letters") << u"VITAMIN B12"_s << u"VITAMIN B6"_s << QString();
    // The 3 and the 6 have no unit after them, so they are kept as part of the name and tell the
    // two apart.
    QTest::newRow("a number without a unit names") << u"OMEGA 3"_s << u"OMEGA 6"_s << QString();
    // Dropping salt words must not leave the bare word CHLORIDE to match, nor strip these names
    // down to nothing.
    QTest::newRow("the salt is the drug")
        << u"SODIUM CHLORIDE"_s << u"POTASSIUM CHLORIDE"_s << QString();
    QTest::newRow("only the salt in parentheses is alike")
        << u"AMOXICILLIN (AS TRIHYDRATE)"_s << u"AMPICILLIN (AS TRIHYDRATE)"_s << QString();
    // GLYCERIN stands in both names and still does not count as a shared ingredient.
    QTest::newRow("a base of syrups and creams")
        << u"GLYCERIN+IVY LEAF"_s << u"GLYCERIN+THYME"_s << QString();
    QTest::newRow("different") << u"OMEPRAZOLE"_s << u"AMOXICILLIN"_s << QString();
    QTest::newRow("empty") << QString() << u"PARACETAMOL"_s << QString();
    QTest::newRow("both empty") << QString() << QString() << QString();
    QTest::newRow("Arabic, same") << u"باراسيتامول"_s << u"باراسيتامول + كافيين"_s
                                  << u"باراسيتامول"_s;
    QTest::newRow("Arabic and Latin") << u"باراسيتامول"_s << u"PARACETAMOL"_s << QString();
}

void TestDuplicateTherapy::sharedIngredient()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shared);
    // The rows with an empty generic name fall back to these trade names, so they must be names
    // the built-in list does not know.
    const auto a = drug(u"FIRST 500 MG TABS"_s, first);
    const auto b = drug(u"SECOND 20 F.C. TABS"_s, second);
    QCOMPARE(DuplicateTherapy::SharedIngredient(*a, *b), shared);
    // The wording follows the first drug, so swapping the two may change the name. Whether
    // anything is shared must not change.
    QCOMPARE(DuplicateTherapy::SharedIngredient(*b, *a).isEmpty(), shared.isEmpty());
}

// The catalogue keeps 30 characters of a generic name, so a long combination loses its end: "VITA"
// is what remains of a vitamin, not vitamin A, and an alias cut short names nothing.
void TestDuplicateTherapy::nameCutByItsFieldKeepsOnlyWholeIngredients()
{
    const QString cut = u"IRON+VITAMIN C+FOLIC ACID+VITA"_s;
    // The text has to fill the field exactly, 5 + 10 + 11 + 4 = 30 characters. One character fewer
    // and VITA would count as a whole name.
    QCOMPARE(cut.size(), DrugRecord().GenericName.Width);
    const auto tonic = drug(u"TONIC 30 CAPS."_s, cut);
    QCOMPARE(DuplicateTherapy::SharedIngredient(*tonic, *drug(u"A 10 TABS"_s, u"VITA"_s)),
             QString());
    QCOMPARE(DuplicateTherapy::SharedIngredient(*tonic, *drug(u"F 5 TABS"_s, u"FOLIC ACID"_s)),
             u"FOLIC ACID"_s);

    // 16 + 1 + 11 + 2 = 30 characters, so the cut falls inside the parentheses. PARACETAMOL before
    // them is complete and still matches, while the lone A does not.
    const auto cold = drug(u"COLD 20 TABS."_s, u"CHLORPHENIRAMINE+PARACETAMOL(A"_s);
    QCOMPARE(DuplicateTherapy::SharedIngredient(*cold, *drug(u"P 500 MG"_s, u"PARACETAMOL"_s)),
             u"PARACETAMOL"_s);
    QCOMPARE(DuplicateTherapy::SharedIngredient(*cold, *drug(u"A 1 TAB"_s, u"A"_s)), QString());

    // The same cut of the same name is the same ingredient.
    const QString whole = u"HUMAN MENOPAUSAL GONADOTROPHIN"_s;
    // This name is exactly 30 characters long, so it may have lost its end. Two equal cuts match,
    // and the ellipsis in the answer marks the name as possibly incomplete.
    QCOMPARE(DuplicateTherapy::SharedIngredient(*drug(u"MENOGON 75 I.U."_s, whole),
                                                *drug(u"MERIONAL 150 I.U."_s, whole)),
             u"HUMAN MENOPAUSAL GONADOTROPHIN\u2026"_s);
    // Several ingredients are shared here, but a single name comes back, the first one in the
    // list.
    QCOMPARE(DuplicateTherapy::SharedIngredient(*tonic, *drug(u"T 30 CAPS."_s, cut)), u"IRON"_s);
    // A complete short name VITA is not the same as a VITA left over from a cut, whichever drug
    // comes first.
    QCOMPARE(DuplicateTherapy::SharedIngredient(*drug(u"V 1 TAB"_s, u"VITA"_s),
                                                *drug(u"T 30 CAPS."_s, cut)),
             QString());
}

void TestDuplicateTherapy::emptyGenericNameFallsBackToTheBuiltInList()
{
    QCOMPARE(DuplicateTherapy::GenericNameOf(*drug(u"AMOXICILLIN 500 MG CAPS"_s, QString())),
             u"AMOXICILLIN"_s);
    // The built-in list is searched by the trade name without regard to letter case, and the
    // strength and form after the name are ignored.
    QCOMPARE(DuplicateTherapy::GenericNameOf(*drug(u"amoxicillin 250mg/5ml"_s, QString())),
             u"AMOXICILLIN"_s);
    QCOMPARE(DuplicateTherapy::GenericNameOf(*drug(u"AUGMENTIN 1 GM TABS"_s, QString())),
             QString());
    QCOMPARE(DuplicateTherapy::GenericNameOf(*drug(u"AUGMENTIN 1 GM"_s, u"CO-AMOXICLAV"_s)),
             u"CO-AMOXICLAV"_s);

    // A brand with no generic name meets a generic product of its ingredient.
    const auto brand = drug(u"E-MOX 500 MG"_s, u"AMOXICILLIN TRIHYDRATE"_s);
    const auto generic = drug(u"AMOXICILLIN 250 MG CAPS"_s, QString());
    QCOMPARE(DuplicateTherapy::SharedIngredient(*brand, *generic), u"AMOXICILLIN"_s);
    // AUGMENTIN has no generic name and is not in the built-in list, so it has no ingredient to
    // compare and matches nothing.
    QCOMPARE(DuplicateTherapy::SharedIngredient(*drug(u"AUGMENTIN 1 GM"_s, QString()), *generic),
             QString());
}

void TestDuplicateTherapy::prescriptionLinesAndChronicList_data()
{
    QTest::addColumn<QString>("trade");
    QTest::addColumn<QString>("generic");
    // Number of the line that the new drug takes the place of, or 0 when it is an additional one.
    QTest::addColumn<int>("replacedLine");
    QTest::addColumn<QString>("found");

    QTest::newRow("nothing shared") << u"NEXIUM 40 MG"_s << u"ESOMEPRAZOLE"_s << 0 << QString();
    QTest::newRow("a second paracetamol")
        << u"PYRAL 500MG 20 TABS."_s << u"PARACETAMOL(ACETAMINOPHEN)"_s << 0
        << u"line 1: PARACETAMOL"_s;
    QTest::newRow("the line it replaces is not compared")
        << u"PYRAL 500MG 20 TABS."_s << u"PARACETAMOL(ACETAMINOPHEN)"_s << 1 << QString();
    QTest::newRow("two lines") << u"PANADOL COLD 20 TABS"_s << u"PARACETAMOL+AMOXICILLIN"_s << 0
                               << u"line 1: PARACETAMOL; line 3: AMOXICILLIN"_s;
    // Two chronic items match for different reasons: GLUCOPHAGE 500 by the brand name, whatever
    // the strength or the XR, and Metformin 1000 by the ingredient.
    QTest::newRow("a chronic brand")
        << u"GLUCOPHAGE XR 750 MG"_s << u"METFORMIN HCL"_s << 0
        << u"chronic 'GLUCOPHAGE 500': GLUCOPHAGE; chronic 'Metformin 1000': METFORMIN"_s;
    QTest::newRow("a chronic ingredient under another brand")
        << u"CIDOPHAGE 850 MG 30 TABS"_s << u"METFORMIN HYDROCHLORIDE"_s << 0
        << u"chronic 'Metformin 1000': METFORMIN"_s;
    QTest::newRow("a chronic brand's longer name")
        << u"CONCOR AM 5/10 MG"_s << u"BISOPROLOL+AMLODIPINE"_s << 0
        << u"chronic 'CONCOR 5': CONCOR"_s;
    QTest::newRow("a vitamin of another letter")
        << u"VITAMIN C 1000 MG"_s << u"ASCORBIC ACID"_s << 0 << QString();
    QTest::newRow("a cream beside tablets")
        << u"PANADERM CREAM 30 GM"_s << u"PARACETAMOL"_s << 0 << QString();
    QTest::newRow("a shampoo") << u"GLUCOPHAGE HAIR SHAMPOO"_s << u"METFORMIN"_s << 0 << QString();
}

// Line 1 paracetamol, line 3 amoxicillin, line 5 a cream; the patient takes Glucophage, Concor,
// metformin and vitamin D.
void TestDuplicateTherapy::prescriptionLinesAndChronicList()
{
    QFETCH(QString, trade);
    QFETCH(QString, generic);
    QFETCH(int, replacedLine);
    QFETCH(QString, found);

    Catalogue c;
    PrescriptionRecord p{};
    p.DrugNo[1].setValue(qint16(c.add(1, u"PANADOL 500 MG"_s, u"PARACETAMOL"_s)));
    p.DrugNo[3].setValue(qint16(c.add(2, u"E-MOX 500 MG CAPS"_s, u"AMOXICILLIN TRIHYDRATE"_s)));
    p.DrugNo[5].setValue(qint16(c.add(3, u"FUCIDIN CREAM"_s, u"FUSIDIC ACID"_s)));
    QString chronic;
    for (const QString &item :
         {u"GLUCOPHAGE 500"_s, u"CONCOR 5"_s, u"Metformin 1000"_s, u"VITAMIN D3"_s})
        chronic = ChronicList::Add(chronic, ChronicList::Item(item));
    // Record 9 enters the catalogue but no prescription line, as with a drug about to be added.
    // Its number differs from those on the lines, so a match can come from the names alone.
    const int added = c.add(9, trade, generic);

    QCOMPARE(describe(DuplicateTherapy::Find(p, c.drugs, chronic, added, replacedLine)), found);
}

void TestDuplicateTherapy::gridMarkOfALine()
{
    Catalogue c;
    PrescriptionRecord p{};
    p.DrugNo[1].setValue(qint16(c.add(1, u"PANADOL 500 MG"_s, u"PARACETAMOL"_s)));
    p.DrugNo[2].setValue(qint16(c.add(2, u"NEXIUM 40 MG"_s, u"ESOMEPRAZOLE"_s)));
    p.DrugNo[4].setValue(qint16(c.add(3, u"PYRAL 500 MG"_s, u"ACETAMINOPHEN"_s)));
    const QString chronic = ChronicList::Item(u"NEXIUM 20"_s);

    QCOMPARE(describe(DuplicateTherapy::FindForLine(p, c.drugs, chronic, 1)),
             u"line 4: PARACETAMOL"_s);
    QCOMPARE(describe(DuplicateTherapy::FindForLine(p, c.drugs, chronic, 2)),
             u"chronic 'NEXIUM 20': NEXIUM"_s);
    QCOMPARE(describe(DuplicateTherapy::FindForLine(p, c.drugs, chronic, 3)), QString());
    QCOMPARE(describe(DuplicateTherapy::FindForLine(p, c.drugs, QString(), 2)), QString());
    // A drug number that names no record of the catalogue is no drug.
    p.DrugNo[6].setValue(qint16(300));
    QCOMPARE(describe(DuplicateTherapy::FindForLine(p, c.drugs, chronic, 6)), QString());
}

QTEST_GUILESS_MAIN(TestDuplicateTherapy)
#include "tst_duplicatetherapy.moc"
