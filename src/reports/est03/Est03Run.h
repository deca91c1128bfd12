#pragma once
// One EST03 run as a value, built once when Visualiza or Imprime is pressed,
// after the driver's checks: the panel values the statements read, the run's
// flags and IN-list state, and the texts its page headers echo. The
// statements and the band handlers read it; none reaches back into the form
// while the run prints.
#include "reports/est03/Est03Grouping.h"

#include <QString>

namespace novra::est03 {

// What the filter panel's controls hold, by control name. Coded fields hold
// their text; dates are day counts; radio groups and the combo their index.
struct Est03Filtros {
    QString edt_empresa = QStringLiteral("0");
    QString edLinha = QStringLiteral("0");
    QString edContrato = QStringLiteral("0");
    QString edCamara = QStringLiteral("0");
    bool Chk_Periodo = false;
    double DT_Inicial = 0, DT_Final = 0;
    bool chk_dataEmbalagem = false;
    double DT_EmbalagemInicio = 0, DT_EmbalagemFim = 0;
    QString Edt_Almoxarifado = QStringLiteral("0");
    QString edtConservacao = QStringLiteral("0");
    bool chkListarSomenteCaixasDisponivel = false;
    int rgOrdenacao = 0;
    int cmbQuebra = 0;
    bool chkAgruparEnderecadas = false;
    bool chkTendal = true, chkDesossa = true, chkMiudos = true, chkSubProduto = true;
    QString EdtDiasEstoqueIni = QStringLiteral("0");
    QString EdtDiasEstoqueFim = QStringLiteral("9999");
    int grpbxProducaoBloqueada = 0;
    double edtDataBase = 0;
    int rgTipoRelatorio = 0;
    QString EdtProduto = QStringLiteral("0");
    QString Edt_Endereco = QStringLiteral("0");
    bool Pnl_EstruturaEndereco = false;   // the address-structure row is visible
    QString Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto;
};

// What the driver's steps leave for the statements and the headers: the
// line's key, which multi-valued filters are in the IN-list table, and
// their header summaries.
struct Est03Estado {
    double v_sequencialLinha = 0;
    double vUtilizaFiltroLote = 0;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroEspecieMovimento = 0;
    double vUtilizaFiltroMixProduto = 0;
    double vUtilizaFiltroDataBase = 0;
    QString V_Id_EnderecoAlmoxarifado;
    QString cabecalhoSIF;
    QString cabecalhoEspecieMovimento;
    QString cabecalhoMixProduto;
};

// Panel texts only the page headers print: the descriptions beside the
// codes and the dates as their edits show them.
struct Est03Cabecalho {
    QString empresa, almoxarifado, linha, camara, contrato, conservacao, produto, endereco;
    bool mixProduto = false;
    bool dataBase = false;
    QString dataBaseTexto;
    QString inicialTexto, finalTexto;
    QString embalagemInicioTexto, embalagemFimTexto;
};

struct Est03Run {
    Est03Filtros f;
    Est03Estado e;
    Est03Cabecalho cabecalho;

    // The grouping chosen; throws std::invalid_argument when none is.
    const Est03Grouping &grouping() const { return est03::grouping(f.cmbQuebra); }
    bool analitico() const { return f.rgTipoRelatorio == 0; }
};

} // namespace novra::est03
