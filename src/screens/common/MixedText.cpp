// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/MixedText.h"

#include "core/common/Text.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionViewItem>

namespace Kolvo {
namespace {

const char FollowsProperty[] = "quorvelFollowsTextDirection";

// The one place item views take their text's direction: the style draws every item of every view
// (a delegate of its own included), so no screen can miss it.
class DirectedTextStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ItemViewItem) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
                QStyleOptionViewItem directed(*item);
                directed.direction = TextDirection(item->text, item->direction);
                QProxyStyle::drawControl(element, &directed, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Meets every one-line box as it is polished, before it is first shown.
class BoxWatcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                FollowTextDirection(box);
        }
        return false;
    }
};

void applyDirection(QLineEdit *box, const QString &text)
{
    const Qt::LayoutDirection direction = TextDirection(text, box->layoutDirection());
    if (direction != box->layoutDirection())
        box->setLayoutDirection(direction);
}

} // namespace

void InstallTextDirection()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || dynamic_cast<DirectedTextStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new DirectedTextStyle);
    app->installEventFilter(new BoxWatcher(app));
}

void FollowTextDirection(QLineEdit *box)
{
    if (box->property(FollowsProperty).toBool())
        return;
    box->setProperty(FollowsProperty, true);
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box](const QString &text) { applyDirection(box, text); });
    applyDirection(box, box->text());
}

} // namespace Kolvo
