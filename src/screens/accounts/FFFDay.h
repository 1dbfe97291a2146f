// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/Dates.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class ProgramState;
class QListWidget;

// The date picker: a day, then a month, then a year, each from its list; the year completes the
// choice, handed back and left in ChosenDate (the zero date when cancelled).
// Lists still waiting for a choice blink. Each list opens on today's line; the arrows move through
// a list and Enter chooses, moving on to the next list.
class FFFDay : public QDialog
{
    Q_OBJECT
public:
    static const QColor Steady;
    static const QColor Blink;

    explicit FFFDay(ProgramState &state, QWidget *parent = nullptr);

    // Shows a fresh picker modally: the chosen day, or nothing when cancelled or closed.
    static std::optional<Kolvo::DayNumber> Ask(ProgramState &state, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dayClicked();
    void monthClicked();
    void yearClicked();
    void blink();

    ProgramState &m_state;
    QListWidget *m_days;
    QListWidget *m_months;
    QListWidget *m_years;
    QTimer m_blinkTimer;
};
