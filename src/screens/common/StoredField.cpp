// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/StoredField.h"

#include "core/common/CodePage1256.h"
#include "core/common/Text.h"
#include "core/people/PatientRecord.h"
#include "core/store/PrescriptionRecord.h"
#include "screens/common/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

namespace {

// Keeps text that would not survive storage out of the boxes, and reports such text before a save.
// One-line boxes get a validator through LimitToField; LimitedTextEdit asks takes before a key, a
// composed text or a paste reaches QPlainTextEdit. Both look for unstorable characters first and
// for length second, and both refuse through showRefusal. StoredTextFaults and NoFault work on
// whole forms instead: one collects a result for each box, the other shows the first real fault.
constexpr qsizetype InsuranceWidth = decltype(PrescriptionRecord::InsuranceMobile)::Width;
// Stops the build if the two records ever give this field different widths, so a number that fits
// one also fits the other.
static_assert(InsuranceWidth == decltype(PatientRecord::InsuranceMobile)::Width);

// Answers Invalid, never Intermediate, for a bad edit, because that is what makes QLineEdit undo
// it and emit inputRejected.
class StoredWidthValidator : public QValidator
{
public:
    StoredWidthValidator(qsizetype width, Kolvo::StoredAs storedAs, QLineEdit *box)
        : QValidator(box)
        , m_width(width)
        , m_storedAs(storedAs)
        , m_box(box)
    { }

    // Why the last edit was refused when the box can say more than a beep.
    const QString &fault() const { return m_fault; }

    State validate(QString &input, int &) const override
    {
        // A line break or tab pasted into a one-line box would be stored inside the field, where
        // the box shows it as a space and the printed page runs the words together: it becomes
        // the space the user saw, one for one, so the cursor stays where it was.
        for (QChar &ch : input) {
            if (ch.unicode() < 0x20 || ch == QChar::LineSeparator
                || ch == QChar::ParagraphSeparator)
                ch = u' ';
        }
        // Rewritten at each check, so it is empty when only the length is wrong and the refusal is
        // then a beep without a tip. The caption is read from the box each time, so it may be set
        // after the validator.
        m_fault = Kolvo::UnstorableTextFault(m_box->accessibleName(), input);
        if (!m_fault.isEmpty())
            return Invalid;
        const qsizetype length = m_storedAs == Kolvo::StoredAs::Cleaned
            ? Kolvo::StoredLength(input)
            : Kolvo::Cp1256Length(input);
        // The width itself is still allowed: with a width of 11, a length of 11 passes and 12 is
        // refused.
        return length <= m_width ? Acceptable : Invalid;
    }

private:
    qsizetype m_width;
    Kolvo::StoredAs m_storedAs;
    QLineEdit *m_box;
    mutable QString m_fault;
};

// A beep alone does not say which character was refused, nor why.
void showRefusal(QWidget *box, const QString &fault)
{
    QApplication::beep();
    if (!fault.isEmpty())
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), fault, box);
}

} // namespace

namespace Kolvo {

void LimitToField(QLineEdit *box, qsizetype width, StoredAs storedAs)
{
    // The box is the validator's parent, as setValidator takes no ownership. That keeps the
    // pointer captured below valid for as long as the box can emit the signal.
    auto *validator = new StoredWidthValidator(width, storedAs, box);
    box->setValidator(validator);
    QObject::connect(box, &QLineEdit::inputRejected, box,
                     [box, validator] { showRefusal(box, validator->fault()); });
}

void LimitToFields(const QList<BoundBox> &boxes)
{
    for (const BoundBox &bound : boxes)
        LimitToField(bound.box, bound.width);
}

QStringList StoredTextFaults(const QList<BoundBox> &boxes)
{
    QStringList faults;
    // Boxes without a fault add an empty text, so the list matches the boxes one for one; NoFault
    // skips the empty ones.
    for (const BoundBox &bound : boxes)
        faults << StoredTextFault(bound.box->accessibleName(), bound.box->text(), bound.width);
    return faults;
}

QString StoredTextFault(const QString &caption, QStringView text, qsizetype width)
{
    if (QString fault = UnstorableTextFault(caption, text); !fault.isEmpty())
        return fault;
    const qsizetype length = StoredLength(text);
    if (length <= width)
        return {};
    return QStringLiteral("%1 أطول مما يتسع له الملف: %2 حرفا، والحد %3 حرفا.")
        .arg(caption)
        .arg(length)
        .arg(width);
}

bool NoFault(QWidget *parent, const QString &heading, const QStringList &faults)
{
    for (const QString &fault : faults) {
        if (!fault.isEmpty()) {
            MessageBox::show(parent, heading + u'\n' + fault, MessageBox::Icon::Error);
            return false;
        }
    }
    return true;
}

std::optional<QString> InsuranceMobileAnswer(QWidget *parent, const std::optional<QString> &answer)
{
    const QString mobile = StoredMobile(answer.value_or(QString()));
    if (mobile.isEmpty())
        return std::nullopt;
    // The number is judged in its StoredMobile form, the same text that is returned. A refused
    // number and a missing answer both come back as nothing; only the refusal shows a message.
    if (const QString refusal = InsuranceMobileRefusal(mobile); !refusal.isEmpty()) {
        MessageBox::show(parent, refusal, MessageBox::Icon::Error);
        return std::nullopt;
    }
    return mobile;
}

} // namespace Kolvo

LimitedTextEdit::LimitedTextEdit(qsizetype width, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_width(width)
{ }

bool LimitedTextEdit::takes(const QString &inserted)
{
    m_fault = Kolvo::UnstorableTextFault(accessibleName(), inserted);
    if (!m_fault.isEmpty())
        return false;
    // Plain text has one character for each paragraph break, so the cursor's positions can index
    // it directly.
    const QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    const qsizetype after
        = Kolvo::StoredLength(QString(text.left(start) + inserted + text.mid(end)));
    // The second test lets over-long text be shortened. With a limit of 10 and a stored length of
    // 15, an edit leading to 13 passes and one leading to 16 does not.
    return after <= m_width || after <= Kolvo::StoredLength(text);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    // What the key would put in the box: a line break, or its printable text.
    QString inserted;
    // Enter is matched as a key sequence because its own text is a carriage return, which the
    // printable test below would pass over.
    if (event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator)) {
        inserted = QStringLiteral("\n");
    } else if (!event->text().isEmpty()
               && (event->text().front().isPrint() || event->text().front().isSurrogate()
                   || event->text().front() == u'\t')) {
        inserted = event->text();
    }
    // Arrows, Backspace and other keys that insert nothing skip the check, so a full box can still
    // be edited.
    if (!inserted.isEmpty() && !takes(inserted)) {
        showRefusal(this, m_fault);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text is checked; the preedit text is not yet part of the document.
    if (!event->commitString().isEmpty() && !takes(event->commitString())) {
        showRefusal(this, m_fault);
        // The composition still ends; only its text is refused.
        QInputMethodEvent withoutText(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutText);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    // A paste that does not fit is refused whole, never cut to the space left.
    if (source->hasText() && !takes(source->text())) {
        showRefusal(this, m_fault);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
