// SPDX-License-Identifier: LicenseRef-Proprietary
#include "SqliteCatalogue.h"

#include "core/app/ProgramState.h"

#include <sqlite3.h>

SqliteCatalogue::SqliteCatalogue(const ProgramState &state)
{
    sqlite3_open(":memory:", &m_db);
    sqlite3_exec(m_db,
                 "CREATE TABLE drugs(number INTEGER PRIMARY KEY, name TEXT, generic TEXT, "
                 "company TEXT, price REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(m_db, "INSERT INTO drugs VALUES(?,?,?,?,?)", -1, &insert, nullptr);
    for (int n = 1; n <= state.Drugs.capacity(); ++n) {
        const DrugRecord &drug = state.Drugs[n];
        if (drug.isFree())
            continue;
        const QByteArray name = drug.TradeName.text().toUtf8();
        const QByteArray generic = drug.GenericName.rawText().toUtf8();
        const QByteArray company = drug.Company.rawText().toUtf8();
        sqlite3_bind_int(insert, 1, n);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, generic.constData(), int(generic.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, company.constData(), int(company.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 5, double(drug.Price.value()));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

SqliteCatalogue::~SqliteCatalogue()
{
    sqlite3_close(m_db);
}

QStringList SqliteCatalogue::rows(const char *sql, const QStringList &textArguments,
                                  double number) const
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    int index = 1;
    QList<QByteArray> keep;
    for (const QString &argument : textArguments) {
        keep.append(argument.toUtf8());
        sqlite3_bind_text(statement, index++, keep.last().constData(), int(keep.last().size()),
                          SQLITE_STATIC);
    }
    if (sqlite3_bind_parameter_count(statement) >= index)
        sqlite3_bind_double(statement, index, number);
    QStringList result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        result.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                              sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return result;
}
