#pragma once
// The EST024 statements, kept as Oracle SQL files in the module's resources.
#include <QString>

namespace novra::est024 {

// name: "Q_Relatorio", "Q_Resumo", "Q_RecepcaoCompra", "Q_ResumoRecepcaoCompra", "Q_Linha".
QString statement(const QString &name);

} // namespace novra::est024
