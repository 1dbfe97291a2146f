// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/prescription/DuplicateTherapy.h"

#include "core/drugs/GenericNames.h"

#include <QHash>
#include <QSet>

namespace DuplicateTherapy {
namespace {

// Finds the active ingredients a drug shares with other prescription lines, and the brands or
// ingredients it shares with the patient's chronic list. Find and FindForLine check their numbers
// and hand the drug to Compare, which sorts products by RouteOf, reduces generic names to
// upper-case keys through IngredientsOf and IngredientKey, and looks for a common key with Shared.
// Chronic text passes through ChronicItems and BrandWords first. Words gives names one spelling,
// so the salt, synonym and vehicle tables must be written in it. The tables are function-local
// statics, filled on first use and only read afterwards; no other state lasts between calls.
QSet<QString> WordSet(std::initializer_list<const char *> words)
{
    QSet<QString> set;
    for (const char *word : words)
        set.insert(QString::fromLatin1(word));
    return set;
}

// What follows a dose's number: "500 MG", "1 GM", "0.5 %".
const QSet<QString> &UnitWords()
{
    // The dotted forms serve units written onto a number. Words turns a separate "I.U." into "IU",
    // but keeps the dots of "500I.U.", whose tail IsDoseWord then looks up here. Single letters
    // count as units wherever they stand as a word of their own, so "L-CARNITINE" gets the key
    // "CARNITINE".
    static const QSet<QString> units
        = WordSet({"MG",      "GM",   "G",   "MCG",  "UG",    "KG",  "ML",   "L",   "IU",
                   "I.U",     "I.U.", "U",   "UNIT", "UNITS", "%",   "MMOL", "MEQ", "MILLION",
                   "BILLION", "CFU",  "MIU", "KIU",  "MG/ML", "W/W", "W/V",  "V/V"});
    return units;
}

// The salts, esters and hydrates a base comes as: "AMLODIPINE BESYLATE" and "AMLODIPINE MALEATE"
// are one drug to the patient. Chloride, oxide and carbonate are left out on purpose: they are the
// ingredient itself in "SODIUM CHLORIDE", "ZINC OXIDE", "CALCIUM CARBONATE".
const QSet<QString> &SaltWords()
{
    // IngredientKey takes these off the end of a name one after another, until it meets a word not
    // listed or has one word left. "ESOMEPRAZOLE MAGNESIUM TRIHYDRATE" loses two words and becomes
    // "ESOMEPRAZOLE", while "SODIUM VALPROATE" stays whole because its last word is not listed. A
    // new entry shortens each name that ends in it, so it must not be a word that tells two drugs
    // apart.
    static const QSet<QString> salts = WordSet({"HCL",
                                                "HYDROCHLORIDE",
                                                "DIHYDROCHLORIDE",
                                                "HYDROBROMIDE",
                                                "BESYLATE",
                                                "BESILATE",
                                                "MALEATE",
                                                "MESYLATE",
                                                "MESILATE",
                                                "SULPHATE",
                                                "SULFATE",
                                                "PHOSPHATE",
                                                "ACETATE",
                                                "CITRATE",
                                                "TARTRATE",
                                                "BITARTRATE",
                                                "SUCCINATE",
                                                "FUMARATE",
                                                "GLUCONATE",
                                                "LACTATE",
                                                "SODIUM",
                                                "POTASSIUM",
                                                "CALCIUM",
                                                "MAGNESIUM",
                                                "DISODIUM",
                                                "TROMETAMOL",
                                                "TROMETHAMINE",
                                                "MONOHYDRATE",
                                                "DIHYDRATE",
                                                "TRIHYDRATE",
                                                "HEMIHYDRATE",
                                                "SESQUIHYDRATE",
                                                "HYDRATE",
                                                "ANHYDROUS",
                                                "DIPROPIONATE",
                                                "PROPIONATE",
                                                "VALERATE",
                                                "BUTYRATE",
                                                "FUROATE",
                                                "PALMITATE",
                                                "STEARATE",
                                                "DECANOATE",
                                                "ENANTHATE",
                                                "BENZOATE",
                                                "HYCLATE",
                                                "BROMIDE",
                                                "IODIDE",
                                                "NITRATE",
                                                "MALATE",
                                                "OXALATE",
                                                "PAMOATE",
                                                "EMBONATE",
                                                "TOSYLATE",
                                                "ARGININE",
                                                "LYSINATE",
                                                "MEGLUMINE",
                                                "DIOLAMINE",
                                                "ERBUMINE",
                                                "SUBSALICYLATE",
                                                "BASE",
                                                "AS",
                                                "EXTRACT",
                                                "DRY",
                                                "MICRONIZED",
                                                "MICRONISED",
                                                "ESTOLATE",
                                                "ETHYLSUCCINATE",
                                                "STEARYL",
                                                "TRIHYDRAT",
                                                "CLAVULANATE",
                                                "CILEXETIL",
                                                "MEDOXOMIL",
                                                "AXETIL",
                                                "PIVOXIL",
                                                "PROXETIL",
                                                "DISOPROXIL",
                                                "HYDROLYSATE"});
    return salts;
}

// Salt words that are also ingredients in their own right. They stay in SaltWords as well, so
// "DICLOFENAC SODIUM" still loses its metal; this set only saves the key when the metal is the one
// word left, as in "MAGNESIUM CITRATE", which becomes "MAGNESIUM".
const QSet<QString> &MetalWords()
{
    static const QSet<QString> metals = WordSet({"SODIUM", "POTASSIUM", "CALCIUM", "MAGNESIUM"});
    return metals;
}

// One ingredient under its other names, each written as IngredientKey leaves it.
const QHash<QString, QString> &Synonyms()
{
    static const QHash<QString, QString> synonyms = [] {
        // IngredientKey looks a name up once, after doses and salts are gone, and does not look up
        // the result again. The left side must therefore be what remains by then ("FERROUS", which
        // also serves "FERROUS SULPHATE"), and the right side a final name: one that also stood on
        // the left would leave the same ingredient under two different keys.
        const std::initializer_list<std::pair<const char *, const char *>> pairs = {
            {"ACETAMINOPHEN", "PARACETAMOL"},
            {"ALBUTEROL", "SALBUTAMOL"},
            {"ASPIRIN", "ACETYLSALICYLIC ACID"},
            {"ASCORBIC ACID", "VITAMIN C"},
            {"VIT C", "VITAMIN C"},
            {"CHOLECALCIFEROL", "VITAMIN D3"},
            {"VIT D3", "VITAMIN D3"},
            {"VIT D", "VITAMIN D"},
            {"VIT E", "VITAMIN E"},
            {"TOCOPHEROL", "VITAMIN E"},
            {"RETINOL", "VITAMIN A"},
            {"VIT A", "VITAMIN A"},
            {"THIAMINE", "VITAMIN B1"},
            {"VIT B1", "VITAMIN B1"},
            {"RIBOFLAVIN", "VITAMIN B2"},
            {"PYRIDOXINE", "VITAMIN B6"},
            {"VIT B6", "VITAMIN B6"},
            {"CYANOCOBALAMIN", "VITAMIN B12"},
            {"MECOBALAMIN", "VITAMIN B12"},
            {"METHYLCOBALAMIN", "VITAMIN B12"},
            {"VIT B12", "VITAMIN B12"},
            {"B12", "VITAMIN B12"},
            {"FOLATE", "FOLIC ACID"},
            {"FERROUS", "IRON"},
            {"FERRIC", "IRON"},
            {"GLUCOSE", "DEXTROSE"},
            {"CO AMOXICLAV", "AMOXICILLIN"},
            {"VITAMINS", "MULTIVITAMIN"},
            {"MULTIVITAMINS", "MULTIVITAMIN"},
            {"MULTI VITAMIN", "MULTIVITAMIN"},
            {"MULTI VITAMINS", "MULTIVITAMIN"},
        };
        QHash<QString, QString> map;
        for (const auto &[name, same] : pairs)
            map.insert(QString::fromLatin1(name), QString::fromLatin1(same));
        return map;
    }();
    return synonyms;
}

// What creams, shampoos and syrups are made of rather than what they treat with: two products
// that share an oil or a base are no second dose of anything.
const QSet<QString> &VehicleKeys()
{
    // IngredientKey tests these after the synonyms, so only the final name is needed: "TOCOPHEROL"
    // has become "VITAMIN E" by then and is dropped with it. The product's form plays no part in
    // the test, so an entry here is ignored in a tablet as much as in a cream.
    static const QSet<QString> vehicles = WordSet({"AQUA",
                                                   "WATER",
                                                   "PURIFIED WATER",
                                                   "GLYCERIN",
                                                   "GLYCERINE",
                                                   "GLYCEROL",
                                                   "PANTHENOL",
                                                   "D PANTHENOL",
                                                   "DEXPANTHENOL",
                                                   "PROVITAMIN B5",
                                                   "ALOE VERA",
                                                   "ALOE",
                                                   "CARBOPOL",
                                                   "PROPYLENE GLYCOL",
                                                   "MONOPROPYLENE GLYCOL",
                                                   "ALCOHOL",
                                                   "ETHANOL",
                                                   "OLIVE OIL",
                                                   "ALMOND OIL",
                                                   "SWEET ALMOND OIL",
                                                   "COCONUT OIL",
                                                   "CASTOR OIL",
                                                   "JOJOBA OIL",
                                                   "ARGAN OIL",
                                                   "SESAME OIL",
                                                   "SUNFLOWER OIL",
                                                   "AVOCADO OIL",
                                                   "TEA TREE OIL",
                                                   "ROSEMARY OIL",
                                                   "LAVENDER OIL",
                                                   "SHEA BUTTER",
                                                   "COCOA BUTTER",
                                                   "BEESWAX",
                                                   "LANOLIN",
                                                   "PARAFFIN",
                                                   "LIQUID PARAFFIN",
                                                   "SOFT PARAFFIN",
                                                   "WHITE SOFT PARAFFIN",
                                                   "PETROLATUM",
                                                   "VASELINE",
                                                   "HONEY",
                                                   "CHAMOMILE",
                                                   "CHAMOMIL",
                                                   "KERATIN",
                                                   "CARBAMIDE",
                                                   "UREA",
                                                   "ALLANTOIN",
                                                   "BISABOLOL",
                                                   "SQUALANE",
                                                   "DIMETHICONE",
                                                   "CYCLOMETHICONE",
                                                   "SORBITOL",
                                                   "SUCROSE",
                                                   "FRAGRANCE",
                                                   "PERFUME",
                                                   "EXCIPIENTS",
                                                   "HYALURONIC ACID",
                                                   "SODIUM HYALURONATE",
                                                   "COLLAGEN",
                                                   "BIOTIN",
                                                   "MENTHOL",
                                                   "CAMPHOR",
                                                   "EUCALYPTUS",
                                                   "EUCALYPTUS OIL",
                                                   "THYME",
                                                   "GINGER",
                                                   "CINNAMON",
                                                   "CLOVE",
                                                   "CLOVE OIL",
                                                   "PEPPERMINT",
                                                   "PEPPERMINT OIL",
                                                   "ANISE",
                                                   "FENNEL",
                                                   "LICORICE",
                                                   "LIQUORICE",
                                                   "GREEN TEA",
                                                   "VITAMIN E",
                                                   "VITAMIN A",
                                                   "ZINC OXIDE",
                                                   "TITANIUM DIOXIDE",
                                                   "SALICYLIC ACID",
                                                   "GLYCOLIC ACID",
                                                   "LACTIC ACID",
                                                   "CITRIC ACID",
                                                   "MANNITOL",
                                                   "POVIDONE",
                                                   "LACTOSE",
                                                   "STARCH",
                                                   "GELATIN",
                                                   "SACCHARIN",
                                                   "ASPARTAME",
                                                   "SUCRALOSE",
                                                   "FLAVOUR",
                                                   "FLAVOR",
                                                   "COLOUR",
                                                   "COLOR",
                                                   "DEXTROSE"});
    return vehicles;
}

// The pieces of text between separators; separator(rest) is the length of the separator that
// rest begins with, 0 when none. The checks run at every added line, where a regular expression
// costs more than the whole comparison.
template <typename Separator> QList<QStringView> SplitAt(QStringView text, Separator separator)
{
    // The pieces are views into the caller's text, not copies, so that text must stay alive and
    // unchanged for as long as they are used.
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        // The loop condition guarantees that the rest holds at least one character, which is why
        // the separator functions may read its front without a check.
        const qsizetype length = separator(text.sliced(i));
        if (length == 0) {
            ++i;
            continue;
        }
        // Nothing is added for a separator at the very start or straight after another one. A
        // piece made only of blanks is still returned, so callers trim what they get.
        if (i > start)
            parts.append(text.sliced(start, i - start));
        i += length;
        start = i;
    }
    if (start < text.size())
        parts.append(text.sliced(start));
    return parts;
}

// Looks only at how the word begins, so "500MG", "5/10" and "2A" pass as well as "500" and ".5".
// Words relies on this to keep the dots of such words, and BrandWords to find where a brand ends.
bool IsNumber(QStringView word)
{
    return !word.isEmpty()
        && (word.front().isDigit()
            || (word.front() == u'.' && word.size() > 1 && word.at(1).isDigit()));
}

// A number with its unit written on: "500MG", "0.5%", "1GM/5ML".
bool IsDoseWord(QStringView word)
{
    if (!IsNumber(word))
        return false;
    qsizetype end = 0;
    while (end < word.size()
           && (word.at(end).isDigit() || word.at(end) == u'.' || word.at(end) == u','))
        ++end;
    // In "500MG" the scan stops at 3 and the tail "MG" is a known unit. A bare "500" has no tail
    // and passes too, so IngredientKey must look further before dropping it. "2A" fails, since "A"
    // is no unit, and so stays part of a name. The two prefix tests accept tails that go on after
    // the unit, such as "MG/5ML".
    return end == word.size() || UnitWords().contains(word.mid(end).toString())
        || word.mid(end).startsWith(u"MG") || word.mid(end).startsWith(u"GM");
}

// The words of a name in upper case, its punctuation taken as spaces but for what a dose is
// written with.
QStringList Words(QStringView text)
{
    QString spaced = text.toString().toUpper();
    for (QChar &c : spaced) {
        // These three signs survive because later steps need them: the dot for "0.5", the percent
        // sign as a unit, and the slash for strengths such as "5/10", at which BrandWords stops. A
        // hyphen becomes a space, so "CO-AMOXICLAV" comes out as two words, the way the synonym
        // table spells it.
        if (!c.isLetterOrNumber() && c != u'.' && c != u'%' && c != u'/')
            c = u' ';
    }
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words) {
        // Dots stay inside a number ("0.5") and go elsewhere ("F.C", "VIT.").
        if (!IsNumber(word))
            word.remove(u'.');
    }
    // A word that was nothing but dots is empty by now, and left in place it would put a stray
    // space into the joined keys.
    words.removeAll(QString());
    return words;
}

