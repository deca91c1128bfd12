/*
 * Builds the SQL text of every EST03 query from resource blocks and snippets. A table of groupings
 * records what each main query and its analytic and addressed detail queries add to the shared
 * blocks, and flag bits pick the variants. rowsText turns a grouping into UNION ALL branches
 * through branchText; mainText and detailText wrap those rows in their frame blocks; templateText
 * caches the result by query name. Blocks, snippets, the grouping table and the template list are
 * each read or built on first use and kept in function-local statics. printable then takes a
 * template, switches its marked segments off, and switches the given ones back on.
 */
#include "Est03Sql.h"
#include "Est03Grouping.h"

#include "dbutil/SqlAssembly.h"
#include "dbutil/SqlMarkers.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

// Kept at file scope because Q_INIT_RESOURCE cannot be used inside a namespace; it registers the
// est03_sql resource bundle that readResource opens.
static void initEst03Resources()
{
    Q_INIT_RESOURCE(est03_sql);
}

namespace novra::est03 {

using novra::dbutil::assemble;

namespace {

QString readResource(const QString &path)
{
    // The comma expression runs the registration once, as the initializer of a function-local
    // static, on the first read; later calls skip it.
    static const bool loaded = (initEst03Resources(), true);
    Q_UNUSED(loaded);
    QFile f(path);
    // A missing path throws rather than yielding empty SQL, so a misnamed block or snippet file
    // stops the build of that template.
    if (!f.open(QIODevice::ReadOnly))
        throw std::invalid_argument(("EST03: resource not found: " + path).toStdString());
    QString text = QString::fromUtf8(f.readAll());
    // Strips every trailing newline, so a block substituted into another adds no blank lines where
    // it ends; 'SELECT 1\n\n' becomes 'SELECT 1'.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// ---- What each grouping adds to the shared blocks ---------------------------------

enum Flag : unsigned {
    AlmoxarifadoOuter = 1u << 0,  // labels without warehouse stay (contract grouping)
    CamaraAliasC = 1u << 1,       // the chamber table is aliased C
    GRangeMain = 1u << 2,         // branch 'G' of the main query states the stock age as a date range
    GRangeDetail = 1u << 3,       // ... and so do its detail queries
    GDecodeSegments = 1u << 4,    // branch 'G' of the main query compares contract, chamber, conservation by DECODE
    DetailByDay = 1u << 5,        // detail restricted to the main row's production day
    DetailPlain = 1u << 6,        // detail is a plain UNION ALL without production date or order
    PesoPlain = 1u << 7,          // PESO = SUM(PESO)
    QuantidadePecas = 1u << 8,    // pieces column named QUANTIDADE_PECAS
    DetailBySif = 1u << 9,        // detail narrowed by the main row's SIF when SIF splits the rows
    TendalOnly = 1u << 10,        // boxes enter only as carcass classification
    Traceability = 1u << 11,      // traceability columns and detail segments
    NoSplit = 1u << 12,           // no addressed list, so the analytic list is never split
};

// One SELECT of the label rows, filled into block "branch". kind names the snippet that picks rows
// of that kind, columns and joins are its own, and extra is placed at EXTRA, here AND conditions
// such as the band test.
struct Branch {
    QString kind;       // snippet: KIND_E, KIND_E_TENDAL, KIND_G
    QString columns;    // row columns beyond the product ones
    QString joins;
    QString extra;
};

// What a main statement and its detail statements add to the shared blocks.
struct Grouping {
    // An empty enderecadas means the grouping has no addressed query, and buildTemplates then
    // lists none for it.
    QString main, analitico, enderecadas;
    // Only "main_produto" changes anything: mainText then uses that block; empty selects block
    // "main".
    QString frame;             // block of the main query
    QString columns;           // main row columns beyond the product ones
    QString joins;             // main joins, both branches
    // When empty, rowsText makes the two main branches from columns and joins. When set, these
    // replace them for the main query and columns and joins go unused there.
    QList<Branch> branches;    // when the branches differ in joins or columns
    // Key columns of the main row, given once for the select list and once for GROUP BY. They may
    // differ, as in qryLinhaAbate, whose select also derives CODIGO_LINHA and DESCRICAO_LINHA.
    QString keySelect, keyGroup;
    // Both lists go into the main frame at ORDER_CODIGO and ORDER_DESCRICAO.
    QString orderCodigo, orderDescricao;
    // Joins of the detail branches; empty for most groupings.
    QString detailJoins;
    // Bits of Flag, or-ed together.
    unsigned flags = 0;
};

// Used by the line, date, traceability, nomenclature and lot-separation groupings; its LI alias is
// what kLinhaColumns reads.
const QString kLinhaJoin = QStringLiteral("  JOIN NOVRA_VEN.LINHA LI ON LI.SEQUENCIAL_LINHA = V.SEQUENCIAL_LINHA");
const QString kLinhaColumns = QStringLiteral(
    "V.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.CODIGO_LINHA || ' ' || LI.DESCRICAO DESCRICAO_LINHA, LI.DESCRICAO DESC_LINHA");
const QString kLinhaKey = QStringLiteral("TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA,");

// Builds the grouping table in a fixed order; buildTemplates lists the main, analytic and
// addressed queries in this same order.
QList<Grouping> buildGroupings()
{
    QList<Grouping> g;
    {
        Grouping x;
        x.main = "Q_Linha"; x.analitico = "Q_LinhaAna"; x.enderecadas = "Q_LinhaAnaEnderecadas";
        x.columns = kLinhaColumns;
        x.joins = kLinhaJoin;
        x.keySelect = "       TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.DESC_LINHA,";
        x.keyGroup = "TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.DESC_LINHA,";
        x.orderCodigo = "TM.CODIGO_LINHA, TO_NUMBER(TM.CODIGO_PRODUTO), TM.DESCRICAO_PRODUTO";
        x.orderDescricao = "TM.DESC_LINHA, TM.DESCRICAO_PRODUTO";
        x.flags = GRangeMain;
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_Contrato"; x.analitico = "Q_ContratoAna"; x.enderecadas = "Q_ContratoAnaEnderecadas";
        x.columns = "V.ID_ORDEM_VENDA,\n"
                    "       SUBSTR(DECODE(O.ID_ORDEM_VENDA, 0, ' SEM CONTRATO', O.DESCRICAO), 1, 34) ORDEM_VENDA,\n"
                    "       DECODE(O.ID_ORDEM_VENDA, 0, ' ', SUBSTR(TRIM(NOVRA_PCP.NUMERO_REFERENCIA_CLIENTE(O.ID_ORDEM_VENDA)), 1, 10)) ORDEM_VENDA_NUMERO";
        x.joins = "  LEFT JOIN NOVRA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = V.ID_ORDEM_VENDA";
        x.keySelect = "       TM.ID_ORDEM_VENDA, TM.ORDEM_VENDA, TM.ORDEM_VENDA_NUMERO,";
        x.keyGroup = "TM.ID_ORDEM_VENDA, TM.ORDEM_VENDA, TM.ORDEM_VENDA_NUMERO,";
        x.orderCodigo = "TM.ID_ORDEM_VENDA, TM.ORDEM_VENDA, TO_NUMBER(TM.CODIGO_PRODUTO)";
        x.orderDescricao = "TM.ORDEM_VENDA, TM.DESCRICAO_PRODUTO";
        x.flags = AlmoxarifadoOuter | QuantidadePecas;
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_Data"; x.analitico = "Q_DataAna"; x.enderecadas = "Q_DataAnaEnderecadas";
        x.columns = "V.DATA_PRODUCAO, V.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.CODIGO_LINHA || ' ' || LI.DESCRICAO DESCRICAO_LINHA";
        x.joins = kLinhaJoin;
        x.keySelect = "       TM.DATA_PRODUCAO, TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA,";
        x.keyGroup = "TM.DATA_PRODUCAO, TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA,";
        x.orderCodigo = "TM.CODIGO_LINHA, TO_NUMBER(TM.CODIGO_PRODUTO), TM.DATA_PRODUCAO";
        x.orderDescricao = "TM.DESCRICAO_LINHA, TM.DESCRICAO_PRODUTO, TM.DATA_PRODUCAO";
        x.flags = GRangeMain | GRangeDetail | DetailByDay | DetailPlain | PesoPlain;
        g << x;
    }
    {
        // Starts as a copy of the date grouping just added, so its flags, joins and orders carry
        // over and only the label date is appended.
        Grouping x = g.last();
        x.main = "Q_DataEmbalagem"; x.analitico = "Q_DataEmbalagemAna"; x.enderecadas = "Q_DataEmbalagemAnaEnderecadas";
        // Columns end in "...DESCRICAO_LINHA, TRUNC(V.DATA_ETIQUETA) DATA_ETIQUETA", and keySelect
        // gains " TM.DATA_ETIQUETA," after its existing trailing comma.
        x.columns += ", TRUNC(V.DATA_ETIQUETA) DATA_ETIQUETA";
        x.keySelect += " TM.DATA_ETIQUETA,";
        x.keyGroup += " TM.DATA_ETIQUETA,";
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_Produto"; x.analitico = "Q_ProdutoAna"; x.enderecadas = "Q_ProdutoAnaEnderecadas";
        // With this frame mainText passes no order lists, and the key lists stay empty for this
        // grouping.
        x.frame = "main_produto";
        x.columns = "V.DATA_PRODUCAO,\n"
                    "       NOVRA.SO_NUMERO(V.CODIGO_PRODUTO) N_CODIGO_PRODUTO,\n"
                    "       DECODE(:AGRUPA_SIF, 1, V.CODIGO_SIF, NULL) CODIGO_SIF,\n"
                    "       DECODE(:AGRUPA_VALIDADE, 1,V.DATA_VALIDADE, NULL) DATA_VALIDADE,\n"
                    "       TRUNC(DECODE(:AGRUPA_VALIDADE, 1,V.DATA_VALIDADE, NULL)) - DECODE(:FILTRA_DATA_BASE, 1, TRUNC(:DATA_BASE), TRUNC(SYSDATE)) + 1 DIAS_VALIDADE";
        x.joins = kLinhaJoin;
        // Without GRangeMain, branch 'G' keeps the plain stock-age snippet. The detail rows are
        // narrowed to the main row's day and, through DetailBySif, to its SIF.
        x.flags = DetailByDay | DetailPlain | DetailBySif;
        g << x;
    }
    {
        Grouping x;
        // No addressed query. NoSplit keeps QUEBRA empty in the analytic rows as well, and
        // CamaraAliasC makes the chamber table C, the alias these columns read.
        x.main = "Q_Camara"; x.analitico = "Q_CamaraAna";
        x.columns = "C.CODIGO_CAMARA, C.NUMERO_CAMARA, C.NUMERO_CAMARA || ' ' || NVL(C.DESCRICAO, 'Sem Câmara') DESCRICAO_CAMARA";
        x.keySelect = "       TM.ID_CAMARA, TM.CODIGO_CAMARA, TM.NUMERO_CAMARA, TM.DESCRICAO_CAMARA,";
        x.keyGroup = "TM.ID_CAMARA, TM.CODIGO_CAMARA, TM.NUMERO_CAMARA, TM.DESCRICAO_CAMARA,";
        x.orderCodigo = "TM.CODIGO_CAMARA, TO_NUMBER(TM.CODIGO_PRODUTO)";
        x.orderDescricao = "TM.DESCRICAO_CAMARA, TM.DESCRICAO_PRODUTO";
        x.flags = CamaraAliasC | NoSplit;
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_Rastreabilidade"; x.analitico = "Q_RastreabilidadeAna"; x.enderecadas = "Q_RastreabilidadeAnaEnderecadas";
        x.columns = "V.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.CODIGO_LINHA || ' ' || LI.DESCRICAO DESCRICAO_LINHA,\n"
                    "       NVL(NOVRA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(I.CODIGO_EMPRESA, I.RASTREABILIDADE), '-') RASTREABILIDADE,\n"
                    "       I.RASTREABILIDADE RASTREABILIDADE_ORIGINAL";
        x.joins = "  LEFT JOIN NOVRA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = V.ID_ORDEM_VENDA\n"
                  "  LEFT JOIN NOVRA_PCP.ITEM_TABELA_PCP I ON I.ID_ITEM_TABELA_PCP = V.ID_ITEM_TABELA_PCP\n" + kLinhaJoin;
        x.keySelect = "       TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.RASTREABILIDADE, TM.RASTREABILIDADE_ORIGINAL,";
        x.keyGroup = "TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.RASTREABILIDADE, TM.RASTREABILIDADE_ORIGINAL,";
        x.orderCodigo = "TM.CODIGO_LINHA, TO_NUMBER(TM.CODIGO_PRODUTO), TM.RASTREABILIDADE";
        x.orderDescricao = "TM.DESCRICAO_LINHA, TM.DESCRICAO_PRODUTO";
        x.detailJoins = "  LEFT JOIN NOVRA_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = V.ID_TABELA_PCP\n"
                        "  LEFT JOIN NOVRA_PCP.ITEM_TABELA_PCP I ON I.ID_TABELA_PCP = TP.ID_TABELA_PCP AND I.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO";
        x.flags = Traceability;
        g << x;
    }
    // Material, family and group joins, reused by the conservation-type grouping through the copy
    // below.
    const QString materialJoins = QStringLiteral(
        "  JOIN NOVRA_MAT.MATERIAL M ON M.CODIGO_MATERIAL           = V.CODIGO_MATERIAL\n"
        "  JOIN NOVRA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA\n"
        "  JOIN NOVRA_MAT.GRUPO G ON G.CODIGO_GRUPO = M.CODIGO_GRUPO AND G.CODIGO_FAMILIA = F.CODIGO_FAMILIA");
    {
        Grouping x;
        x.main = "Q_Grupo"; x.analitico = "Q_GrupoAna"; x.enderecadas = "Q_GrupoAnaEnderecadas";
        x.columns = "M.CODIGO_FAMILIA, F.NOME NOME_FAMILIA, M.CODIGO_GRUPO, G.NOME NOME_GRUPO";
        x.joins = materialJoins;
        x.keySelect = "       TM.CODIGO_FAMILIA, TM.NOME_FAMILIA, TM.CODIGO_GRUPO, TM.NOME_GRUPO,";
        x.keyGroup = "TM.CODIGO_FAMILIA, TM.NOME_FAMILIA, TM.CODIGO_GRUPO, TM.NOME_GRUPO,";
        x.orderCodigo = "TM.CODIGO_FAMILIA, TM.CODIGO_GRUPO, TO_NUMBER(TM.CODIGO_PRODUTO)";
        x.orderDescricao = "TM.NOME_FAMILIA, TM.NOME_GRUPO, TM.DESCRICAO_PRODUTO";
        g << x;
    }
    {
        // A copy of the group grouping: it keeps the material joins and key columns and adds the
        // conservation type. Its two order lists are replaced outright. Alias C is free here
        // because, without CamaraAliasC, the chamber table is CA.
        Grouping x = g.last();
        x.main = "Q_TipoConservacao"; x.analitico = "Q_TipoConservacaoAna"; x.enderecadas = "Q_TipoConservacaoAnaEnderecadas";
        x.columns += ", V.ID_TIPO_CONSERVACAO, C.DESCRICAO DESC_TIPO_CONSERVACAO";
        x.joins += "\n  JOIN NOVRA_VEN.TIPO_CONSERVACAO C ON C.ID_TIPO_CONSERVACAO = V.ID_TIPO_CONSERVACAO";
        x.keySelect += " TM.ID_TIPO_CONSERVACAO, TM.DESC_TIPO_CONSERVACAO,";
        x.keyGroup += " TM.ID_TIPO_CONSERVACAO, TM.DESC_TIPO_CONSERVACAO,";
        x.orderCodigo = "TM.ID_TIPO_CONSERVACAO, TO_NUMBER(TM.CODIGO_PRODUTO)";
        x.orderDescricao = "TM.DESC_TIPO_CONSERVACAO, TM.DESCRICAO_PRODUTO";
        g << x;
    }
    {
        Grouping x;
        x.main = "qryLinhaAbate"; x.analitico = "qryLinhaAbateAnalitico"; x.enderecadas = "qryLinhaAbateAnaliticoEnd";
        const QString cols = QStringLiteral("V.SEQUENCIAL_LINHA, LA.CODIGO_LINHA_ABATE, LA.DESCRICAO DESC_LINHA_ABATE");
        // Three main branches, all with the same columns: label rows of band 1 with outer joins to
        // the slaughter record, band-2 rows through the B line when set, and 'G' rows through
        // their nomenclature.
        x.branches = {
            {"KIND_E_TENDAL", cols,
             "  LEFT JOIN NOVRA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = V.ID\n"
             "  LEFT JOIN NOVRA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
             "  LEFT JOIN NOVRA_PEC.LINHA_ABATE LA ON LA.ID_LINHA_ABATE = R.ID_LINHA_ABATE",
             "   AND nvl(q.banda,1)      = 1"},
            {"KIND_E_TENDAL", cols,
             "  JOIN NOVRA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = V.ID\n"
             "  JOIN NOVRA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
             "  LEFT JOIN NOVRA_PEC.LINHA_ABATE LA ON LA.ID_LINHA_ABATE = nvl(R.ID_LINHA_ABATE_B, R.ID_LINHA_ABATE)",
             "   AND q.banda             = 2"},
            {"KIND_G", cols,
             "  LEFT JOIN NOVRA_PEC.NOMENCLATURA_ABATE NA ON NA.ID_NOMENCLATURA_ABATE = V.ID_NOMENCLATURA_ABATE\n"
             "  LEFT JOIN NOVRA_PEC.LINHA_ABATE LA ON LA.ID_LINHA_ABATE = NA.ID_LINHA_ABATE",
             ""},
        };
        x.keySelect = "       TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA_ABATE, TM.DESC_LINHA_ABATE,\n"
                      "       TM.CODIGO_LINHA_ABATE CODIGO_LINHA,\n"
                      "       NVL(TRIM(TM.CODIGO_LINHA_ABATE || ' ' || TM.DESC_LINHA_ABATE), 'Não Identificada') DESCRICAO_LINHA,";
        x.keyGroup = "TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA_ABATE, TM.DESC_LINHA_ABATE,";
        x.orderCodigo = "TM.CODIGO_LINHA_ABATE, TO_NUMBER(TM.CODIGO_PRODUTO)";
        x.orderDescricao = "TM.DESCRICAO_PRODUTO";
        // TendalOnly makes the detail queries use KIND_E_TENDAL for their label branch; the three
        // main branches name their kinds themselves.
        x.flags = TendalOnly;
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_Nomenclatura"; x.analitico = "Q_NomenclaturaAna"; x.enderecadas = "Q_NomenclaturaAnaEnderecada";
        // Label rows take the nomenclature of band 1 (a null band counts as 1) from NA_A and of
        // any other band from NA_B, which falls back to the record's first nomenclature. A missing
        // one reads as 0 and 'Não Identificada'.
        x.branches = {
            {"KIND_E",
             kLinhaColumns + ",\n"
             "       NVL(DECODE(NVL(Q.BANDA,1), 1, NA_A.CODIGO_NOMENCLATURA, NA_B.CODIGO_NOMENCLATURA), 0) CODIGO_NOMENCLATURA,\n"
             "       NVL(DECODE(NVL(Q.BANDA,1), 1, NA_A.NOMENCLATURA, NA_B.NOMENCLATURA), 'Não Identificada') NOMENCLATURA",
             "  LEFT JOIN NOVRA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = V.ID\n"
             "  LEFT JOIN NOVRA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
             "  LEFT JOIN NOVRA_PEC.NOMENCLATURA_ABATE NA_A ON NA_A.ID_NOMENCLATURA_ABATE = R.ID_NOMENCLATURA_ABATE\n"
             "  LEFT JOIN NOVRA_PEC.NOMENCLATURA_ABATE NA_B ON NA_B.ID_NOMENCLATURA_ABATE = NVL(R.ID_NOMENCLATURA_ABATE_B,R.ID_NOMENCLATURA_ABATE)\n"
                 + kLinhaJoin,
             ""},
            {"KIND_G",
             kLinhaColumns + ",\n"
             "       NVL(NA.CODIGO_NOMENCLATURA, 0) CODIGO_NOMENCLATURA,\n"
             "       NVL(NA.NOMENCLATURA, 'Não Identificada') NOMENCLATURA",
             "  LEFT JOIN NOVRA_PEC.NOMENCLATURA_ABATE NA ON NA.ID_NOMENCLATURA_ABATE = V.ID_NOMENCLATURA_ABATE\n" + kLinhaJoin,
             ""},
        };
        x.keySelect = "       TM.CODIGO_NOMENCLATURA, TM.NOMENCLATURA, TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.DESC_LINHA,";
        x.keyGroup = "TM.CODIGO_NOMENCLATURA, TM.NOMENCLATURA, TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.DESC_LINHA,";
        // Zero-padding to ten characters orders codes numerically while keeping them text: '9'
        // becomes '0000000009' and sorts before '0000000012'.
        x.orderCodigo = "LPAD(TM.CODIGO_NOMENCLATURA,10,0), LPAD(TM.CODIGO_LINHA,10,0), TO_NUMBER(TM.CODIGO_PRODUTO), TM.DESCRICAO_PRODUTO";
        x.orderDescricao = "TM.NOMENCLATURA, TM.DESC_LINHA, TM.DESCRICAO_PRODUTO";
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_LoteSeparacao"; x.analitico = "Q_LoteSeparacaoAna"; x.enderecadas = "Q_LoteSeparacaoAnaEnderecadas";
        // Shares the main_produto frame with Q_Produto. mainText tells them apart by name and
        // gives this one ETIQUETA_LOTE as order prefix and no DIAS_VALIDADE.
        x.frame = "main_produto";
        x.columns = "V.DATA_PRODUCAO,\n"
                    "       NOVRA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(S.DATA_LOTE, V.CODIGO_PRODUTO, S.SEQUENCIA_LOTE, D.FORMATACAO_LOTE) ETIQUETA_LOTE,\n"
                    "       TO_NUMBER(NOVRA.SO_NUMERO(V.CODIGO_PRODUTO)) N_CODIGO_PRODUTO,\n"
                    "       DECODE(:AGRUPA_SIF, 1, V.CODIGO_SIF, NULL) CODIGO_SIF,\n"
                    "       DECODE(:AGRUPA_VALIDADE, 1,V.DATA_VALIDADE, NULL) DATA_VALIDADE";
        // The same lot-separation joins go into the main branches, followed by the line join, and
        // into the detail branches on their own.
        x.joins = snippet("LOTE_SEPARACAO_JOINS") + "\n" + kLinhaJoin;
        x.detailJoins = snippet("LOTE_SEPARACAO_JOINS");
        x.keySelect = "       TMP.ETIQUETA_LOTE,";
        x.keyGroup = "TMP.ETIQUETA_LOTE,";
        x.flags = DetailByDay | DetailPlain | DetailBySif;
        g << x;
    }
    {
        Grouping x;
        x.main = "Q_Almoxarifado"; x.analitico = "Q_AlmoxarifadoAna"; x.enderecadas = "Q_AlmoxarifadoAnaEnderecadas";
        x.columns = "V.CODIGO_ALMOXARIFADO, A.NOME NOME_ALMOXARIFADO, V.CODIGO_ALMOXARIFADO || ' ' || A.NOME DESCRICAO_ALMOXARIFADO";
        x.keySelect = "       TM.CODIGO_ALMOXARIFADO, TM.NOME_ALMOXARIFADO, TM.DESCRICAO_ALMOXARIFADO,";
        x.keyGroup = "TM.CODIGO_ALMOXARIFADO, TM.NOME_ALMOXARIFADO, TM.DESCRICAO_ALMOXARIFADO,";
        x.orderCodigo = "TM.CODIGO_ALMOXARIFADO, TO_NUMBER(TM.CODIGO_PRODUTO), TM.DESCRICAO_PRODUTO";
        x.orderDescricao = "TM.NOME_ALMOXARIFADO, TM.DESCRICAO_PRODUTO";
        // Branch 'G' of this main query gets both the date-range stock age and the DECODE
        // comparisons; its detail queries get neither.
        x.flags = GRangeMain | GDecodeSegments;
        g << x;
    }
    return g;
}

// Built on the first call and kept; every later caller reads the same list.
const QList<Grouping> &statementRows()
{
    static const QList<Grouping> g = buildGroupings();
    return g;
}

// Leading columns of every main branch; rowsText prefixes them to each branch's own columns.
const QString kProductColumns = QStringLiteral(
    "V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.PESO, V.QUANTIDADE, V.ID_CAMARA");

// The values of one branch of the label rows.
QString branchText(const Grouping &g, QueryKind kind, const Branch &b)
{
    // Picks each placeholder of block "branch" from the query kind, the branch kind and the flags.
    // For Q_Data, analytic, branch KIND_G: GRangeDetail gives DIAS_ESTOQUE_RANGE, DetailByDay
    // gives DATA_DIA, the absence of NoSplit gives QUEBRA_ANALITICO, and SAIDA is '>='.
    const bool main = kind == QueryKind::Main;
    const bool g_ = b.kind == QLatin1String("KIND_G");
    const bool range = g_ && (g.flags & (main ? GRangeMain : GRangeDetail));
    const bool decode = g_ && main && (g.flags & GDecodeSegments);
    QMap<QString, QString> s;
    s["ROW_COLUMNS"] = b.columns;
    // The contract grouping keeps labels without a warehouse through an outer join; every other
    // grouping requires one.
    s["ALMOXARIFADO_JOIN"] = (g.flags & AlmoxarifadoOuter) ? "LEFT JOIN" : "JOIN";
    s["CA"] = (g.flags & CamaraAliasC) ? "C" : "CA";
    s["JOINS"] = b.joins;
    s["KIND"] = snippet(b.kind);
    s["PRODUTO"] = snippet(main ? "PRODUTO_MAIN" : "PRODUTO_DETAIL");
    s["DIAS_ESTOQUE"] = snippet(range ? "DIAS_ESTOQUE_RANGE" : "DIAS_ESTOQUE");
    s["CONTRATO"] = snippet(decode ? "CONTRATO_DECODE" : "CONTRATO");
    s["CAMARA"] = snippet(decode ? "CAMARA_DECODE" : "CAMARA");
    s["CONSERVACAO"] = snippet(decode ? "CONSERVACAO_DECODE" : "CONSERVACAO");
    // Only detail queries of DetailByDay groupings narrow to one day; every main query and every
    // other detail query keeps the period condition.
    s["DATA"] = snippet(!main && (g.flags & DetailByDay) ? "DATA_DIA" : "DATA_PERIODO");
    // Main queries never split. Analytic ones split unless NoSplit is set, and addressed ones
    // always split.
    s["QUEBRA"] = kind == QueryKind::Analitico && !(g.flags & NoSplit) ? snippet("QUEBRA_ANALITICO")
                  : kind == QueryKind::Enderecadas ? snippet("QUEBRA_ENDERECADAS") : QString();
    // A 'G' item that left at the reference instant was still in stock then.
    s["SAIDA"] = g_ ? ">=" : ">";
    // The branch's own extra text comes first, then the SIF and traceability segments, each only
    // in detail queries; with none of them, EXTRA is empty.
    QStringList extra;
    if (!b.extra.isEmpty())
        extra << b.extra;
    if (!main && (g.flags & DetailBySif))
        extra << snippet("QUEBRA_SIF");
    if (!main && (g.flags & Traceability))
        extra << snippet("RASTREABILIDADE");
    s["EXTRA"] = extra.join('\n');
    return assemble(block("branch"), s);
}

QString rowsText(const Grouping &g, QueryKind kind)
{
    // Main rows use the grouping's own branches or, by default, one label branch and one 'G'
    // branch sharing columns and joins. Detail rows always use those two kinds with fixed columns
    // and the detail joins, whatever g.branches holds.
    QList<Branch> branches;
    const QString eKind = (g.flags & TendalOnly) ? "KIND_E_TENDAL" : "KIND_E";
    if (kind == QueryKind::Main) {
        const QString cols = kProductColumns + ",\n       " + g.columns;
        if (g.branches.isEmpty()) {
            branches = {{eKind, cols, g.joins, {}}, {"KIND_G", cols, g.joins, {}}};
        } else {
            branches = g.branches;
            for (Branch &b : branches)
                b.columns = kProductColumns + ",\n       " + b.columns;
        }
    } else {
        // DetailPlain leaves out DATA_PRODUCAO, and detailText picks the detail_plain frame for
        // the same flag.
        const QString cols = (g.flags & DetailPlain) ? "V.ID, V.PESO, V.NUMERO_CAIXA, USER USUARIO"
                                                     : "V.ID, V.PESO, V.NUMERO_CAIXA, V.DATA_PRODUCAO, USER USUARIO";
        branches = {{eKind, cols, g.detailJoins, {}}, {"KIND_G", cols, g.detailJoins, {}}};
    }
    QStringList parts;
    for (const Branch &b : branches)
        parts << branchText(g, kind, b);
    // Two branches give "A\nUNION ALL\nB"; qryLinhaAbate's main rows have three.
    return parts.join("\nUNION ALL\n");
}

QString mainText(const Grouping &g)
{
    // Fills the frame around the rows: main_produto for groupings that name it, otherwise block
    // "main" with column names, aggregates and orders chosen by flags.
    QMap<QString, QString> s;
    s["KEY_SELECT"] = g.keySelect;
    s["KEY_GROUP"] = g.keyGroup;
    s["ECHO"] = block("echo");
    s["ROWS"] = rowsText(g, QueryKind::Main);
    if (g.frame == QLatin1String("main_produto")) {
        const bool produto = g.main == QLatin1String("Q_Produto");
        s["DIAS_VALIDADE"] = produto ? snippet("DIAS_VALIDADE") : QString();
        s["DIAS_VALIDADE_GROUP"] = produto ? ", TMP.DIAS_VALIDADE" : QString();
        // Q_Produto gets DIAS_VALIDADE and no prefix; Q_LoteSeparacao orders first by its lot
        // label.
        s["ORDER_PREFIX"] = produto ? QString() : "TMP.ETIQUETA_LOTE, ";
        return assemble(block("main_produto"), s);
    }
    const bool trace = g.flags & Traceability;
    // Traceability renames the addressed and non-addressed quantity columns and the piece total.
    // QuantidadePecas, tested first, instead names the total QUANTIDADE_PECAS and counts nulls as
    // zero.
    s["QTDE_END"] = trace ? "QTD_PC_END" : "QTDE_ENDERECADA";
    s["QTDE_NAO_END"] = trace ? "QTD_PC_NAO_END" : "QTDE_NAO_ENDERECADAS";
    // PesoPlain sums the weights as they are; otherwise each null weight counts as zero.
    s["PESO"] = (g.flags & PesoPlain) ? "SUM(TM.PESO)" : "SUM(NVL(TM.PESO,0))";
    s["QUANTIDADE"] = (g.flags & QuantidadePecas) ? "SUM(NVL(TM.QUANTIDADE,0)) QUANTIDADE_PECAS"
                      : trace ? "SUM(TM.QUANTIDADE) QTD_PC" : "SUM(TM.QUANTIDADE) QUANTIDADE";
    s["USUARIO"] = trace ? "TRIM(USER)" : "USER";
    s["PRODUTO_SPLIT"] = block("produto_split");
    s["ORDER_CODIGO"] = g.orderCodigo;
    s["ORDER_DESCRICAO"] = g.orderDescricao;
    return assemble(block("main"), s);
}

QString detailText(const Grouping &g, QueryKind kind)
{
    // Detail queries have only ROWS to fill; DetailPlain picks frame "detail_plain" over "detail".
    QMap<QString, QString> s;
    s["ROWS"] = rowsText(g, kind);
    return assemble(block((g.flags & DetailPlain) ? "detail_plain" : "detail"), s);
}

QString camaraEnderecoText()
{
    // Built without a grouping. It fills block "branch" once with the label kind only, fixed
    // joins, the period condition and the address segment, with no 'G' branch and no split.
    QMap<QString, QString> s;
    // Address, box, pallet and dates are selected only when :TIPO_RELATORIO is 0; otherwise those
    // columns are NULL.
    s["ROW_COLUMNS"] =
        "V.ID_CAMARA, C.CODIGO_CAMARA, C.NUMERO_CAMARA, NVL(C.DESCRICAO, 'Sem Câmara') DESC_CAMARA,\n"
        "       DECODE(C.CODIGO_CAMARA, NULL, 0, 1) ORDEM_CAMARA,\n"
        "       DECODE(:TIPO_RELATORIO, 0, V.ID_ENDERECO_ALMOXARIFADO, NULL) ID_ENDERECO_ALMOXARIFADO,\n"
        "       DECODE(:TIPO_RELATORIO, 0, E.BUSCA, NULL) CODIGO_ENDERECO,\n"
        "       DECODE(:TIPO_RELATORIO, 0, NVL(E.DESCRICAO, 'Sem Endereço'), NULL) DESC_ENDERECO,\n"
        "       DECODE(:TIPO_RELATORIO, 0, V.NUMERO_CAIXA, NULL) NUMERO_CAIXA,\n"
        "       DECODE(:TIPO_RELATORIO, 0, NVL(V.ID_PALLET, 0), NULL) ID_PALLET,\n"
        "       DECODE(:TIPO_RELATORIO, 0, V.DATA_PRODUCAO, NULL) DATA_PRODUCAO,\n"
        "       DECODE(:TIPO_RELATORIO, 0, V.DATA_VALIDADE, NULL) DATA_VALIDADE,\n"
        "       V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.PESO, V.QUANTIDADE";
    s["ALMOXARIFADO_JOIN"] = "JOIN";
    s["CA"] = "C";
    s["JOINS"] = "  LEFT JOIN NOVRA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO    = V.ID_ENDERECO_ALMOXARIFADO";
    s["KIND"] = snippet("KIND_E");
    s["PRODUTO"] = snippet("PRODUTO_MAIN");
    s["DIAS_ESTOQUE"] = snippet("DIAS_ESTOQUE");
    s["CONTRATO"] = snippet("CONTRATO");
    s["CAMARA"] = snippet("CAMARA");
    s["CONSERVACAO"] = snippet("CONSERVACAO");
    s["DATA"] = snippet("DATA_PERIODO");
    s["QUEBRA"] = QString();
    s["SAIDA"] = ">";
    s["EXTRA"] = snippet("ENDERECO");
    QString rows = assemble(block("branch"), s);
    // No slaughter-lot segment here: its handler never switches one on.
    QStringList lines = rows.split('\n');
    lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("/*P_LOTE_ABATE(I)*/")); });
    // The brace list builds the substitution map in place for the camara_endereco frame.
    return assemble(block("camara_endereco"), {{"ROWS", lines.join('\n')}, {"PRODUTO_SPLIT", block("produto_split")}});
}

