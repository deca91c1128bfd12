/*
 * Public interface of the NOVRA report module for host programs.
 *
 * Calling order:
 *   1. load the library (dlopen); start-up runs in the loader
 *   2. write the session rows "*BDE*<NAME>" into NOVRA.NOVRA_SESSION on the
 *      connection you hand over, then call DBSync(0, &handle, 0)
 *   3. call Ex_F_REstoqueGeral / Ex_F_RMovimentacaoPecasQuarteadas any number
 *      of times (modal != 0 blocks until the form is closed)
 *   4. call LibExit, then unload the library
 *
 * All calls must come from the thread that runs the host's Qt event loop.
 * The host keeps ownership of the connection: the module never closes it.
 * No call returns a value and none lets an exception escape.
 */
#ifndef NOVRA_MODULE_H
#define NOVRA_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct sqlite3;
struct pg_conn;

#define NOVRA_CONNECTION_MAGIC 0x4E4F5652u /* "NOVR" */

/* Which connection the handle carries. */
#define NOVRA_CONNECTION_SQLITE 0u      /* the embedded plant database: db */
#define NOVRA_CONNECTION_POSTGRESQL 1u  /* a plant on a PostgreSQL server: pg (libpq's PGconn) */

/* The host's open database connection, handed to DBSync by address. A host
 * built before the server kind existed passes the first three members only;
 * struct_size tells. */
typedef struct NovraConnectionHandle {
    uint32_t magic;          /* NOVRA_CONNECTION_MAGIC */
    uint32_t struct_size;    /* sizeof(NovraConnectionHandle) */
    struct sqlite3 *db;      /* open plant database connection, owned by the host (kind SQLITE) */
    uint32_t kind;           /* NOVRA_CONNECTION_SQLITE or NOVRA_CONNECTION_POSTGRESQL */
    struct pg_conn *pg;      /* open server connection, owned by the host (kind POSTGRESQL) */
} NovraConnectionHandle;

#if defined(_WIN32)
#  define NOVRA_EXPORT __declspec(dllexport)
#else
#  define NOVRA_EXPORT __attribute__((visibility("default")))
#endif

/* Adopts the host's connection and session parameters. The first and third
 * arguments are ignored. */
NOVRA_EXPORT void DBSync(intptr_t reserved1, const NovraConnectionHandle *connection, intptr_t reserved2);

/* Opens EST03 (physical stock of finished product). The first argument is ignored. */
NOVRA_EXPORT void Ex_F_REstoqueGeral(intptr_t reserved, int modal);

/* Opens EST024 (movement of quartered pieces). The first argument is ignored. */
NOVRA_EXPORT void Ex_F_RMovimentacaoPecasQuarteadas(intptr_t reserved, int modal);

/* Releases everything the module created; call before unloading. */
NOVRA_EXPORT void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif /* NOVRA_MODULE_H */
