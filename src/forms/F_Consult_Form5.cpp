#include "F_Consult_Form5.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldExit.h"

#include <QApplication>
#include <QFrame>

namespace novra::forms {

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent), PrintDialog1(this)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton_Divider = toolbar_.addDivider(QStringLiteral("ToolButton_Divider"));
    B_Localiza = new ToolbarButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                   QStringLiteral("Localiza um registro"), ToolBar1);
    b_detalhe = new ToolbarButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                  QStringLiteral("Exibir detalhes do item selecionado"), ToolBar1);
    b_imprime = new ToolbarButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprimir os dados da consulta"), ToolBar1);
    b_grafico = new ToolbarButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                  QStringLiteral("Exibir o gráfico da consulta"), ToolBar1);
    for (ToolbarButton *b : {B_Localiza, b_detalhe, b_imprime, b_grafico})
        toolbar_.add(b);
    b_grafico->hide();
    B_Localiza->OnClick = [this](QObject *s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(QObject *)
{
    ui::takeFocusAway(this);
}

namespace {
// Matched as a substring of a line; everything from the last line holding it down to the end is
// treated as the ORDER BY part.
const QString orderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Restores the cursor on every path.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
} // namespace

void TF_Consult_Form5::CliqueTitulo(db::Query &Query, const QString &FieldName)
{
    WaitCursor cursor;
    QStringList sql = Query.sql();
    qsizetype marker = -1;
    // Scans from the end, so the last line holding the marker is the one used.
    for (qsizetype i = sql.size() - 1; i >= 0; --i) {
        if (sql.at(i).contains(orderByMarker)) {
            marker = i;
            break;
        }
    }
    if (marker > 0)
        sql.erase(sql.begin() + marker, sql.end());
    else
        sql << QStringLiteral("/* Clausula WHERE */");
    QString quoted = FieldName;
    // Embedded double quotes are doubled, so the name stays one quoted identifier: a"b becomes
    // "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sql << orderByMarker << QStringLiteral("ORDER BY \"%1\"").arg(quoted);
    // The query is closed before its SQL changes and opened after; WaitCursor keeps the wait
    // cursor until the function returns, also if open throws.
    Query.close();
    Query.setSql(sql);
    Query.open();
}

} // namespace novra::forms
