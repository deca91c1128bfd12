// The utility routines and translated Oracle statements on a real plant
// database, including two users on one file.
#include "dbutil/ClausulaIn.h"
#include "dbutil/ServerQueries.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "plantdb/PlantDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

using namespace U_NOVRA;
using namespace novra::db;

namespace {

// Exported to the environment in SetUpTestSuite before the plant is opened, and sent as the
// accepted role password by RoleNeedsItsPassword.
const char kRolePassword[] = "ROBM1QNYDWDBP0ZTR5WPT0RHMRC18";

// One plant file serves the whole suite. Each test opens two sessions on it, logged in as
// different users, and one Database that is attached to only one of them at a time.
class OnPlant : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Heap-held, so the plant file outlives each test; deleting the directory in
        // TearDownTestSuite removes the plant with it.
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath(QStringLiteral("plant.db"));
        // Set before openPlant runs, so the environment already holds the role password while the
        // plant is built.
        qputenv("NOVRA_ROLE_PASSWORD", kRolePassword);
        // The handle from this first open is closed at once and only the file is kept; each test
        // opens its own connections through connect().
        sqlite3_close(novra::plantdb::openPlant(path_, true, {300, 11}));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        // Formats are reset first, so settings left by an earlier test cannot change how values
        // print here.
        FormatSettings::current() = FormatSettings{};
        // a_ logs in as OPERADOR and b_ as NOVRA; tests tell the sessions apart by what
        // UsuarioBanco and EmpresaAtual return.
        a_ = connect(QStringLiteral("OPERADOR"));
        b_ = connect(QStringLiteral("NOVRA"));
        db_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
        // As the host does: the session's formats (',' decimal, dd/mm/yyyy).
        use(b_);
        run(QStringLiteral("BEGIN NOVRA.SET_NLS_PARAMETERS; END;"));
        // a_ is attached last, so every test starts on the OPERADOR session.
        use(a_);
        run(QStringLiteral("BEGIN NOVRA.SET_NLS_PARAMETERS; END;"));
    }
    void TearDown() override
    {
        // The Database is released before the handles are closed, so it never holds a handle that
        // is already closed.
        db_.reset();
        sqlite3_close(a_);
        sqlite3_close(b_);
    }
    static sqlite3 *connect(const QString &user)
    {
        // Each call makes a separate connection to the suite's file, which is why rows kept per
        // session differ between a_ and b_.
        sqlite3 *h = novra::plantdb::openPlant(path_, false);
        novra::plantdb::login(h, user);
        return h;
    }
    void use(sqlite3 *h)
    {
        // connected() is checked so that detach is only called while a handle is attached; after
        // this only h is attached.
        if (db_->connected())
            db_->detach();
        db_->attach(h);
    }
    static QStringList rows(const QString &sql)
    {
        // Runs on the attached session. Each row becomes its cells joined by '|', with SQL NULL
        // written as null, so a whole result compares as one QStringList; 7 / 2 reads "3,5" under
        // the session's ',' decimal.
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
    static void run(const QString &sql, double empresa = 0)
    {
        Query q;
        q.setSqlText(sql);
        // Only statements that name :empresa get the value; any other statement runs with no
        // parameter set.
        if (Param *p = q.findParam(QStringLiteral("empresa")))
            p->setAsFloat(empresa);
        q.execSql();
    }

    static inline QTemporaryDir *dir_ = nullptr;
    static inline QString path_;
    sqlite3 *a_ = nullptr;
    sqlite3 *b_ = nullptr;
    std::unique_ptr<Database> db_;
};

