#pragma once
// Adoption of the host's connection and session parameters.
#include <QString>

struct sqlite3;
struct pg_conn;

namespace novra::module {

// Reads and deletes the "*BDE*" rows of NOVRA.NOVRA_SESSION on the alias
// "Data_Base" and returns one "NAME=value" line per row, in N_VALUE order.
QString LeParametrosSessao();

// DBSync's steps 3 to 9 on the shared data module, for a host on the
// embedded plant database or on a plant server.
void synchronise(sqlite3 *hostHandle);
void synchronise(pg_conn *hostHandle);

} // namespace novra::module
