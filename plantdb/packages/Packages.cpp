// The NOVRA packages and schema functions the module calls: current company,
// session formats, role, error wording, accounting inconsistencies, company
// permissions and the PCP helpers.
#include "ErrorMessages.h"
#include "RolePassword.h"
#include "plantdb/oracle/DateFormat.h"
#include "plantdb/oracle/Functions.h"

#include <algorithm>
#include <cmath>

namespace novra::plantdb {

using namespace ora;

namespace {

// Every function below reads only indices below the argument count it is registered with in
// registerPackageFunctions, which SQLite enforces before calling.
Value argAt(sqlite3_value **argv, int i) { return arg(argv[i]); }
sqlite3 *dbOf(sqlite3_context *ctx) { return sqlite3_context_db_handle(ctx); }

// ---- NOVRA.PKG_NOVRA ------------------------------------------------------------

void fnSetEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Works because the function is registered with the connection's SessionState as user data.
    // All calls on one connection therefore share this state.
    SessionState &s = sessionState(ctx);
    // The converted optional replaces empresa as it is, so an empty result clears the company and
    // GET_EMPRESA then returns NULL.
    s.empresa = toNumber(argAt(argv, 0), s.nls);
    sqlite3_result_null(ctx);
}

void fnGetEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const SessionState &s = sessionState(ctx);
    if (s.empresa)
        resultNumber(ctx, *s.empresa, true);
    else
        sqlite3_result_null(ctx);
}

// ---- NOVRA.SET_NLS_PARAMETERS: the plant's Brazilian session formats ----------

void fnSetNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Takes no arguments and sets fixed values. From here on, every conversion that reads s.nls
    // uses comma decimals, dot grouping, DD/MM/YYYY and Portuguese names. Nothing in this file
    // restores the defaults.
    NlsSettings &nls = sessionState(ctx).nls;
    nls.decimalSeparator = QLatin1Char(',');
    nls.groupSeparator = QLatin1Char('.');
    nls.dateFormat = QStringLiteral("DD/MM/YYYY");
    nls.portuguese = true;
    sqlite3_result_null(ctx);
}

// ---- SET ROLE role IDENTIFIED BY password ---------------------------------------

void fnSetRole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SessionState &s = sessionState(ctx);
    // Trimmed and uppercased the same way checkRolePassword normalises names, so " gerente " and
    // "GERENTE" name one role. A NULL role becomes empty and fails with ORA-01919.
    const QString role = toText(argAt(argv, 0), s.nls).value_or(QString()).trimmed().toUpper();
    const auto password = toText(argAt(argv, 1), s.nls);
    if (role.isEmpty())
        throw OraError(QStringLiteral("ORA-01919: a função '' não existe"));
    // A NULL password fails with ORA-01979 without reading the table. An unknown role fails inside
    // checkRolePassword with ORA-01919. A malformed stored row or a wrong password returns false
    // and so also gives ORA-01979.
    if (!password || !checkRolePassword(dbOf(ctx), role, *password))
        throw OraError(QStringLiteral("ORA-01979: senha ausente ou inválida para a função '%1'").arg(role));
    // Reached only after the check passes, so a failed SET ROLE leaves the earlier roles enabled.
    // A success replaces the whole set with this one role.
    s.enabledRoles = QStringList{role};
    sqlite3_result_null(ctx);
}

// ---- NOVRA.PKG_ERRO ---------------------------------------------------------------

void fnMensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto msg = toText(argAt(argv, 0), sessionState(ctx).nls);
    // NULL in gives NULL out. Any other value is converted to text under the session formats
    // before the wording is applied.
    resultText(ctx, msg ? std::optional<QString>(mensagemErro(*msg)) : std::nullopt);
}

// ---- NOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL ---------------------------------------

void fnAdicionaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SessionState &s = sessionState(ctx);
    Inconsistency i;
    i.codigoEmpresa = toNumber(argAt(argv, 0), s.nls);
    // A text date is parsed with the session's date format, with the current server clock passed
    // along. Any other kind is taken as a day count through toNumber.
    const Value data = argAt(argv, 1);
    if (data.kind == Kind::Text)
        i.data = parseDate(data.text, s.nls.dateFormat, s.nls, serverClock(s));
    else
        i.data = toNumber(data, s.nls);
    i.chave = toText(argAt(argv, 2), s.nls).value_or(QString());
    i.especie = toText(argAt(argv, 3), s.nls).value_or(QString());
    i.documento = toText(argAt(argv, 4), s.nls).value_or(QString());
    i.descricao = toText(argAt(argv, 5), s.nls).value_or(QString());
    // Entries pile up in session memory only, with NULL texts kept as empty strings. Nothing
    // reaches a table until GRAVA_INCONSISTENCIA runs.
    s.inconsistencies.push_back(std::move(i));
    sqlite3_result_null(ctx);
}

void fnGravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    const SessionState &s = sessionState(ctx);
    // Writes each collected entry as one row of the connection's temp table and does not clear the
    // list. A second GRAVA without ZERA in between inserts the same entries again.
    for (const Inconsistency &i : s.inconsistencies) {
        execSql(dbOf(ctx),
                "INSERT INTO temp.\"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""
                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                {Value::ofOptional(i.codigoEmpresa), Value::ofOptional(i.data), Value::ofText(i.chave),
                 Value::ofText(i.especie), Value::ofText(i.documento), Value::ofText(i.descricao)});
    }
    sqlite3_result_null(ctx);
}

void fnZeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Clears the in-memory list only. Rows that GRAVA already wrote to the temp table stay.
    sessionState(ctx).inconsistencies.clear();
    sqlite3_result_null(ctx);
}

// ---- NOVRA.PERMISSAO_EMPRESA -------------------------------------------------------

void fnPermissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionState &s = sessionState(ctx);
    const auto empresa = toNumber(argAt(argv, 0), s.nls);
    // Before login (empty user) or for a NULL company the answer is 0, so the EMPRESAS_PERMITIDAS
    // view stays empty until a user is set.
    if (!empresa || s.user.isEmpty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    bool found = false;
    // Returns 1 only when main's "NOVRA.USUARIO_EMPRESA" has a row for exactly this user text and
    // this company number.
    queryValue(dbOf(ctx),
               "SELECT 1 FROM main.\"NOVRA.USUARIO_EMPRESA\" WHERE USUARIO = ?1 AND CODIGO_EMPRESA = ?2",
               {Value::ofText(s.user), Value::ofReal(*empresa)}, &found);
    sqlite3_result_int(ctx, found ? 1 : 0);
}

// ---- NOVRA.SO_NUMERO ----------------------------------------------------------------

