// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// Answers a sequence of modal windows as a user would: each step waits for the next modal window
// of its type and acts on it (and should close it). Unlike a nested wait, a step never blocks, so
// modal windows opened one after another, or from inside each other, are all reached.
class ModalScript : public QObject
{
public:
    ModalScript()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::tick);
        m_timer.start();
    }

    template <typename T> ModalScript &then(std::function<void(T *)> action)
    {
        m_steps.push_back({[](QWidget *window) { return qobject_cast<T *>(window) != nullptr; },
                           [action](QWidget *window) { action(qobject_cast<T *>(window)); }});
        return *this;
    }

    bool finished() const { return m_steps.empty(); }
    qsizetype remaining() const { return qsizetype(m_steps.size()); }

private:
    void tick()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (m_steps.empty() || !window || !window->isVisible() || window == m_handled)
            return;
        if (!m_steps.front().first(window))
            return;
        // Run from a timer of its own, so that this one keeps ticking while the action waits in
        // a modal window it opened, which the next step then answers.
        const auto action = m_steps.front().second;
        m_handled = window;
        m_steps.pop_front();
        QTimer::singleShot(0, window, [action, window] { action(window); });
    }

    QTimer m_timer;
    std::deque<std::pair<std::function<bool(QWidget *)>, std::function<void(QWidget *)>>> m_steps;
    QPointer<QWidget> m_handled;
};

// Runs the interaction once the next modal window of type T is up, as a user would.
template <typename T> void whenModalOpens(std::function<void(T *)> interact)
{
    QTimer::singleShot(0, [interact] {
        QTRY_VERIFY(qobject_cast<T *>(QApplication::activeModalWidget()));
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        interact(window);
    });
}