QList<TemplateInfo> buildTemplates()
{
    // The list runs: 13 main queries, Q_CamaraEndereco, 13 analytic queries, 12 addressed ones
    // (the chamber grouping has none) and Q_Parametros, 40 in all. Detail entries carry their main
    // query's name as master.
    QList<TemplateInfo> t;
    for (const Grouping &g : statementRows())
        t << TemplateInfo{g.main, QueryKind::Main, {}, groupingsOf(g.main)};
    t << TemplateInfo{"Q_CamaraEndereco", QueryKind::CamaraEndereco, {}, groupingsOf("Q_CamaraEndereco")};
    for (const Grouping &g : statementRows())
        t << TemplateInfo{g.analitico, QueryKind::Analitico, g.main, groupingsOf(g.main)};
    for (const Grouping &g : statementRows())
        if (!g.enderecadas.isEmpty())
            t << TemplateInfo{g.enderecadas, QueryKind::Enderecadas, g.main, groupingsOf(g.main)};
    t << TemplateInfo{"Q_Parametros", QueryKind::Parametros, {}, {}};
    return t;
}

} // namespace

QString block(const QString &name)
{
    // Keeps each block after its first read. A name with no file throws from readResource and is
    // never cached.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.cend())
        return *it;
    // For "branch" this reads ":/est03/sql/blocks/branch.sql".
    return cache[name] = readResource(QStringLiteral(":/est03/sql/blocks/") + name + QStringLiteral(".sql"));
}

