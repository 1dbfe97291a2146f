// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDateTime>

// The source of "now" for serial numbers, dates and backup folders. The program uses the system
// clock; tests set their own moment.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;
};

class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime moment)
        : m_moment(std::move(moment))
    { }
    QDateTime now() const override { return m_moment; }
    void set(QDateTime moment) { m_moment = std::move(moment); }

private:
    QDateTime m_moment;
};