// An ingredient's key: its words without doses, then without the salt it comes as, keeping at
// least one word. "VITAMIN C 1 GM" → "VITAMIN C"; "DICLOFENAC SODIUM" → "DICLOFENAC"; a number
// with no unit ("OMEGA 3") belongs to the name.
QString IngredientKey(QStringView text)
{
    const QStringList words = Words(text);
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // A bare number counts as a dose word, so only the unit after it shows that it is a dose.
        // In "OMEGA 3 1000 MG" the 3 is followed by 1000, which is no unit, and is kept; 1000 is
        // followed by MG and both are skipped, leaving "OMEGA 3".
        if (IsDoseWord(word) && (i + 1 < words.size() && UnitWords().contains(words.at(i + 1)))) {
            ++i; // the number and its unit
            continue;
        }
        // The test of the last character spares bare numbers of two or more digits, which belong
        // to the name when no unit follows them.
        if (IsDoseWord(word) && word.size() > 1 && !word.back().isDigit())
            continue; // "500MG"
        if (word.contains(u'/') || UnitWords().contains(word))
            continue;
        kept.append(word);
    }
    // This comes before the salts are stripped, so that "(AS AMOXICILLIN TRIHYDRATE)" ends up as
    // "AMOXICILLIN" and meets the plain name.
    if (!kept.isEmpty() && kept.front() == u"AS")
        kept.removeFirst(); // "(AS TRIHYDRATE)"
    // Stopping at one word keeps a name made up entirely of salt words from vanishing; the test
    // below then decides whether that last word can stand as an ingredient.
    while (kept.size() > 1 && SaltWords().contains(kept.back()))
        kept.removeLast();
    // A salt alone names no drug, but a metal alone does: "CALCIUM", "MAGNESIUM".
    if (kept.size() == 1 && SaltWords().contains(kept.front())
        && !MetalWords().contains(kept.front()))
        return {};
    QString key = kept.join(u' ');
    key = Synonyms().value(key, key);
    // A name that held only doses arrives here as an empty key and is refused by the length test,
    // so callers take an empty result to mean that there is nothing to compare.
    if (key.size() < 2 || VehicleKeys().contains(key))
        return {};
    return key;
}

