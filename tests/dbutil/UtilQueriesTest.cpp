/*
 * Tests the ClausulaIn and ServerQueries routines on a private in-memory SQLite database instead
 * of a plant. Tables carry dotted names as single quoted identifiers, and SQL functions registered
 * in SetUp answer for the package call, USER and SYSDATE. The fixture field empresa_ feeds the
 * package function, so a test changes the current company by assigning it. A trace hook records
 * each statement sent, both plain and with its bound values. Tests use that record to check the
 * SQL text, the separators used for values, and that rejected input never reaches the database.
 */
#include "dbutil/ClausulaIn.h"
#include "dbutil/ServerQueries.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/report/DisplayFormat.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace U_NOVRA;
using namespace novra::db;

namespace {

// Plain SQLite with the few objects the utility routines read, and small
// stand-ins for the server functions they call.
class UtilQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh database per test, so rows written by one test never reach another.
        ASSERT_EQ(sqlite3_open(":memory:", &h_), SQLITE_OK);
        // Each dotted name, quoted whole, is one table; the statements the routines send name them
        // the same way, as the BuscaValor test shows.
        exec("CREATE TABLE DUAL(DUMMY TEXT); INSERT INTO DUAL VALUES ('X');"
             "CREATE TABLE \"NOVRA_FIS.EMPRESA\"(CODIGO_EMPRESA NUMBER(5), RAZAO_SOCIAL VARCHAR2(60), LOGOTIPO BLOB);"
             "INSERT INTO \"NOVRA_FIS.EMPRESA\"(CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico São João ltda'), (2, 'sem logo');"
             "CREATE TABLE \"NOVRA_VEN.LINHA\"(CODIGO_LINHA NUMBER(5), DESCRICAO VARCHAR2(40), SEQUENCIAL_LINHA NUMBER(9));"
             "INSERT INTO \"NOVRA_VEN.LINHA\" VALUES (5, 'Bovinos', 50), (6, NULL, 60);"
             "CREATE TABLE \"NOVRA.CONFIG_NOVRA\"(GERAR_ESTOQUE_ABATE VARCHAR2(1));"
             "CREATE TABLE \"NOVRA.CLAUSULA_IN\"(CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));");
        // The package function reads empresa_ through its user-data pointer each time it runs, so
        // assignments in a test take effect at once; 0 gives NULL.
        sqlite3_create_function(h_, "NOVRA__PKG_NOVRA__GET_EMPRESA", 0, SQLITE_UTF8, &empresa_,
                                [](sqlite3_context *c, int, sqlite3_value **) {
                                    const int e = *static_cast<int *>(sqlite3_user_data(c));
                                    if (e) sqlite3_result_int(c, e); else sqlite3_result_null(c);
                                },
                                nullptr, nullptr);
        // USER always answers OPERADOR.
        sqlite3_create_function(h_, "USER", 0, SQLITE_UTF8, nullptr,
                                [](sqlite3_context *c, int, sqlite3_value **) {
                                    sqlite3_result_text(c, "OPERADOR", -1, SQLITE_STATIC);
                                },
                                nullptr, nullptr);
        // SYSDATE is a fixed number so DataHoraServidor can be compared exactly.
        sqlite3_create_function(h_, "SYSDATE", 0, SQLITE_UTF8, nullptr,
                                [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_double(c, 46007.5); },
                                nullptr, nullptr);
        // For SQLITE_TRACE_STMT, x is the statement text as prepared, and sqlite3_expanded_sql
        // gives the same text with bound values written in. Its copy is freed here, and a failed
        // expansion is stored as an empty string.
        sqlite3_trace_v2(h_, SQLITE_TRACE_STMT,
                         [](unsigned, void *self, void *stmt, void *x) {
                             auto *me = static_cast<UtilQueries *>(self);
                             me->sent_ << QString::fromUtf8(static_cast<const char *>(x));
                             char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
                             me->withValues_ << QString::fromUtf8(expanded ? expanded : "");
                             sqlite3_free(expanded);
                             return 0;
                         },
                         this);
        // The routines reach this handle through the Database named Data_Base. FormatSettings is
        // reset so a locale set by one test does not carry into the next.
        db_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db_->attach(h_);
        FormatSettings::current() = FormatSettings{};
    }
    void TearDown() override
    {
        // The Database is released before the handle it is attached to is closed.
        db_.reset();
        sqlite3_close(h_);
    }
    void exec(const char *sql)
    {
        char *err = nullptr;
        // A failed ASSERT here leaves only this helper, not the test; SQLite's error text is
        // printed when it gives one.
        ASSERT_EQ(sqlite3_exec(h_, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    // Same row format as the plant tests: cells joined by '|', NULL written as null.
    QStringList rows(const QString &sql)
    {
        Query q;
        q.setSqlText(sql);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).asString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    void storeLogo(int empresa, const QByteArray &bytes)
    {
        sqlite3_stmt *st = nullptr;
        // Written straight through SQLite with a bound blob; SQLITE_TRANSIENT makes SQLite copy
        // the bytes before the call returns.
        sqlite3_prepare_v2(h_, "UPDATE \"NOVRA_FIS.EMPRESA\" SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = ?", -1, &st, nullptr);
        sqlite3_bind_blob(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, empresa);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }

    sqlite3 *h_ = nullptr;
    int empresa_ = 1;
    QStringList sent_;
    QStringList withValues_;   // the same statements with their bound values
    std::unique_ptr<Database> db_;
};

TEST_F(UtilQueries, NomeEmpresa)
{
    // The ASCII letters are upper-cased while í and ã keep their case.
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(NomeEmpresa(99), QString());
    // A fraction above zero is looked up like any code and finds no company.
    EXPECT_EQ(NomeEmpresa(0.5), QString());        // runs the statement
    // Three lookups sent three statements: 1, 99 and 0.5 all reached the database.
    EXPECT_EQ(sent_.filter(QStringLiteral("RAZAO_SOCIAL NOME")).size(), 3);
    db_->detach();                                 // 0 and below never reach the database
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-5), QStringLiteral("<Todas>"));
}