QString snippet(const QString &name)
{
    // snippets.sql is split once into sections. A line starting "--@" opens a section named by the
    // rest of the line, trimmed, and every following line, blank ones included, is its body until
    // the next such line. A repeated name keeps the later body.
    static const QHash<QString, QString> sections = [] {
        QHash<QString, QString> h;
        QString current;
        QStringList body;
        const auto flush = [&] {
            // Drops the lines before the first header, which belong to no named section.
            if (!current.isEmpty())
                h.insert(current, body.join('\n'));
        };
        for (const QString &line : readResource(QStringLiteral(":/est03/sql/blocks/snippets.sql")).split('\n')) {
            if (line.startsWith(QLatin1String("--@"))) {
                flush();
                current = line.mid(3).trimmed();
                body.clear();
            } else {
                body << line;
            }
        }
        // Stores the last section, which no following header flushes.
        flush();
        return h;
    }();
    const auto it = sections.constFind(name);
    // An unknown name throws, so a misspelt snippet name fails when the grouping table or a
    // template is built.
    if (it == sections.cend())
        throw std::invalid_argument(("EST03: unknown snippet " + name).toStdString());
    return *it;
}

const QList<TemplateInfo> &templates()
{
    static const QList<TemplateInfo> t = buildTemplates();
    return t;
}

