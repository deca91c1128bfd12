#pragma once
// The IN-list table NOVRA.CLAUSULA_IN: multi-valued filters reach SQL as rows
// under a numeric key, read back through "IN (SELECT ... WHERE CHAVE = k)".
#include "platform/db/Variant.h"

#include <cstdint>
#include <stdexcept>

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

} // namespace U_NOVRA