TEST_F(OnPlant, ServerQueries)
{
    // SET_EMPRESA acts on the current session only: b_ later sets 3 while a_ still reads 1.
    run(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(:empresa); END;"), 1);
    EXPECT_EQ(EmpresaAtual(), Variant::int32(1));
    // The ASCII letters are upper-cased while í and ã keep their case.
    EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    // An unknown company gives an empty string, not an error.
    EXPECT_EQ(NomeEmpresa(77), QString());
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("OPERADOR"));
    // Server time and local time must agree within one hour, 1/24 of a day.
    EXPECT_LT(std::fabs(DataHoraServidor() - nowAsDays()), 1.0 / 24);

    auto logo = LogotipoEmpresa();
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(logo->width(), 0);
    use(b_);
    run(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(:empresa); END;"), 3);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);          // company 3 has no logo
    EXPECT_EQ(EmpresaAtual(), Variant::int32(3));
    use(a_);
    EXPECT_EQ(EmpresaAtual(), Variant::int32(1));   // each session its own company

    // The lookup is checked against whatever the first row of LINHA holds, so the expectation
    // comes from the plant's own data.
    const QStringList linha = rows(QStringLiteral("SELECT CODIGO_LINHA, DESCRICAO FROM NOVRA_VEN.LINHA ORDER BY CODIGO_LINHA"));
    ASSERT_FALSE(linha.isEmpty());
    const QStringList first = linha.first().split(QLatin1Char('|'));
    EXPECT_EQ(BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_LINHA"),
                         Variant::dbl(first[0].toDouble())).toString(),
              first[1]);
    // Only that the configuration read does not throw; its value is not checked.
    EXPECT_NO_THROW(ValorConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE")));
}

TEST_F(OnPlant, OracleStatementsRunTranslated)
{
    // After translation: NULL is dropped from || so the first column is ab15, NULL || '' stays
    // null, and 7 / 2 divides to 3,5 rather than 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT 'a' || NULL || 'b' || 15 X, NULL || '' Y, 7 / 2 Z FROM DUAL")),
              QStringList{"ab15|null|3,5"});
    // MINUS takes company 1 out of the company codes; the count left is 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT CODIGO_EMPRESA FROM NOVRA_FIS.EMPRESA "
                                  "MINUS SELECT 1 FROM DUAL)")),
              QStringList{"2"});
    EXPECT_EQ(rows(QStringLiteral("SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE) FROM DUAL")), QStringList{"0"});

    // The session hand-over statements, LIKE with '*' and case.
    for (const char *name : {"*BDE*LANGUAGE", "*bde*OTHER", "X*BDE*", "*BDE*USER NAME"}) {
        // N_VALUE is the length of each name (13, 10, 6, 14), which gives the ORDER BY below a
        // fixed order.
        Query ins;
        ins.setSqlText(QStringLiteral("INSERT INTO NOVRA.NOVRA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :V, :C)"));
        ins.paramByName(QStringLiteral("N")).setAsString(QString::fromUtf8(name));
        ins.paramByName(QStringLiteral("V")).setAsInteger(int(strlen(name)));
        ins.paramByName(QStringLiteral("C")).setAsString(QStringLiteral("v=1"));
        ins.execSql();
    }
    // '*' is literal and LIKE is case-sensitive here: *bde*OTHER and X*BDE* do not match, and the
    // two matches come in N_VALUE order 13, 14.
    EXPECT_EQ(rows(QStringLiteral("select name from novra.novra_session where name like '*BDE*%' order by n_value")),
              (QStringList{"*BDE*LANGUAGE", "*BDE*USER NAME"}));
    // Oracle's DELETE without FROM.
    run(QStringLiteral("delete novra.novra_session where name like '*BDE*%'"));
    // '*' sorts before 'X', so *bde*OTHER comes first.
    EXPECT_EQ(rows(QStringLiteral("select name from novra.novra_session order by name")),
              (QStringList{"*bde*OTHER", "X*BDE*"}));
}

TEST_F(OnPlant, RoleNeedsItsPassword)
{
    // The right password must be accepted; run throws if it is not.
    run(QStringLiteral("SET ROLE NOVRA_USER IDENTIFIED BY ") + QLatin1String(kRolePassword));
    try {
        run(QStringLiteral("SET ROLE NOVRA_USER IDENTIFIED BY WRONG0PASSWORD"));
        ADD_FAILURE() << "a wrong role password was accepted";
    } catch (const DatabaseError &e) {
        // A wrong password surfaces as a DatabaseError with some message, and that message must
        // not carry the rejected password.
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains(QLatin1String("WRONG0PASSWORD"))) << "the password must not be echoed";
    }
}

TEST_F(OnPlant, InListRowsBelongToTheirConnection)
{
    // a_ fills keys 2, 3 and 5 with a number, a text and a date.
    LimpaClausulaIn(2);
    InsereClausulaIn(2, Variant::dbl(15));
    InsereClausulaIn(2, Variant::dbl(1.5));
    InsereClausulaIn(3, Variant::text(QStringLiteral("TR")));
    InsereClausulaIn(5, Variant::dateTime(encodeDate(2026, 11, 24)));

    use(b_);
    // b_ sees none of a_'s rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NOVRA.CLAUSULA_IN")), QStringList{"0"});
    InsereClausulaIn(2, Variant::dbl(99));
    LimpaClausulaIn(3);                               // clears nothing of the other user

    use(a_);
    // Ordered numerically, 1.5 before 15, and shown with the session's ',' decimal.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO")),
              (QStringList{"1,5", "15"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CARACTER FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 3")), QStringList{"TR"});
    Query d;
    d.setSqlText(QStringLiteral("SELECT DATA FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 5"));
    d.open();
    // The date comes back as the same day number it was stored with.
    EXPECT_DOUBLE_EQ(d.fieldByName(QStringLiteral("DATA")).asDateTime(), encodeDate(2026, 11, 24));
    // The IN sub-select of the templates sees the converted numbers.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE 15 IN (SELECT NUMERO FROM NOVRA.CLAUSULA_IN WHERE CHAVE = 2)")),
              QStringList{"1"});

    use(b_);
    // b_ sees only its own row, 99, under the same key 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO FROM NOVRA.CLAUSULA_IN")), QStringList{"99"});
}

} // namespace
