// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/PrescriptionRecord.h"

#include <QStringList>

// The clinical cases: the clinic's case list (the lines of Diseases.vorq) and the cases already
// written on prescriptions. Letter case never counts here.
namespace ClinicalCases {

// The largest case list read: 100000 cases, each even three times as long as the prescription's
// 50-character case field, with its CR LF. A larger Diseases.vorq is no case list.
constexpr qint64 MaxListBytes
    = 100000LL * (3 * decltype(PrescriptionRecord::ClinicalCase)::Width + 2);

// The cleaned cases of prescriptions 1 to 5000, each once whatever its letter case (the first
// form met wins), sorted alphabetically ignoring letter case.
QStringList FromPrescriptions(const PrescriptionStore &PrescriptionTable);

// The cleaned entries that contain the search's words in the order typed, sorted; nothing for a
// search that cleans to empty. Duplicates are kept.
QStringList Search(const QStringList &entries, QStringView typed);

// The same search over entries prepared once, for a list searched at every keystroke: the
// entries kept in the rows' order, cleaned and folded, so that a keystroke sorts nothing and
// folds nothing.
class Searcher
{
public:
    explicit Searcher(const QStringList &entries);
    QStringList search(QStringView typed) const;

private:
    QStringList m_rows; // cleaned, sorted
    QStringList m_folded; // the entries as read, folded, in the same order
};

// Stores the name in the first empty entry, or after the last one. Every line read stays: the
// list is not cut at any length.
void Add(QStringList &entries, const QString &name);

// The alphabetical order of the case lists: letter case ignored, equal names in their order.
void Sort(QStringList &cases);

} // namespace ClinicalCases
