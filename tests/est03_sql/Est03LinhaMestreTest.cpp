// A synthetic row given back by its link (the main row's fields and values)
// prepares the same label lists as the main row it was printed from, in
// every grouping with lists, and its values reach the database only as
// bound parameters.
#include "Est03Fixture.h"

#include "platform/db/Query.h"
#include "reports/est03/Est03LinhaMestre.h"
#include "reports/est03/Est03Sql.h"

using novra::db::Query;
using novra::db::Variant;
using namespace novra::est03;

namespace est03_test {
namespace {

class Est03LinhaMestreTest : public Est03Fixture {
protected:
    // The boxes of a grouping's lists for the current row of its main query.
    static QList<double> listas(Est03Harness &x, int quebra)
    {
        QList<double> out;
        for (const TemplateInfo &t : templates())
            if (t.groupings.contains(quebra) && (t.kind == QueryKind::Analitico || t.kind == QueryKind::Enderecadas)) {
                out << -1;   // where a list starts
                out << column(x.openDetail(t.name), "NUMERO_CAIXA");
            }
        return out;
    }
};

TEST_F(Est03LinhaMestreTest, TheRowFromItsLinkListsTheSameLabelsAsTheMainRow)
{
    exec(QStringLiteral("UPDATE \"NOVRA_VEN.PRODUTO\" SET DESCRICAO = 'Picanha ''Exportação'' \"A\"; --' "
                        "WHERE SEQUENCIAL_PRODUTO = 200"));
    int caixa = 700;
    for (const Etiqueta &e : {
             Etiqueta{.produto = 100, .camara = 1, .ordem = 7, .sif = 11, .endereco = 501},
             Etiqueta{.produto = 100, .producao = kHoje - 2, .sif = 11},
             Etiqueta{.produto = 200, .camara = 1, .producao = kHoje - 1, .ordem = 7, .endereco = 501},
             Etiqueta{.produto = 200, .camara = 1, .producao = kHoje - 1, .ordem = 7},
             Etiqueta{.produto = 200, .camara = 2, .producao = kHoje - 3},
             Etiqueta{.produto = 300, .peso = 2.5, .producao = kHoje - 1, .ordem = 7, .sif = 12},
             Etiqueta{.produto = 400, .camara = 2, .producao = kHoje - 4},
         }) {
        Etiqueta numerada = e;
        numerada.numeroCaixa = ++caixa;
        label(numerada);
    }
    // 13 wants separation lots, which this plant has none of; 14 has no
    // lists: its row opens its own statement.
    for (int quebra : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}) {
        SCOPED_TRACE(quebra);
        h.run.f = Est03Filtros{};
        h.run.f.cmbQuebra = quebra;
        h.run.f.chkAgruparEnderecadas = true;
        Query &principal = h.openMain();
        const QStringList campos = principal.fieldNames();
        int linhas = 0, caixas = 0;
        for (principal.first(); !principal.eof(); principal.next()) {
            ++linhas;
            Est03LinhaMestre linha{campos, {}};
            for (int i = 0; i < principal.fieldCount(); ++i)
                linha.valores.push_back(principal.field(i).value());
            const QList<double> doPrincipal = listas(h, quebra);

            Est03Harness daLinha;
            daLinha.run = h.run;
            Query &mestre = daLinha.query(Est03Consultas::mainOf(quebra));
            linha.abreEm(mestre);
            EXPECT_FALSE(mestre.sqlText().contains(QStringLiteral("Exporta")));
            EXPECT_EQ(mestre.recordCount(), 1);
            const QList<double> doLink = listas(daLinha, quebra);
            EXPECT_EQ(doLink, doPrincipal) << qPrintable(linha.descricao({}));
            caixas += int(doLink.size() - doLink.count(-1));
        }
        EXPECT_GT(linhas, 0);
        EXPECT_GT(caixas, 0);
    }
}

TEST(Est03LinhaMestre, DescribesTheRowByItsKeysThenItsProduct)
{
    const Est03LinhaMestre linha{{"DESC_LINHA", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "DATA_PRODUCAO", "CODIGO_SIF"},
                                 {Variant::text("10 Bovinos"), Variant::text("1001"), Variant::text("Picanha 'A'"),
                                  Variant::dateTime(dia(2026, 12, 1)), Variant()}};
    EXPECT_EQ(linha.descricao({"DESC_LINHA", "DATA_PRODUCAO", "CODIGO_SIF", "AUSENTE"}),
              QStringLiteral("10 Bovinos · 01/12/2026 · 1001 Picanha 'A'"));
    EXPECT_EQ(linha.valor(QStringLiteral("AUSENTE")).isNull(), true);
    // A field name that is no column name is refused, never spliced.
    Query q;
    const Est03LinhaMestre estranha{{"X FROM DUAL; DROP TABLE T --"}, {Variant::int32(1)}};
    EXPECT_THROW(estranha.abreEm(q), std::invalid_argument);
}

} // namespace
} // namespace est03_test
