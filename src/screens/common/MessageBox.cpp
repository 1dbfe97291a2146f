// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/MessageBox.h"

#include "core/common/IoStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

// Builds message texts and shows them in modal right-to-left boxes, or hands them to a live
// Recorder. Everything reaches the user through two doors, show and the longer ask, and both test
// s_recorder first; the failure, save and server helpers end in show and are diverted with it. The
// Recorder's constructor sets the pointer and its destructor clears it, so a recorder must live
// across the calls it is to catch.
MessageBox::Recorder *MessageBox::s_recorder = nullptr;

MessageBox::Recorder::Recorder()
{
    s_recorder = this;
}

MessageBox::Recorder::~Recorder()
{
    // Recorders do not stack: the pointer goes back to null, not to an earlier recorder.
    s_recorder = nullptr;
}

void MessageBox::show(QWidget *parent, const QString &text, Icon icon)
{
    if (s_recorder) {
        s_recorder->texts.append(text);
        s_recorder->icons.append(icon);
        return;
    }
    const QMessageBox::Icon boxIcon = icon == Icon::Error ? QMessageBox::Critical
        : icon == Icon::Information                       ? QMessageBox::Information
                                                          : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

QString MessageBox::failureText(const QString &heading, const IoStatus &status, const QString &next)
{
    // With a path and a next step the text has four parts, each starting a line: heading, path,
    // reason, next step. Without those two it is heading and reason.
    QString text = heading;
    if (!status.path().isEmpty())
        text += u'\n' + path(status.path());
    text += QStringLiteral("\nالسبب: ") + status.reason();
    if (!next.isEmpty())
        text += u'\n' + next;
    return text;
}

void MessageBox::showFailure(QWidget *parent, const QString &heading, const IoStatus &status,
                             const QString &next)
{
    show(parent, failureText(heading, status, next), Icon::Error);
}

void MessageBox::showSaveFailure(QWidget *parent, const IoStatus &status)
{
    // Memory holds the other PC's copy now, not this change: the usual words would be untrue.
    if (status.isChangedElsewhere()) {
        show(parent, QStringLiteral("لم يحفظ تغييرك: سبقك جهاز آخر\n") + status.reason(),
             Icon::Information);
        return;
    }
    showFailure(parent, QStringLiteral("لم يتم الحفظ: تعذرت الكتابة في الملف"), status,
                QStringLiteral("التعديل ما زال على الشاشة، ويمكن الحفظ مرة أخرى بعد إصلاح السبب."));
}

bool MessageBox::refuseOnServer(QWidget *parent, bool onServer)
{
    if (onServer) {
        show(parent,
             QStringLiteral("هذا الأمر يعمل على ملفات البيانات في هذا الجهاز، والبرنامج يعمل الآن "
                            "على خادم بيانات العيادة: لم يتغير شيء."),
             Icon::Information);
    }
    // The flag comes back unchanged, and a caller must stop on true: the user has just read that
    // nothing was changed.
    return onServer;
}

QString MessageBox::path(const QString &path)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the second, the isolate
    // would run on to the end of the paragraph.
    return QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069);
}

bool MessageBox::ask(QWidget *parent, const QString &text)
{
    return ask(parent, text, QStringLiteral("نعم"), QStringLiteral("لا"));
}

bool MessageBox::ask(QWidget *parent, const QString &text, const QString &yes, const QString &no)
{
    if (s_recorder) {
        s_recorder->texts.append(text);
        s_recorder->icons.append(Icon::Plain);
        // Emptiness is tested first because takeFirst needs an element. With answers holding one
        // true, the first question gets true and the second false.
        return !s_recorder->answers.isEmpty() && s_recorder->answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setDefaultButton(QMessageBox::No);
    // Only the caption changes; the button keeps its standard identity, so the result can still be
    // compared with Yes.
    box.button(QMessageBox::Yes)->setText(yes);
    box.button(QMessageBox::No)->setText(no);
    return box.exec() == QMessageBox::Yes;
}
