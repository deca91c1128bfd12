#pragma once
// NOVRA.PKG_ERRO.MENSAGEM_ERRO: turns a database message into a text for
// the user, keeping the original message recognisable below it.
#include <QString>

namespace novra::plantdb {

// Unknown messages come back unchanged; application errors (ORA-20000 to
// ORA-20999) come back as the application's own text.
QString mensagemErro(const QString &message);

} // namespace novra::plantdb
