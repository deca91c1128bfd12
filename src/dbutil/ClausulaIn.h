#pragma once
// The IN-list table NOVRA.CLAUSULA_IN: multi-valued filters reach SQL as rows
// under a numeric key, read back through "IN (SELECT ... WHERE CHAVE = k)".
#include "platform/db/Variant.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace U_NOVRA {

// A value whose kind has no column in the IN-list table.
class TipoDadoInvalido : public std::runtime_error {
public:
    TipoDadoInvalido() : std::runtime_error("Tipo de dado inválido!") {}
};

// Deletes every row of the key.
void LimpaClausulaIn(int32_t chave);

// Adds one row: numbers go to NUMERO, date-times to DATA, text to CARACTER.
// Any other kind throws TipoDadoInvalido and inserts nothing.
void InsereClausulaIn(int32_t chave, const novra::db::Variant &valor);
// Adds one row per value, in order, through one statement translated once:
// a list of thousands costs what its rows cost. A value of a kind with no
// column throws TipoDadoInvalido before its row (those before it are in).
void InsereClausulaIn(int32_t chave, const std::vector<novra::db::Variant> &valores);

} // namespace U_NOVRA
