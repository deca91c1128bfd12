-- Packages, schema functions and Oracle helpers of the plant on PostgreSQL.
-- Session state (company, formats, enabled role) lives in the custom
-- settings novra.*, set for the session; a setting never set reads as the
-- Oracle default. Every function uses PostgreSQL's own built-ins, not
-- orafce's Oracle versions first in the sessions' path (substr, lpad,
-- regexp_replace... behave differently): the PL/pgSQL ones set their
-- search_path; the small SQL ones have bodies bound when they are created
-- (RETURN ...), so that PostgreSQL can inline them into the statement.
-- The immutable and stable ones compute, or read settings and regular
-- tables, which parallel workers share: they are PARALLEL SAFE, so that the
-- statements that call them can take parallel plans.

CREATE OR REPLACE FUNCTION novra.nls_setting(p_name text, p_default text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(nullif(current_setting('novra.' || p_name, true), ''), p_default);

-- ---- Session tables --------------------------------------------------------------

-- Oracle's global temporary tables: each connection creates its own.
CREATE OR REPLACE FUNCTION novra.iniciar_sessao() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    -- Checked first so that a second call sends no "already exists" notice.
    IF to_regclass('pg_temp.novra_session') IS NULL THEN
        CREATE TEMP TABLE novra_session (
            name    varchar(100),
            n_value numeric,
            c_value varchar(4000));
    END IF;
    IF to_regclass('pg_temp.clausula_in') IS NULL THEN
        CREATE TEMP TABLE clausula_in (
            chave    numeric,
            numero   numeric,
            data     oracle.date,
            caracter varchar(4000));
    END IF;
    IF to_regclass('pg_temp.inconsistencia_contabilizacao') IS NULL THEN
        CREATE TEMP TABLE inconsistencia_contabilizacao (
            codigo_empresa numeric,
            data           oracle.date,
            chave          varchar(60),
            especie        varchar(60),
            documento      varchar(60),
            descricao_erro varchar(4000));
    END IF;
    -- What ADICIONA collected and GRAVA_INCONSISTENCIA has not written yet.
    IF to_regclass('pg_temp.novra_inconsistencia_pendente') IS NULL THEN
        CREATE TEMP TABLE novra_inconsistencia_pendente (
            ordem bigint GENERATED ALWAYS AS IDENTITY,
            LIKE pg_temp.inconsistencia_contabilizacao);
    END IF;
END;
$$;

-- ---- Oracle helpers ------------------------------------------------------------------

-- Oracle's USER: the login of the session.
CREATE OR REPLACE FUNCTION novra.ora_user() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN upper(session_user::text);

CREATE OR REPLACE FUNCTION novra.raise_application_error(p_code integer, p_text text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_code IS NULL OR p_code > -20000 OR p_code < -20999 THEN
        RAISE EXCEPTION USING MESSAGE = format(
            'ORA-21000: o argumento número de erro para raise_application_error de %s está fora da faixa',
            coalesce(p_code::text, 'NULL'));
    END IF;
    RAISE EXCEPTION USING MESSAGE = format('ORA-%s: %s', lpad((-p_code)::text, 5, '0'), coalesce(p_text, ''));
END;
$$;

-- Decimal and group characters given by a third argument of TO_CHAR /
-- TO_NUMBER ("NLS_NUMERIC_CHARACTERS=',.'"), NULL when it gives none.
CREATE OR REPLACE FUNCTION novra.nls_numeric_chars_of(p_nls text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN nullif(substr(substring(p_nls FROM '(?i)NLS_NUMERIC_CHARACTERS[^'']*''(..)'), 1, 2), '');

-- ... or the session's.
CREATE OR REPLACE FUNCTION novra.nls_numeric_chars(p_nls text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(novra.nls_numeric_chars_of(p_nls),
                novra.nls_setting('nls_decimal', '.') || novra.nls_setting('nls_group', ','));

CREATE OR REPLACE FUNCTION novra.nls_portuguese(p_nls text) RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN p_nls IS NOT NULL AND position('NLS_DATE_LANGUAGE' IN upper(p_nls)) > 0
            THEN position('PORTUGUESE' IN upper(p_nls)) > 0
            ELSE novra.nls_setting('nls_portuguese', 'N') = 'S' END;

-- Oracle's implicit conversion of text to a number: optional sign, digits
-- with the session's decimal character, optional exponent.
CREATE OR REPLACE FUNCTION novra.ora_to_number_text(p_text text, p_nls text) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t text := btrim(p_text, E' \t\n\r\f\v');
    dec text := substr(novra.nls_numeric_chars(p_nls), 1, 1);
    m text[];
BEGIN
    IF p_text IS NULL OR p_text = '' THEN
        RETURN NULL;
    END IF;
    m := regexp_match(t, '^([+-]?)([0-9]*)(?:' || regexp_replace(dec, '([^A-Za-z0-9])', '\\\1', 'g')
                         || '([0-9]*))?((?:[eE][+-]?[0-9]+)?)$');
    IF m IS NULL OR (m[2] = '' AND coalesce(m[3], '') = '') THEN
        RAISE EXCEPTION 'ORA-01722: número inválido';
    END IF;
    RETURN (m[1] || coalesce(nullif(m[2], ''), '0') || CASE WHEN coalesce(m[3], '') <> '' THEN '.' || m[3] ELSE '' END
            || m[4])::numeric;
END;
$$;

-- Plain decimals with the session's decimal character go straight to
-- numeric inside the statement; anything else through the general parser.
-- Like Oracle's NUMBER, the result keeps no trailing zeros.
CREATE OR REPLACE FUNCTION novra.ora_to_number_plain(p_text text, p_decimal text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN p_decimal = '.' AND p_text ~ '^\s*[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)\s*$' THEN p_text::numeric
            WHEN p_decimal = ',' AND p_text ~ '^\s*[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)\s*$'
                THEN replace(p_text, ',', '.')::numeric END;

-- NULL and '' never reach the general parser: a call of it costs tens of
-- microseconds, and the codes without digits are many. Codes of digits
-- alone, most of them, need neither the session's decimal character nor a
-- regular expression.
CREATE OR REPLACE FUNCTION novra.to_number_nls(p_text text, p_nls text DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN p_text <> '' AND translate(p_text, '0123456789', '') = '' THEN p_text::numeric
            ELSE trim_scale(coalesce(novra.ora_to_number_plain(p_text, substr(novra.nls_numeric_chars(p_nls), 1, 1)),
                                     CASE WHEN p_text <> '' THEN novra.ora_to_number_text(p_text, p_nls) END)) END;

-- Tokens of a date format model: element (upper case) as written, or a
-- literal. Longest elements first so that a prefix never wins.
CREATE OR REPLACE FUNCTION novra.ora_date_tokens(p_format text)
RETURNS TABLE(element text, written text, literal text)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    elements constant text[] := ARRAY['SSSSS', 'SYYYY', 'MONTH', 'YYYY', 'RRRR', 'HH24', 'HH12', 'A.M.', 'P.M.',
                                      'YYY', 'MON', 'DAY', 'DDD', 'YY', 'RR', 'MM', 'DD', 'DY', 'HH', 'MI',
                                      'SS', 'AM', 'PM', 'FM', 'FX', 'Y', 'D', 'J', 'Q'];
    i integer := 1;
    n integer := length(p_format);
    c text;
    e text;
    close_at integer;
    matched boolean;
BEGIN
    WHILE i <= n LOOP
        c := substr(p_format, i, 1);
        IF c = '"' THEN
            close_at := position('"' IN substr(p_format, i + 1));
            IF close_at = 0 THEN
                RAISE EXCEPTION 'ORA-01821: formato de data não reconhecido';
            END IF;
            element := NULL; written := NULL; literal := substr(p_format, i + 1, close_at - 1);
            RETURN NEXT;
            i := i + close_at + 1;
            CONTINUE;
        END IF;
        IF c !~ '^[[:alpha:]]$' THEN
            element := NULL; written := NULL; literal := c;
            RETURN NEXT;
            i := i + 1;
            CONTINUE;
        END IF;
        matched := false;
        FOREACH e IN ARRAY elements LOOP
            IF upper(substr(p_format, i, length(e))) = e THEN
                element := e; written := substr(p_format, i, length(e)); literal := NULL;
                RETURN NEXT;
                i := i + length(e);
                matched := true;
                EXIT;
            END IF;
        END LOOP;
        IF NOT matched THEN
            RAISE EXCEPTION 'ORA-01821: formato de data não reconhecido';
        END IF;
    END LOOP;
END;
$$;

-- "MONTH" -> JANUARY, "Month" -> January, "month" -> january.
CREATE OR REPLACE FUNCTION novra.ora_apply_case(p_name text, p_written text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE
        WHEN length(p_written) >= 2 AND substr(p_written, 1, 1) ~ '[[:upper:]]' AND substr(p_written, 2, 1) ~ '[[:lower:]]'
            THEN upper(substr(p_name, 1, 1)) || lower(substr(p_name, 2))
        WHEN substr(p_written, 1, 1) ~ '[[:lower:]]' THEN lower(p_name)
        ELSE upper(p_name) END
$$;

CREATE OR REPLACE FUNCTION novra.ora_names(p_kind text, p_portuguese boolean) RETURNS text[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE p_kind || CASE WHEN p_portuguese THEN '_PT' ELSE '_EN' END
        WHEN 'MONTH_EN' THEN ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
                                   'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER']
        WHEN 'MONTH_PT' THEN ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO',
                                   'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO']
        WHEN 'MON_EN' THEN ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC']
        WHEN 'MON_PT' THEN ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ']
        -- Sunday first, as Oracle's D element counts.
        WHEN 'DAY_EN' THEN ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY']
        WHEN 'DAY_PT' THEN ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
                                 'SEXTA-FEIRA', 'SÁBADO']
        WHEN 'DY_EN' THEN ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT']
        WHEN 'DY_PT' THEN ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB']
    END
$$;

-- TO_CHAR of a date with Oracle's model and the session's (or the third
-- argument's) language; independent of the server's lc_time. The general
-- case: ora_to_char below hands models without names to PostgreSQL's to_char.
CREATE OR REPLACE FUNCTION novra.ora_to_char_date_model(p_date timestamp, p_format text, p_nls text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    pt boolean := novra.nls_portuguese(p_nls);
    fm boolean := false;
    tok record;
    out text := '';
    y integer;
    mo integer;
    d integer;
    h integer;
    mi integer;
    s integer;
    dow integer;
    secs integer;
    name text;
    width integer;
BEGIN
    IF p_date IS NULL OR p_format IS NULL OR p_format = '' THEN
        RETURN NULL;
    END IF;
    y := extract(year FROM p_date);
    mo := extract(month FROM p_date);
    d := extract(day FROM p_date);
    h := extract(hour FROM p_date);
    mi := extract(minute FROM p_date);
    s := floor(extract(second FROM p_date));
    dow := extract(dow FROM p_date);   -- 0 = Sunday
    secs := h * 3600 + mi * 60 + s;
    FOR tok IN SELECT * FROM novra.ora_date_tokens(p_format) LOOP
        CASE coalesce(tok.element, '')
        WHEN '' THEN out := out || tok.literal;
        WHEN 'FM' THEN fm := NOT fm;
        WHEN 'FX' THEN NULL;
        WHEN 'DD' THEN out := out || CASE WHEN fm THEN d::text ELSE lpad(d::text, 2, '0') END;
        WHEN 'DDD' THEN
            out := out || CASE WHEN fm THEN extract(doy FROM p_date)::text ELSE lpad(extract(doy FROM p_date)::text, 3, '0') END;
        WHEN 'D' THEN out := out || (dow + 1)::text;
        WHEN 'J' THEN out := out || to_char(p_date, 'J');
        WHEN 'MM' THEN out := out || CASE WHEN fm THEN mo::text ELSE lpad(mo::text, 2, '0') END;
        WHEN 'Q' THEN out := out || ((mo - 1) / 3 + 1)::text;
        WHEN 'MON' THEN out := out || novra.ora_apply_case((novra.ora_names('MON', pt))[mo], tok.written);
        WHEN 'MONTH', 'DAY' THEN
            IF tok.element = 'MONTH' THEN
                name := novra.ora_apply_case((novra.ora_names('MONTH', pt))[mo], tok.written);
            ELSE
                name := novra.ora_apply_case((novra.ora_names('DAY', pt))[dow + 1], tok.written);
            END IF;
            SELECT max(length(x)) INTO width FROM unnest(novra.ora_names(tok.element, pt)) x;
            out := out || CASE WHEN fm THEN name ELSE rpad(name, width) END;
        WHEN 'DY' THEN out := out || novra.ora_apply_case((novra.ora_names('DY', pt))[dow + 1], tok.written);
        WHEN 'YYYY', 'RRRR', 'SYYYY' THEN out := out || CASE WHEN fm THEN y::text ELSE lpad(y::text, 4, '0') END;
        WHEN 'YYY' THEN out := out || CASE WHEN fm THEN (y % 1000)::text ELSE lpad((y % 1000)::text, 3, '0') END;
        WHEN 'YY', 'RR' THEN out := out || CASE WHEN fm THEN (y % 100)::text ELSE lpad((y % 100)::text, 2, '0') END;
        WHEN 'Y' THEN out := out || (y % 10)::text;
        WHEN 'HH24' THEN out := out || CASE WHEN fm THEN h::text ELSE lpad(h::text, 2, '0') END;
        WHEN 'HH', 'HH12' THEN
            out := out || CASE WHEN fm THEN (CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END)::text
                               ELSE lpad((CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END)::text, 2, '0') END;
        WHEN 'MI' THEN out := out || CASE WHEN fm THEN mi::text ELSE lpad(mi::text, 2, '0') END;
        WHEN 'SS' THEN out := out || CASE WHEN fm THEN s::text ELSE lpad(s::text, 2, '0') END;
        WHEN 'SSSSS' THEN out := out || CASE WHEN fm THEN secs::text ELSE lpad(secs::text, 5, '0') END;
        WHEN 'AM', 'PM' THEN out := out || novra.ora_apply_case(CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END, tok.written);
        WHEN 'A.M.', 'P.M.' THEN
            out := out || novra.ora_apply_case(CASE WHEN h < 12 THEN 'A.M.' ELSE 'P.M.' END, tok.written);
        ELSE RAISE EXCEPTION 'ORA-01821: formato de data não reconhecido';
        END CASE;
    END LOOP;
    RETURN out;
END;
$$;

-- The same model in PostgreSQL's to_char terms, or NULL when it has
-- elements whose text depends on the language or differs between the two
-- (names, AM/PM, SSSSS, YYY) or is not valid. Oracle's FM switches padding
-- off and on; PostgreSQL's applies to the element it precedes.
CREATE OR REPLACE FUNCTION novra.ora_pg_date_model(p_format text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    tok record;
    fm boolean := false;
    out text := '';
BEGIN
    IF p_format IS NULL OR p_format = '' THEN
        RETURN NULL;
    END IF;
    FOR tok IN SELECT * FROM novra.ora_date_tokens(p_format) LOOP
        IF tok.element IS NULL THEN
            out := out || '"' || replace(replace(tok.literal, '\', '\\'), '"', '\"') || '"';
        ELSIF tok.element = 'FM' THEN
            fm := NOT fm;
        ELSIF tok.element = 'FX' THEN
            NULL;
        ELSIF tok.element IN ('D', 'Q', 'Y', 'J') THEN
            out := out || tok.element;
        ELSIF tok.element IN ('DD', 'DDD', 'MM', 'YYYY', 'YY', 'HH24', 'MI', 'SS') THEN
            out := out || CASE WHEN fm THEN 'FM' ELSE '' END || tok.element;
        ELSIF tok.element IN ('RRRR', 'SYYYY') THEN
            out := out || CASE WHEN fm THEN 'FM' ELSE '' END || 'YYYY';
        ELSIF tok.element = 'RR' THEN
            out := out || CASE WHEN fm THEN 'FM' ELSE '' END || 'YY';
        ELSIF tok.element IN ('HH', 'HH12') THEN
            out := out || CASE WHEN fm THEN 'FM' ELSE '' END || 'HH12';
        ELSE
            RETURN NULL;
        END IF;
    END LOOP;
    RETURN out;
EXCEPTION WHEN OTHERS THEN
    RETURN NULL;   -- the general case reports the model's error
END;
$$;

-- With a constant model (the usual case) the model is translated once, when
-- the statement is planned, and each row costs one to_char.
CREATE OR REPLACE FUNCTION novra.ora_to_char(p_date timestamp, p_format text, p_nls text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN novra.ora_pg_date_model(p_format) IS NOT NULL
            THEN to_char(p_date, novra.ora_pg_date_model(p_format))
            ELSE novra.ora_to_char_date_model(p_date, p_format, p_nls) END;

-- Without a model: the session's date format.
CREATE OR REPLACE FUNCTION novra.ora_to_char(p_date timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN novra.ora_to_char(p_date, novra.nls_setting('nls_date_format', 'DD-MON-RR'));

-- TO_CHAR of a number without a model: all its digits, no trailing zeros,
-- no zero before the decimal character (Oracle prints 0.5 as .5). A number
-- without decimals, most codes, is its digits.
CREATE OR REPLACE FUNCTION novra.ora_to_char(p_number numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN scale(p_number) = 0 THEN p_number::text
            ELSE replace(regexp_replace(trim_scale(p_number)::text, '^(-?)0\.', '\1.'), '.',
                         substr(novra.nls_numeric_chars(NULL), 1, 1)) END;

-- TO_CHAR of a number with a model: PostgreSQL's number model is Oracle's;
-- G and D take the session's characters instead of the server locale's.
-- PostgreSQL knows no currency ($, L) nor B: those are done here, the
-- currency right after the sign as Oracle prints it.
CREATE OR REPLACE FUNCTION novra.ora_to_char_number_model(p_number numeric, p_format text, p_nls text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    chars text := novra.nls_numeric_chars(p_nls);
    model text := upper(p_format);
    currency text := '';
    blank_zero boolean;
    fraction_digits integer;
    out text;
    lead text;
BEGIN
    IF p_number IS NULL OR p_format IS NULL OR p_format = '' THEN
        RETURN NULL;
    END IF;
    IF model !~ '^(FM|S|\$|L|B)*[90,G$]*([.D][90]*)?(MI|PR|S)?$' OR model !~ '[90]' THEN
        RAISE EXCEPTION 'ORA-01481: modelo de formato de número inválido';
    END IF;
    IF position('L' IN model) > 0 THEN
        currency := CASE WHEN novra.nls_portuguese(p_nls) THEN 'R$' ELSE '$' END;
    ELSIF position('$' IN model) > 0 THEN
        currency := '$';
    END IF;
    blank_zero := position('B' IN model) > 0;
    model := translate(model, 'L$B', '');
    IF model ~ '[GD]' THEN
        out := translate(to_char(p_number, translate(model, 'GD', ',.')), '.,', chars);
    ELSE
        out := to_char(p_number, model);
    END IF;
    IF currency <> '' THEN
        lead := substring(out FROM '^ *[-+<]?');
        out := lead || currency || substr(out, length(lead) + 1);
    END IF;
    IF position('#' IN out) > 0 THEN
        RETURN repeat('#', length(out));
    END IF;
    fraction_digits := length(coalesce(substring(model FROM '[.D]([90]*)'), ''));
    IF blank_zero AND position('FM' IN model) = 0 AND round(p_number, fraction_digits) = 0 THEN
        RETURN repeat(' ', length(out));
    END IF;
    RETURN out;
END;
$$;

-- A model PostgreSQL prints as Oracle does (no currency, no B), with G and
-- D as ',' and '.' for translating afterwards; NULL otherwise.
CREATE OR REPLACE FUNCTION novra.ora_pg_number_model(p_format text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN upper(p_format) ~ '^(FM|S)*[90,G]*([.D][90]*)?(MI|PR|S)?$' AND p_format ~ '[90]'
            THEN translate(upper(p_format), 'GD', ',.') END;

CREATE OR REPLACE FUNCTION novra.ora_fill_overflow(p_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN strpos(p_text, '#') > 0 THEN repeat('#', length(p_text)) ELSE p_text END;

-- With a constant model each row costs one to_char and one translate.
CREATE OR REPLACE FUNCTION novra.ora_to_char(p_number numeric, p_format text, p_nls text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN novra.ora_pg_number_model(p_format) IS NOT NULL
            THEN novra.ora_fill_overflow(translate(to_char(p_number, novra.ora_pg_number_model(p_format)),
                                                   CASE WHEN upper(p_format) ~ '[GD]' THEN '.,' ELSE '' END,
                                                   novra.nls_numeric_chars(p_nls)))
            ELSE novra.ora_to_char_number_model(p_number, p_format, p_nls) END;

-- Text through TO_CHAR stays as it is.
CREATE OR REPLACE FUNCTION novra.ora_to_char(p_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN p_text;

-- Oracle's TO_DATE with its lenient matching: any punctuation for any
-- punctuation, MM for MON, four-digit years for YY/RR. Without a model the
-- session's date format; the missing year and month are today's.
CREATE OR REPLACE FUNCTION novra.ora_to_date_model(p_text text, p_format text, p_nls text)
RETURNS oracle.date
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    fmt text := coalesce(p_format, novra.nls_setting('nls_date_format', 'DD-MON-RR'));
    pt boolean := novra.nls_portuguese(p_nls);
    today date := current_date;
    toks record;
    tok_elements text[] := '{}';
    tok_written text[] := '{}';
    tok_literals text[] := '{}';
    k integer;
    e text;
    next_numeric boolean;
    t text := p_text;
    pos integer := 1;
    n integer;
    year integer := extract(year FROM current_date);
    month integer := extract(month FROM current_date);
    day integer := 1;
    hour integer := 0;
    minute integer := 0;
    second integer := 0;
    secs_of_day integer := -1;
    twelve boolean := false;
    pm boolean := false;
    run integer;
    v integer;
    width integer;
    idx integer;
    names text[];
    best integer;
    best_len integer;
    j integer;
    century integer := extract(year FROM current_date)::integer / 100 * 100;
    cy integer := extract(year FROM current_date)::integer % 100;
    msg_numeric constant text := 'ORA-01858: foi encontrado um caractere não numérico onde se esperava um numérico';
BEGIN
    IF p_text IS NULL OR p_text = '' THEN
        RETURN NULL;
    END IF;
    n := length(t);
    FOR toks IN SELECT * FROM novra.ora_date_tokens(fmt) LOOP
        tok_elements := tok_elements || coalesce(toks.element, '');
        tok_written := tok_written || coalesce(toks.written, '');
        tok_literals := tok_literals || coalesce(toks.literal, '');
    END LOOP;
    FOR k IN 1 .. coalesce(array_length(tok_elements, 1), 0) LOOP
        e := tok_elements[k];
        next_numeric := k < array_length(tok_elements, 1)
            AND tok_elements[k + 1] NOT IN ('', 'FM', 'FX', 'MON', 'MONTH', 'DAY', 'DY', 'AM', 'PM', 'A.M.', 'P.M.');
        IF e = '' THEN
            EXIT WHEN pos > n;
            IF length(tok_literals[k]) = 1 AND tok_literals[k] !~ '^[[:alnum:]]$' THEN
                IF substr(t, pos, 1) !~ '^[[:alnum:]]$' THEN
                    pos := pos + 1;
                END IF;
            ELSIF upper(substr(t, pos, length(tok_literals[k]))) = upper(tok_literals[k]) THEN
                pos := pos + length(tok_literals[k]);
            END IF;
            CONTINUE;
        END IF;
        CONTINUE WHEN e IN ('FM', 'FX');
        EXIT WHEN pos > n;
        -- Spaces before a field are skipped, as are the spaces before the
        -- digits of a number.
        WHILE pos <= n AND substr(t, pos, 1) ~ '^\s$' LOOP
            pos := pos + 1;
        END LOOP;
        run := length(substring(substr(t, pos) FROM '^[0-9]*'));
        IF e IN ('MON', 'MONTH', 'DAY', 'DY', 'AM', 'PM', 'A.M.', 'P.M.') THEN
            IF e IN ('MON', 'MONTH') THEN
                -- Full names in either language, then the abbreviations of
                -- the session's language first.
                best := -1;
                FOR idx IN 1 .. 4 LOOP
                    names := CASE idx WHEN 1 THEN novra.ora_names('MONTH', true)
                                      WHEN 2 THEN novra.ora_names('MONTH', false)
                                      WHEN 3 THEN novra.ora_names('MON', pt)
                                      ELSE novra.ora_names('MON', NOT pt) END;
                    best_len := 0;
                    FOR j IN 1 .. 12 LOOP
                        IF length(names[j]) > best_len AND upper(substr(t, pos, length(names[j]))) = names[j] THEN
                            best := j;
                            best_len := length(names[j]);
                        END IF;
                    END LOOP;
                    IF best > 0 THEN
                        pos := pos + best_len;
                        EXIT;
                    END IF;
                END LOOP;
                IF best > 0 THEN
                    month := best;
                ELSIF run > 0 THEN
                    month := substr(t, pos, least(run, 2))::integer;
                    pos := pos + least(run, 2);
                ELSE
                    RAISE EXCEPTION 'ORA-01843: não é um mês válido';
                END IF;
            ELSIF e IN ('DAY', 'DY') THEN
                SELECT max(length(x)) INTO best_len
                  FROM unnest(novra.ora_names('DAY', true) || novra.ora_names('DAY', false)
                              || novra.ora_names('DY', true) || novra.ora_names('DY', false)) x
                 WHERE upper(substr(t, pos, length(x))) = x;
                IF best_len IS NULL THEN
                    RAISE EXCEPTION 'ORA-01846: não é um dia da semana válido';
                END IF;
                pos := pos + best_len;
            ELSE
                IF upper(substr(t, pos, 4)) IN ('A.M.', 'P.M.') THEN
                    pm := upper(substr(t, pos, 1)) = 'P';
                    pos := pos + 4;
                ELSIF upper(substr(t, pos, 2)) IN ('AM', 'PM') THEN
                    pm := upper(substr(t, pos, 1)) = 'P';
                    pos := pos + 2;
                ELSE
                    RAISE EXCEPTION 'ORA-01855: AM/A.M. ou PM/P.M. obrigatório';
                END IF;
            END IF;
            CONTINUE;
        END IF;
        -- Numeric fields.
        IF run = 0 THEN
            RAISE EXCEPTION USING MESSAGE = msg_numeric;
        END IF;
        IF e NOT IN ('DD', 'MM', 'YYYY', 'RRRR', 'SYYYY', 'YY', 'RR', 'HH24', 'HH', 'HH12', 'MI', 'SS', 'SSSSS', 'D', 'Q') THEN
            -- DDD, J, YYY and Y are not used with the plant's formats.
            RAISE EXCEPTION 'ORA-01821: formato de data não reconhecido';
        END IF;
        -- A two-digit year field takes four digits when they are all there.
        width := CASE WHEN e IN ('YY', 'RR') AND run = 4 AND NOT next_numeric THEN 4
                      WHEN e IN ('YYYY', 'RRRR', 'SYYYY') THEN 4
                      WHEN e = 'SSSSS' THEN 5
                      WHEN e IN ('D', 'Q') THEN 1
                      ELSE 2 END;
        v := substr(t, pos, least(run, width))::integer;
        pos := pos + least(run, width);
        CASE
        WHEN e = 'DD' THEN
            day := v;
            IF day < 1 OR day > 31 THEN
                RAISE EXCEPTION 'ORA-01847: o dia do mês deve estar entre 1 e o último dia do mês';
            END IF;
        WHEN e = 'MM' THEN
            month := v;
            IF month < 1 OR month > 12 THEN
                RAISE EXCEPTION 'ORA-01843: não é um mês válido';
            END IF;
        WHEN width = 4 AND NOT (e = 'RRRR' AND run <= 2) THEN
            year := v;
        WHEN e IN ('RRRR', 'RR') THEN
            year := CASE WHEN cy < 50 THEN CASE WHEN v < 50 THEN century + v ELSE century - 100 + v END
                         ELSE CASE WHEN v < 50 THEN century + 100 + v ELSE century + v END END;
        WHEN e = 'YY' THEN
            year := century + v;
        WHEN e = 'HH24' THEN
            hour := v;
            IF hour > 23 THEN
                RAISE EXCEPTION 'ORA-01850: a hora deve estar entre 0 e 23';
            END IF;
        WHEN e IN ('HH', 'HH12') THEN
            hour := v;
            twelve := true;
            IF hour < 1 OR hour > 12 THEN
                RAISE EXCEPTION 'ORA-01849: a hora deve estar entre 1 e 12';
            END IF;
        WHEN e = 'MI' THEN
            minute := v;
            IF minute > 59 THEN
                RAISE EXCEPTION 'ORA-01851: os minutos devem estar entre 0 e 59';
            END IF;
        WHEN e = 'SS' THEN
            second := v;
            IF second > 59 THEN
                RAISE EXCEPTION 'ORA-01852: os segundos devem estar entre 0 e 59';
            END IF;
        WHEN e = 'SSSSS' THEN
            secs_of_day := v;
        ELSE
            NULL;   -- D and Q are read and ignored
        END CASE;
    END LOOP;
    WHILE pos <= n AND substr(t, pos, 1) ~ '^\s$' LOOP
        pos := pos + 1;
    END LOOP;
    IF pos <= n THEN
        RAISE EXCEPTION 'ORA-01830: a imagem do formato de data termina antes de converter toda a string de entrada';
    END IF;
    IF twelve THEN
        hour := hour % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
    END IF;
    IF secs_of_day >= 0 THEN
        IF secs_of_day > 86399 THEN
            RAISE EXCEPTION 'ORA-01853: os segundos do dia devem estar entre 0 e 86399';
        END IF;
        hour := secs_of_day / 3600;
        minute := secs_of_day / 60 % 60;
        second := secs_of_day % 60;
    END IF;
    IF year = 0 OR year < -4713 OR year > 9999 THEN
        RAISE EXCEPTION 'ORA-01841: o ano (completo) deve estar entre -4713 e +9999 e não ser 0';
    END IF;
    IF month < 1 OR month > 12 THEN
        RAISE EXCEPTION 'ORA-01843: não é um mês válido';
    END IF;
    IF day > extract(day FROM (make_date(year, month, 1) + interval '1 month' - interval '1 day')) THEN
        RAISE EXCEPTION 'ORA-01847: o dia do mês deve estar entre 1 e o último dia do mês';
    END IF;
    RETURN make_timestamp(year, month, day, hour, minute, second)::oracle.date;
END;
$$;

-- The plant's own format with a well-formed date, checked without raising;
-- NULL sends the text to the general parser (which also gives the errors).
CREATE OR REPLACE FUNCTION novra.ora_to_date_plain(p_text text, p_format text) RETURNS oracle.date
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN p_format = 'DD/MM/YYYY'
                 AND p_text ~ '^(0[1-9]|[12][0-9]|3[01])/(0[1-9]|1[0-2])/([0-9]{3}[1-9]|[0-9]{2}[1-9]0|[0-9][1-9]00|[1-9]000)$'
            THEN CASE WHEN substr(p_text, 1, 2)::integer
                           <= extract(day FROM make_date(substr(p_text, 7, 4)::integer, substr(p_text, 4, 2)::integer, 1)
                                               + interval '1 month' - interval '1 day')
                      THEN make_timestamp(substr(p_text, 7, 4)::integer, substr(p_text, 4, 2)::integer,
                                          substr(p_text, 1, 2)::integer, 0, 0, 0)::oracle.date END END;

-- Inlined into the statement: a text in the plant's format costs a pattern
-- match, not a PL/pgSQL call.
CREATE OR REPLACE FUNCTION novra.to_date_nls(p_text text, p_format text DEFAULT NULL, p_nls text DEFAULT NULL)
RETURNS oracle.date
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(novra.ora_to_date_plain(p_text, coalesce(p_format, novra.nls_setting('nls_date_format', 'DD-MON-RR'))),
                novra.ora_to_date_model(p_text, p_format, p_nls));

-- ---- NOVRA.PKG_NOVRA and the session formats ------------------------------------------

CREATE OR REPLACE FUNCTION novra.pkg_novra__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM set_config('novra.empresa', coalesce(p_empresa::text, ''), false);
END;
$$;

CREATE OR REPLACE FUNCTION novra.pkg_novra__get_empresa() RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$ SELECT nullif(current_setting('novra.empresa', true), '')::numeric $$;

-- The plant's Brazilian session formats.
CREATE OR REPLACE FUNCTION novra.set_nls_parameters() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM set_config('novra.nls_decimal', ',', false);
    PERFORM set_config('novra.nls_group', '.', false);
    PERFORM set_config('novra.nls_date_format', 'DD/MM/YYYY', false);
    PERFORM set_config('novra.nls_portuguese', 'S', false);
END;
$$;

-- ---- SET ROLE role IDENTIFIED BY password ------------------------------------------------

-- PBKDF2-HMAC-SHA256 with PostgreSQL's own sha256: the role hashes are
-- written by the plant's tools with the same scheme.
CREATE OR REPLACE FUNCTION novra.pbkdf2_sha256(p_password bytea, p_salt bytea, p_iterations integer, p_length integer)
RETURNS bytea
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE STRICT SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    key bytea := p_password;
    ipad bytea;
    opad bytea;
    out bytea := '';
    block integer := 1;
    u bytea;
    acc bit(256);
    i integer;
BEGIN
    IF length(key) > 64 THEN
        key := sha256(key);
    END IF;
    key := key || decode(repeat('00', 64 - length(key)), 'hex');
    ipad := key;
    opad := key;
    FOR i IN 0 .. 63 LOOP
        ipad := set_byte(ipad, i, get_byte(key, i) # 54);
        opad := set_byte(opad, i, get_byte(key, i) # 92);
    END LOOP;
    WHILE length(out) < p_length LOOP
        u := sha256(opad || sha256(ipad || p_salt || int4send(block)));
        acc := ('x' || encode(u, 'hex'))::bit(256);
        FOR i IN 2 .. p_iterations LOOP
            u := sha256(opad || sha256(ipad || u));
            acc := acc # ('x' || encode(u, 'hex'))::bit(256);
        END LOOP;
        out := out || decode(lpad(to_hex(substring(acc FROM 1 FOR 64)::bigint), 16, '0')
                             || lpad(to_hex(substring(acc FROM 65 FOR 64)::bigint), 16, '0')
                             || lpad(to_hex(substring(acc FROM 129 FOR 64)::bigint), 16, '0')
                             || lpad(to_hex(substring(acc FROM 193 FOR 64)::bigint), 16, '0'), 'hex');
        block := block + 1;
    END LOOP;
    RETURN substr(out, 1, p_length);
END;
$$;

-- Runs with its owner's rights: the hashes stay unreadable for the logins.
CREATE OR REPLACE FUNCTION novra.set_role(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r text := upper(btrim(coalesce(p_role, '')));
    rec record;
    expected bytea;
BEGIN
    IF r = '' THEN
        RAISE EXCEPTION 'ORA-01919: a função '''' não existe';
    END IF;
    IF p_password IS NOT NULL THEN
        SELECT salt, iterations, hash INTO rec FROM novra.db_role WHERE role = r;
        IF NOT FOUND THEN
            RAISE EXCEPTION USING MESSAGE = format('ORA-01919: a função ''%s'' não existe', r);
        END IF;
        IF rec.salt IS NOT NULL AND rec.hash IS NOT NULL AND rec.hash <> '' AND rec.iterations >= 1 THEN
            expected := decode(rec.hash, 'hex');
            IF novra.pbkdf2_sha256(convert_to(p_password, 'UTF8'), decode(rec.salt, 'hex'), rec.iterations,
                                   length(expected)) = expected THEN
                PERFORM set_config('novra.enabled_roles', r, false);
                RETURN;
            END IF;
        END IF;
    END IF;
    RAISE EXCEPTION USING MESSAGE = format('ORA-01979: senha ausente ou inválida para a função ''%s''', r);
END;
$$;

-- ---- NOVRA.PKG_ERRO ---------------------------------------------------------------------

-- Portuguese wording, a line break, then the original message; application
-- errors come back as the application's text; unknown messages unchanged.
-- The wording rules are in novra.pkg_erro__regra.
CREATE OR REPLACE FUNCTION novra.pkg_erro__mensagem_erro(p_message text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    app text;
    rule record;
    m text[];
    wording text;
BEGIN
    IF p_message IS NULL THEN
        RETURN NULL;
    END IF;
    IF p_message ~ 'ORA-20[0-9]{3}:' THEN
        app := substring(p_message FROM 'ORA-20[0-9]{3}:(.*)$');
        app := regexp_replace(app, '\s*ORA-[0-9]{5}:.*$', '');
        RETURN regexp_replace(app, '^\s+|\s+$', '', 'g');
    END IF;
    FOR rule IN SELECT padrao, texto, captura FROM novra.pkg_erro__regra ORDER BY ordem LOOP
        m := regexp_match(p_message, rule.padrao, 'i');
        IF m IS NOT NULL THEN
            wording := rule.texto;
            IF rule.captura THEN
                wording := replace(wording, '%1', coalesce(m[1], ''));
            END IF;
            RETURN wording || E'\n' || regexp_replace(p_message, '^\s+|\s+$', '', 'g');
        END IF;
    END LOOP;
    RETURN p_message;
END;
$$;

-- ---- NOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL --------------------------------------------------

CREATE OR REPLACE FUNCTION novra_fis.pkg_inconsistencia_contabil__adiciona(
    p_empresa numeric, p_data oracle.date, p_chave text, p_especie text, p_documento text, p_descricao text)
RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM novra.iniciar_sessao();
    INSERT INTO pg_temp.novra_inconsistencia_pendente
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (p_empresa, p_data, p_chave, p_especie, p_documento, p_descricao);
END;
$$;

CREATE OR REPLACE FUNCTION novra_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM novra.iniciar_sessao();
    INSERT INTO pg_temp.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM pg_temp.novra_inconsistencia_pendente
     ORDER BY ordem;
END;
$$;

CREATE OR REPLACE FUNCTION novra_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM novra.iniciar_sessao();
    DELETE FROM pg_temp.novra_inconsistencia_pendente;
END;
$$;

-- ---- Company permissions ------------------------------------------------------------------

CREATE OR REPLACE FUNCTION novra.permissao_empresa(p_empresa numeric) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN p_empresa IS NOT NULL AND EXISTS (
                    SELECT 1 FROM novra.usuario_empresa
                     WHERE usuario = novra.ora_user() AND codigo_empresa = p_empresa)
                THEN 1 ELSE 0 END
$$;

CREATE OR REPLACE VIEW novra.empresas_permitidas AS
SELECT e.codigo_empresa, e.razao_social
  FROM novra_fis.empresa e
 WHERE novra.permissao_empresa(e.codigo_empresa) = 1;

-- ---- Small helpers ---------------------------------------------------------------------------

-- The digits of a text ('' is NULL, as in Oracle): what is no digit, removed
-- (translate costs a fraction of a regular expression, once per label).
CREATE OR REPLACE FUNCTION novra.so_numero(p_text text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN nullif(translate(p_text, translate(p_text, '0123456789', ''), ''), '');

CREATE OR REPLACE FUNCTION novra.so_numero(p_number numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN novra.so_numero(novra.ora_to_char(p_number));

-- Mask NOVRA_PCP.PARAMETROS.MASCARA_RASTREABILIDADE: each '9' takes the next
-- character of the code, other characters print as they are while code
-- remains; a longer code keeps its tail.
-- The function runs once per label of a report, and reading the company's
-- mask from the table cost more than the rest of the label's row. So the
-- masks are written into the function itself, as a CASE on the company that
-- the planner inlines into the statement; the trigger below writes it again
-- whenever the masks change.

-- The expression that formats p_codigo with one mask: format() with one %s
-- per '9', given the code's characters. A code with no more characters than
-- the mask has '9's stops at its last character: those lengths each take
-- the mask cut after their last '9'.
CREATE OR REPLACE FUNCTION novra_pcp.mascara_rastreabilidade_sql(p_mascara text) RETURNS text
LANGUAGE plpgsql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    pieces text[] := string_to_array(p_mascara, '9');   -- the text between the '9's
    nines integer := cardinality(pieces) - 1;
    model text := '';
    shorter text[] := '{}';
BEGIN
    IF p_mascara IS NULL OR p_mascara = '' THEN
        RETURN 'p_codigo';
    END IF;
    FOR n IN 1 .. nines LOOP
        model := model || replace(pieces[n], '%', '%%') || '%s';
        shorter := shorter || model;
    END LOOP;
    RETURN format('CASE WHEN length(p_codigo) > %s '
                  'THEN format(%L, VARIADIC string_to_array(p_codigo, NULL)) || substr(p_codigo, %s) '
                  'ELSE format((%L::text[])[length(p_codigo)], VARIADIC string_to_array(p_codigo, NULL)) END',
                  nines, model || replace(pieces[nines + 1], '%', '%%'), nines + 1, shorter);
END;
$$;

-- The one row the writers of the masks queue on.
CREATE TABLE novra_pcp.mascara_rastreabilidade_versao (id integer PRIMARY KEY, versao bigint NOT NULL);

-- Writes novra_pcp.pkg_parametros__reformata_cod_rastreabilidade from the
-- masks in the table.
CREATE OR REPLACE FUNCTION novra_pcp.recria_reformata_cod_rastreabilidade() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    cases text := '';
    p record;
BEGIN
    -- Writers of the masks pass here one at a time, on this row. The next
    -- one then reads a table that holds the change before it; in a
    -- repeatable-read transaction, whose snapshot cannot, the row refuses it
    -- with a serialization failure instead of letting it drop that change.
    INSERT INTO novra_pcp.mascara_rastreabilidade_versao AS v VALUES (1, 1)
        ON CONFLICT (id) DO UPDATE SET versao = v.versao + 1;
    FOR p IN SELECT codigo_empresa, mascara_rastreabilidade FROM novra_pcp.parametros ORDER BY codigo_empresa LOOP
        cases := cases || format(' WHEN %s THEN %s', p.codigo_empresa,
                                 novra_pcp.mascara_rastreabilidade_sql(p.mascara_rastreabilidade));
    END LOOP;
    IF cases <> '' THEN
        cases := ' ELSE CASE p_empresa' || cases || ' ELSE p_codigo END';
    ELSE
        cases := ' ELSE p_codigo';
    END IF;
    EXECUTE format($f$
CREATE OR REPLACE FUNCTION novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(p_empresa numeric, p_codigo text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN p_codigo IS NULL OR p_codigo = '' THEN NULL%s END$f$, cases);
END;
$$;

CREATE OR REPLACE FUNCTION novra_pcp.parametros__mascara_alterada() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM novra_pcp.recria_reformata_cod_rastreabilidade();
    RETURN NULL;
END;
$$;

CREATE TRIGGER mascara_rastreabilidade AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON novra_pcp.parametros
    FOR EACH STATEMENT EXECUTE FUNCTION novra_pcp.parametros__mascara_alterada();

SELECT novra_pcp.recria_reformata_cod_rastreabilidade();

-- Lot format tokens: DD, MM, AAAA, AA for the lot date; a run of P for the
-- product code's digits and a run of S for the lot sequence, both
-- zero-padded to the run's length; anything else as it is.
CREATE OR REPLACE FUNCTION novra_pcp.pkg_lote_separacao__etiqueta_lote(
    p_data oracle.date, p_produto text, p_sequencia numeric, p_formato text)
RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    f text := coalesce(nullif(p_formato, ''), 'DDMMAAAA-P-SSS');
    out text := '';
    i integer := 1;
    n integer := length(f);
    c text;
    run integer;
    value text;
    seq numeric;
BEGIN
    IF p_data IS NULL OR p_produto IS NULL OR p_produto = '' OR p_sequencia IS NULL THEN
        RETURN NULL;
    END IF;
    seq := greatest(least(trunc(p_sequencia), 1e15), -1e15);
    WHILE i <= n LOOP
        IF upper(substr(f, i, 4)) = 'AAAA' THEN
            out := out || lpad(extract(year FROM p_data)::integer::text, 4, '0');
            i := i + 4;
        ELSIF upper(substr(f, i, 2)) = 'AA' THEN
            out := out || lpad((extract(year FROM p_data)::integer % 100)::text, 2, '0');
            i := i + 2;
        ELSIF upper(substr(f, i, 2)) = 'DD' THEN
            out := out || lpad(extract(day FROM p_data)::integer::text, 2, '0');
            i := i + 2;
        ELSIF upper(substr(f, i, 2)) = 'MM' THEN
            out := out || lpad(extract(month FROM p_data)::integer::text, 2, '0');
            i := i + 2;
        ELSIF upper(substr(f, i, 1)) IN ('P', 'S') THEN
            c := upper(substr(f, i, 1));
            run := 0;
            WHILE i <= n AND upper(substr(f, i, 1)) = c LOOP
                run := run + 1;
                i := i + 1;
            END LOOP;
            value := CASE WHEN c = 'P' THEN regexp_replace(p_produto, '[^0-9]', '', 'g') ELSE seq::text END;
            out := out || CASE WHEN length(value) >= run THEN value ELSE lpad(value, run, '0') END;
        ELSE
            out := out || substr(f, i, 1);
            i := i + 1;
        END IF;
    END LOOP;
    RETURN out;
END;
$$;

-- Called once per label: no SET clause (each call would save and restore the
-- settings) and a body bound when created; no order for a NULL key.
CREATE OR REPLACE FUNCTION novra_pcp.numero_referencia_cliente(p_id numeric) RETURNS varchar
LANGUAGE sql STABLE STRICT PARALLEL SAFE
BEGIN ATOMIC
    SELECT numero_referencia_cliente FROM novra_ven.ordem_venda WHERE id_ordem_venda = p_id;
END;

-- Oracle's TRUNC and date arithmetic on orafce's dates. orafce's trunc of a
-- date and its date + n give plain timestamps, so TRUNC(SYSDATE) - TRUNC(d)
-- would be an interval and parameters beside it would be typed as one; the
-- translation calls these instead, and a date minus such a timestamp is
-- still a number of days.
CREATE OR REPLACE FUNCTION novra.ora_trunc(p_number numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(p_number) $$;

CREATE OR REPLACE FUNCTION novra.ora_trunc(p_number numeric, p_places integer) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(p_number, p_places) $$;

CREATE OR REPLACE FUNCTION novra.ora_trunc(p_date oracle.date) RETURNS oracle.date
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(pg_catalog.date_trunc('day', CAST(p_date AS timestamp)) AS oracle.date) $$;

CREATE OR REPLACE FUNCTION novra.ora_trunc(p_date oracle.date, p_format text) RETURNS oracle.date
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT CAST(oracle.trunc(CAST(p_date AS timestamp), p_format) AS oracle.date) $$;

CREATE OR REPLACE FUNCTION novra.to_number_nls(p_number numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT p_number $$;

CREATE OR REPLACE FUNCTION novra.ora_days_between(p_a oracle.date, p_b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CAST(EXTRACT(EPOCH FROM pg_catalog.timestamp_mi(p_a, p_b)) AS numeric) / 86400 $$;

CREATE OR REPLACE FUNCTION novra.ora_days_between(p_a timestamp, p_b oracle.date) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CAST(EXTRACT(EPOCH FROM pg_catalog.timestamp_mi(p_a, p_b)) AS numeric) / 86400 $$;

CREATE OPERATOR oracle.- (LEFTARG = oracle.date, RIGHTARG = timestamp, FUNCTION = novra.ora_days_between);
CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = oracle.date, FUNCTION = novra.ora_days_between);

-- Whole days between the first day a timestamp holds and p_day, and between
-- p_day and the last day.
CREATE OR REPLACE FUNCTION novra.ora_days_after_first(p_day timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN floor(EXTRACT(EPOCH FROM pg_catalog.timestamp_mi(p_day, TIMESTAMP '4714-11-24 00:00:00 BC')) / 86400);

CREATE OR REPLACE FUNCTION novra.ora_days_before_last(p_day timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN floor(EXTRACT(EPOCH FROM pg_catalog.timestamp_mi(TIMESTAMP '294276-12-31 00:00:00', p_day)) / 86400);

-- The start of the day p_days days before the day starting at p_today (a
-- whole number of days, negative for later days); past the ends of the
-- timestamp range, -infinity or infinity, which compare to every stored date
-- as the day itself would. The translation writes a stock age in days as a
-- range on the date with it, so that the planner can estimate and index it.
-- The last branch clamps too: the planner folds it ahead of the tests when
-- the arguments are constants.
CREATE OR REPLACE FUNCTION novra.ora_day_start(p_today timestamp, p_days numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
    WHEN p_days IS NULL THEN NULL
    WHEN p_days > novra.ora_days_after_first(p_today) THEN TIMESTAMP '-infinity'
    WHEN -p_days > novra.ora_days_before_last(p_today) THEN TIMESTAMP 'infinity'
    ELSE pg_catalog.timestamp_mi_interval(p_today, pg_catalog.make_interval(days => CAST(
        LEAST(GREATEST(p_days, -novra.ora_days_before_last(p_today)), novra.ora_days_after_first(p_today)) AS integer)))
    END;

-- orafce leaves its functions parallel unsafe, which keeps every statement
-- calling SYSDATE, SUBSTR, LPAD... (or subtracting its dates) from parallel
-- plans. Those the translated statements call compute, or read the
-- statement's start and the session's settings, which the workers share.
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid FROM pg_proc p
              WHERE p.pronamespace = 'oracle'::regnamespace AND p.provolatile IN ('i', 's')
                AND (p.proname IN ('sysdate', 'substr', 'lpad', 'rpad', 'ltrim', 'rtrim', 'btrim', 'instr',
                                   'add_months', 'last_day', 'months_between', 'greatest', 'least', 'trunc',
                                   'round', 'nvl', 'to_char')
                     OR p.oid IN (SELECT oprcode FROM pg_operator WHERE oprnamespace = 'oracle'::regnamespace))
    LOOP
        EXECUTE format('ALTER FUNCTION %s PARALLEL SAFE', f);
    END LOOP;
END
$$;
