// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/common/Text.h"

#include "core/common/CodePage1256.h"

#include <algorithm>
#include <cmath>

namespace Kolvo {

// Brings typed and stored text to the forms in which it is measured, read as numbers, sorted and
// shown. Two steps are shared: the cleaning here, which runs before a text is measured, cut at its
// tail or stored as a mobile number, and WesternNumberChar, which Val, WesternNumbers and
// IsMobileNumber apply to one character at a time. The functions keep no state between calls. Text
// that cannot be read gives a plain fallback, such as 0, false or the caller's own default, rather
// than an error.
QString CleanText(QStringView text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar ch : text) {
        // NULs go before the trimming, so a space hidden behind one is trimmed too: "ab", a space
        // and a NUL come out as "ab".
        if (ch != QChar::Null)
            cleaned.append(ch);
    }
    qsizetype begin = 0;
    qsizetype end = cleaned.size();
    while (begin < end && cleaned[begin] == u' ')
        ++begin;
    while (end > begin && cleaned[end - 1] == u' ')
        --end;
    return begin == 0 && end == cleaned.size() ? cleaned : cleaned.mid(begin, end - begin);
}

qsizetype StoredLength(QStringView text)
{
    return Cp1256Length(CleanText(text));
}

QString DropLastChars(QStringView text, int n)
{
    // Cut the tail itself: a marker appended and then deleted wherever it occurs also deletes
    // text from the middle when the text ends in part of the marker ("a^^*^").
    const QString cleaned = CleanText(text);
    if (n <= 0)
        return cleaned;
    // left() returns the whole text for a negative count, so an n beyond the length is held at 0
    // and gives an empty text.
    return cleaned.left(qMax<qsizetype>(0, cleaned.size() - n));
}

QChar WesternNumberChar(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code >= u'\u0660' && code <= u'\u0669')
        return QChar(u'0' + (code - u'\u0660'));
    if (code >= u'\u06F0' && code <= u'\u06F9')
        return QChar(u'0' + (code - u'\u06F0'));
    if (code == u'\u066B')
        return u'.';
    return ch;
}

QString WesternNumbers(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text)
        result.append(WesternNumberChar(ch));
    return result;
}

double Val(QStringView text)
{
    auto isBlank = [](QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r'; };
    QString number;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenExponent = false;
    bool exponentSignAllowed = false;
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        number.append(text[i]);
        ++i;
    }
    for (; i < text.size(); ++i) {
        const QChar ch = WesternNumberChar(text[i]);
        // A blank between digits does not end the number: "1 250" reads as 1250.
        if (isBlank(ch))
            continue;
        if (ch >= u'0' && ch <= u'9') {
            number.append(ch);
            if (!seenExponent)
                seenDigit = true;
            // A sign counts only between the exponent letter and its first digit: "12e-3" is
            // 0.012, but "12-3" ends at the minus and is 12.
            exponentSignAllowed = false;
        } else if (ch == u'.' && !seenPoint && !seenExponent) {
            number.append(ch);
            seenPoint = true;
        } else if ((ch == u'e' || ch == u'E' || ch == u'd' || ch == u'D') && seenDigit
                   && !seenExponent) {
            number.append(u'e');
            seenExponent = true;
            exponentSignAllowed = true;
        } else if ((ch == u'-' || ch == u'+') && exponentSignAllowed) {
            number.append(ch);
            exponentSignAllowed = false;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    // A dangling exponent ("12e" or "12e-") counts as absent.
    while (!number.isEmpty() && !number.back().isDigit() && number.back() != u'.')
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", fails the conversion and reads as 0.
    return ok ? value : 0.0;
}

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    // Only an exact half gets here. 2.5 has the even floor 2 and stays there; -2.5 has the floor
    // -3, whose remainder is -1, so it goes up to -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

QString SingleText(float value)
{
    // Seven significant digits hide the noise of widening to double: a single 0.1 widens to about
    // 0.1000000015 and still prints as 0.1.
    return QString::number(double(value), 'g', 7);
}

QString WholeNumberText(double value)
{
    return std::isfinite(value) ? QString::number(RoundHalfEven(value), 'f', 0) : QString();
}

bool IsMobileNumber(QStringView text)
{
    // The leading number: blanks between digits are skipped, the first other character ends it.
    QString digits;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    for (; i < text.size(); ++i) {
        const QChar ch = WesternNumberChar(text[i]);
        if (ch == u' ')
            continue;
        if (ch < u'0' || ch > u'9')
            break;
        digits.append(ch);
    }
    // With the leading zeros gone, "01012345678" and "1012345678" are the same ten digits.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() != 10)
        return false;
    return digits.startsWith(u"10") || digits.startsWith(u"11") || digits.startsWith(u"12")
        || digits.startsWith(u"15");
}

Qt::LayoutDirection TextDirection(QStringView text, Qt::LayoutDirection otherwise)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // Direction belongs to the whole character, so a surrogate pair is joined and both its
        // halves are passed over.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(code)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return otherwise;
}

QString LeftToRight(QStringView text)
{
    return QChar(0x2066) + text.toString() + QChar(0x2069);
}

QString UnstorableTextFault(const QString &where, QStringView text)
{
    const QString found = UnstorableCharacters(text);
    if (found.isEmpty())
        return {};
    QStringList shown;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const qsizetype length = found[i].isHighSurrogate() && i + 1 < found.size() ? 2 : 1;
        shown << LeftToRight(QStringView(found).sliced(i, length));
        i += length - 1;
    }
    // Both values go in through one arg call, so a percent sign and digit inside `where` is not
    // taken for a place marker.
    return QStringLiteral("في %1 ما لا يحفظه الملف، فيحفظ مكانه \"?\": %2\n"
                          "اكتب بدلا منه حروفا عربية أو إنجليزية.")
        .arg(where, shown.join(QStringLiteral("، ")));
}

// Only outer spaces go: blanks between the digits are stored as typed, and whether the number is
// valid is not checked here.
QString StoredMobile(QStringView typed)
{
    return WesternNumbers(CleanText(typed));
}

std::vector<qsizetype> OrderIgnoringCase(const QStringList &texts)
{
    // Comparing the folded texts is what a comparison ignoring letter case does.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(std::size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        keys.emplace_back(texts[i].toCaseFolded(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

void SortIgnoringCase(QStringList &texts)
{
    QStringList sorted;
    sorted.reserve(texts.size());
    // Each index comes up exactly once, so no text is read again after it has been moved out.
    for (const qsizetype i : OrderIgnoringCase(texts))
        sorted.append(std::move(texts[i]));
    texts = std::move(sorted);
}

} // namespace Kolvo
