#pragma once
// The EST03 filters, one table row per segment or parameter: the segment it
// switches on, the parameter it binds, where the value comes from in the run,
// and where it applies. The driver's bindings, the main, detail and
// chamber-address preparations all read these rows; each handler keeps only
// its order of steps and what it takes from the main row.
#include "platform/db/Variant.h"
#include "reports/est03/Est03Run.h"

#include <QList>

namespace novra::db {
class Query;
}

namespace novra::est03 {

// A step of the preparations; a filter may have several rows.
enum class Filtro {
    Produto,
    Empresa,
    Linha,
    Camara,
    Contrato,
    Periodo,
    DiasEstoque,
    Classificacao,
    FiltraSif,
    ProducaoBloqueada,
    DataBase,
    Conservacao,
    FiltraDataBase,
    AgrupaProduto,
    Embalagem,
    Lote,
    EspecieMovimento,
    MixProduto,
    Almoxarifado,
    Disponivel,
    Ordem,
    OrdemValidade,
    QuebraEnderecamento,
    QuebraSif,
    TipoRelatorio,
    Endereco,
    EstruturaEndereco,
};

// Where a row is read.
enum Onde : unsigned {
    Painel = 1u << 0,           // the driver binds a main statement before it opens
    Principal = 1u << 1,        // a main statement's preparation
    Detalhe = 1u << 2,          // a label list's preparation
    CamaraEndereco = 1u << 3,   // the chamber-address statement's preparation
};

struct Est03Filtro {
    Filtro filtro;
    const char *trecho;      // segment switched on; null: none
    const char *parametro;   // parameter bound; null: none
    // The segment is on (and the parameter bound with it); null: always.
    bool (*ativo)(const Est03Run &);
    // The parameter's value; g is the grouping of the statement bound.
    db::Variant (*valor)(const Est03Run &, const Est03Grouping &g);
    unsigned sempre;       // where the parameter is bound whether the segment is on or not
    unsigned comTrecho;    // where it is bound only with its segment on
    // The groupings whose statements have the parameter; null: all.
    bool (*serve)(const Est03Grouping &) = nullptr;
};

// Every row, in the order the driver binds a main statement.
const QList<Est03Filtro> &filtros();

// One step of a preparation: every row of the filter read at that place,
// for a statement of grouping g.
void aplica(db::Query &q, const Est03Run &run, const Est03Grouping &g, Filtro filtro, Onde onde);

// The driver's bindings of grouping g's main statement, each by name: a
// parameter the statement lacks is an error, not a silent skip.
void ligaPainel(db::Query &q, const Est03Run &run, const Est03Grouping &g);

// Binds a parameter, by name, to a value (null clears it).
void liga(db::Query &q, const QString &parametro, const db::Variant &valor);

} // namespace novra::est03
