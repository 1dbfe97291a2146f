// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/PatientRecord.h"
#include "core/people/PeopleSearch.h"
#include "screens/people/NamePicker.h"

// The patient picker: opens empty; typing lists every patient whose name contains the text, each
// with the mobile that tells patients of the same name apart. A pick hands back the mobile of the
// very patient of that row.
class FFFPat : public NamePicker
{
    Q_OBJECT
public:
    explicit FFFPat(ProgramState &state, QWidget *parent = nullptr);

    static std::optional<QString> Ask(ProgramState &state, QWidget *parent)
    {
        return FFFPat(state, parent).chooseMobile();
    }

protected:
    QStringList namesMatching(QStringView typed) override;
    QString mobileOfRow(int row, const QString &shown) const override;

private:
    const NameSearch m_names;
    QList<int> m_listed; // the record of each row listed
};
