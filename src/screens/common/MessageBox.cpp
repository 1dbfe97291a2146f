// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/MessageBox.h"

#include "core/common/IoStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

MessageBox::Recorder *MessageBox::s_recorder = nullptr;

MessageBox::Recorder::Recorder()
{
    s_recorder = this;
}

MessageBox::Recorder::~Recorder()
{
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

void MessageBox::showSaveFailure(QWidget *parent, const IoStatus &status)
{
    show(parent,
         QStringLiteral("لم يتم الحفظ: تعذرت الكتابة في الملف\n%1\nالسبب: %2\n"
                        "التعديل ما زال على الشاشة، ويمكن الحفظ مرة أخرى بعد إصلاح السبب.")
             .arg(path(status.path()), status.reason()),
         Icon::Error);
}

QString MessageBox::path(const QString &path)
{
    return QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069);
}

bool MessageBox::ask(QWidget *parent, const QString &text)
{
    if (s_recorder) {
        s_recorder->texts.append(text);
        s_recorder->icons.append(Icon::Plain);
        return !s_recorder->answers.isEmpty() && s_recorder->answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("نعم"));
    box.button(QMessageBox::No)->setText(QStringLiteral("لا"));
    return box.exec() == QMessageBox::Yes;
}
