// Every EST03 template assembles, prints as it is kept in the tree, and runs
// on a demo plant with each of its segments switched on alone and all on.
#include "platform/db/Database.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/Query.h"
#include "plantdb/PlantDb.h"
#include "reports/est03/Est03Sql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using novra::db::Query;
using namespace novra::est03;

namespace {

// Checks each assembled template: no "{{" is left in it, it uses only segment names from the known
// list, each segment has matching "(I)" and "(F)" markers on one line, and some markers must
// appear exactly in templates of certain kinds.
TEST(Est03Assembly, EveryQueryOfTheFormHasItsTemplate)
{
    EXPECT_EQ(templates().size(), 40);   // 39 prepared queries and Q_Parametros
    // Every segment name a template may carry; any other name fails the check, so a new segment
    // must be added to this list.
    const QStringList known = {
        "P_CODIGO_EMPRESA", "P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA",
        "P_DATA_EMBALAGEM", "P_ALMOXARIFADO", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DATA_BASE",
        "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_ORDER_CODIGO", "P_ORDER_DESCRICAO", "P_ORDER_VALIDADECOD",
        "P_ORDER_VALIDADEDESC", "P_QUEBRA_ENDERECAMENTO", "P_RASTREABILIDADE", "SEM_RASTREABILIDADE",
        "P_ENDERECO_ALMOXARIFADO", "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_COLUNA", "P_PESQUISA_CAMARA_NIVEL",
        "P_PESQUISA_CAMARA_APTO", "P_LOTE_ABATE"};
    for (const TemplateInfo &t : templates()) {
        SCOPED_TRACE(t.name.toStdString());
        const QString text = templateText(t.name);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains("{{"));
        for (const QString &line : text.split('\n')) {
            // Every segment lies on one line, start before end.
            for (const QString &n : segmentNames(line)) {
                EXPECT_TRUE(known.contains(n)) << n.toStdString();
                EXPECT_EQ(line.count("/*" + n + "(I)*/"), line.count("/*" + n + "(F)*/")) << line.toStdString();
                EXPECT_LT(line.indexOf("/*" + n + "(I)*/"), line.indexOf("/*" + n + "(F)*/"));
            }
        }
        if (t.kind == QueryKind::Main || t.kind == QueryKind::Analitico || t.kind == QueryKind::Enderecadas) {
            EXPECT_TRUE(text.contains("/*PRG#8303*/"));
        }
        // Only the analytic list can be split off from the addressed boxes.
        EXPECT_EQ(text.contains("P_QUEBRA_ENDERECAMENTO"), t.kind == QueryKind::Analitico && t.name != "Q_CamaraAna");
        // Only the addressed-box templates filter on a non-null V.ID_CAMARA.
        EXPECT_EQ(text.contains("V.ID_CAMARA IS NOT NULL"), t.kind == QueryKind::Enderecadas);
    }
}

QString sourceDir()
{
    // The environment variable wins; the compile-time fallback is used only when it is unset.
    return qEnvironmentVariable("NOVRA_SOURCE_DIR", QStringLiteral(NOVRA_SOURCE_DIR_FALLBACK));
}

// The texts kept in the tree show every change of a shared block as a diff
// in each template it reaches; regenerate them with est03_sql --write.
TEST(Est03Assembly, PrintedTextsInTheTreeAreCurrent)
{
    const QDir dir(sourceDir() + "/src/reports/est03/sql/printed");
    int checked = 0;
    for (const TemplateInfo &t : templates()) {
        SCOPED_TRACE(t.name.toStdString());
        // A file that cannot be opened reads as "<missing>", so an absent printed file fails with
        // a readable value rather than an empty string.
        const auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
        };
        // The files on disk end with a newline that templateText lacks, hence the appended '\n'.
        EXPECT_EQ(read(dir.filePath(t.name + ".sql")).toStdString(), (templateText(t.name) + '\n').toStdString())
            << "run: est03_sql --write " << dir.path().toStdString();
        // The SQLite form is the printable text with every segment of the template switched on,
        // passed through the Oracle translator, its statements joined by ";\n".
        const QString sqlite = novra::db::OracleTranslator().translate(printable(t.name, segmentNames(templateText(t.name)))).join(";\n");
        EXPECT_EQ(read(dir.filePath("sqlite/" + t.name + ".sql")).toStdString(), (sqlite + '\n').toStdString());
        ++checked;
    }
    EXPECT_EQ(checked, templates().size());
}