const TemplateInfo &templateInfo(const QString &name)
{
    // Linear search of the template list by exact name; an unknown name throws.
    for (const TemplateInfo &t : templates())
        if (t.name == name)
            return t;
    throw std::invalid_argument(("EST03: unknown query " + name).toStdString());
}

QString templateText(const QString &name)
{
    // Each name's text is built once and afterwards returned from the cache.
    static QHash<QString, QString> cache;
    const auto hit = cache.constFind(name);
    if (hit != cache.cend())
        return *hit;
    const TemplateInfo &info = templateInfo(name);
    QString text;
    if (info.kind == QueryKind::CamaraEndereco) {
        text = camaraEnderecoText();
    } else if (info.kind == QueryKind::Parametros) {
        text = block("parametros");
    } else {
        // A detail query is built from the grouping of its master, found by main name. Should none
        // match, the text stays empty and that empty text is cached.
        const QString main = info.kind == QueryKind::Main ? name : info.master;
        for (const Grouping &g : statementRows())
            if (g.main == main)
                text = info.kind == QueryKind::Main ? mainText(g) : detailText(g, info.kind);
    }
    return cache[name] = text;
}

QStringList segmentNames(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral(R"(/\*([A-Za-z0-9_]+)\((?:I\)\*/|R\)))"));
    QStringList names;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        // Each name is listed once, in order of first appearance, so a segment with both markers
        // appears one time.
        if (!names.contains(n))
            names << n;
    }
    return names;
}

QString printable(const QString &name, const QStringList &segmentsOn)
{
    // Every segment named in the template first gets the false pass, then only the names in
    // segmentsOn get the true pass, so any name absent from segmentsOn receives the false pass
    // alone.
    const QString text = templateText(name);
    const QString off = U_NOVRA::marcaTrechosTexto(text, segmentNames(text), false);
    return U_NOVRA::marcaTrechosTexto(off, segmentsOn, true);
}

} // namespace novra::est03
