-- Core objects of the NOVRA schema: the one-row DUAL table, users of the plant,
-- company permissions, installation configuration and role password hashes.

CREATE TABLE DUAL (
    DUMMY VARCHAR2(1) NOT NULL
);
-- main. because a connection may already have a TEMP DUAL of its own.
INSERT INTO main.DUAL (DUMMY) VALUES ('X');

-- Users of the plant (upper case, as USER returns them). The packages create
-- the same three tables below when missing, so the definitions must agree.
CREATE TABLE IF NOT EXISTS "NOVRA.USUARIO" (
    USUARIO      VARCHAR2(30) NOT NULL PRIMARY KEY,
    NOME         VARCHAR2(60)
);

-- Which companies a database user may see (NOVRA.EMPRESAS_PERMITIDAS,
-- NOVRA.PERMISSAO_EMPRESA).
CREATE TABLE IF NOT EXISTS "NOVRA.USUARIO_EMPRESA" (
    USUARIO        VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA NUMBER NOT NULL,
    PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- Installation configuration; a single row.
CREATE TABLE "NOVRA.CONFIG_NOVRA" (
    ID_CONFIG_NOVRA        INTEGER NOT NULL PRIMARY KEY CHECK (ID_CONFIG_NOVRA = 1),
    GERAR_ESTOQUE_ABATE    VARCHAR2(1),
    DIAS_VALIDADE_PADRAO   NUMBER,
    VERSAO_BANCO           VARCHAR2(20)
);

-- Role passwords are kept only as salted hashes (PBKDF2-HMAC-SHA256, salt
-- and hash in hex); never the password itself.
CREATE TABLE IF NOT EXISTS "NOVRA.DB_ROLE" (
    ROLE       VARCHAR2(30) PRIMARY KEY,
    SALT       TEXT,
    ITERATIONS INTEGER,
    HASH       TEXT
);
