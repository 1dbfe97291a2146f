// SPDX-License-Identifier: LicenseRef-Proprietary
#include "SqliteCatalogue.h"

#include "core/app/ProgramState.h"

#include <QSet>
#include <sqlite3.h>

namespace {

// One prepared insert, its text columns bound transiently.
class Insert
{
public:
    // The statement is compiled once here and reused for every row.
    Insert(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    // Has to happen before the database is closed, since sqlite3_close refuses while statements
    // are open. The constructor below therefore keeps each Insert in a block of its own.
    ~Insert() { sqlite3_finalize(m_statement); }
    // A copy would finalize the same statement a second time.
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    // The binders count the columns themselves, starting at SQLite's first index, 1. The calls in
    // a chain must therefore follow the order of the question marks.
    Insert &integer(int value)
    {
        sqlite3_bind_int(m_statement, ++m_column, value);
        return *this;
    }
    Insert &real(double value)
    {
        sqlite3_bind_double(m_statement, ++m_column, value);
        return *this;
    }
    Insert &text(const QString &value)
    {
        // These bytes die when the function returns, before the statement runs, so SQLite is told
        // to take its own copy.
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_statement, ++m_column, bytes.constData(), int(bytes.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        sqlite3_step(m_statement);
        // A stepped statement accepts new values only after a reset. Setting the column count back
        // to 0 then lets the next chain start at the first parameter.
        sqlite3_reset(m_statement);
        m_column = 0;
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_column = 0;
};

// Takes the field as a member pointer, so one loop serves patients and doctors. Rows with an empty
// field are skipped, and the others keep their record number, which may leave gaps.
template <typename Store, typename Field>
void insertNames(sqlite3 *db, const char *sql, const Store &table, Field field)
{
    Insert insert(db, sql);
    for (int n = 1; n <= table.capacity(); ++n) {
        if (!(table[n].*field).isEmpty())
            insert.integer(n).text((table[n].*field).text()).run();
    }
}

} // namespace

SqliteCatalogue::SqliteCatalogue(const ProgramState &state, const QStringList &caseEntries)
{
    sqlite3_open(":memory:", &m_db);
    exec("CREATE TABLE drugs(number INTEGER PRIMARY KEY, name TEXT, generic TEXT, company TEXT, "
         "price REAL)");
    exec("CREATE TABLE patients(number INTEGER PRIMARY KEY, name TEXT)");
    exec("CREATE TABLE doctors(number INTEGER PRIMARY KEY, name TEXT)");
    exec("CREATE TABLE cases(number INTEGER PRIMARY KEY, entry TEXT)");
    exec("CREATE TABLE doses(number INTEGER PRIMARY KEY, dose TEXT)");
    // One transaction around all the inserts; otherwise SQLite would commit after every row.
    exec("BEGIN");
    {
        Insert insert(m_db, "INSERT INTO drugs VALUES(?,?,?,?,?)");
        for (int n = 1; n <= state.Drugs.capacity(); ++n) {
            const DrugRecord &drug = state.Drugs[n];
            if (drug.isFree())
                continue;
            // Generic name and company go in as raw text, so a query that needs them without
            // padding trims them itself.
            insert.integer(n)
                .text(drug.TradeName.text())
                .text(drug.GenericName.rawText())
                .text(drug.Company.rawText())
                .real(double(drug.Price.value()))
                .run();
        }
    }
    insertNames(m_db, "INSERT INTO patients VALUES(?,?)", state.PatientTable, &PatientRecord::Name);
    insertNames(m_db, "INSERT INTO doctors VALUES(?,?)", state.DoctorTable, &DoctorRecord::Name);
    {
        Insert insert(m_db, "INSERT INTO cases VALUES(?,?)");
        // Entries are numbered from 1 in list order, which the case query uses to break ties.
        for (qsizetype i = 0; i < caseEntries.size(); ++i)
            insert.integer(int(i) + 1).text(caseEntries[i]).run();
    }
    {
        // The dose picker's rows: every distinct stored dose, as stored, in the order of first use.
        Insert insert(m_db, "INSERT INTO doses VALUES(?,?)");
        // Compares the stored bytes, so two doses that differ only in case or spacing both become
        // rows.
        QSet<QByteArray> seen;
        int number = 0;
        for (int n = 1; n <= state.PrescriptionTable.capacity(); ++n) {
            const PrescriptionRecord &p = state.PrescriptionTable[n];
            if (p.isFree())
                continue;
            for (int line = 1; line <= DrugLines; ++line) {
                if (p.Dose[line].isEmpty())
                    continue;
                const QByteArray bytes = p.Dose[line].bytes().toByteArray();
                if (!seen.contains(bytes)) {
                    seen.insert(bytes);
                    // The number advances only for a new dose: A, B, A, C are stored as A 1, B 2
                    // and C 3. Sorting by number therefore gives the order of first use.
                    insert.integer(++number).text(p.Dose[line].rawText()).run();
                }
            }
        }
    }
    exec("COMMIT");
}

SqliteCatalogue::~SqliteCatalogue()
{
    sqlite3_close(m_db);
}

void SqliteCatalogue::exec(const char *sql) const
{
    sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

QStringList SqliteCatalogue::rows(const char *sql, const QStringList &textArguments,
                                  double number) const
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    int index = 1;
    // SQLite is given bare pointers (SQLITE_STATIC), so the UTF-8 bytes must live until the
    // statement is finalized. Growing the list moves the QByteArray handles but not the text they
    // point to.
    QList<QByteArray> keep;
    for (const QString &argument : textArguments) {
        keep.append(argument.toUtf8());
        sqlite3_bind_text(statement, index++, keep.last().constData(), int(keep.last().size()),
                          SQLITE_STATIC);
    }
    // Binds the number only when the query has a parameter left after the texts. "price = ?" with
    // no texts has one parameter and index 1, so it is bound; a query with one text and one
    // parameter has reached index 2, so it is not.
    if (sqlite3_bind_parameter_count(statement) >= index)
        sqlite3_bind_double(statement, index, number);
    QStringList result;
    // Any result other than a row ends the list, an error as well as the normal end.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The column's text is valid only until the next step, so it is copied into a QString at
        // once.
        result.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                              sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return result;
}
