// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/app/UpdateProgress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The window is driven from outside: the constructor opens it in a busy state, and each call of
// report() moves the bar, rewrites the text, runs waiting events and answers whether to go on.
// Cancelling only sets a flag here, so the caller has to end the transfer when report() returns
// false.
UpdateProgress::UpdateProgress(QWidget *parent)
    : QProgressDialog(parent)
{
    setObjectName(u"UpdateProgress"_s);
    setWindowTitle(u"تحديث نسختك"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowModality(Qt::ApplicationModal);
    auto *cancel = new QPushButton(u"إلغاء"_s, this);
    cancel->setObjectName(u"CmdCancel"_s);
    setCancelButton(cancel);
    // With these two left on, reaching the maximum would reset and hide the window.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setMinimumWidth(420);
    setRange(0, 0);
    setLabelText(u"جارٍ الاتصال بخادم التحديث…"_s);
}

bool UpdateProgress::report(qint64 received, qint64 total)
{
    // A cancelled window stays closed: setting a value would show it again.
    if (wasCanceled())
        return false;
    const QLocale english(QLocale::English);
    if (total > 0) {
        // Kilobytes keep a large file within the bar's int range.
        setRange(0, static_cast<int>(total / 1024));
        // For 5120 of 10240 bytes the bar stands at 5 of 10; qMin holds it at the end if more
        // arrives than was announced.
        setValue(static_cast<int>(qMin(received, total) / 1024));
        setLabelText(u"جارٍ تحميل التحديث\nتم استلام %1 من %2 بايت"_s.arg(english.toString(received),
                                                                         english.toString(total)));
    } else {
        setRange(0, 0);
        setLabelText(u"جارٍ تحميل التحديث\nتم استلام %1 بايت"_s.arg(english.toString(received)));
    }
    QCoreApplication::processEvents();
    return !wasCanceled();
}