// The leading words of a brand, up to its first number: "GLUCOPHAGE 500 MG TABS" → GLUCOPHAGE,
// "CONCOR AM 5/10" → CONCOR AM.
QStringList BrandWords(QStringView text)
{
    QStringList words = Words(text);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The number itself goes as well, along with all that follows it. A text that begins with
        // a number therefore gives no brand words, and StartsWith then refuses to match it.
        if (IsNumber(words.at(i)) || words.at(i).contains(u'/')) {
            words.resize(i);
            break;
        }
    }
    return words;
}

// The words of a name cut short by its field, marked so that only the same cut meets it.
QString CutKey(QStringView text)
{
    const QString words = Words(text).join(u' ');
    // Words turns the ellipsis character into a space, so no key from IngredientKey can contain
    // it, and a cut name can never equal a complete one. Doses and salts are left in: the end of
    // the name is unknown, so only identical cuts should meet. Fewer than three characters are too
    // little to compare and give no key.
    return words.size() >= 3 ? words + QChar(0x2026) : QString();
}

bool StartsWith(const QStringList &words, const QStringList &prefix)
{
    // An empty prefix would otherwise match every name, and a first word of one or two letters is
    // too common to identify a brand. The length test also keeps the loop below within the longer
    // list.
    if (prefix.isEmpty() || prefix.size() > words.size() || prefix.front().size() < 3)
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        // Whole words are compared, so a brand that merely begins with the same letters as another
        // is not taken for it.
        if (words.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

// The built-in generic names as Words() writes them, for a trade name that is itself one.
const QSet<QString> &BuiltInNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        // Passing the names through Words gives them the spelling GenericNameOf builds from a
        // trade name; without it, a built-in name with a hyphen or a lower-case letter would never
        // be found.
        for (const char *name : BuiltInGenericNames)
            set.insert(Words(QString::fromLatin1(name)).join(u' '));
        return set;
    }();
    return names;
}

