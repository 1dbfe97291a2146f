// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
class ProgramState;

// The same rows in an in-memory SQLite database, the yardstick for the searches: the drug
// catalogue, the patients' and doctors' names, the case list and the distinct stored doses.
class SqliteCatalogue
{
public:
    SqliteCatalogue(const ProgramState &state, const QStringList &caseEntries);
    ~SqliteCatalogue();
    SqliteCatalogue(const SqliteCatalogue &) = delete;
    SqliteCatalogue &operator=(const SqliteCatalogue &) = delete;

    // Runs a query whose first column is the row text, binding the arguments in order.
    QStringList rows(const char *sql, const QStringList &textArguments = {},
                     double number = 0) const;

private:
    void exec(const char *sql) const;
    sqlite3 *m_db = nullptr;
};
