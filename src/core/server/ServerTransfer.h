// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include "core/common/IoStatus.h"

#include <QList>
#include <QString>

class ServerLink;

// Moving a clinic's data between a program folder and the database server. Record files become
// one row per record and every other file of Files/DBI and Files/PreSaved one row each, all kept
// byte for byte: a folder pushed and pulled back is the same folder.
namespace ServerTransfer {

// A record file as the server keeps it: "DBI/<name>", the record length and how many records.
struct RecordFile
{
    QString name;
    int length;
    int capacity;
};
// The four record files of a clinic.
QList<RecordFile> RecordFiles();

struct Counts
{
    int files = 0;
    qint64 bytes = 0;
};

// Copies Files/DBI and Files/PreSaved of the program folder into an empty database, in one
// transaction: on any failure the database stays empty. A link or anything but a folder or a
// regular file inside them is refused, not followed.
IoStatus Push(ServerLink &link, const QString &programFolder, Counts *counts = nullptr);
// Writes the server's data out as Files/DBI and Files/PreSaved of target, read in one snapshot
// so that the files agree with each other. Refuses a target whose Files folder already holds
// anything: a pull never writes over a clinic's files.
IoStatus Pull(ServerLink &link, const QString &target, Counts *counts = nullptr);

// Whether a name read from the server is one the program would write: under DBI/ or PreSaved/,
// plain parts, nothing that climbs out of the folder.
bool IsSafeName(const QString &name);

} // namespace ServerTransfer
