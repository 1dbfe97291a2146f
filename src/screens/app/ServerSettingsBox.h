// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QGroupBox>

class ProgramState;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The control panel's choice of the clinic's database server: host, port, database, user and
// encryption, kept in Quorvel.ini and used from the next start. An empty host is no server: the
// program works on its record files. No password is asked for or kept.
class ServerSettingsBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ServerSettingsBox(ProgramState &state, QWidget *parent = nullptr);

private:
    void save();
    void tryConnection();

    ProgramState &m_state;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QComboBox *m_sslMode;
};
