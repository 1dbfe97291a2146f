// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QObject>
#include <QString>

// Tells open screens that a record in the tables changed under them: another PC saved it on the
// clinic's server and the table already holds its copy. With the record files nothing is ever
// said here.
class RecordNotices : public QObject
{
    Q_OBJECT

signals:
    // file: the record file's name as the server keeps it ("DBI/Presc.vorq"); n: the record.
    void recordChanged(const QString &file, int n);
};