QList<Ingredient> IngredientsOf(QStringView genericName, bool mayBeCut)
{
    QList<Ingredient> result;
    // "+", "/", ",", ";" and "&" separate ingredients; so do the words AND and WITH, and a
    // hyphen between spaces ("CALCIUM - MAGNESIUM"; "ALFA-2A" is one name).
    QString text = genericName.toString().toUpper();
    // The text is already in upper case, which these exact matches depend on. The spaces around
    // each word are part of the pattern, so letters inside a longer word are left alone.
    text.replace(QStringLiteral(" AND "), QStringLiteral("+"));
    text.replace(QStringLiteral(" WITH "), QStringLiteral("+"));
    text.replace(QStringLiteral(" - "), QStringLiteral("+"));
    // Splitting at the slash also breaks up strengths: "1GM/5ML" becomes "1GM" and "5ML", each of
    // which is a dose, yields no key and adds no ingredient. The views in parts point into text,
    // so text must not be changed after this.
    const QList<QStringView> parts = SplitAt(text, [](QStringView rest) -> qsizetype {
        const QChar c = rest.front();
        return c == u'+' || c == u',' || c == u';' || c == u'&' || c == u'/' ? 1 : 0;
    });
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QStringView part = parts.at(p).trimmed();
        const bool last = p + 1 == parts.size();
        const qsizetype open = part.indexOf(u'(');
        const qsizetype close = open < 0 ? -1 : part.indexOf(u')', open);
        QString base = (open < 0 ? part : part.first(open)).toString();
        // What follows the closing parenthesis belongs to the base again, and the added space
        // keeps the two pieces from running together. "PARACETAMOL(ACETAMINOPHEN) 500 MG" has the
        // base "PARACETAMOL  500 MG" and the alias "ACETAMINOPHEN".
        if (close >= 0) {
            base += u' ';
            base += part.mid(close + 1);
        }
        // With no closing parenthesis the length is -1, which makes mid take everything up to the
        // end.
        const QStringView alias
            = open < 0 ? QStringView() : part.mid(open + 1, close < 0 ? -1 : close - open - 1);
        // A name that fills its field may have lost its end: what was being written when the
        // field ran out is no name of its own, but the same cut of the same name in another
        // drug is the same ingredient ("HUMAN MENOPAUSAL GONADOTROPHIN" fills all 30).
        const bool aliasCut = mayBeCut && last && open >= 0 && close < 0;
        // Only the last part can have been cut. If a parenthesis opens in it, the base is read as
        // a whole name, and only an alias with no closing parenthesis counts as cut.
        const bool baseCut = mayBeCut && last && open < 0;
        Ingredient ingredient;
        const QString baseKey = baseCut ? CutKey(base) : IngredientKey(base);
        if (!baseKey.isEmpty())
            ingredient.keys.append(baseKey);
        const QString aliasKey = aliasCut ? CutKey(alias) : IngredientKey(alias);
        // Both names often lead to one key: "ACETAMINOPHEN" becomes "PARACETAMOL" through the
        // synonyms, is already in the list and is not added again. Aliases under three characters
        // are ignored, as an abbreviation that short could tie unrelated drugs together.
        if (aliasKey.size() >= 3 && !ingredient.keys.contains(aliasKey))
            ingredient.keys.append(aliasKey);
        if (!ingredient.keys.isEmpty())
            result.append(ingredient);
    }
    return result;
}

