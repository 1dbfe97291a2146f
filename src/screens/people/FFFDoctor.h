// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/DoctorRecord.h"
#include "core/people/PeopleSearch.h"
#include "screens/people/NamePicker.h"

// The doctor picker: opens with every named doctor listed; typing narrows the list.
class FFFDoctor : public NamePicker
{
    Q_OBJECT
public:
    explicit FFFDoctor(ProgramState &state, QWidget *parent = nullptr);

    static std::optional<QString> Ask(ProgramState &state, QWidget *parent)
    {
        return FFFDoctor(state, parent).chooseMobile();
    }

protected:
    QStringList namesMatching(QStringView typed) override;
    // The first doctor bearing the name: the list shows names only.
    QString mobileOfRow(int row, const QString &shown) const override;

private:
    const NameSearch m_names;
};
