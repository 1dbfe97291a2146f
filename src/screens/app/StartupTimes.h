// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QtGlobal>

class QWidget;

// How long the program takes to show itself and its screens, for the whole-process benchmark.
// When the environment names a file in QUORVEL_STARTUP_TIMES, the program writes there when main
// began and when the first paint of its main window was on the screen, each in nanoseconds of the
// steady clock, which every process on the machine shares: the benchmark subtracts the moment it
// started the process.
//
// QUORVEL_OPEN_SCREEN may name, separated by '/', the commands or buttons (by object name) that
// lead to a screen, such as "PrescreptionsWriteone/CustomButton8". Each is pressed in turn once
// the window before it has painted, and the file also gets when the last one was pressed and when
// the window it opened first painted. Without the variables nothing is measured or written.
namespace StartupTimes {

// The steady clock now, in nanoseconds; main takes it first thing.
qint64 Now();

// Writes the file once window's first paint (and the screen asked for) reached the window system.
void ReportFirstPaint(QWidget *window, qint64 mainBegan);

} // namespace StartupTimes