TEST_F(UtilQueries, BuscaValorSendsOneOrTwoLinesAndGuardsNames)
{
    EXPECT_EQ(BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_LINHA"),
                         Variant::dbl(5)),
              Variant::text(QStringLiteral("Bovinos")));
    // The key is bound as :1, never written into the text.
    EXPECT_EQ(sent_.last(), QStringLiteral("SELECT DESCRICAO FROM \"NOVRA_VEN.LINHA\" WHERE CODIGO_LINHA = :1"));

    // The text key "6" still matches code 6. The extra condition goes on a second line in
    // parentheses, so its OR cannot widen the key match.
    const Variant seq = BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                   QStringLiteral("CODIGO_LINHA"), Variant::text(QStringLiteral("6")),
                                   QStringLiteral("DESCRICAO IS NULL OR 1 = 1"));
    // The number comes back as int32 60.
    EXPECT_EQ(seq, Variant::int32(60));
    EXPECT_EQ(sent_.last(), QStringLiteral("SELECT SEQUENCIAL_LINHA FROM \"NOVRA_VEN.LINHA\" WHERE CODIGO_LINHA = :1\n"
                                           "AND (DESCRICAO IS NULL OR 1 = 1)"));

    // A null column and a missing row look the same.
    EXPECT_TRUE(BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_LINHA"),
                           Variant::int32(6)).isNull());
    EXPECT_TRUE(BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_LINHA"),
                           Variant::int32(7)).isNull());

    // Each bad name must throw NomeInvalido before any statement is sent, which the unchanged size
    // of sent_ proves.
    const int before = int(sent_.size());
    // A separator, a comment, a space and the empty string are refused alike, as a table, a column
    // or a configuration name.
    for (const char *bad : {"LINHA; DROP TABLE DUAL", "X WHERE 1=1 --", "", "A B"}) {
        EXPECT_THROW(BuscaValor(QString::fromUtf8(bad), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_LINHA"),
                                Variant::int32(5)), NomeInvalido) << bad;
        EXPECT_THROW(BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QString::fromUtf8(bad), QStringLiteral("CODIGO_LINHA"),
                                Variant::int32(5)), NomeInvalido) << bad;
        EXPECT_THROW(ValorConfiguracao(QString::fromUtf8(bad)), NomeInvalido) << bad;
    }
    EXPECT_EQ(sent_.size(), before);
}

