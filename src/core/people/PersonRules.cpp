// SPDX-License-Identifier: LicenseRef-Proprietary
#include "core/people/PersonRules.h"

#include "core/people/PatientRecord.h"

#include <algorithm>

namespace {

// Judges a name or mobile before it is stored, answering with a message or empty text, and finds
// mobiles repeated across a whole file. MobileHolders needs its calls in order: add for the
// records, seal to sort them, then holds and repeats, which both rely on that sorting.
constexpr qsizetype MinNameLength = 2;

// Accepts only the digits '0' to '9' and the space; digits of other scripts fail.
bool isMobileCharacter(QChar ch)
{
    return ch == u' ' || (ch >= u'0' && ch <= u'9');
}

} // namespace

namespace Kolvo {

QString NameFault(const QString &caption, QStringView name)
{
    if (CleanText(name).size() >= MinNameLength)
        return {};
    return QStringLiteral("%1 فارغ أو من حرف واحد، فلا يمكن اختياره من القائمة بعد ذلك.")
        .arg(caption);
}

// The order of the checks matters: emptiness and width are tested before the kept mobile is let
// through, so a kept one is excused from the number format only.
QString MobileFault(const QString &whose, QStringView mobile, qsizetype width, QStringView kept)
{
    const QString cleaned = StoredMobile(mobile);
    if (cleaned.isEmpty())
        return QStringLiteral("%1 فارغ: اكتب رقم الموبايل.").arg(whose);
    if (StoredLength(cleaned) > width) {
        return QStringLiteral("%1 \"%2\" أطول من %3 حرفا، ولا يتسع له الملف كاملا: "
                              "اكتبه %3 رقما بلا مسافات.")
            .arg(whose, cleaned)
            .arg(width);
    }
    if (!kept.isEmpty() && cleaned == CleanText(kept))
        return {};
    if (!IsMobileNumber(cleaned) || !std::all_of(cleaned.begin(), cleaned.end(), isMobileCharacter))
        return QStringLiteral("%1 \"%2\" ليس رقم موبايل صحيحا: المقبول 11 رقما تبدأ بـ 010 أو "
                              "011 أو 012 أو 015.")
            .arg(whose, cleaned);
    return {};
}

void MobileHolders::seal()
{
    std::sort(m_holders.begin(), m_holders.end());
}

bool MobileHolders::holdsKey(const std::string &key) const
{
    // Pairs sort by mobile, then record. Record numbers start at 1, so {key, 0} stands just before
    // the first holder of the key, and the search lands on it if there is one.
    const auto found = std::lower_bound(m_holders.begin(), m_holders.end(), std::pair{key, 0});
    return found != m_holders.end() && found->first == key;
}

std::vector<MobileHolders::Repeat> MobileHolders::repeats() const
{
    // Sorted, the holders of one mobile stand together, the lowest record first.
    std::vector<Repeat> repeats;
    // first marks the start of the current run of equal mobiles. Records 3, 8 and 12 sharing one
    // give two repeats, 8 and 12, both with 3 as the lowest. No holders, or a single one, give
    // none.
    for (std::size_t i = 1, first = 0; i < m_holders.size(); ++i) {
        if (m_holders[i].first != m_holders[first].first) {
            first = i;
            continue;
        }
        const std::string &mobile = m_holders[first].first;
        repeats.push_back({m_holders[i].second, m_holders[first].second,
                           DecodeCp1256(QByteArrayView(mobile.data(), qsizetype(mobile.size())))});
    }
    // The repeats were collected in mobile order; this puts them in record order.
    std::sort(repeats.begin(), repeats.end(),
              [](const Repeat &a, const Repeat &b) { return a.record < b.record; });
    return repeats;
}

QString InsuranceMobileRefusal(QStringView mobile)
{
    // The width comes from the patient's field, and no kept mobile is passed, so even an unchanged
    // number must meet the format.
    const QString fault = MobileFault(QStringLiteral("رقم موبايل شركة التامين"), mobile,
                                      decltype(PatientRecord::InsuranceMobile)::Width);
    return fault.isEmpty() ? QString() : QStringLiteral("لم تتغير شركة التامين:\n") + fault;
}

} // namespace Kolvo
