// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Text.h"
#include "core/store/RecordStore.h"

#include <QString>
#include <QStringView>
#include <string>
#include <utility>
#include <vector>

// What a patient's or a doctor's record must hold before it is saved: a name the pickers can use
// and a mobile number that names one person. Each answers why not, in Arabic, or empty text.
namespace Kolvo {

// A name the pickers can list and hand back: at least two characters once cleaned.
QString NameFault(const QString &caption, QStringView name);
// A mobile number that a field of `width` holds whole and that a prescription can use: digits and
// spaces only, accepted by IsMobileNumber. The mobile a record already holds (`kept`) passes as it
// is, so that a record saved long ago can still be saved with its prescriptions linked to it.
QString MobileFault(const QString &whose, QStringView mobile, qsizetype width,
                    QStringView kept = {});

// Why the insurance company's mobile, as StoredMobile gives it, cannot be stored on a patient or a
// prescription, under the heading every screen shows it with; empty when it can.
QString InsuranceMobileRefusal(QStringView mobile);

// A mobile number that a record of the store other than `self` already holds, and that `self`
// did not hold before: every lookup by mobile answers with the lowest record holding it, so one
// of the two could never be picked for a prescription nor named on one.
template <typename Record>
QString MobileTakenFault(const QString &whose, const RecordStore<Record> &store, int self,
                         QStringView mobile)
{
    const QString stored = StoredMobile(mobile);
    if (stored.isEmpty() || stored == CleanText(store[self].Mobile.text()))
        return {};
    const int holder = store.find(&Record::Mobile, stored, self);
    if (holder == 0)
        return {};
    return QStringLiteral("%1 \"%2\" مسجل من قبل باسم \"\u2068%3\u2069\" (رقم مسلسل %4)، "
                          "ورقم الموبايل هو ما يعرف به صاحبه في الروشتات: اكتب رقما آخر.")
        .arg(whose, stored, CleanText(store[holder].Name.text()))
        .arg(holder);
}

// The rule of MobileTakenFault over a whole people file, which a damaged file or one made by hand
// may break. The mobiles are gathered record by record, so that a check streaming the file keeps
// nothing else of it, and compared as the program's lookups compare them: cleaned, letter case
// significant.
class MobileHolders
{
public:
    struct Repeat
    {
        int record; // holds the mobile too
        int lowest; // the one the program finds by the mobile
        QString mobile;
    };

    // Record n, a record in use, holds the mobile.
    template <std::size_t W> void add(int n, const FixedText<W> &mobile)
    {
        m_holders.emplace_back(key(mobile), n);
    }
    // Done adding: sorts once for holds() and repeats().
    void seal();
    // Whether a record holds the mobile (a prescription's patient or doctor).
    template <std::size_t W> bool holds(const FixedText<W> &mobile) const
    {
        return holdsKey(key(mobile));
    }
    // Each record whose mobile a lower record holds too, in record order: its prescriptions show
    // and print the lowest one's name.
    std::vector<Repeat> repeats() const;

private:
    // The stored bytes as CleanText leaves them (one byte a character in code page 1256). A mobile
    // fits std::string's own room, so that a full file's keys cost no allocation each.
    template <std::size_t W> static std::string key(const FixedText<W> &mobile)
    {
        const QByteArrayView stored = mobile.trimmedBytes();
        std::string bytes(stored.data(), std::size_t(stored.size()));
        std::erase(bytes, '\0');
        return bytes;
    }
    bool holdsKey(const std::string &key) const;

    std::vector<std::pair<std::string, int>> m_holders;
};

} // namespace Kolvo
