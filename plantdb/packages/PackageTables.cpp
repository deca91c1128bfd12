/*
 * Creates the schema objects that the package SQL functions read. createPackageTables runs one
 * script of permanent CREATE TABLE IF NOT EXISTS, so rerunning it on an existing file keeps its
 * rows. createSessionObjects runs the TEMP script each connection needs. It then adds DUAL and the
 * permitted-companies view only when the main database lacks objects of those names. mainHas backs
 * both checks and isPlantDatabase. The CLAUSULA_IN triggers call TO_NUMBER and TO_DATE, and the
 * view calls NOVRA__PERMISSAO_EMPRESA, so those SQL functions must be registered on the connection
 * before rows are written or the view is read.
 */
#include "PackageTables.h"

#include "plantdb/oracle/Functions.h"

#include <sqlite3.h>

namespace novra::plantdb {

namespace {

// Looks only in main.sqlite_master, with a case-insensitive name and any object type. TEMP objects
// never count. The answer comes from the found flag that queryValue fills, not from the returned
// value.
bool mainHas(sqlite3 *db, const char *name)
{
    bool found = false;
    queryValue(db, "SELECT 1 FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE",
               {ora::Value::ofText(QString::fromUtf8(name))}, &found);
    return found;
}

const char *const kPackageTables = R"SQL(
CREATE TABLE IF NOT EXISTS "NOVRA.USUARIO" (
    USUARIO VARCHAR2(30) NOT NULL PRIMARY KEY,
    NOME    VARCHAR2(60)
);
CREATE TABLE IF NOT EXISTS "NOVRA.USUARIO_EMPRESA" (
    USUARIO        VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA NUMBER NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);
CREATE TABLE IF NOT EXISTS "NOVRA.DB_ROLE" (
    ROLE       VARCHAR2(30) PRIMARY KEY,
    SALT       TEXT,
    ITERATIONS INTEGER,
    HASH       TEXT
);
)SQL";

// Oracle global temporary tables: every connection sees only its own rows.
// The module writes CLAUSULA_IN values as text in the session's formats and
// the database converts them to the column's type, as Oracle does on insert.
const char *const kSessionObjects = R"SQL(
CREATE TEMP TABLE IF NOT EXISTS "NOVRA.NOVRA_SESSION" (
    NAME    VARCHAR2(100),
    N_VALUE NUMBER,
    C_VALUE VARCHAR2(4000)
);
CREATE TEMP TABLE IF NOT EXISTS "NOVRA.CLAUSULA_IN" (
    CHAVE    INTEGER,
    NUMERO   NUMBER,
    DATA     DATE,
    CARACTER VARCHAR2(4000)
);
CREATE TEMP TRIGGER IF NOT EXISTS "NOVRA.CLAUSULA_IN_CONVERTE_I" AFTER INSERT ON "NOVRA.CLAUSULA_IN"
WHEN typeof(NEW.CHAVE) = 'text' OR typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text'
BEGIN
    UPDATE "NOVRA.CLAUSULA_IN"
       SET CHAVE = TO_NUMBER(NEW.CHAVE), NUMERO = TO_NUMBER(NEW.NUMERO), DATA = TO_DATE(NEW.DATA)
     WHERE rowid = NEW.rowid;
END;
CREATE TEMP TRIGGER IF NOT EXISTS "NOVRA.CLAUSULA_IN_CONVERTE_U" AFTER UPDATE OF CHAVE, NUMERO, DATA ON "NOVRA.CLAUSULA_IN"
WHEN typeof(NEW.CHAVE) = 'text' OR typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text'
BEGIN
    UPDATE "NOVRA.CLAUSULA_IN"
       SET CHAVE = TO_NUMBER(NEW.CHAVE), NUMERO = TO_NUMBER(NEW.NUMERO), DATA = TO_DATE(NEW.DATA)
     WHERE rowid = NEW.rowid;
END;
CREATE TEMP TABLE IF NOT EXISTS "NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO" (
    CODIGO_EMPRESA NUMBER,
    DATA           DATE,
    CHAVE          VARCHAR2(60),
    ESPECIE        VARCHAR2(60),
    DOCUMENTO      VARCHAR2(60),
    DESCRICAO_ERRO VARCHAR2(4000)
);
)SQL";

} // namespace

void createPackageTables(sqlite3 *db) { execScript(db, kPackageTables); }

bool isPlantDatabase(sqlite3 *db) { return mainHas(db, "NOVRA.CONFIG_NOVRA"); }

void createSessionObjects(sqlite3 *db)
{
    // The triggers in this script rewrite CHAVE, NUMERO and DATA only when one of them was stored
    // as text. Once converted, the values no longer meet their WHEN condition.
    execScript(db, kSessionObjects);
    // A TEMP object would take precedence over main's in unqualified names, so DUAL is created
    // only when main has none. The guarded INSERT keeps it at one 'X' row however often this runs.
    if (!mainHas(db, "DUAL")) {
        execScript(db, "CREATE TEMP TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));"
                 "INSERT INTO temp.DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM temp.DUAL);");
    }
    // The companies the connection's user may see follow the user, so the
    // view lives with the connection.
    if (isPlantDatabase(db) && mainHas(db, "NOVRA_FIS.EMPRESA") && !mainHas(db, "NOVRA.EMPRESAS_PERMITIDAS")) {
        // The view is built only in a plant database that has the company table and no view of
        // this name in main. Its rows depend on the connection's current user through
        // NOVRA__PERMISSAO_EMPRESA.
        execScript(db, R"SQL(
CREATE TEMP VIEW IF NOT EXISTS "NOVRA.EMPRESAS_PERMITIDAS" AS
SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
  FROM main."NOVRA_FIS.EMPRESA" E
 WHERE NOVRA__PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1;
)SQL");
    }
}

} // namespace novra::plantdb
