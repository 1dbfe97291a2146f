// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/ClickableLabel.h"

#include "screens/common/WidgetHelpers.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A plain label is static text to a screen reader, which then neither calls it a button nor
// can press it.
class ClickableLabelAccessible : public QAccessibleWidget
{
public:
    explicit ClickableLabelAccessible(ClickableLabel *label)
        : QAccessibleWidget(label, QAccessible::Button)
    { }

    // An accessible name set on the label wins; only when there is none does the label's own text
    // serve as the name.
    QString text(QAccessible::Text t) const override
    {
        QString shown = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && shown.isEmpty())
            shown = static_cast<const QLabel *>(widget())->text();
        return shown;
    }

    // The press action goes first, ahead of the inherited ones, so that it is the main action
    // offered.
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    // On a disabled label the press is not emitted; the name goes to the base class like any other
    // action.
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            emit static_cast<ClickableLabel *>(widget())->clicked();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt tries a widget's class name and then those of its base classes, so a subclass of
// ClickableLabel is matched as well. Null leaves other classes to the other factories.
QAccessibleInterface *clickableLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(ClickableLabel::staticMetaObject.className())
        && object->isWidgetType())
        return new ClickableLabelAccessible(static_cast<ClickableLabel *>(object));
    return nullptr;
}

} // namespace

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // A static local is initialised once, so the first label installs the factory for all later
    // ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(clickableLabelFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the label calls the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    // Holding the key down gives one click, since the repeats go to QLabel.
    if (Kolvo::IsPressKey(event) && !event->isAutoRepeat()) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    Kolvo::DrawFocusFrame(painter, this);
}
