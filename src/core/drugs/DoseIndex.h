// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/store/PrescriptionRecord.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// The dose texts already written in the prescriptions in use, for the dose picker.
namespace DoseIndex {

// The doses written before with the drug or its alternative (0: none), each once whatever its
// letter case (the first form met), in the order of first use; empty doses are not offered.
QStringList EarlierDoses(const PrescriptionStore &PrescriptionTable, int drug, int alternative);

// The distinct stored doses of every line in use, in the order of first use, as their raw bytes:
// built once when the picker opens, so that each keystroke scans a few thousand texts instead of
// fifty thousand lines, and lists rows made once.
class SimilarDoses
{
public:
    explicit SimilarDoses(const PrescriptionStore &PrescriptionTable);

    // Doses that hold the typed words in order (each space a "*", letter case significant,
    // wildcards active), each once ignoring letter case, in the order of first use; nothing for
    // a text that cleans to empty.
    QStringList matching(QStringView typed) const;

private:
    struct Dose
    {
        QByteArray stored;
        // The dose listed for it, and the first of the doses listed alike ignoring letter case.
        qsizetype row;
        qsizetype group;
    };
    std::vector<Dose> m_doses;
    QStringList m_rows;
};

} // namespace DoseIndex