// Where a product goes, as its trade name says: a cream's vitamin C is no second dose of a
// tablet's, and what a shampoo or a soap holds is no therapy at all.
enum class Route { Body, Skin, EyeOrEar, Cosmetic };

// Reads the route from the words of the trade name alone, and falls back to Body when none of them
// is known. Compare and SharedIngredient set two products side by side only when their routes are
// equal.
Route RouteOf(const DrugRecord &drug)
{
    static const QSet<QString> cosmetic = WordSet(
        {"SHAMPOO",  "SOAP",      "HAIR",      "SERUM",       "CONDITIONER",  "WASH",
         "CLEANSER", "CLEANSING", "SUNSCREEN", "SUNBLOCK",    "SPF",          "MASK",
         "TONER",    "BAR",       "DEODORANT", "SCRUB",       "FACE",         "FACIAL",
         "BODY",     "LIP",       "MAKEUP",    "MOISTURIZER", "MOISTURIZING", "WHITENING"});
    static const QSet<QString> skin
        = WordSet({"CREAM", "GEL", "EMULGEL", "OINT", "OINTMENT", "LOTION", "PASTE", "FOAM", "BALM",
                   "TOPICAL", "DERMAL", "PATCH", "PATCHES", "MASSAGE", "LINIMENT", "SCALP"});
    static const QSet<QString> eyeOrEar = WordSet({"EYE", "EAR", "OPHTHALMIC", "OTIC"});
    Route route = Route::Body;
    for (const QString &word : Words(drug.TradeName.text())) {
        // One cosmetic word decides at once, whatever else the name holds: "FACE CREAM" is
        // Cosmetic, not Skin.
        if (cosmetic.contains(word))
            return Route::Cosmetic;
        // Eye and ear words win over skin words in either order. In "EYE OINT" the route is no
        // longer Body when OINT is reached, so it stays; in "OINT EYE" the Skin set first is
        // overwritten.
        if (eyeOrEar.contains(word))
            route = Route::EyeOrEar;
        else if (route == Route::Body && skin.contains(word))
            route = Route::Skin;
    }
    return route;
}

