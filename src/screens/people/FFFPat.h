// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/people/PatientRecord.h"
#include "core/people/PeopleSearch.h"
#include "screens/people/NamePicker.h"

// The patient picker: opens empty; typing lists every patient whose name contains the text.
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
    QStringList namesMatching(QStringView typed) const override;
    QString mobileOf(const QString &name) const override;

private:
    const NameSearch m_names;
};
