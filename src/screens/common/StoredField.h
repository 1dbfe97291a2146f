// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Text.h"
#include "core/people/PersonRules.h"

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class QLineEdit;

// What a box bound to a stored text field may take. The limit is counted as the field stores the
// text (Kolvo::StoredLength: cleaned, in the code page), so the spaces the program puts before a
// list never count, and it applies to the user's typing, pasting and dropping only: text the
// program puts in a box is shown whole, never cut. A character the code page cannot hold is
// refused too, with a tip under the box naming it: stored, it would read back as "?".
namespace Kolvo {

// Whether the field stores the box's text cleaned (the editors) or as typed (the dose).
enum class StoredAs { Cleaned, Typed };

// The box refuses, with a beep and the cursor where it was, an edit that would store more than
// `width` characters or a character the code page cannot hold.
void LimitToField(QLineEdit *box, qsizetype width, StoredAs storedAs = StoredAs::Cleaned);

// A one-line box and the width of the field it is stored in.
struct BoundBox
{
    QLineEdit *box;
    qsizetype width;
};
void LimitToFields(const QList<BoundBox> &boxes);
// StoredTextFault of each box, named by its caption (its accessible name).
QStringList StoredTextFaults(const QList<BoundBox> &boxes);

// Why the text cannot be stored as it stands (too long for the field, or with characters the code
// page cannot hold); empty text when it can. `caption` names the box as the user sees it.
QString StoredTextFault(const QString &caption, QStringView text, qsizetype width);
// Shows the first fault after the heading and answers false; true when there is none.
bool NoFault(QWidget *parent, const QString &heading, const QStringList &faults);

// The input box's answer to "the insurance company's mobile" as it is to be stored: nothing for no
// answer or an empty one, nothing after saying why for a number the 11-character field cannot
// keep whole or that is no mobile number.
std::optional<QString> InsuranceMobileAnswer(QWidget *parent, const std::optional<QString> &answer);

} // namespace Kolvo

// A several-line box with the same limit as Kolvo::LimitToField.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    LimitedTextEdit(qsizetype width, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // True when putting the text in place of the selection keeps the box within its limit, or at
    // least does not make an over-long text longer, and the code page holds every character of
    // it (m_fault says why not).
    bool takes(const QString &inserted);

    qsizetype m_width;
    QString m_fault;
};