QList<Ingredient> IngredientsOfDrug(const DrugRecord &drug)
{
    if (!drug.GenericName.isEmpty()) {
        const QString generic = drug.GenericName.text();
        // A text as long as its field may have been cut off there, so its last part is then
        // treated as incomplete. A name that happens to fit the field exactly is treated the same
        // way.
        return IngredientsOf(generic, generic.size() >= drug.GenericName.Width);
    }
    // The built-in name comes from the program's own list rather than the stored field, so it
    // cannot have been cut. A drug with neither name gives an empty list and shares no ingredient.
    return IngredientsOf(GenericNameOf(drug), false);
}

// The first key of mine that theirs also holds, as the user reads it; empty when none.
QString Shared(const QList<Ingredient> &mine, const QList<Ingredient> &theirs)
{
    // The order of mine decides which key is reported when several are shared: the first
    // ingredient comes first, and within it the base name before its alias.
    for (const Ingredient &a : mine) {
        for (const QString &key : a.keys) {
            for (const Ingredient &b : theirs) {
                if (b.keys.contains(key))
                    return key;
            }
        }
    }
    return {};
}

// The items of a chronic list: framed by single spaces, set apart by runs of spaces, though a
// list typed elsewhere may use commas or new lines.
QStringList ChronicItems(QStringView list)
{
    QStringList items;
    const QList<QStringView> parts = SplitAt(list, [](QStringView rest) -> qsizetype {
        const QChar c = rest.front();
        // U+060C is the Arabic comma. Line breaks are tested before the run of spaces because
        // isSpace accepts them too, and a single one would then not be enough to separate two
        // items.
        if (c == u',' || c == QChar(0x060C) || c == u'\n' || c == u'\r' || c == u'+')
            return 1;
        qsizetype spaces = 0;
        while (spaces < rest.size() && rest.at(spaces).isSpace())
            ++spaces;
        // A single space belongs to the item and must not split it. "ATENOLOL 50 MG  METFORMIN"
        // has one space inside the first name and two after it, and so gives two items.
        return spaces >= 2 ? spaces : 0;
    });
    for (QStringView part : parts) {
        const QStringView item = part.trimmed();
        if (!item.isEmpty())
            items.append(item.toString());
    }
    return items;
}

