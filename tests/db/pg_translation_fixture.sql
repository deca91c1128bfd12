-- What the translated statements call on a PostgreSQL plant, in the
-- simplest form that gives their types: the plant's own functions replace
-- these. The tables come from the plant's schema scripts.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA novra;
CREATE SCHEMA novra_fis;
CREATE SCHEMA novra_fin;
CREATE SCHEMA novra_mat;
CREATE SCHEMA novra_ven;
CREATE SCHEMA novra_pec;
CREATE SCHEMA novra_pcp;
SET search_path = oracle, pg_catalog, public;

-- Oracle's date arithmetic: orafce's date + n is a timestamp, and a date
-- minus a timestamp would be an interval, not days.
CREATE FUNCTION novra.ora_days_between(a oracle.date, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(EXTRACT(EPOCH FROM pg_catalog.timestamp_mi(a, b)) AS numeric) / 86400 $$;
CREATE FUNCTION novra.ora_days_between(a timestamp, b oracle.date) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(EXTRACT(EPOCH FROM pg_catalog.timestamp_mi(a, b)) AS numeric) / 86400 $$;
CREATE OPERATOR oracle.- (LEFTARG = oracle.date, RIGHTARG = timestamp, FUNCTION = novra.ora_days_between);
CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = oracle.date, FUNCTION = novra.ora_days_between);

CREATE FUNCTION novra.ora_trunc(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(n) $$;
CREATE FUNCTION novra.ora_trunc(n numeric, d integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(n, d) $$;
CREATE FUNCTION novra.ora_trunc(d oracle.date) RETURNS oracle.date LANGUAGE sql IMMUTABLE
    AS $$ SELECT CAST(date_trunc('day', CAST(d AS timestamp)) AS oracle.date) $$;
CREATE FUNCTION novra.ora_trunc(d oracle.date, fmt text) RETURNS oracle.date LANGUAGE sql IMMUTABLE
    AS $$ SELECT CAST(oracle.trunc(CAST(d AS timestamp), fmt) AS oracle.date) $$;

CREATE FUNCTION novra.ora_to_char(n numeric) RETURNS text LANGUAGE sql IMMUTABLE
    AS $$ SELECT CASE WHEN n = pg_catalog.trunc(n) THEN CAST(pg_catalog.trunc(n) AS text) ELSE rtrim(CAST(n AS text), '0') END $$;
CREATE FUNCTION novra.ora_to_char(n numeric, fmt text) RETURNS text LANGUAGE sql IMMUTABLE
    AS $$ SELECT pg_catalog.to_char(n, fmt) $$;
CREATE FUNCTION novra.ora_to_char(n numeric, fmt text, nls text) RETURNS text LANGUAGE sql IMMUTABLE
    AS $$ SELECT pg_catalog.to_char(n, fmt) $$;
CREATE FUNCTION novra.ora_to_char(d oracle.date) RETURNS text LANGUAGE sql IMMUTABLE
    AS $$ SELECT pg_catalog.to_char(CAST(d AS timestamp), 'DD/MM/YYYY') $$;
CREATE FUNCTION novra.ora_to_char(d oracle.date, fmt text) RETURNS text LANGUAGE sql IMMUTABLE
    AS $$ SELECT pg_catalog.to_char(CAST(d AS timestamp), fmt) $$;
CREATE FUNCTION novra.ora_to_char(d oracle.date, fmt text, nls text) RETURNS text LANGUAGE sql IMMUTABLE
    AS $$ SELECT pg_catalog.to_char(CAST(d AS timestamp), fmt) $$;
CREATE FUNCTION novra.ora_to_char(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT s $$;

CREATE FUNCTION novra.to_number_nls(s text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(s AS numeric) $$;
CREATE FUNCTION novra.to_number_nls(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION novra.to_date_nls(s text) RETURNS oracle.date LANGUAGE sql STABLE
    AS $$ SELECT CAST(pg_catalog.to_timestamp(s, 'DD/MM/YYYY HH24:MI:SS') AS oracle.date) $$;
CREATE FUNCTION novra.ora_user() RETURNS text LANGUAGE sql STABLE AS $$ SELECT upper(session_user) $$;
CREATE FUNCTION novra.raise_application_error(code integer, msg text) RETURNS void LANGUAGE plpgsql
    AS $$ BEGIN RAISE EXCEPTION 'ORA%: %', code, msg; END $$;

CREATE FUNCTION novra.pkg_novra__set_empresa(e numeric) RETURNS void LANGUAGE sql
    AS $$ SELECT set_config('novra.empresa', CAST(e AS text), false) $$;
CREATE FUNCTION novra.pkg_novra__get_empresa() RETURNS numeric LANGUAGE sql STABLE
    AS $$ SELECT CAST(NULLIF(current_setting('novra.empresa', true), '') AS numeric) $$;
CREATE FUNCTION novra.set_nls_parameters() RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION novra.set_role(r text, p text) RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION novra.pkg_erro__mensagem_erro(m text) RETURNS text LANGUAGE sql AS $$ SELECT m $$;
CREATE FUNCTION novra.permissao_empresa(e numeric) RETURNS numeric LANGUAGE sql AS $$ SELECT 1::numeric $$;
CREATE FUNCTION novra.so_numero(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT regexp_replace(s, '[^0-9]', '', 'g') $$;
CREATE FUNCTION novra_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION novra_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void LANGUAGE sql AS $$ SELECT $$;
CREATE FUNCTION novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(e numeric, c text) RETURNS text LANGUAGE sql
    AS $$ SELECT c $$;
CREATE FUNCTION novra_pcp.pkg_lote_separacao__etiqueta_lote(d oracle.date, p text, s numeric, f text) RETURNS text
    LANGUAGE sql AS $$ SELECT f $$;
CREATE FUNCTION novra_pcp.numero_referencia_cliente(id numeric) RETURNS text LANGUAGE sql AS $$ SELECT CAST(id AS text) $$;