class Est03DemoPlant : public ::testing::Test {
protected:
    // One plant is built per suite and shared by every test in it. TearDownTestSuite releases in
    // reverse order: the Database wrapper before the sqlite handle, and the handle before the
    // temporary directory that holds its file.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        novra::plantdb::installAutoExtension();
        db_ = novra::plantdb::openPlant(dir_->filePath("plant.db"), true, {400, 7});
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
    static QTemporaryDir *dir_;
    static sqlite3 *db_;
    static novra::db::Database *database_;
};
QTemporaryDir *Est03DemoPlant::dir_ = nullptr;
sqlite3 *Est03DemoPlant::db_ = nullptr;
novra::db::Database *Est03DemoPlant::database_ = nullptr;

// A value for every parameter the templates carry, of the type the
// preparation and the driver bind.
void bindAll(Query &q)
{
    // Dates are day counts. Flooring gives today's midnight, so P_DATA at -1 is the start of
    // yesterday, while DATA_BASE below keeps the current time of day.
    const double today = std::floor(novra::db::nowAsDays());
    for (auto &p : q.params()) {
        const QString n = p.name.toUpper();
        static const QMap<QString, double> numbers = {
            {"P_CODIGO_PRODUTO", 0}, {"P_CODIGO_EMPRESA", 1}, {"P_LINHA", 1}, {"P_CAMARA", 1}, {"P_CONTRATO", 1},
            {"P_DIA_ESTOQUE_INI", 0}, {"P_DIA_ESTOQUE_FIM", 9999}, {"P_TENDAL", 1}, {"P_DESOSSA", 1}, {"P_MIUDO", 1},
            {"P_SUBPRODUTO", 1}, {"FILTRA_SIF", 1}, {"FILTRA_PROD_BLOQ", 1}, {"FILTRA_DATA_BASE", 1},
            {"P_ID_TIPO_CONSERVACAO", 1}, {"AGRUPA_SIF", 1}, {"AGRUPA_VALIDADE", 1}, {"P_ALMOXARIFADO", 1},
            {"P_SEQUENCIAL_PRODUTO", 1}, {"P_QUEBRA_SIF", 1}, {"TIPO_RELATORIO", 0}, {"ID_ENDERECO_ALMOXARIFADO", 1},
            {"CODIGO_EMPRESA", 1}};
        // Offsets in days from today's midnight: the initial dates lie 60 days back and the final
        // ones are today.
        static const QMap<QString, double> dates = {{"P_DATA_INICIAL", -60}, {"P_DATA_FINAL", 0}, {"P_DATA", -1},
                                                     {"P_DATA_EMBALAGEM_INI", -60}, {"P_DATA_EMBALAGEM_FIM", 0}};
        // Numbers are looked up first, then dates. A name in neither map and not matched below
        // fails the test instead of staying unbound, so any new parameter needs a value here.
        if (numbers.contains(n))
            p.setAsFloat(numbers[n]);
        else if (dates.contains(n))
            p.setAsDateTime(today + dates[n]);
        else if (n == "DATA_BASE")
            p.setAsDateTime(novra::db::nowAsDays());
        else if (n == "P_RASTREABILIDADE" || n == "P_CODIGO_SIF" || n.startsWith("P_PESQUISA_CAMARA_"))
            p.setAsString("1");
        else
            ADD_FAILURE() << "parameter without a test value: " << n.toStdString();
    }
}

TEST_F(Est03DemoPlant, EveryTemplateRunsWithEachSegmentAloneAndAllOn)
{
    int runs = 0;
    for (const TemplateInfo &t : templates()) {
        const QStringList segments = segmentNames(templateText(t.name));
        // All on: every filter, and one ordering (they are alternatives).
        QStringList all = segments;
        // The P_ORDER_ segments are alternative orderings, so all-on keeps only P_ORDER_CODIGO
        // among them.
        all.removeIf([](const QString &s) { return s.startsWith("P_ORDER_") && s != "P_ORDER_CODIGO"; });
        // The cases for each template are none on, all on, and then each segment alone; a template
        // with two segments runs 4 times.
        QList<QStringList> cases = {{}, all};
        for (const QString &s : segments)
            cases << QStringList{s};
        for (const QStringList &on : cases) {
            SCOPED_TRACE((t.name + " with " + (on.isEmpty() ? "none" : on.join(','))).toStdString());
            Query q;
            q.setSqlText(printable(t.name, on));
            bindAll(q);
            try {
                q.open();
                ++runs;
            } catch (const std::exception &e) {
                // The translated SQL goes with the error so the failing statement can be read in
                // the log.
                ADD_FAILURE() << e.what() << "\n" << q.translatedSql().join(";\n").toStdString();
            }
        }
    }
    // The 40 templates give 80 runs from the none and all-on cases alone, so more than 120
    // requires at least 41 successful single-segment runs.
    EXPECT_GT(runs, 40 * 3);
}

} // namespace
