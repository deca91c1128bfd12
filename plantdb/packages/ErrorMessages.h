#pragma once
// NOVRA.PKG_ERRO.MENSAGEM_ERRO: turns a database message into a text for
// the user, keeping the original message recognisable below it.
#include <QString>
#include <span>

namespace novra::plantdb {

// Unknown messages come back unchanged; application errors (ORA-20000 to
// ORA-20999) come back as the application's own text.
QString mensagemErro(const QString &message);

struct ErrorRule {
    const char *pattern;   // searched anywhere, case-insensitive
    const char *wording;   // %1 = first capture
};

// The wording rules in the order they are tried (the server plant keeps
// them in a table of its own).
std::span<const ErrorRule> errorRules();

} // namespace novra::plantdb
