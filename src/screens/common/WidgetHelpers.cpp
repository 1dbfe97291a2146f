// SPDX-License-Identifier: LicenseRef-Proprietary
#include "screens/common/WidgetHelpers.h"

#include "screens/common/Labutton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

namespace Kolvo {

// Gives the screens independent helpers for focus, label buttons, grids, pictures, menus and work
// put off until after the first paint. They share no state and act on the widgets passed in. The
// buttons, shortcuts, header items and watchers created here belong to a parent or to the grid, so
// callers delete none of them.
void SelectAllText(QLineEdit *box, bool focus)
{
    if (!box || !box->isEnabled())
        return;
    box->selectAll();
    if (focus && box->isVisible())
        box->setFocus();
}

bool IsPressKey(const QKeyEvent *event)
{
    // Enter on the numeric keypad carries the keypad modifier, which must not count as a held key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    return modifiers == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

void DrawFocusFrame(QPainter &painter, const QWidget *widget)
{
    if (!widget->hasFocus())
        return;
    painter.save();
    // The text colour stands out on the bright surfaces of the label buttons too.
    QPen pen(widget->palette().color(QPalette::WindowText), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred on the line, so an inset of 1 keeps it all inside: on a 100 by 30
    // widget the left edge covers 0 to 2 and the right edge 98 to 100.
    painter.drawRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1));
    painter.restore();
}

void NameColumnsForScreenReaders(QTableWidget *grid, const QStringList &names)
{
    // Surplus names, or columns beyond the last name, are left alone.
    for (int column = 0; column < names.size() && column < grid->columnCount(); ++column) {
        auto *item = new QTableWidgetItem(names[column]);
        item->setData(Qt::AccessibleTextRole, names[column]);
        grid->setHorizontalHeaderItem(column, item);
    }
}

void StretchImageToForm(QWidget *window, QLabel *picture)
{
    picture->setScaledContents(true);
    // Uses the window's size at this moment; call it again after a resize.
    picture->setGeometry(0, 0, window->width(), window->height());
}

Labutton *NamedButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new Labutton(caption, parent);
    button->setObjectName(name);
    return button;
}

void OpenMenusWithF10(QMenuBar *bar)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, bar, [bar] {
        for (QAction *menu : bar->actions()) {
            // Opening starts at the first menu that can be used; if there is none, F10 does
            // nothing.
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });
}

namespace {

// Qt paints every widget of a window and then hands the whole of it to the window system, so a
// zero timer started at the window's first paint event runs once that is done.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(QWidget *window, std::function<void()> work)
        : QObject(window)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint so that later ones cannot start the work again.
            watched->removeEventFilter(this);
            // With the watcher as context, the call is dropped if the window, its parent, is
            // destroyed first.
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        // False lets the paint itself go ahead.
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void AfterFirstPaint(QWidget *window, std::function<void()> work)
{
    new FirstPaintWatch(window, std::move(work));
}

} // namespace Kolvo