TEST_F(UtilQueries, ValorConfiguracaoEmpresaAtualUsuarioEData)
{
    // With CONFIG_NOVRA empty the value is null, not an error.
    EXPECT_TRUE(ValorConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE")).isNull());
    exec("INSERT INTO \"NOVRA.CONFIG_NOVRA\" VALUES ('S')");
    // The column name matches regardless of case.
    EXPECT_EQ(ValorConfiguracao(QStringLiteral("gerar_estoque_abate")), Variant::text(QStringLiteral("S")));
    // NAO_EXISTE passes the name check and then fails in the database as DatabaseError.
    EXPECT_THROW(ValorConfiguracao(QStringLiteral("NAO_EXISTE")), DatabaseError);

    empresa_ = 2;
    EXPECT_EQ(EmpresaAtual(), Variant::int32(2));
    // A NULL from the package function comes back as int32 0.
    empresa_ = 0;
    EXPECT_EQ(EmpresaAtual(), Variant::int32(0));
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("OPERADOR"));
    EXPECT_DOUBLE_EQ(DataHoraServidor(), 46007.5);
}

TEST_F(UtilQueries, LogotipoEmpresaNeverFails)
{
    // A 12×7 red BMP, written to memory, becomes company 1's logo; company 2 gets bytes that are
    // no image.
    QImage logo(12, 7, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray bmp;
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buf, "BMP"));
    storeLogo(1, bmp);
    storeLogo(2, QByteArray("not a picture"));

    empresa_ = 1;
    // The decoded image keeps its size and colour.
    auto img = LogotipoEmpresa();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->size(), QSize(12, 7));
    EXPECT_EQ(img->pixelColor(3, 3), QColor(Qt::red));
    empresa_ = 2;
    EXPECT_EQ(LogotipoEmpresa(), nullptr);          // contents that are no picture
    empresa_ = 3;
    EXPECT_EQ(LogotipoEmpresa(), nullptr);          // no such company
    // Each failure, whatever its cause, gives nullptr instead of an exception.
    exec("DROP TABLE \"NOVRA_FIS.EMPRESA\"");
    EXPECT_EQ(LogotipoEmpresa(), nullptr);          // database error
}