QList<Match> Compare(const PrescriptionRecord &prescription, const DrugStore &drugs,
                     QStringView chronicDrugs, const DrugRecord &drug, int skippedLine)
{
    QList<Match> matches;
    // The route is settled before any ingredient is worked out. A cosmetic ends the check here, so
    // it is not compared with the chronic list either.
    const Route route = RouteOf(drug);
    if (route == Route::Cosmetic)
        return matches;
    const QList<Ingredient> mine = IngredientsOfDrug(drug);
    // A drug with no usable ingredient cannot match another line, but its brand may still be named
    // in the chronic list, so the method goes on instead of returning.
    if (!mine.isEmpty()) {
        for (int line = 1; line <= DrugLines; ++line) {
            const int number = prescription.DrugNo[line].value();
            // The tests run from left to right, and the range checks must stay ahead of RouteOf,
            // which reads the store at that number. Zero and negative numbers stand for no drug.
            // Skipping skippedLine keeps a drug from matching itself.
            if (line == skippedLine || number <= 0 || number > drugs.capacity()
                || RouteOf(drugs[number]) != route)
                continue;
            // A line gives one match at most, named after the first shared key, even when two
            // combination products have several ingredients in common.
            const QString shared = Shared(mine, IngredientsOfDrug(drugs[number]));
            if (!shared.isEmpty())
                matches.append({line, {}, shared});
        }
    }
    // The chronic list names what the patient takes by mouth or by injection.
    const QStringList items = route == Route::Body ? ChronicItems(chronicDrugs) : QStringList();
    if (items.isEmpty())
        return matches;
    // The brand is compared before the ingredient because it works even when the drug has no
    // generic name at all.
    const QStringList brand = BrandWords(drug.TradeName.text());
    for (const QString &item : items) {
        const QStringList itemBrand = BrandWords(item);
        // Either side may be the shorter one. A list item "ALFA 5 MG" gives the brand ALFA, and a
        // trade name "ALFA PLUS 5/10" gives ALFA PLUS; the second begins with the first, so they
        // match and the shorter, ALFA, is reported.
        if (StartsWith(brand, itemBrand) || StartsWith(itemBrand, brand)) {
            const QStringList &shorter = brand.size() < itemBrand.size() ? brand : itemBrand;
            matches.append({0, item, shorter.join(u' ')});
            // Without this, an item that matched by brand could be added a second time for its
            // ingredient.
            continue;
        }
        // Here the item is read as a generic name, since people may write "METFORMIN 500 MG"
        // instead of a brand. Its words already stop before the first number, and as the text does
        // not come from a fixed field it is never treated as cut.
        const QList<Ingredient> itemIngredients = IngredientsOf(itemBrand.join(u' '), false);
        const QString shared = Shared(mine, itemIngredients);
        if (!shared.isEmpty())
            matches.append({0, item, shared});
    }
    return matches;
}

} // namespace

