// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

class IoStatus;
class QWidget;

// Every message the program shows goes through here, so that tests can read what the user would
// have seen instead of facing a dialog that waits for a click.
class MessageBox
{
public:
    enum class Icon { Plain, Information, Error };

    static void show(QWidget *parent, const QString &text, Icon icon = Icon::Plain);
    // A failed read or write as every screen reports it: what did not happen, the file (isolated
    // left to right), the system's reason after "السبب:", then what happens next when there is
    // something to say.
    static QString failureText(const QString &heading, const IoStatus &status,
                               const QString &next = {});
    static void showFailure(QWidget *parent, const QString &heading, const IoStatus &status,
                            const QString &next = {});
    // "Nothing was saved" with the file and the system's reason; the caller keeps the change.
    static void showSaveFailure(QWidget *parent, const IoStatus &status);
    // The commands that work on the data folder's files as a whole (archive, restore, clear) do
    // not yet work on a clinic's server: true, after telling the user, when the tables are there.
    static bool refuseOnServer(QWidget *parent, bool onServer);
    // A Yes/No question; true for Yes. No is the default button.
    static bool ask(QWidget *parent, const QString &text);
    // The same question with its own captions for Yes and No.
    static bool ask(QWidget *parent, const QString &text, const QString &yes, const QString &no);
    // A file or folder as a message names it: the system's separators, kept left to right as one
    // piece inside the right-to-left message, so that its slashes stay where they belong.
    static QString path(const QString &path);

    // While a Recorder lives, messages are appended to it instead of being shown.
    class Recorder
    {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder &) = delete;
        Recorder &operator=(const Recorder &) = delete;
        QStringList texts;
        QList<Icon> icons;
        // The answers to the questions asked, taken in turn; No once they run out.
        QList<bool> answers;
    };

private:
    static Recorder *s_recorder;
};
