// Master data of the demo plant: three companies of a Brazilian meat group,
// their users, warehouses, chambers, lines, products and partners.
#include "DemoContext.h"
#include "Logos.h"

#include <QString>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace novra::plantdb::demo {

namespace {

// Fixed master rows with hard-coded IDs that later code relies on, run as one script. The MATERIAL
// insert reads back the PRODUTO rows above it, so it must stay after them. It derives family and
// group from the classification: product 41 ('SUB') gets family 3 and group 41 - 39 = 2,
// 'Farinhas'; product 24 ('CSO', listed in 24-26) gets family 1, group 3; product 31 ('MIU',
// listed in 30-32) gets family 2, group 1. Warehouse 22 is inactive and chamber 4 is flagged not
// for sale; company 3 has no PCP parameter row and a NULL default warehouse.
const char *const kMasterScript = R"SQL(
INSERT INTO "NOVRA.CONFIG_NOVRA" (ID_CONFIG_NOVRA, GERAR_ESTOQUE_ABATE, DIAS_VALIDADE_PADRAO, VERSAO_BANCO)
VALUES (1, 'E', 90, '2026.12');

INSERT INTO "NOVRA.USUARIO" (USUARIO, NOME) VALUES
  ('NOVRA', 'Administrador do Sistema'),
  ('OPERADOR', 'João da Silva - Expedição Matriz'),
  ('AUDITOR', 'Márcia Conceição - Auditoria Filiais');
INSERT INTO "NOVRA.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES
  ('NOVRA', 1), ('NOVRA', 2), ('NOVRA', 3),
  ('OPERADOR', 1),
  ('AUDITOR', 2), ('AUDITOR', 3);

INSERT INTO "NOVRA_FIN.CLIENTE" (CODIGO_CLIENTE, RAZAO_SOCIAL, CNPJ, CIDADE, UF) VALUES
  (1001, 'Mercado Central de Carnes Ltda', '11.222.333/0001-81', 'São Paulo', 'SP'),
  (1002, 'Churrascaria Gaúcha do Pampa Ltda', '22.333.444/0001-92', 'Porto Alegre', 'RS'),
  (1003, 'Distribuidora Ribeirão Preto de Alimentos S.A.', '33.444.555/0001-03', 'Ribeirão Preto', 'SP'),
  (1004, 'Açougue Boi de Ouro ME', '44.555.666/0001-14', 'Goiânia', 'GO'),
  (1005, 'Exportadora Atlântico Sul Ltda', '55.666.777/0001-25', 'Santos', 'SP');

INSERT INTO "NOVRA_MAT.FORNECEDOR" (ID_ENTIDADE, CODIGO_FORNECEDOR, RAZAO_SOCIAL, CNPJ, CIDADE, UF) VALUES
  (501, 7001, 'Frigorífico Vale do Araguaia Ltda', '66.777.888/0001-36', 'Barra do Garças', 'MT'),
  (502, 7002, 'Cooperativa Agropecuária do Paraná', '77.888.999/0001-47', 'Maringá', 'PR'),
  (503, 7003, 'Fazenda Santa Luzia - José Antônio Brandão', '888.999.000-12', 'Uberaba', 'MG');

INSERT INTO "NOVRA_MAT.ALMOXARIFADO" (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES
  (11, 1, 'Almoxarifado Central - Matriz', 1),
  (12, 1, 'Expedição Matriz', 1),
  (21, 2, 'Almoxarifado Filial Anápolis', 1),
  (22, 2, 'Almoxarifado Antigo (desativado)', 0),
  (31, 3, 'Depósito Boa Esperança', 1);

INSERT INTO "NOVRA_MAT.CAMARA" (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO,
    NAO_DISPONIVEL_VENDA, POSICAO_CAMARA, TAMANHO_CAMARA, POSICAO_RUA, TAMANHO_RUA, POSICAO_COLUNA, TAMANHO_COLUNA,
    POSICAO_NIVEL, TAMANHO_NIVEL, POSICAO_APTO, TAMANHO_APTO) VALUES
  (1, 101, 1, 'Câmara de Resfriamento 01', 11, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, 102, 2, 'Câmara de Resfriamento 02', 11, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 103, 3, 'Câmara de Estocagem de Congelados', 11, 0, 1, 2, 5, 2, 9, 2, 13, 2, 17, 2),
  (4, 104, 4, 'Câmara de Sequestro', 11, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (5, 201, 1, 'Câmara Fria Filial', 21, 0, NULL, NULL, 5, 2, 9, 2, 13, 2, 17, 2),
  (6, 202, NULL, 'Túnel de Congelamento', 21, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (7, 301, 1, 'Câmara Boa Esperança', 31, 0, NULL, NULL, 5, 2, 9, 2, NULL, NULL, NULL, NULL);

INSERT INTO "NOVRA_MAT.ESPECIE" (CODIGO_ESPECIE, DESCRICAO) VALUES
  ('PRD', 'Produção'),
  ('REC', 'Recepção de Produto'),
  ('DEV', 'Devolução de Cliente'),
  ('TRF', 'Transferência entre Câmaras'),
  ('REP', 'Reprocesso');

INSERT INTO "NOVRA_MAT.FAMILIA" (CODIGO_FAMILIA, NOME) VALUES
  (1, 'Carnes Bovinas'), (2, 'Miúdos Bovinos'), (3, 'Subprodutos');
INSERT INTO "NOVRA_MAT.GRUPO" (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES
  (1, 1, 'Carcaças e Quartos'), (1, 2, 'Cortes do Traseiro'), (1, 3, 'Cortes do Dianteiro'),
  (2, 1, 'Vísceras Vermelhas'), (2, 2, 'Vísceras Brancas'),
  (3, 1, 'Gorduras'), (3, 2, 'Farinhas'), (3, 3, 'Couros');

INSERT INTO "NOVRA_VEN.LINHA" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES
  (1, 10, 'Bovinos - Carcaças e Quartos'),
  (2, 20, 'Bovinos - Desossa'),
  (3, 30, 'Miúdos'),
  (4, 40, 'Subprodutos');

INSERT INTO "NOVRA_VEN.TIPO_CONSERVACAO" (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES
  (1, 'Resfriado'), (2, 'Congelado'), (3, 'Salgado');

INSERT INTO "NOVRA_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, TIPO_CLASSIFICACAO,
    TIPO_PECA, SEXO, ID_TIPO_CONSERVACAO, CODIGO_MATERIAL, DIAS_VALIDADE, PESO_PADRAO) VALUES
  (1,  '1001', 'Meia Carcaça Bovina',                      1, 'CCO', NULL, NULL, 1, 100001, 7, 130),
  (2,  '1011', 'Traseiro Bovino Macho',                    1, 'CCO', 1, 'M', 1, 100002, 15, 62),
  (3,  '1012', 'Traseiro Bovino Fêmea',                    1, 'CCO', 1, 'F', 1, 100003, 15, 52),
  (4,  '1021', 'Ponta de Agulha Bovino Macho',             1, 'CCO', 2, 'M', 1, 100004, 15, 18),
  (5,  '1022', 'Ponta de Agulha Bovino Fêmea',             1, 'CCO', 2, 'F', 1, 100005, 15, 15),
  (6,  '1031', 'Dianteiro Bovino Macho',                   1, 'CCO', 3, 'M', 1, 100006, 15, 50),
  (7,  '1032', 'Dianteiro Bovino Fêmea',                   1, 'CCO', 3, 'F', 1, 100007, 15, 42),
  (8,  '1041', 'Traseiro com Ponta de Agulha Macho',       1, 'CCO', 4, 'M', 1, 100008, 15, 80),
  (9,  '1042', 'Traseiro com Ponta de Agulha Fêmea',       1, 'CCO', 4, 'F', 1, 100009, 15, 67),
  (10, '1061', 'Banda Bovina Macho (DI+TR+PA)',            1, 'CCO', 6, 'M', 1, 100010, 10, 130),
  (11, '1062', 'Banda Bovina Fêmea (DI+TR+PA)',            1, 'CCO', 6, 'F', 1, 100011, 10, 110),
  (12, '1071', 'Quarto Bovino sem Classificação',          1, 'CCO', NULL, 'M', 1, 100012, 15, 55),
  (13, '1091', 'Traseiro Misto Recebido',                  1, 'CCO', 1, 'X', 1, 100013, 15, 58),
  (20, '2001', 'Picanha Bovina Resfriada',                 2, 'CSO', NULL, NULL, 1, 100020, 45, 18),
  (21, '2002', 'Alcatra sem Maminha',                      2, 'CSO', NULL, NULL, 1, 100021, 45, 22),
  (22, '2003', 'Contrafilé',                               2, 'CSO', NULL, NULL, 1, 100022, 45, 24),
  (23, '2004', 'Filé Mignon sem Cordão',                   2, 'CSO', NULL, NULL, 1, 100023, 45, 15),
  (24, '2005', 'Acém',                                     2, 'CSO', NULL, NULL, 2, 100024, 365, 25),
  (25, '2006', 'Músculo Dianteiro',                        2, 'CSO', NULL, NULL, 2, 100025, 365, 25),
  (26, '2007', 'Costela Janela',                           2, 'CSO', NULL, NULL, 2, 100026, 365, 28),
  (27, '2008', 'Fraldinha',                                2, 'CSO', NULL, NULL, 1, 100027, 45, 18),
  (28, '2009', 'Patinho',                                  2, 'CSO', NULL, NULL, 2, 100028, 365, 24),
  (29, '2010', 'Coxão Mole',                               2, 'CSO', NULL, NULL, 2, 100029, 365, 25),
  (30, '3001', 'Fígado Bovino Congelado',                  3, 'MIU', NULL, NULL, 2, 100030, 365, 20),
  (31, '3002', 'Coração Bovino',                           3, 'MIU', NULL, NULL, 2, 100031, 365, 18),
  (32, '3003', 'Língua Bovina',                            3, 'MIU', NULL, NULL, 2, 100032, 365, 16),
  (33, '3004', 'Rabo Bovino',                              3, 'MIU', NULL, NULL, 2, 100033, 365, 15),
  (34, '3005', 'Bucho Bovino Branqueado',                  3, 'MIU', NULL, NULL, 2, 100034, 365, 20),
  (40, '4001', 'Sebo Industrial',                          4, 'SUB', NULL, NULL, 3, 100040, 180, 40),
  (41, '4002', 'Farinha de Carne e Ossos',                 4, 'SUB', NULL, NULL, 3, 100041, 180, 50),
  (42, '4003', 'Couro Verde Salgado',                      4, 'SUB', NULL, NULL, 3, 100042, 60, 30);

INSERT INTO "NOVRA_MAT.MATERIAL" (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO)
SELECT P.CODIGO_MATERIAL, P.DESCRICAO,
       CASE P.TIPO_CLASSIFICACAO WHEN 'MIU' THEN 2 WHEN 'SUB' THEN 3 ELSE 1 END,
       CASE WHEN P.TIPO_CLASSIFICACAO = 'CCO' THEN 1
            WHEN P.TIPO_CLASSIFICACAO = 'CSO' AND P.SEQUENCIAL_PRODUTO IN (24, 25, 26) THEN 3
            WHEN P.TIPO_CLASSIFICACAO = 'CSO' THEN 2
            WHEN P.SEQUENCIAL_PRODUTO IN (30, 31, 32) THEN 1
            WHEN P.TIPO_CLASSIFICACAO = 'MIU' THEN 2
            ELSE P.SEQUENCIAL_PRODUTO - 39 END
  FROM "NOVRA_VEN.PRODUTO" P;

INSERT INTO "NOVRA_VEN.PRODUTO_MIX" (ID_PRODUTO_MIX, DESCRICAO) VALUES
  (1, 'Mix Churrasco'), (2, 'Mix Miúdos Exportação'), (3, 'Mix Quartos Machos');
INSERT INTO "NOVRA_VEN.PRODUTO_MIX_ITEM" (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO) VALUES
  (1, 20), (1, 21), (1, 26), (1, 27),
  (2, 30), (2, 31), (2, 32),
  (3, 2), (3, 4), (3, 6), (3, 8), (3, 10);

INSERT INTO "NOVRA_VEN.PARAMETROS" (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES
  (1, 11), (2, 21), (3, NULL);
INSERT INTO "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, MASCARA_RASTREABILIDADE) VALUES
  (1, 1, '999.999.9999'),
  (2, 0, NULL);

INSERT INTO "NOVRA_PEC.ESPECIE_GADO" (ID_ESPECIE_GADO, DESCRICAO, PESAGEM, ETIQUETA_QUARTEIO, SEXO) VALUES
  (1, 'Bovino Macho', 'B', NULL, 'M'),
  (2, 'Bovino Fêmea', 'B', NULL, 'F'),
  (3, 'Bubalino', 'U', 'U', 'M'),
  (4, 'Vitelo', 'U', NULL, 'M');

INSERT INTO "NOVRA_PEC.LINHA_ABATE" (ID_LINHA_ABATE, CODIGO_LINHA_ABATE, DESCRICAO) VALUES
  (1, 10, 'Macho Jovem'), (2, 20, 'Fêmea'), (3, 30, 'Bubalino'), (4, 40, 'Desclassificado');
INSERT INTO "NOVRA_PEC.NOMENCLATURA_ABATE" (ID_NOMENCLATURA_ABATE, ID_LINHA_ABATE, CODIGO_NOMENCLATURA, NOMENCLATURA) VALUES
  (1, 1, 101, 'Boi Inteiro'), (2, 1, 102, 'Boi Castrado'), (3, 2, 201, 'Vaca'), (4, 2, 202, 'Novilha'),
  (5, 3, 301, 'Búfalo'), (6, 4, 401, 'Carcaça com Contusão');

INSERT INTO "NOVRA_PEC.DESTINO_ABATE" (ID_DESTINO_ABATE, DESCRICAO, FORMATACAO_LOTE) VALUES
  (1, 'Mercado Interno', 'AAMMDD-PPPP-SSS'),
  (2, 'Exportação União Europeia', 'DDMMAAAA/SSS'),
  (3, 'Exportação China', 'PPPP.AAMMDD.SSS');

INSERT INTO "NOVRA_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO, ATIVO) VALUES
  (1, 1, 'Abate e Quarteio Bovinos - Matriz', 'M', 1),
  (2, 1, 'Desossa - Matriz', 'D', 1),
  (3, 1, 'Miúdos e Subprodutos - Matriz', 'A', 1),
  (4, 2, 'Abate Bovinos e Bubalinos - Filial', 'M', 1),
  (5, 2, 'Desossa - Filial', 'D', 1),
  (6, 3, 'Desossa e Porcionados Boa Esperança', 'D', 1),
  (7, 3, 'Quarteio de Recebidos Boa Esperança', 'M', 1);
INSERT INTO "NOVRA_PCP.USUARIO_LINHA_PRODUCAO" (USUARIO, ID_LINHA_PRODUCAO) VALUES
  ('NOVRA', 1), ('NOVRA', 2), ('NOVRA', 3), ('NOVRA', 4), ('NOVRA', 5), ('NOVRA', 6), ('NOVRA', 7),
  ('OPERADOR', 1), ('OPERADOR', 2), ('OPERADOR', 3),
  ('AUDITOR', 4), ('AUDITOR', 7);

INSERT INTO "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_CLIENTE, DESCRICAO,
    NUMERO_REFERENCIA_CLIENTE, ID_DESTINO_ABATE, DATA_EMISSAO) VALUES
  (1, 1, 1001, 'Contrato Mercado Central - Quartos Resfriados', 'MC-2026/118', 1, 46174),
  (2, 1, 1002, 'Contrato Churrascaria Gaúcha - Cortes Nobres', 'CG-5521', 1, 46180),
  (3, 1, 1005, 'Exportação Atlântico Sul - Lote Hilton União Europeia', 'EXP-EU-0042', 2, 46190),
  (4, 2, 1003, 'Contrato Distribuidora Ribeirão - Traseiros', 'DRP-77/26', 1, 46175),
  (5, 2, 1005, 'Exportação Atlântico Sul - China Congelados', 'EXP-CN-0107', 3, 46200),
  (6, 2, 1004, 'Pedido Açougue Boi de Ouro', NULL, 1, 46210),
  (7, 3, 1004, 'Açougue Boi de Ouro - Porcionados', 'BO-12', 1, 46220);
)SQL";

// sqlite3_exec runs the script statement by statement and stops at the first failure; statements
// already run stay in place until generateDemo rolls back its savepoint.
void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied into a std::string before sqlite3_free, because freeing it first
        // would leave the text dangling; with no message, the fixed fallback text is used.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("demo master data: " + text);
    }
}

// Writes the three companies with fixed codes 1-3, matching the CODIGO_EMPRESA values used
// throughout the master script.
void addCompanies(Context &ctx)
{
    // The row() calls below pass their values in the order of this column list.
    Inserter empresa(ctx.db, "NOVRA_FIS.EMPRESA",
                     {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "CIDADE", "UF", "SIF", "LOGOTIPO"});
    // Company 1 gets a 96x64 BMP logo and company 2 a 120x60 PNG, so both image formats appear in
    // LOGOTIPO.
    empresa.row(1, "Frigorífico São João Ltda", "Frigorífico São João", "12.345.678/0001-90", "Araçatuba", "SP",
                "1234", logoBmp(96, 64));
    empresa.row(2, "Indústria de Carnes Três Irmãos S.A.", "Três Irmãos Anápolis", "12.345.678/0002-70",
                "Anápolis", "GO", "2468", logoPng(120, 60));
    // Company 3 is given null in the logo column.
    empresa.row(3, "Açougue e Charqueada Boa Esperança Ltda", "Boa Esperança", "98.765.432/0001-10",
                "Governador Valadares", "MG", "3579", null);
}

// Chamber addresses: structured chambers get street/column/level/apartment
// descriptions cut at the chamber's positions; the others a few rails.
void addAddresses(Context &ctx)
{
    // The layout of the structured chambers matches the POSICAO/TAMANHO columns in the master
    // script: a two-character chamber number at 1, street at 5, column at 9, level at 13 and
    // apartment at 17.
    Inserter endereco(ctx.db, "NOVRA_MAT.ENDERECO_ALMOXARIFADO",
                      {"ID_ENDERECO_ALMOXARIFADO", "ID_CAMARA", "CODIGO_ALMOXARIFADO", "BUSCA", "DESCRICAO", "ATIVO"});
    // One counter runs across every chamber, so each address ID is unique in the table, and the
    // call order below decides the ranges. With these arguments the first chamber gets 3*4*3 = 36
    // IDs (1-36), the second 2*4*3 = 24 (37-60), the third 2*3*1 = 6 (61-66), and the rails get
    // 67-71.
    int64_t id = 1;
    // camara is the chamber ID used in the rows, the search key and ctx.addresses. numeroCamara is
    // only the number printed in the description. apto appends a single fixed apartment " A01".
    auto structured = [&](int camara, int almox, int numeroCamara, int ruas, int colunas, int niveis, bool apto) {
        for (int r = 1; r <= ruas; ++r)
            for (int c = 1; c <= colunas; ++c)
                for (int n = 1; n <= niveis; ++n) {
                    // "03 R01 C02 N03 A01": chamber digits at 1, street at 5, column at 9, level at 13, apartment at 17
                    QString d = QStringLiteral("%1 R%2 C%3 N%4")
                                    .arg(numeroCamara, 2, 10, QLatin1Char('0'))
                                    .arg(r, 2, 10, QLatin1Char('0'))
                                    .arg(c, 2, 10, QLatin1Char('0'))
                                    .arg(n, 2, 10, QLatin1Char('0'));
                    if (apto)
                        d += QStringLiteral(" A01");
                    // Numeric search key built from the position. For camara 3, street 2, column
                    // 4, level 3 it is 30000 + 2000 + 40 + 3 = 32043. Rails use 20000 + t instead,
                    // giving 20001-20005.
                    const int64_t busca = int64_t(camara) * 10000 + r * 1000 + c * 10 + n;
                    // The address at column 4, level 3 of each street is stored inactive. The
                    // first call yields 3 such addresses and the second 2. The third call has only
                    // 3 columns and 1 level, so it yields none.
                    endereco.row(id, int64_t(camara), int64_t(almox), busca, d, int64_t(n == 3 && c == 4 ? 0 : 1));
                    // Each chamber's list holds its address IDs in ascending order, the same order
                    // in which the rows are inserted.
                    ctx.addresses[size_t(camara)].push_back(id);
                    ++id;
                }
    };
    // The three structured calls use different shapes: 3 streets x 4 columns x 3 levels with
    // apartment, 2 x 4 x 3 with apartment, and 2 x 3 x 1 without apartment.
    structured(ids::kCamEstocagem, ids::kAlmoxMatriz, 3, 3, 4, 3, true);
    structured(ids::kCamFilial, ids::kAlmoxFilial, 1, 2, 4, 3, true);
    structured(ids::kCamBoaEsperanca, ids::kAlmoxBoaEsperanca, 1, 2, 3, 1, false);
    // This chamber gets five plain rails, "Trilho 01" to "Trilho 05", all active and with no
    // street layout.
    for (int t = 1; t <= 5; ++t) {
        endereco.row(id, int64_t(ids::kCamResfriamento2), int64_t(ids::kAlmoxMatriz), int64_t(20000 + t),
                     QStringLiteral("Trilho %1").arg(t, 2, 10, QLatin1Char('0')), int64_t(1));
        ctx.addresses[ids::kCamResfriamento2].push_back(id);
        ++id;
    }
}

// Reads the product rows written by the master script back into ctx.products. It must run after
// the script, or the map stays empty.
void loadProducts(Context &ctx)
{
    sqlite3_stmt *st = nullptr;
    // A prepare failure throws with SQLite's current error message. The statement handle is then
    // never stepped.
    if (sqlite3_prepare_v2(ctx.db,
                           "SELECT SEQUENCIAL_PRODUTO, TIPO_CLASSIFICACAO, ID_TIPO_CONSERVACAO, DIAS_VALIDADE, PESO_PADRAO"
                           " FROM \"NOVRA_VEN.PRODUTO\"",
                           -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("demo master data: ") + sqlite3_errmsg(ctx.db));
    // The loop ends at the first step result that is not a row. Normally that is SQLITE_DONE once
    // all product rows have been read.
    while (sqlite3_step(st) == SQLITE_ROW) {
        // operator[] creates one entry per SEQUENCIAL_PRODUTO, keyed 1-13, 20-29, 30-34 and 40-42
        // by the script's rows.
        ProductInfo &p = ctx.products[sqlite3_column_int(st, 0)];
        // The column text is a pointer into the statement's current row, so it is copied into
        // classificacao before the next step. Every product in the script has a classification.
        p.classificacao = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        p.conservacao = sqlite3_column_int(st, 2);
        p.diasValidade = sqlite3_column_int(st, 3);
        // PESO_PADRAO holds integers in the script and is read as a double, for example 130
        // becomes 130.0.
        p.pesoPadrao = sqlite3_column_double(st, 4);
    }
    // Finalizing is needed on both normal exit and loop end, to release the prepared statement
    // before later writes.
    sqlite3_finalize(st);
}

} // namespace

// Order matters: the script creates the chambers and products that addresses and product loading
// depend on. Any step that throws leaves partial rows for the caller's savepoint rollback to undo.
void addMasterData(Context &ctx)
{
    exec(ctx.db, kMasterScript);
    addCompanies(ctx);
    addAddresses(ctx);
    loadProducts(ctx);
    // Maps each company to the sales order IDs the script gives it: company 1 has orders 1-3,
    // company 2 has orders 4-6 and company 3 has order 7, matching the CODIGO_EMPRESA values in
    // ORDEM_VENDA.
    ctx.orders[1] = {1, 2, 3};
    ctx.orders[2] = {4, 5, 6};
    ctx.orders[3] = {7};
}

} // namespace novra::plantdb::demo
