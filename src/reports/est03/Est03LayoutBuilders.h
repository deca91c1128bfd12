#pragma once
// The builders behind the fifteen EST03 layouts: the stock layout, the
// product layout and the two chamber-address layouts, each given what
// differs between the groupings that share it.
#include "Est03LayoutParts.h"

namespace novra::est03::parts {

struct GroupPlan {
    QString name;                    // "ppGroupLinha"
    QString breakField;
    std::vector<LineField> heading;  // the group header's line
    QString totalCaption;            // the group footer's caption
};

// Pieces columns of a stock row: not addressed, addressed, total.
struct PieceFields {
    QString naoEnderecadas = QStringLiteral("QTDE_NAO_ENDERECADAS");
    QString enderecadas = QStringLiteral("QTDE_ENDERECADA");
    QString total = QStringLiteral("QUANTIDADE");
};

struct EstoquePlan {
    Orientation orientation = Orientation::Portrait;
    std::vector<GroupPlan> groups;   // outermost first
    std::vector<Column> keyColumns;  // between the description and the figures; x is assigned
    PieceFields pieces;
    ListPlan lists;
    ListsAtStart listsAtStart = ListsAtStart::Shown;
};

// Every column of a stock row, for a printable width.
ColumnTable estoqueTable(double width, Orientation orientation, const std::vector<Column> &keyColumns, const PieceFields &pieces);

std::unique_ptr<Report> buildEstoque(const Est03LayoutNames &names, const EstoquePlan &plan, const Est03LayoutSources &sources);

struct ProdutoPlan {
    GroupPlan group;
    QString diasProducaoCaption;     // "Dias Produção" / "Qtde Dias"
    QStringList omitted;             // columns the grouping does not have
    ListPlan lists;
};
ColumnTable produtoTable(const ProdutoPlan &plan);
std::unique_ptr<Report> buildProduto(const Est03LayoutNames &names, const ProdutoPlan &plan, const Est03LayoutSources &sources);

std::unique_ptr<Report> buildCamaraEnderecoSintetico(const Est03LayoutNames &names, const Est03LayoutSources &sources);
std::unique_ptr<Report> buildCamaraEnderecoAnalitico(const Est03LayoutNames &names, const Est03LayoutSources &sources);

} // namespace novra::est03::parts