TEST_F(UtilQueries, InsereClausulaInPicksTheColumnByKind)
{
    LimpaClausulaIn(4);                             // no rows: fine
    // dbl, int16, int32 and byte land in NUMERO, text in CARACTER and dateTime in DATA, one row
    // per call.
    InsereClausulaIn(4, Variant::dbl(15));
    InsereClausulaIn(4, Variant::int16(3));
    InsereClausulaIn(4, Variant::int32(7));
    InsereClausulaIn(4, Variant::byte(9));
    InsereClausulaIn(3, Variant::text(QStringLiteral("TR")));
    InsereClausulaIn(5, Variant::dateTime(encodeDate(2026, 12, 16)));
    // In this fresh table ROWID keeps insertion order, so the rows read back as written.
    EXPECT_EQ(rows(QStringLiteral("SELECT CHAVE, NUMERO, CARACTER FROM NOVRA.CLAUSULA_IN WHERE DATA IS NULL ORDER BY ROWID")),
              (QStringList{"4|15|null", "4|3|null", "4|7|null", "4|9|null", "3|null|TR"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 5 AND DATA IS NOT NULL")),
              QStringList{"1"});
    // Stored as numbers: 15 and 7 match numerically, 3 and 9 do not.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NOVRA.CLAUSULA_IN WHERE NUMERO IN (15, 7)")), QStringList{"2"});

    // Null, boolean, int8, the unsigned kinds, int64 and blob are all refused with the same
    // message, and no row is written for them.
    const Variant refused[] = {Variant(), Variant::boolean(true), Variant::int8(1), Variant::uint16(1),
                               Variant::uint32(1), Variant::int64(1), Variant::uint64(1),
                               Variant::blob(QByteArray("x"))};
    for (const Variant &v : refused) {
        try {
            InsereClausulaIn(4, v);
            ADD_FAILURE() << kindName(v.kind()) << " was accepted";
        } catch (const TipoDadoInvalido &e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    // Still six: the four numbers, the text and the date.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NOVRA.CLAUSULA_IN")), QStringList{"6"});

    // Clearing key 4 leaves keys 3 and 5.
    LimpaClausulaIn(4);
    EXPECT_EQ(rows(QStringLiteral("SELECT CHAVE FROM NOVRA.CLAUSULA_IN ORDER BY CHAVE")), (QStringList{"3", "5"}));
}

// A list goes in as one row per value, in order, each in its kind's column;
// a value of no kind stops the list there, the rows before it kept.
TEST_F(UtilQueries, InsereClausulaInTakesAList)
{
    // Each list value becomes one row of key 2, in list order.
    InsereClausulaIn(2, std::vector<Variant>{Variant::dbl(100), Variant::text(QStringLiteral("PRD")), Variant::dbl(200),
                                             Variant::dateTime(encodeDate(2026, 12, 16)), Variant::dbl(300)});
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO, CARACTER, DATA IS NOT NULL FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY ROWID")),
              (QStringList{"100|null|0", "null|PRD|0", "200|null|0", "null|null|1", "300|null|0"}));
    // The boolean stops the list: 1 was kept, and 2 was never written.
    EXPECT_THROW(InsereClausulaIn(3, std::vector<Variant>{Variant::dbl(1), Variant::boolean(true), Variant::dbl(2)}), TipoDadoInvalido);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 3")), QStringList{"1"});
    // An empty list inserts nothing and does not throw.
    InsereClausulaIn(4, std::vector<Variant>{});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 4")), QStringList{"0"});
}

TEST_F(UtilQueries, DatabaseErrorsReachTheCaller)
{
    // Without their table both list routines throw DatabaseError, and the server time and user
    // lookups both fail once DUAL is gone.
    exec("DROP TABLE \"NOVRA.CLAUSULA_IN\"");
    EXPECT_THROW(LimpaClausulaIn(1), DatabaseError);
    EXPECT_THROW(InsereClausulaIn(1, Variant::dbl(1)), DatabaseError);
    exec("DROP TABLE DUAL");
    EXPECT_THROW(DataHoraServidor(), DatabaseError);
    EXPECT_THROW(UsuarioBanco(), DatabaseError);
}

} // namespace

// Values bound as text and numbers on display take the workstation's
// separators (pt_BR "," and "."; en_US "." and ","); dates stay "dd/mm/yyyy".
TEST_F(UtilQueries, TextValuesAndDisplayFormatsFollowTheWorkstationsLocale)
{
    // Defined after the anonymous namespace closes but in the same file, so it still uses the
    // UtilQueries fixture. bound is 1234.5 as it appears in the expanded SQL. weight is -1234.5
    // under the pattern, whose part after ';' is used for negatives.
    struct Case {
        const char *locale;
        const char *bound;       // 1234.5 as text
        const char *weight;      // "#,0.0;-#,0.0"
    };
    const Case cases[] = {{"pt_BR", "'1234,5'", "-1.234,5"}, {"en_US", "'1234.5'", "-1,234.5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // The separators change for the rest of this test; the next test's SetUp resets them.
        FormatSettings::resetFromLocale(QLocale(QLatin1String(c.locale)));
        // Cleared so only this locale's statements are searched.
        withValues_.clear();
        BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_LINHA"),
                   Variant::dbl(1234.5), QString());
        InsereClausulaIn(4, Variant::dbl(1234.5));
        InsereClausulaIn(5, Variant::dateTime(encodeDate(2026, 12, 16)));
        const QString sent = withValues_.join(QLatin1Char('\n'));
        EXPECT_TRUE(sent.contains(QStringLiteral("CODIGO_LINHA = ") + QLatin1String(c.bound))) << qPrintable(sent);
        EXPECT_TRUE(sent.contains(QStringLiteral("VALUES ( 4 , ") + QLatin1String(c.bound))) << qPrintable(sent);
        // Dates are bound as dd/mm/yyyy whatever the locale.
        EXPECT_TRUE(sent.contains(QStringLiteral("VALUES ( 5 , '16/12/2026' )"))) << qPrintable(sent);
        // pt_BR groups thousands with '.' and marks decimals with ',', giving -1.234,5; en_US
        // swaps them, giving -1,234.5.
        EXPECT_EQ(novra::report::formatNumber(-1234.5, QStringLiteral("#,0.0;-#,0.0")), QLatin1String(c.weight));
        EXPECT_EQ(novra::report::formatValue(Variant::dateTime(encodeDate(2026, 12, 16)), QStringLiteral("dd/mm/yyyy")),
                  QStringLiteral("16/12/2026"));
        EXPECT_EQ(formatDate(encodeDate(2026, 12, 16)), QStringLiteral("16/12/2026"));
    }
}
