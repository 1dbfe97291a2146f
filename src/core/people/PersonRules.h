// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Text.h"
#include "core/store/RecordStore.h"

#include <QString>
#include <QStringView>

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

} // namespace Kolvo
