#pragma once
// Preparation of the EST03 queries before each open: every segment of the
// template off, then the steps of the handler, each a filter of the run
// (Est03Filtro) or, for detail queries, a key of the current row of the
// grouping's main query.
#include "reports/est03/Est03Filtro.h"
#include "reports/est03/Est03Run.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace novra::db {
class Query;
}

namespace novra::est03 {

class Est03Preparo {
public:
    // A main row's columns by name, as the detail handlers read its keys;
    // an unknown column throws.
    using MainRow = std::function<db::Variant(const QString &column)>;
    // master: the row of a grouping's main query, by the query's name
    // ("Q_Contrato"), that the detail handlers read: the open query's
    // current row, or a row's keys held elsewhere.
    using MasterLookup = std::function<MainRow(const QString &name)>;
    Est03Preparo(const Est03Run &run, MasterLookup master);

    using Handler = void (Est03Preparo::*)(db::Query &);
    // The handler of a query ("Q_Contrato" -> Q_ContratoBeforeOpen); nullptr when none.
    static Handler handlerFor(const QString &queryName);

    // Main queries.
    void Q_LinhaBeforeOpen(db::Query &q);
    void Q_ContratoBeforeOpen(db::Query &q);
    void Q_DataBeforeOpen(db::Query &q);
    void Q_DataEmbalagemBeforeOpen(db::Query &q);
    void Q_ProdutoBeforeOpen(db::Query &q);
    void Q_CamaraBeforeOpen(db::Query &q);
    void Q_RastreabilidadeBeforeOpen(db::Query &q);
    void Q_GrupoBeforeOpen(db::Query &q);
    void Q_TipoConservacaoBeforeOpen(db::Query &q);
    void qryLinhaAbateBeforeOpen(db::Query &q);
    void Q_NomenclaturaBeforeOpen(db::Query &q);
    void Q_LoteSeparacaoBeforeOpen(db::Query &q);
    void Q_AlmoxarifadoBeforeOpen(db::Query &q);
    // Analytic queries.
    void Q_LinhaAnaBeforeOpen(db::Query &q);
    void Q_ContratoAnaBeforeOpen(db::Query &q);
    void Q_DataAnaBeforeOpen(db::Query &q);
    void Q_DataEmbalagemAnaBeforeOpen(db::Query &q);
    void Q_ProdutoAnaBeforeOpen(db::Query &q);
    void Q_CamaraAnaBeforeOpen(db::Query &q);
    void Q_RastreabilidadeAnaBeforeOpen(db::Query &q);
    void Q_GrupoAnaBeforeOpen(db::Query &q);
    void Q_TipoConservacaoAnaBeforeOpen(db::Query &q);
    void qryLinhaAbateAnaliticoBeforeOpen(db::Query &q);
    void Q_NomenclaturaAnaBeforeOpen(db::Query &q);
    void Q_LoteSeparacaoAnaBeforeOpen(db::Query &q);
    void Q_AlmoxarifadoAnaBeforeOpen(db::Query &q);
    // Addressed queries.
    void Q_LinhaAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_ContratoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_DataAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_DataEmbalagemAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_ProdutoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_RastreabilidadeAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_GrupoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_TipoConservacaoAnaEnderecadasBeforeOpen(db::Query &q);
    void qryLinhaAbateAnaliticoEndBeforeOpen(db::Query &q);
    void Q_NomenclaturaAnaEnderecadaBeforeOpen(db::Query &q);
    void Q_LoteSeparacaoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_AlmoxarifadoAnaEnderecadasBeforeOpen(db::Query &q);
    // Chamber and address, both report types.
    void Q_CamaraEnderecoBeforeOpen(db::Query &q);

    // Reset lists.
    static const QStringList &listaA();
    static const QStringList &listaB();
    static const QStringList &listaC();

private:
    struct Main;
    struct Detail;
    void prepareMain(db::Query &q, const Main &how);
    void prepareDetail(db::Query &q, const Detail &how);
    // One step: the rows of a filter at that place.
    void passo(db::Query &q, const Est03Grouping &g, Filtro filtro, Onde onde) const;

    const Est03Run &run_;
    MasterLookup master_;
};

} // namespace novra::est03
