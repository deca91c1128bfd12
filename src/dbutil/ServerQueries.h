#pragma once
// One-shot queries of the utility unit U_NOVRA. Each runs one statement on
// the alias "Data_Base" with a query of its own, released on every path.
#include "platform/db/Variant.h"

#include <QImage>
#include <QString>
#include <memory>
#include <stdexcept>

namespace U_NOVRA {

// Thrown when a table or column name given to BuscaValor or
// ValorConfiguracao is not a plain identifier: such names are written into
// the statement, so only [A-Za-z0-9_.] may pass.
class NomeInvalido : public std::invalid_argument {
public:
    explicit NomeInvalido(const QString &nome);
};

// The company's name in capitals (a to z only), "<Todas>" for a code of 0
// or less (no statement then), empty when no company has the code.
QString NomeEmpresa(double codigo);

// The current company's logo, or null on any failure (never throws).
std::unique_ptr<QImage> LogotipoEmpresa();

// The database user of the connection.
QString UsuarioBanco();

// The field of the first row of tabela whose chave equals valor (bound as
// its text form), or null. condicao, when not empty, is added as
// "AND (condicao)"; it is program text, never user input.
novra::db::Variant BuscaValor(const QString &tabela, const QString &campo, const QString &chave,
                              const novra::db::Variant &valor, const QString &condicao = QString());

// A column of the single row of NOVRA.CONFIG_NOVRA, or null when it is empty.
novra::db::Variant ValorConfiguracao(const QString &coluna);

// The session's current company as a 32-bit integer (0 when none).
novra::db::Variant EmpresaAtual();

// The server's clock as a day count.
double DataHoraServidor();

} // namespace U_NOVRA
