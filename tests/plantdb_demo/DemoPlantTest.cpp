// The demo plant: deterministic, sized as asked, realistic enough that every
// grouping and case of the reports has rows, its showcase as documented, its
// role password kept out of the database, and its report statements driven
// by indexes.
#include "plantdb/PlantDb.h"
#include "plantdb/demo/DemoCalendar.h"
#include "plantdb/packages/PackageTables.h"
#include "plantdb/packages/RolePassword.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

namespace {

using novra::db::Variant;
namespace demo = novra::plantdb::demo;

const char *const kRolePassword = "SENHA0DE0TESTE0123456789ABCDE";

sqlite3 *memoryPlant(int labels, uint32_t seed)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return nullptr;
    novra::plantdb::createSchema(db);
    novra::plantdb::createPackageTables(db);
    novra::plantdb::generateDemo(db, {labels, seed});
    return db;
}

long long count(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql.toStdString();
        return -1;
    }
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

// A digest of every row of every permanent table but the role hashes (their salt is random).
QByteArray contentDigest(sqlite3 *db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                           " AND name <> 'NOVRA.DB_ROLE' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString &t : tables) {
        const QByteArray sql = "SELECT * FROM main.\"" + t.toUtf8() + "\" ORDER BY rowid";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        hash.addData(t.toUtf8());
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const void *blob = sqlite3_column_blob(st, c);
                hash.addData(QByteArrayView(static_cast<const char *>(blob), sqlite3_column_bytes(st, c)));
                hash.addData("|");
            }
        sqlite3_finalize(st);
    }
    return hash.result();
}

// One demo plant file shared by the tests of this suite.
class DemoPlant : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath(QStringLiteral("demo.db"));
        qputenv("NOVRA_ROLE_PASSWORD", kRolePassword);
        db_ = novra::plantdb::openPlant(path_, true, {4000, 20261216});
        qunsetenv("NOVRA_ROLE_PASSWORD");
        novra::plantdb::login(db_, QStringLiteral("NOVRA"));
        database_ = new novra::db::Database(QStringLiteral("Data_Base"));
        database_->attach(db_);
    }
    static void TearDownTestSuite()
    {
        delete database_;
        sqlite3_close(db_);
        delete dir_;
    }

    static QString readSql(const char *file)
    {
        QFile f(qEnvironmentVariable("NOVRA_SOURCE_DIR") + QStringLiteral("/src/reports/est024/sql/") +
                QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return QString::fromUtf8(f.readAll());
    }

    static QTemporaryDir *dir_;
    static QString path_;
    static sqlite3 *db_;
    static novra::db::Database *database_;
};

QTemporaryDir *DemoPlant::dir_ = nullptr;
QString DemoPlant::path_;
sqlite3 *DemoPlant::db_ = nullptr;
novra::db::Database *DemoPlant::database_ = nullptr;

TEST(DemoGeneration, SameSeedSamePlantOtherSeedOtherPlant)
{
    sqlite3 *a = memoryPlant(1500, 7), *b = memoryPlant(1500, 7), *c = memoryPlant(1500, 8);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(contentDigest(a), contentDigest(b));
    EXPECT_NE(contentDigest(a), contentDigest(c));
    sqlite3_close(a);
    sqlite3_close(b);
    sqlite3_close(c);
}

TEST(DemoGeneration, LabelCountFollowsTheRequest)
{
    for (int labels : {800, 5000, 20000}) {
        sqlite3 *db = memoryPlant(labels, 1);
        ASSERT_TRUE(db);
        const long long n = count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\""));
        EXPECT_GT(n, labels * 0.75) << labels;
        EXPECT_LT(n, labels * 1.35 + 150) << labels;   // the fixed showcase adds a few dozen
        sqlite3_close(db);
    }
}

