// The run's parts: the grouping table against the statements it names, the
// conversion of panel text to numbers, and a label list prepared from a run
// and a main row held elsewhere.
#include "Est03Fixture.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "reports/est03/Est03Grouping.h"
#include "reports/est03/Est03Numero.h"
#include "reports/est03/Est03Sql.h"

#include <QHash>
#include <optional>

using novra::db::Query;
using namespace novra::est03;

namespace est03_test {
namespace {

// Each row sits at its index, and names statements that exist and belong together.
TEST(Est03Grouping, EachRowNamesItsOwnStatements)
{
    ASSERT_FALSE(groupings().isEmpty());
    for (int i = 0; i < groupings().size(); ++i) {
        const Est03Grouping &g = groupings()[i];
        SCOPED_TRACE(g.principal);
        EXPECT_EQ(g.index, i);
        EXPECT_EQ(&grouping(i), &g);
        const TemplateInfo &main = templateInfo(QLatin1String(g.principal));
        EXPECT_NE(main.kind, QueryKind::Parametros);
        EXPECT_TRUE(main.groupings.contains(i));
        for (const char *detail : {g.analitico, g.enderecadas}) {
            if (!detail)
                continue;
            const TemplateInfo &d = templateInfo(QLatin1String(detail));
            EXPECT_EQ(d.master, QLatin1String(g.principal)) << detail;
        }
        // Only a grouping whose preparation binds everything goes without the driver's bindings.
        EXPECT_EQ(g.ligaPainel, main.kind == QueryKind::Main);
        EXPECT_EQ(g.semDados == Est03SemDados::Nenhum, g.textoSemDados == nullptr);
    }
    EXPECT_EQ(findGrouping(-1), nullptr);
    EXPECT_EQ(findGrouping(int(groupings().size())), nullptr);
    EXPECT_THROW(grouping(int(groupings().size())), std::invalid_argument);
}

// The panel's integers: the exit handlers read leading blanks only, the
// statements' checks any blank around; both refuse the rest.
TEST(Est03Numero, IntegersByTheirBlanks)
{
    using numero::Brancos;
    struct Case {
        const char *text;
        std::optional<int> antes, emVolta;
    };
    const Case cases[] = {
        {"12", 12, 12},
        {"  -1", -1, -1},
        {"+7", 7, 7},
        {"12 ", std::nullopt, 12},
        {"\t3", std::nullopt, 3},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numero::inteiroSePuder(QString::fromUtf8(c.text), Brancos::Antes), c.antes);
        EXPECT_EQ(numero::inteiroSePuder(QString::fromUtf8(c.text), Brancos::EmVolta), c.emVolta);
        if (!c.antes) {
            EXPECT_THROW(numero::inteiro(QString::fromUtf8(c.text), Brancos::Antes), novra::db::ConversionError);
        }
    }
    // A blank code is no code; anything else is read as the exit handlers read it.
    EXPECT_EQ(numero::codigo(QStringLiteral("  ")), 0);
    EXPECT_EQ(numero::codigo(QStringLiteral(" 5")), 5);
    EXPECT_THROW(numero::codigo(QStringLiteral("5 ")), novra::db::ConversionError);
}

// Decimals follow the workstation's separator and refuse the other one.
TEST(Est03Numero, DecimalsWithTheWorkstationsSeparator)
{
    novra::db::FormatSettings &fs = novra::db::FormatSettings::current();
    const novra::db::FormatSettings saved = fs;
    struct Case {
        QChar separador;
        const char *text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {',', " 1,5 ", 1.5}, {',', "1.5", std::nullopt}, {',', "40", 40},
        {'.', "1.5", 1.5},   {'.', "1,5", std::nullopt}, {',', "", std::nullopt},
        {',', "dez", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, char(c.separador.unicode())) + " " + c.text);
        fs.decimalSeparator = c.separador;
        if (c.value) {
            EXPECT_EQ(numero::decimal(QString::fromUtf8(c.text)), *c.value);
        } else {
            EXPECT_THROW(numero::decimal(QString::fromUtf8(c.text)), novra::db::ConversionError);
        }
    }
    fs = saved;
}

