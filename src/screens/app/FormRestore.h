// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QDialog>
#include <functional>

class BackupListModel;
class ProgramState;
class QLabel;
class QTableView;
class Labutton;

// "استرجاع نسخة احتياطية": the backups of the program folder, newest first, each with its day and
// hour, what it holds and whether it is whole. The one chosen replaces the program's data once the
// user has confirmed it (twice for a damaged one) and the current data has been copied into the
// tree; then the program starts again on it.
class FormRestore : public QDialog
{
    Q_OBJECT
public:
    FormRestore(ProgramState &state, QWidget *parent = nullptr);

    // Opens the screen. True when the program's data was replaced and the program started again:
    // the caller ends at once, without the close-time backup (which would copy the restored data
    // over this hour's backup) and without saving anything. releaseLock lets go of the
    // single-copy lock just before the new program starts, which would otherwise find this one
    // running and end.
    static bool Run(ProgramState &state, QWidget *parent, const std::function<void()> &releaseLock);

    // True once the chosen backup's data is in place (or will be at the next start).
    bool restored() const { return m_restored; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreChosen();

    ProgramState &m_state;
    BackupListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    Labutton *m_restore = nullptr;
    bool m_restored = false;
};
