// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QMainWindow>

class ProgramState;
class QLabel;

// The main window: the start-up sequence, the menu from which every screen opens, and the backup
// when it closes.
class FormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit FormMain(ProgramState &state, QWidget *parent = nullptr);

    // The start-up steps that run before the window is shown. False when the program cannot go
    // on (the user has been told why) and must end without showing the window.
    bool startUp();

    // The menu command of that name (its objectName), for the screens that wire themselves in.
    QAction *command(const QString &name) const;

signals:
    // The program must end at once, without the close-time backup (after clearing the data).
    void programEnded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void openControlPanel();
    void clearData();
    // The close-time backup, skipped while a "Scripts" folder is in the working folder.
    void backUpUnlessScripts();

    ProgramState &m_state;
    QLabel *m_image1 = nullptr;
};
