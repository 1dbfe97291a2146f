// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/CodePage1256.h"
#include "core/common/WildcardPattern.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Fixes the wildcard language, in which `*` stands for any run, `?` for one character, `#` for a
// digit and brackets for a list or range. A pattern built directly must cover the whole text,
// while one made by containing() may match anywhere within it. The last test runs the same
// patterns over Windows-1256 bytes and requires the answer that the decoded text gives, so a
// change to one matcher has to be carried into the other.
class TestWildcard : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void containingFindsTheTextAnywhere_data();
    void containingFindsTheTextAnywhere();
    void storedBytesMatchLikeTheirText();
};

void TestWildcard::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expected");
    // clang-format off
    QTest::newRow("literal") << u"abc"_s << u"abc"_s << true << true;
    QTest::newRow("literal is the whole text") << u"abc"_s << u"abcd"_s << true << false;
    QTest::newRow("star any run") << u"a*d"_s << u"abcd"_s << true << true;
    QTest::newRow("star none") << u"a*d"_s << u"ad"_s << true << true;
    // The second star first stops at the "ab" after y, which leaves another "ab" unmatched. The
    // match succeeds only by going back and letting that star take "yab".
    QTest::newRow("star backtracks") << u"*ab*ab"_s << u"xabyabab"_s << true << true;
    QTest::newRow("star alone matches empty") << u"*"_s << QString() << true << true;
    QTest::newRow("empty pattern only empty text") << QString() << u"a"_s << true << false;
    QTest::newRow("question one char") << u"a?c"_s << u"abc"_s << true << true;
    QTest::newRow("question not zero chars") << u"a?c"_s << u"ac"_s << true << false;
    QTest::newRow("hash a digit") << u"a#"_s << u"a5"_s << true << true;
    QTest::newRow("hash not a letter") << u"a#"_s << u"ab"_s << true << false;
    // QChar::isDigit() accepts U+0665, so it cannot be the test behind `#`.
    QTest::newRow("hash not an arabic digit") << u"#"_s << u"\u0665"_s << true << false;
    QTest::newRow("list") << u"[abc]x"_s << u"bx"_s << true << true;
    QTest::newRow("list misses") << u"[abc]x"_s << u"dx"_s << true << false;
    QTest::newRow("range") << u"[a-f]"_s << u"d"_s << true << true;
    QTest::newRow("range misses") << u"[a-f]"_s << u"g"_s << true << false;
    QTest::newRow("negated list") << u"[!a-f]"_s << u"g"_s << true << true;
    QTest::newRow("negated list misses") << u"[!a-f]"_s << u"c"_s << true << false;
    QTest::newRow("hyphen first is literal") << u"[-a]"_s << u"-"_s << true << true;
    QTest::newRow("hyphen last is literal") << u"[a-]"_s << u"-"_s << true << true;
    QTest::newRow("wildcards plain inside brackets") << u"[*?#]"_s << u"?"_s << true << true;
    QTest::newRow("star plain inside brackets") << u"a[*]"_s << u"abc"_s << true << false;
    // A list holding just the opening bracket is the way to ask for that character when a closing
    // bracket follows later in the pattern.
    QTest::newRow("bracket matched literally") << u"[[]x"_s << u"[x"_s << true << true;
    QTest::newRow("closing bracket alone is literal") << u"a]"_s << u"a]"_s << true << true;
    // An empty list consumes no character, so a[]b behaves like ab.
    QTest::newRow("empty list stands for nothing") << u"a[]b"_s << u"ab"_s << true << true;
    // The ends of a descending range are not swapped, so m is not found although it lies between a
    // and z.
    QTest::newRow("descending range holds nothing") << u"[z-a]"_s << u"m"_s << true << false;
    // With no closing bracket, "[ab" is plain text, yet the star after it stays a wildcard: the
    // stars take x and c around it.
    QTest::newRow("unclosed bracket is a plain character") << u"*[ab*"_s << u"x[abc"_s << true << true;
    QTest::newRow("unclosed bracket needs its bracket") << u"*[ab*"_s << u"xabc"_s << true << false;
    QTest::newRow("lone unclosed bracket") << u"["_s << u"["_s << true << true;
    QTest::newRow("case counts") << u"*a*"_s << u"ABC"_s << true << false;
    QTest::newRow("case ignored") << u"*a*"_s << u"ABC"_s << false << true;
    QTest::newRow("range ignoring case") << u"[a-c]x"_s << u"BX"_s << false << true;
    QTest::newRow("upper range ignoring case") << u"[A-C]"_s << u"b"_s << false << true;
    // Case folding belongs inside the list test, before the negation. B counts as a member of a-c
    // and is therefore refused; testing only B as written would find it outside the range and
    // accept it.
    QTest::newRow("negated range ignoring case") << u"[!a-c]"_s << u"B"_s << false << false;
    QTest::newRow("arabic") << u"*محمد*"_s << u"احمد محمد علي"_s << true << true;
    // clang-format on
}

void TestWildcard::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expected);
    const WildcardPattern compiled(pattern,
                                   caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    QCOMPARE(compiled.matches(text), expected);
}

void TestWildcard::containingFindsTheTextAnywhere_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("inside") << u"ham"_s << u"Mohamed"_s << true;
    QTest::newRow("upper case only") << u"m"_s << u"MOHAMED"_s << false;
    // Finding anywhere still needs one character for the question mark, so the empty name in the
    // next row fails.
    QTest::newRow("lone question mark, any non-empty name") << u"?"_s << u"x"_s << true;
    QTest::newRow("lone question mark, not the empty name") << u"?"_s << QString() << false;
    QTest::newRow("space is a plain character") << u"a b"_s << u"xa by"_s << true;
    // A list still being typed is searched for as plain text, so "[A" finds the same two
    // characters inside the name.
    QTest::newRow("half-typed list") << u"[A"_s << u"x[Ay"_s << true;
}

void TestWildcard::containingFindsTheTextAnywhere()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(WildcardPattern::containing(typed, Qt::CaseSensitive).matches(name), expected);
}

void TestWildcard::storedBytesMatchLikeTheirText()
{
    const QString name = u"Augmentin 1 gm - أوجمنتين"_s;
    // Each character of this name, Arabic letters included, takes one byte in Windows-1256, so one
    // pattern position corresponds to one stored byte.
    const QByteArray stored = Kolvo::EncodeCp1256(name);
    // The patterns yield both outcomes: "gm" is found, "1 #" is not because g follows "1 ", and
    // "GM" is found only when case is ignored.
    for (const QString &typed : {u"gm"_s, u"أوج"_s, u"1 #"_s, u"[!x]ug"_s, u"GM"_s}) {
        for (auto sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const auto pattern = WildcardPattern::containing(typed, sensitivity);
            // The expected value comes from the text matcher, so this proves agreement between the
            // two; whether the answer itself is right rests on the tables above.
            QCOMPARE(pattern.matchesCp1256(stored), pattern.matches(name));
        }
    }
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// where its generated code has to join the same translation unit.
QTEST_GUILESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