TEST(DemoGeneration, RefusesNonsense)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    EXPECT_THROW(novra::plantdb::generateDemo(db, {100, 1}), std::runtime_error);   // no schema
    novra::plantdb::createSchema(db);
    novra::plantdb::createPackageTables(db);
    EXPECT_THROW(novra::plantdb::generateDemo(db, {0, 1}), std::runtime_error);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")), 0);
    sqlite3_close(db);
}

// Every kind of row the reports group or test by is present.
TEST_F(DemoPlant, HoldsEveryKindOfRowTheReportsNeed)
{
    struct Check {
        const char *what;
        const char *sql;
        long long min, max;
    };
    const Check checks[] = {
        {"companies", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\"", 3, 3},
        {"companies without logo", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" WHERE LOGOTIPO IS NULL", 1, 1},
        {"restricted user", "SELECT COUNT(*) FROM \"NOVRA.USUARIO_EMPRESA\" WHERE USUARIO = 'OPERADOR'", 1, 1},
        {"NOVRA sees every company",
         "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" E WHERE NOT EXISTS (SELECT 1 FROM \"NOVRA.USUARIO_EMPRESA\" U"
         " WHERE U.USUARIO = 'NOVRA' AND U.CODIGO_EMPRESA = E.CODIGO_EMPRESA)", 0, 0},
        {"slaughter lines granted", "SELECT COUNT(*) FROM \"NOVRA_PCP.LINHA_PRODUCAO\" L JOIN "
         "\"NOVRA_PCP.USUARIO_LINHA_PRODUCAO\" U ON U.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO WHERE L.TIPO_PROCESSO = 'M'", 2, 100},
        {"other lines", "SELECT COUNT(*) FROM \"NOVRA_PCP.LINHA_PRODUCAO\" WHERE TIPO_PROCESSO <> 'M'", 1, 100},
        {"one configuration row with GERAR_ESTOQUE_ABATE",
         "SELECT COUNT(*) FROM \"NOVRA.CONFIG_NOVRA\" WHERE GERAR_ESTOQUE_ABATE IS NOT NULL", 1, 1},
        {"chambers with structure", "SELECT COUNT(DISTINCT V.ID_CAMARA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN "
         "\"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = V.ID_CAMARA WHERE C.POSICAO_RUA IS NOT NULL", 2, 100},
        {"chambers without structure", "SELECT COUNT(DISTINCT V.ID_CAMARA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN "
         "\"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = V.ID_CAMARA WHERE C.POSICAO_RUA IS NULL", 2, 100},
        {"addressed labels on pallets", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE "
         "ID_ENDERECO_ALMOXARIFADO IS NOT NULL AND ID_PALLET IS NOT NULL", 1, 1000000},
        {"labels outside chambers", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE ID_CAMARA IS NULL", 1, 1000000},
        {"classifications", "SELECT COUNT(DISTINCT TIPO_CLASSIFICACAO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 4, 4},
        {"label kinds", "SELECT COUNT(DISTINCT TIPO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 2, 2},
        {"piece types", "SELECT COUNT(DISTINCT TIPO_PECA) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 5, 5},
        {"sexes", "SELECT COUNT(DISTINCT SEXO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 3, 3},
        {"blocked", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE BLOQUEADO = 1", 1, 1000000},
        {"shipped", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE EXPEDIDO = 1", 1, 1000000},
        {"cancelled boxes", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE CANCELADO = 1 AND TIPO_CLASSIFICACAO <> 'CCO'", 1, 1000000},
        {"in stock", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE CANCELADO = 0 AND EXPEDIDO = 0", 1, 1000000},
        {"with contract", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE ID_ORDEM_VENDA IS NOT NULL", 1, 1000000},
        {"several SIF numbers", "SELECT COUNT(DISTINCT CODIGO_SIF) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 3, 3},
        {"conservation types", "SELECT COUNT(DISTINCT ID_TIPO_CONSERVACAO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 3, 3},
        {"traceability codes", "SELECT COUNT(*) FROM \"NOVRA_PCP.ITEM_TABELA_PCP\" WHERE RASTREABILIDADE IS NOT NULL", 1, 1000000},
        {"separation lots", "SELECT COUNT(*) FROM \"NOVRA_PCP.PRODUCAO_AUTOMATICA\"", 1, 1000000},
        {"product mixes", "SELECT COUNT(DISTINCT ID_PRODUTO_MIX) FROM \"NOVRA_VEN.PRODUTO_MIX_ITEM\"", 2, 100},
        {"species weighed once", "SELECT COUNT(*) FROM \"NOVRA_PEC.CARCACA_PESAGEM\" C JOIN \"NOVRA_PEC.ESPECIE_GADO\" E"
         " ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO WHERE E.PESAGEM = 'U' AND E.ETIQUETA_QUARTEIO = 'U'", 1, 1000000},
        {"disqualified GX", "SELECT COUNT(*) FROM \"NOVRA_PEC.REGISTRO_ABATE\" WHERE MOTIVO_DESCLASSIFICACAO = 'GX'", 1, 1000000},
        {"reversed quartering", "SELECT COUNT(*) FROM \"NOVRA_PCP.QUARTEIO\" WHERE DATA_ESTORNO IS NOT NULL", 1, 1000000},
        {"band 2 on a second slaughter line", "SELECT COUNT(*) FROM \"NOVRA_PEC.REGISTRO_ABATE\" WHERE ID_LINHA_ABATE_B IS NOT NULL", 1, 1000000},
        {"deboned in several weighings", "SELECT COUNT(*) FROM (SELECT ID_LOTE_ENTRADA FROM \"NOVRA_PEC.PESAGEM_DESOSSA\""
         " GROUP BY ID_LOTE_ENTRADA HAVING COUNT(*) > 1)", 1, 1000000},
        {"quarters shipped", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE TIPO_PECA IS NOT NULL AND "
         "ID_CARCACA_PESAGEM IS NOT NULL AND EXPEDIDO = 1", 1, 1000000},
        {"received lots", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL", 1, 1000000},
        {"returned lots", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL", 1, 1000000},
        {"labels without a warehouse", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE CODIGO_ALMOXARIFADO IS NULL", 0, 0},
        {"quarter lots without quartering or document", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.TIPO_PECA"
         " IS NOT NULL AND V.ID_CARCACA_PESAGEM IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"NOVRA_PCP.QUARTEIO\" Q WHERE"
         " Q.ID_LOTE_ENTRADA = V.ID)", 0, 0},
    };
    for (const Check &c : checks) {
        const long long n = count(db_, QString::fromUtf8(c.sql));
        EXPECT_GE(n, c.min) << c.what;
        EXPECT_LE(n, c.max) << c.what;
    }
}

TEST_F(DemoPlant, LogosArePictures)
{
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT CODIGO_EMPRESA, LOGOTIPO FROM \"NOVRA_FIS.EMPRESA\" WHERE LOGOTIPO IS NOT NULL",
                                 -1, &st, nullptr), SQLITE_OK);
    int pictures = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes)) << "company " << sqlite3_column_int(st, 0);
        EXPECT_GE(image.width(), 32);
        EXPECT_NE(image.pixel(0, 0), image.pixel(image.width() / 2, image.height() / 2));   // not a blank square
        ++pictures;
    }
    sqlite3_finalize(st);
    EXPECT_EQ(pictures, 2);
}

TEST_F(DemoPlant, RolePasswordOnlyHashedInTheDatabaseAndClearInTheOwnersFile)
{
    EXPECT_TRUE(novra::plantdb::checkRolePassword(db_, QStringLiteral("NOVRA_USER"), QString::fromLatin1(kRolePassword)));
    EXPECT_FALSE(novra::plantdb::checkRolePassword(db_, QStringLiteral("NOVRA_USER"), QStringLiteral("OUTRA")));

    QFile role(path_ + QStringLiteral(".role"));
    ASSERT_TRUE(role.open(QIODevice::ReadOnly));
    EXPECT_EQ(role.readAll().trimmed(), QByteArray(kRolePassword));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(role.fileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QFile plant(path_);
    ASSERT_TRUE(plant.open(QIODevice::ReadOnly));
    EXPECT_FALSE(plant.readAll().contains(kRolePassword));
}

TEST(DemoRolePassword, DrawnAtRandomWhenNotGiven)
{
    qunsetenv("NOVRA_ROLE_PASSWORD");
    QTemporaryDir dir;
    QStringList passwords;
    for (const char *name : {"a.db", "b.db"}) {
        const QString path = dir.filePath(QLatin1String(name));
        sqlite3 *db = novra::plantdb::openPlant(path, true, {300, 1});
        QFile role(path + QStringLiteral(".role"));
        ASSERT_TRUE(role.open(QIODevice::ReadOnly));
        const QString password = QString::fromLatin1(role.readAll().trimmed());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(password).hasMatch()) << password.toStdString();
        EXPECT_TRUE(novra::plantdb::checkRolePassword(db, QStringLiteral("NOVRA_USER"), password));
        passwords << password;
        sqlite3_close(db);
    }
    EXPECT_NE(passwords[0], passwords[1]);
}

// The showcase dates hold exactly the documented cases.
TEST_F(DemoPlant, ShowcaseGivesTheDocumentedFigures)
{
    const double a = demo::dayNumber(demo::showcaseDay());
    novra::db::Query q;
    q.setSqlText(readSql("Q_Relatorio.sql"));
    q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(0);
    q.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(demo::dayNumber(demo::showcaseProductionBase()));
    q.paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(demo::dayNumber(demo::showcaseConsumptionBase()));
    q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(a);
    q.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(a);
    q.paramByName(QStringLiteral("quebraEmpresa")).setAsFloat(1);
    q.open();
    // (company, species, piece) -> QTDE_ABATE, QUANTIDADE_NAO_QUARTEADO, QTDE_PRODUCAO, PESO_PRODUCAO,
    // QTDE_EXPEDIDO, PESO_EXPEDIDO, QTDE_DESOSSA, PESO_DESOSSA, SALDO_QTDE_QUARTOS
    struct Expect {
        int empresa, especie, peca;
        double abate, naoQuarteado, qProd, pProd, qExp, pExp, qDes, pDes, saldoQ;
    };
    const Expect expected[] = {
        {1, 1, 1, 4, 2, 1, 62.0, 2, 124.5, 0, 0, -1},
        {1, 1, 2, 0, 0, 1, 18.0, 0, 0, 0, 0, 1},
        {1, 1, 3, 0, 0, 2, 99.0, 0, 0, 1, 49.5, 1},
        {1, 1, 4, 0, 0, 1, 79.0, 0, 0, 0, 0, 1},
        {1, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 3, 1, 2, 1, 2, 124.0, 0, 0, 0, 0, 2},
        {1, 3, 3, 0, 0, 2, 100.0, 0, 0, 0, 0, 2},
        {1, 4, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {2, 2, 1, 2, 0, 1, 52.0, 0, 0, 0, 0, 1},
        {2, 2, 2, 0, 0, 1, 15.0, 0, 0, 0, 0, 1},
        {2, 2, 6, 0, 0, 1, 105.0, 0, 0, 1, 102.0, 0},
    };
    int matched = 0;
    for (q.first(); !q.eof(); q.next()) {
        for (const Expect &e : expected) {
            if (q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() != e.empresa ||
                q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asFloat() != e.especie ||
                q.fieldByName(QStringLiteral("TIPO_PECA")).asFloat() != e.peca)
                continue;
            ++matched;
            SCOPED_TRACE(testing::Message() << e.empresa << "/" << e.especie << "/" << e.peca);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_ABATE")).asFloat(), e.abate);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QUANTIDADE_NAO_QUARTEADO")).asFloat(), e.naoQuarteado);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_PRODUCAO")).asFloat(), e.qProd);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_PRODUCAO")).asFloat(), e.pProd);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_EXPEDIDO")).asFloat(), e.qExp);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_EXPEDIDO")).asFloat(), e.pExp);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_DESOSSA")).asFloat(), e.qDes);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_DESOSSA")).asFloat(), e.pDes);
            EXPECT_EQ(q.fieldByName(QStringLiteral("SALDO_QTDE_QUARTOS")).asFloat(), e.saldoQ);
        }
    }
    EXPECT_EQ(matched, int(std::size(expected)));
    EXPECT_EQ(q.recordCount(), 5 * 5);   // company 1: four species, company 2: one
}