QList<Ingredient> Ingredients(QStringView genericName, bool filled)
{
    return IngredientsOf(genericName, filled);
}

// Swapping the two drugs does not change whether something is shared, but it can change which key
// is returned, because Shared follows the order of its first list. Testing only the first route
// for Cosmetic is enough: the second must equal it to get any further.
QString SharedIngredient(const DrugRecord &a, const DrugRecord &b)
{
    const Route route = RouteOf(a);
    if (route == Route::Cosmetic || RouteOf(b) != route)
        return {};
    return Shared(IngredientsOfDrug(a), IngredientsOfDrug(b));
}

QString GenericNameOf(const DrugRecord &drug)
{
    if (!drug.GenericName.isEmpty())
        return drug.GenericName.text();
    const QStringList words = Words(drug.TradeName.text());
    // The longest run of words is tried first, so a built-in name of two words wins over a shorter
    // one that it begins with. For "AMOXICILLIN 500 MG CAPS" the tries with four, three and two
    // words fail and the single word is found. Built-in names of more than six words cannot be
    // reached, and a trade name without words skips the loop.
    for (qsizetype count = std::min<qsizetype>(words.size(), 6); count > 0; --count) {
        const QString leading = words.first(count).join(u' ');
        if (BuiltInNames().contains(leading))
            return leading;
    }
    return {};
}

QList<Match> Find(const PrescriptionRecord &prescription, const DrugStore &drugs,
                  QStringView chronicDrugs, int drug, int replacedLine)
{
    // A number outside the store gives no matches rather than an error. A replacedLine of 0
    // excludes nothing, because Compare counts its lines from 1.
    if (drug <= 0 || drug > drugs.capacity())
        return {};
    return Compare(prescription, drugs, chronicDrugs, drugs[drug], replacedLine);
}

QList<Match> FindForLine(const PrescriptionRecord &prescription, const DrugStore &drugs,
                         QStringView chronicDrugs, int line)
{
    // The line has to be checked before it is used as an index into DrugNo; the drug number found
    // there may be empty or out of range, and gets its own check below.
    if (line < 1 || line > DrugLines)
        return {};
    const int drug = prescription.DrugNo[line].value();
    if (drug <= 0 || drug > drugs.capacity())
        return {};
    // The line's own number is passed as the one to skip; otherwise the drug would be compared
    // with itself and each line with a known ingredient would be marked.
    return Compare(prescription, drugs, chronicDrugs, drugs[drug], line);
}

} // namespace DuplicateTherapy
