// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <optional>

class ProgramState;
class QLineEdit;
class RowList;

// The patient and doctor pickers: a heading, a search box and a list of names that every
// keystroke rescans. A click on a row, or Enter on the current row, hands back that row's mobile
// (also in ReturnText) and closes; closing otherwise hands back nothing and leaves ReturnText
// empty. Down in the search box goes to the first row, Tab to the list.
class NamePicker : public QDialog
{
    Q_OBJECT
public:
    NamePicker(ProgramState &state, const QString &caption, const QString &heading,
               QWidget *parent = nullptr);

    // Shows the picker modally: the chosen person's mobile, or nothing.
    std::optional<QString> chooseMobile();

protected:
    // The rows listed for the typed text.
    virtual QStringList namesMatching(QStringView typed) = 0;
    // The mobile a pick of that row, showing that text, hands back.
    virtual QString mobileOfRow(int row, const QString &shown) const = 0;

    void showNames(const QStringList &rows);
    bool eventFilter(QObject *watched, QEvent *event) override;
    ProgramState &state() const { return m_state; }

private:
    ProgramState &m_state;
    QLineEdit *m_search;
    RowList *m_list;
};
