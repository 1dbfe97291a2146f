// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <optional>

class ProgramState;
class QLineEdit;
class RowList;

// The patient and doctor pickers: a heading, a search box and a list of names that every
// keystroke rescans. A click on a name, or Enter on the current name, hands back that person's
// mobile (also in ReturnText) and closes; closing otherwise hands back nothing and leaves
// ReturnText empty. Down in the search box goes to the first name.
class NamePicker : public QDialog
{
    Q_OBJECT
public:
    NamePicker(ProgramState &state, const QString &caption, const QString &heading,
               QWidget *parent = nullptr);

    // Shows the picker modally: the chosen person's mobile, or nothing.
    std::optional<QString> chooseMobile();

protected:
    // The names listed for the typed text.
    virtual QStringList namesMatching(QStringView typed) const = 0;
    // The mobile of the first person bearing the name.
    virtual QString mobileOf(const QString &name) const = 0;

    void showNames(const QStringList &names);
    bool eventFilter(QObject *watched, QEvent *event) override;
    ProgramState &state() const { return m_state; }

private:
    ProgramState &m_state;
    QLineEdit *m_search;
    RowList *m_list;
};