// A label list prepared by another holder of the run, from a copy of a main
// row's columns, is the list the form's own holder prepares from the open row.
TEST_F(Est03Fixture, LabelListFromARunAndAMainRowHeldElsewhere)
{
    label({.ordem = 7});
    label({.ordem = 7});
    label({.produto = 200, .ordem = 7});
    h.run.f.cmbQuebra = 1;
    h.run.f.edContrato = "7";
    Query &main = h.openMain();
    ASSERT_FALSE(main.eof());
    const Est03Grouping &g = h.run.grouping();
    Query &own = h.openDetail(QLatin1String(g.analitico));

    QHash<QString, novra::db::Variant> row;
    for (const QString &column : main.fieldNames())
        row.insert(column.toUpper(), main.fieldByName(column).value());
    QStringList asked;
    Est03Consultas other([&](const QString &name) -> Est03Preparo::MainRow {
        EXPECT_EQ(name, QLatin1String(g.principal));
        return [&](const QString &column) {
            asked << column;
            return row.value(column.toUpper());
        };
    });
    other.run = h.run;
    Query &theirs = other.openDetail(QLatin1String(g.analitico));
    EXPECT_EQ(theirs.sqlText().toStdString(), own.sqlText().toStdString());
    ASSERT_EQ(theirs.paramCount(), own.paramCount());
    for (int i = 0; i < own.paramCount(); ++i)
        EXPECT_TRUE(theirs.params()[i].value == own.params()[i].value) << own.params()[i].name.toStdString();
    const QList<double> ids = column(own, "ID");
    EXPECT_FALSE(ids.isEmpty());
    EXPECT_EQ(column(theirs, "ID"), ids);
    EXPECT_TRUE(asked.contains(QStringLiteral("ID_ORDEM_VENDA"))) << qPrintable(asked.join(' '));
}

// One panel gives a parameter one value in every statement that binds it:
// the driver's main statement, a label list and the chamber-address statement.
TEST_F(Est03Fixture, AParameterHasOneValueWhereverItIsBound)
{
    label({.camara = 1, .ordem = 7});
    busy(h.run.f, h.run.e);
    Est03Filtros &f = h.run.f;
    f.cmbQuebra = 9;
    Query &main = h.openMain();
    Query &list = h.openDetail(QStringLiteral("Q_GrupoAna"));
    f.cmbQuebra = 14;
    Query &address = h.openMain();

    QStringList compared;
    for (const auto &p : main.params()) {
        const novra::db::Param *others[] = {list.findParam(p.name), address.findParam(p.name)};
        if (!p.bound || !others[0] || !others[1] || !others[0]->bound || !others[1]->bound)
            continue;
        SCOPED_TRACE(p.name.toStdString());
        for (const novra::db::Param *o : others) {
            EXPECT_EQ(int(o->value.kind()), int(p.value.kind()));
            EXPECT_TRUE(o->value == p.value) << o->value.toString().toStdString() << " against "
                                             << p.value.toString().toStdString();
        }
        compared << p.name;
    }
    for (const char *name : {"P_CODIGO_EMPRESA", "P_LINHA", "P_CONTRATO", "P_CAMARA", "P_DATA_INICIAL",
                             "P_DIA_ESTOQUE_INI", "P_DIA_ESTOQUE_FIM", "P_DESOSSA", "FILTRA_SIF", "FILTRA_PROD_BLOQ",
                             "DATA_BASE", "P_ID_TIPO_CONSERVACAO", "P_DATA_EMBALAGEM_INI", "P_ALMOXARIFADO"})
        EXPECT_TRUE(compared.contains(QLatin1String(name))) << name << " not bound in all three";
}

} // namespace
} // namespace est03_test
