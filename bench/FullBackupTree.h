// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>

// A backup tree of full-size copies for the restore list: `backups` hour folders
// (Daily/YYMMDD/YYMMDD.HH/Clinic/), each holding its own copy of the full folder's prescription,
// patient and doctor files (the catalogue, which the list only looks at the size of, is a hard
// link to one copy).
namespace FullBackupTree {

// Writes the tree from the record files of programFolder/Files/DBI; with summaries, each copy
// gets the summary the daily backup writes beside it. withoutSummaries, when given, becomes a
// second tree of hard links to the same files, without summaries. False when a file cannot be
// made.
bool Generate(const QString &programFolder, const QString &treeFolder, int backups,
              const QString &withoutSummaries = {});

// Drops the tree's file contents from the page cache, so that the next reading comes from the
// disk as after a restart of the machine (its folders stay cached). False when the system cannot.
bool Evict(const QString &treeFolder);

} // namespace FullBackupTree