TEST_F(DemoPlant, ShowcaseReceptions)
{
    const double a = demo::dayNumber(demo::showcaseDay());
    novra::db::Query q;
    q.setSqlText(readSql("Q_RecepcaoCompra.sql"));
    q.paramByName(QStringLiteral("data_inicial")).setAsDateTime(a);
    q.paramByName(QStringLiteral("data_final")).setAsDateTime(a);
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(0);
    q.paramByName(QStringLiteral("data_base_consumo")).setAsDateTime(demo::dayNumber(demo::showcaseConsumptionBase()));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("1011"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_COMPRA")).asFloat(), 118.0);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_EXPEDICAO")).asFloat(), 0.0);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_DESOSSA")).asFloat(), 58.0);
    EXPECT_NEAR(q.fieldByName(QStringLiteral("PESO_QUEBRA")).asFloat(), -0.8, 1e-9);
    EXPECT_NEAR(q.fieldByName(QStringLiteral("SALDO_PESO")).asFloat(), 59.2, 1e-9);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("1032"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asString().left(4), QStringLiteral("DEV-"));
}

// The showcase dates hold the same rows in a plant of any size, so a
// statement driven by its date indexes does the same work on a plant four
// times bigger; a full scan of a big table would not.
TEST_F(DemoPlant, MovementStatementsWorkFollowsTheDateRangeNotThePlant)
{
    sqlite3 *bigger = memoryPlant(16000, 20261216);
    ASSERT_TRUE(bigger);
    novra::plantdb::login(bigger, QStringLiteral("NOVRA"));
    ASSERT_GT(count(bigger, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")),
              3 * count(db_, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")));
    const double a = demo::dayNumber(demo::showcaseDay());
    for (const char *file : {"Q_Relatorio.sql", "Q_Resumo.sql", "Q_RecepcaoCompra.sql", "Q_ResumoRecepcaoCompra.sql"}) {
        SCOPED_TRACE(file);
        novra::db::Query q;
        q.setSqlText(readSql(file));
        const QStringList sql = q.translatedSql();
        ASSERT_EQ(sql.size(), 1);
        int work[2] = {0, 0}, rows[2] = {0, 0};
        sqlite3 *const plants[2] = {db_, bigger};
        for (int p = 0; p < 2; ++p) {
            sqlite3_stmt *st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(plants[p], sql[0].toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
                << sqlite3_errmsg(plants[p]);
            for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
                const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(st, i) + 1).toUpper();
                if (name.startsWith(QLatin1String("DATA")))
                    sqlite3_bind_double(st, i, name.contains(QLatin1String("BASE")) ? a + 3 : a);
                else
                    sqlite3_bind_int(st, i, name == QLatin1String("QUEBRAEMPRESA") ? 1 : 0);
            }
            while (sqlite3_step(st) == SQLITE_ROW)
                ++rows[p];
            work[p] = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
            sqlite3_finalize(st);
        }
        EXPECT_GT(rows[0], 0);
        EXPECT_EQ(rows[0], rows[1]);
        EXPECT_LT(work[1], work[0] * 1.5 + 1000) << work[0] << " vs " << work[1];
    }
    sqlite3_close(bigger);
}

} // namespace