QString digitsOf(const QString &s)
{
    // Keeps only ASCII 0 to 9. For example, "12.345-6" becomes "123456", and text without digits
    // becomes empty.
    QString out;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

void fnSoNumero(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto s = toText(argAt(argv, 0), sessionState(ctx).nls);
    resultText(ctx, s ? std::optional<QString>(digitsOf(*s)) : std::nullopt);
}

// ---- NOVRA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE --------------------------

// Each '9' of the mask takes the next character of the code; other mask
// characters print as they are while code remains; a longer code keeps its tail.
QString applyMask(const QString &code, const QString &mask)
{
    // Example: code "123456" with mask "99-9" takes "1" and "2", prints "-", takes "3", then
    // appends the rest, giving "12-3456". Code "12" with mask "99-99" stops when the code runs out
    // and gives "12", with no trailing "-".
    QString out;
    int k = 0;
    for (const QChar m : mask) {
        if (k >= code.size())
            break;
        if (m == QLatin1Char('9'))
            out += code[k++];
        else
            out += m;
    }
    return out + code.mid(k);
}

void fnReformataRastreabilidade(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionState &s = sessionState(ctx);
    const auto empresa = toNumber(argAt(argv, 0), s.nls);
    const auto code = toText(argAt(argv, 1), s.nls);
    if (!code) {
        sqlite3_result_null(ctx);
        return;
    }
    QString mask;
    // The mask is looked up only when a company is given. With a NULL company, an OraError from
    // the lookup, or a NULL or empty mask, the code is returned unchanged. Exceptions of other
    // types are not caught here.
    if (empresa) {
        try {
            const Value m = cachedLookup(dbOf(ctx), sessionState(ctx),
                                         "SELECT MASCARA_RASTREABILIDADE FROM main.\"NOVRA_PCP.PARAMETROS\" "
                                         "WHERE CODIGO_EMPRESA = ?1",
                                         *empresa);
            mask = toText(m, s.nls).value_or(QString());
        } catch (const OraError &) {
            // A plant without the mask setting shows codes as stored.
        }
    }
    resultText(ctx, mask.isEmpty() ? *code : applyMask(*code, mask));
}

// ---- NOVRA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE ----------------------------------------

// Lot format tokens: DD, MM, AAAA, AA for the lot date; a run of P for the
// product code's digits and a run of S for the lot sequence, both zero-padded
// to the run's length; anything else is printed as is.
QString lotLabel(double days, const QString &product, long long sequence, const QString &format)
{
    QDate d;
    int secs = 0;
    // decodeDays splits the day count into a calendar date and seconds. Only the date is used in
    // the label.
    decodeDays(days, d, secs);
    QString out;
    const QString f = format;
    // Tokens are tried longest first and ignore case, so "AAAA" gives a four-digit year and only a
    // leftover pair gives the two-digit one. A single A, D or M is printed as it is.
    for (int i = 0; i < f.size();) {
        auto at = [&](const char *token) { return f.mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive); };
        if (at("AAAA")) {
            out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (at("AA")) {
            out += QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (at("DD")) {
            out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (at("MM")) {
            out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            i += 2;
        } else if (f[i].toUpper() == QLatin1Char('P') || f[i].toUpper() == QLatin1Char('S')) {
            const QChar kind = f[i].toUpper();
            int run = 0;
            while (i < f.size() && f[i].toUpper() == kind) {
                ++run;
                ++i;
            }
            const QString value = kind == QLatin1Char('P') ? digitsOf(product) : QString::number(sequence);
            out += value.rightJustified(run, QLatin1Char('0'));
        } else {
            out += f[i++];
        }
    }
    return out;
}

void fnEtiquetaLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionState &s = sessionState(ctx);
    const Value dataArg = argAt(argv, 0);
    std::optional<double> data;
    // A text date is parsed with the session format. Any other kind is read as a day count.
    if (dataArg.kind == Kind::Text)
        data = parseDate(dataArg.text, s.nls.dateFormat, s.nls, serverClock(s));
    else
        data = toNumber(dataArg, s.nls);
    const auto product = toText(argAt(argv, 1), s.nls);
    const auto sequence = toNumber(argAt(argv, 2), s.nls);
    const auto format = toText(argAt(argv, 3), s.nls);
    // A NULL date, product or sequence gives NULL. A NULL format falls back to DDMMAAAA-P-SSS
    // instead.
    if (!data || !product || !sequence) {
        sqlite3_result_null(ctx);
        return;
    }
    // Truncated, then clamped to plus or minus 1e15 so the cast to long long stays in range. For
    // example, 12.9 prints as 12.
    const double seq = std::clamp(std::trunc(*sequence), -1e15, 1e15);
    resultText(ctx, lotLabel(*data, *product, static_cast<long long>(seq),
                             format.value_or(QStringLiteral("DDMMAAAA-P-SSS"))));
}

// ---- NOVRA_PCP.NUMERO_REFERENCIA_CLIENTE -----------------------------------------------

void fnNumeroReferenciaCliente(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionState &s = sessionState(ctx);
    const auto id = toNumber(argAt(argv, 0), s.nls);
    // A NULL id gives NULL without running a query.
    if (!id) {
        sqlite3_result_null(ctx);
        return;
    }
    // No order: NULL, as NO_DATA_FOUND inside a function called from SQL.
    resultValue(ctx, cachedLookup(dbOf(ctx), sessionState(ctx),
                                  "SELECT NUMERO_REFERENCIA_CLIENTE FROM main.\"NOVRA_VEN.ORDEM_VENDA\" "
                                  "WHERE ID_ORDEM_VENDA = ?1",
                                  *id));
}

} // namespace

// Each SQL name uses double underscores where the package path has dots, and argc fixes how many
// arguments SQL must pass. Functions that change the session add SideEffects to the default
// SessionDependent flag, and the flags go to registerFunction unchanged. NOVRA__PERMISSAO_EMPRESA
// must be registered before the view from createSessionObjects is read.
void registerPackageFunctions(sqlite3 *db, SessionState &state)
{
    struct Entry {
        const char *name;
        int argc;
        SqlFunction fn;
        int flags = SessionDependent;
    };
    const Entry entries[] = {
        {"NOVRA__PKG_NOVRA__SET_EMPRESA", 1, guardedCall<fnSetEmpresa>, SessionDependent | SideEffects},
        {"NOVRA__PKG_NOVRA__GET_EMPRESA", 0, guardedCall<fnGetEmpresa>},
        {"NOVRA__SET_NLS_PARAMETERS", 0, guardedCall<fnSetNlsParameters>, SessionDependent | SideEffects},
        {"NOVRA__SET_ROLE", 2, guardedCall<fnSetRole>, SessionDependent | SideEffects},
        {"NOVRA__PKG_ERRO__MENSAGEM_ERRO", 1, guardedCall<fnMensagemErro>},
        {"NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ADICIONA", 6, guardedCall<fnAdicionaInconsistencia>, SessionDependent | SideEffects},
        {"NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0, guardedCall<fnGravaInconsistencia>, SessionDependent | SideEffects},
        {"NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0, guardedCall<fnZeraInconsistencia>, SessionDependent | SideEffects},
        {"NOVRA__PERMISSAO_EMPRESA", 1, guardedCall<fnPermissaoEmpresa>},
        {"NOVRA__SO_NUMERO", 1, guardedCall<fnSoNumero>},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE", 2, guardedCall<fnReformataRastreabilidade>},
        {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE", 4, guardedCall<fnEtiquetaLote>},
        {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE", 1, guardedCall<fnNumeroReferenciaCliente>},
    };
    for (const Entry &e : entries)
        registerFunction(db, state, e.name, e.argc, e.fn, e.flags);
}

} // namespace novra::plantdb
