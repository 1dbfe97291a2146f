// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
class ProgramState;

// The same catalogue rows in an in-memory SQLite database, the yardstick for the searches.
class SqliteCatalogue
{
public:
    explicit SqliteCatalogue(const ProgramState &state);
    ~SqliteCatalogue();
    SqliteCatalogue(const SqliteCatalogue &) = delete;
    SqliteCatalogue &operator=(const SqliteCatalogue &) = delete;

    // Runs a query whose first column is the row text, binding the arguments in order.
    QStringList rows(const char *sql, const QStringList &textArguments = {},
                     double number = 0) const;

private:
    sqlite3 *m_db = nullptr;
};
