#pragma once
// Permanent tables the packages read (users, their companies, role
// hashes) and the per-connection session objects (Oracle global temporary
// tables and the views that depend on the connection's user).
struct sqlite3;

namespace novra::plantdb {

// CREATE TABLE IF NOT EXISTS for "NOVRA.USUARIO", "NOVRA.USUARIO_EMPRESA"
// and "NOVRA.DB_ROLE". Throws std::runtime_error with SQLite's text.
void createPackageTables(sqlite3 *db);

// TEMP objects of one connection: DUAL when the file has none,
// "NOVRA.NOVRA_SESSION", "NOVRA.CLAUSULA_IN" with its text-conversion
// triggers, "NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO" and, in a plant
// database, the view "NOVRA.EMPRESAS_PERMITIDAS". Idempotent.
void createSessionObjects(sqlite3 *db);

// True when the connection's main database has the marker table "NOVRA.CONFIG_NOVRA".
bool isPlantDatabase(sqlite3 *db);

} // namespace novra::plantdb
