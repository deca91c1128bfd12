// Window totals over a derived table, which the SQLite translation computes
// as grouped totals joined back to the rows: the same rows and values as the
// windows themselves, with NULL partition keys, an empty table and repeated
// windows; and every shape it does not know is left to the windows.
#include "platform/db/OracleTranslator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

using namespace novra::db;

namespace {

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// Builds an in-memory database whose ETQ rows give NULL camara and endereco keys and an
// empty-after-filter case; T serves the join and subquery cases.
Db fixture()
{
    sqlite3 *db = nullptr;
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Camaras 1, 2 and none; addresses with NULLs in two camaras; weights
    // exact in binary, so any order of adding gives the same sum.
    const char *sql = "CREATE TABLE ETQ (ID INTEGER, CAMARA INTEGER, ENDERECO INTEGER, PESO REAL, QTDE INTEGER);"
                      "INSERT INTO ETQ VALUES (1, 1, 10, 2.5, 1), (2, 1, 10, 0.25, 2), (3, 1, NULL, 4.0, 1),"
                      " (4, 1, NULL, 1.5, 3), (5, 2, 10, 8.0, 1), (6, 2, 20, NULL, 4), (7, NULL, NULL, 3.75, 1),"
                      " (8, NULL, NULL, 0.5, 2), (9, NULL, 10, 6.0, 5);"
                      "CREATE TABLE T (ID INTEGER, V INTEGER); INSERT INTO T VALUES (1, 3), (2, 4);";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    return Db(db, &sqlite3_close);
}

// Every row as text, sorted: the statements leave their order to the caller.
QStringList rows(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // A statement that fails to prepare records a failure and yields no rows, so the comparison
    // after it fails too.
    if (sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << utf8.constData();
        return {};
    }
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        // Each column is read as text, with NULL written as "NULL" so it differs from empty text,
        // and the columns are joined with '|'.
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << (sqlite3_column_type(st, i) == SQLITE_NULL
                        ? QStringLiteral("NULL")
                        : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
        out << row.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    std::sort(out.begin(), out.end());
    return out;
}

struct Case {
    const char *label;
    const char *sql;
    bool grouped;   // whether the translation computes the windows as groups
    // The reference's row count, so an empty or wrong reference cannot pass by matching an equally
    // wrong translation.
    int rowCount;
};

// Prints only the label, not the SQL.
void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }

class WindowTotals : public ::testing::TestWithParam<Case> {};

TEST_P(WindowTotals, GiveTheWindowsRowsAndValues)
{
    const Db db = fixture();
    const QString sql = QString::fromUtf8(GetParam().sql);
    const QStringList translated = OracleTranslator().translate(sql);
    // Each case must translate to exactly one statement.
    ASSERT_EQ(translated.size(), 1);
    // Any OVER left in the text means the windows were kept: grouped cases must have none, the
    // others must keep theirs.
    const bool windowsLeft = translated[0].contains(QLatin1String("OVER"), Qt::CaseInsensitive);
    EXPECT_EQ(windowsLeft, !GetParam().grouped) << translated[0].toStdString();

    // SQLite runs the windows as written: that is the reference.
    const QStringList expected = rows(db.get(), sql);
    EXPECT_EQ(expected.size(), GetParam().rowCount);
    // The translated statement must return the same sorted rows as the windows.
    EXPECT_EQ(rows(db.get(), translated[0]), expected) << translated[0].toStdString();
}

// The labels are already valid identifiers, so they are used as they stand.
std::string caseName(const ::testing::TestParamInfo<Case> &info) { return info.param.label; }

// The grouped cases use plain aggregates of a column over partitions of the derived alias's own
// columns. Each kept case differs by one thing: a window ORDER BY, ROW_NUMBER, an expression
// argument, an unqualified key, a WHERE at that level, a join, DISTINCT, a subquery in the list,
// or an alias naming a table inside. The counts follow: ID > 3 keeps 6 rows, the join 2, DISTINCT
// camara 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTotals,
    ::testing::Values(
        Case{"PartitionsWithNullKeysAndTheWholeTable",
             "SELECT X.*, SUM(X.PESO) OVER (PARTITION BY X.CAMARA, X.ENDERECO) PESO_END,"
             " COUNT(X.PESO) OVER (PARTITION BY X.CAMARA, X.ENDERECO) CAIXAS_END,"
             " SUM(X.QTDE) OVER (PARTITION BY X.CAMARA) QTDE_CAM, SUM(X.PESO) OVER () PESO_TOTAL,"
             " COUNT(X.ID) OVER () LINHAS FROM (SELECT ID, CAMARA, ENDERECO, PESO, QTDE FROM ETQ) X",
             true, 9},
        Case{"SameWindowTwiceAndEveryTotal",
             "SELECT X.ID, SUM(X.PESO) OVER (PARTITION BY X.CAMARA) + SUM(X.PESO) OVER (PARTITION BY X.CAMARA) DOBRO,"
             " MIN(X.PESO) OVER (PARTITION BY X.CAMARA) MENOR, MAX(X.PESO) OVER (PARTITION BY x.camara) MAIOR,"
             " AVG(X.QTDE) OVER (PARTITION BY X.ENDERECO) MEDIA FROM (SELECT * FROM ETQ) X",
             true, 9},
        Case{"EmptyDerivedTable",
             "SELECT X.ID, SUM(X.PESO) OVER () TOTAL, SUM(X.PESO) OVER (PARTITION BY X.CAMARA) CAM"
             " FROM (SELECT * FROM ETQ WHERE ID < 0) X",
             true, 0},
        Case{"InsideAnOuterQueryThatSortsAndFilters",
             "SELECT Y.ID, Y.TOTAL_CAM FROM (SELECT X.*, SUM(X.PESO) OVER (PARTITION BY X.CAMARA) TOTAL_CAM"
             " FROM (SELECT ID, CAMARA, PESO FROM ETQ WHERE ID > 2) X) Y WHERE Y.ID < 9 ORDER BY Y.TOTAL_CAM DESC, Y.ID",
             true, 6},
        Case{"GroupedDerivedTableAndQuotedAlias",
             "SELECT \"g\".*, SUM(\"g\".P) OVER (PARTITION BY \"g\".CAMARA) PC FROM"
             " (SELECT CAMARA, ENDERECO, SUM(PESO) P FROM ETQ GROUP BY CAMARA, ENDERECO) \"g\"",
             true, 6},
        Case{"RunningTotalIsLeft",
             "SELECT X.ID, SUM(X.PESO) OVER (PARTITION BY X.CAMARA ORDER BY X.ID) ACUM FROM (SELECT * FROM ETQ) X", false,
             9},
        Case{"RowNumberIsLeft",
             "SELECT X.ID, ROW_NUMBER() OVER (PARTITION BY X.CAMARA ORDER BY X.ID) N, SUM(X.PESO) OVER () T FROM (SELECT * FROM ETQ) X",
             false, 9},
        Case{"AnExpressionArgumentIsLeft",
             "SELECT X.ID, SUM(X.PESO * 2) OVER (PARTITION BY X.CAMARA) D FROM (SELECT * FROM ETQ) X", false, 9},
        Case{"AKeyOfAnotherTableIsLeft",
             "SELECT X.ID, SUM(X.PESO) OVER (PARTITION BY ID) D FROM (SELECT * FROM ETQ) X", false, 9},
        Case{"AWhereAtTheLevelIsLeft",
             "SELECT X.ID, SUM(X.PESO) OVER (PARTITION BY X.CAMARA) D FROM (SELECT * FROM ETQ) X WHERE X.ID > 3", false,
             6},
        Case{"ASecondTableIsLeft",
             "SELECT X.ID, T.V, SUM(X.PESO) OVER (PARTITION BY X.CAMARA) D FROM (SELECT * FROM ETQ) X JOIN T ON T.ID = X.ID",
             false, 2},
        Case{"DistinctIsLeft",
             "SELECT DISTINCT X.CAMARA, SUM(X.PESO) OVER (PARTITION BY X.CAMARA) D FROM (SELECT * FROM ETQ) X", false, 3},
        Case{"ASubqueryInTheListIsLeft",
             "SELECT X.ID, (SELECT MAX(V) FROM T) M, SUM(X.PESO) OVER () D FROM (SELECT * FROM ETQ) X", false, 9},
        Case{"AnAliasNamingATableInsideIsLeft",
             "SELECT T.ID, SUM(T.V) OVER () S FROM (SELECT ID, V FROM T) T", false, 2}),
    caseName);

} // namespace
