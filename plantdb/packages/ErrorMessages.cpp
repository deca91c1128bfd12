/*
 * Turns a raw database error text into a Portuguese message for the user. mensagemErro first
 * handles application errors ORA-20000 to ORA-20999: it keeps the text after the code and drops
 * any later ORA lines. Any other message is tried against kRules in table order. Each pattern is
 * matched anywhere in the text and ignores case, and the first match wins. Its wording, with %1
 * filled from the first capture, is returned above the trimmed original message. A message that no
 * rule matches comes back as it was. errorRules exposes the same table in the same order.
 */
#include "ErrorMessages.h"

#include <QRegularExpression>

namespace novra::plantdb {

namespace {

using Rule = ErrorRule;

// Oracle's own numbers first, then PostgreSQL's and SQLite's texts.
const Rule kRules[] = {
    {R"(ORA-00001:[^(]*\(([^)]+)\))", "Registro duplicado: já existe um registro com a mesma chave (restrição %1)."},
    {R"(ORA-00001)", "Registro duplicado: já existe um registro com a mesma chave."},
    {R"(ORA-01400:[^(]*\(([^)]+)\))", "Campo obrigatório não informado: %1."},
    {R"(ORA-01400)", "Campo obrigatório não informado."},
    {R"(ORA-02291:[^(]*\(([^)]+)\))", "O registro relacionado não existe (restrição %1)."},
    {R"(ORA-02291)", "O registro relacionado não existe."},
    {R"(ORA-02292:[^(]*\(([^)]+)\))",
     "O registro não pode ser excluído ou alterado porque há registros que dependem dele (restrição %1)."},
    {R"(ORA-02292)", "O registro não pode ser excluído ou alterado porque há registros que dependem dele."},
    {R"(ORA-00942)", "Tabela ou visão inexistente, ou sem permissão de acesso."},
    {R"(ORA-00904:\s*("?[^:\s]+"?))", "Coluna ou identificador inválido: %1."},
    {R"(ORA-01017)", "Usuário ou senha inválidos: acesso ao banco de dados negado."},
    {R"(ORA-0311[34]|ORA-03135|ORA-12541|ORA-12170|ORA-12514)",
     "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente."},
    {R"(ORA-00054)", "O registro está bloqueado por outro usuário. Tente novamente em alguns instantes."},
    {R"(ORA-00060)", "Conflito de bloqueio entre sessões do banco de dados. Repita a operação."},
    {R"(ORA-01722)", "Número inválido."},
    {R"(ORA-01438)", "Valor numérico maior que o permitido para o campo."},
    {R"(ORA-12899:[^"]*("[^,]+))", "Valor grande demais para o campo %1."},
    {R"(ORA-018(?:30|4[0-9]|5[0-9]))", "Data ou hora inválida."},
    {R"(ORA-01979)", "Senha ausente ou inválida para a função do banco de dados."},
    {R"(ORA-01919)", "Função do banco de dados inexistente."},
    {R"re(duplicate key value violates unique constraint "([^"]+)")re",
     "Registro duplicado: já existe um registro com a mesma chave (restrição %1)."},
    {R"re(null value in column "([^"]+)")re", "Campo obrigatório não informado: %1."},
    {R"(violates foreign key constraint)",
     "Operação não permitida: o registro relacionado não existe ou ainda há registros que dependem dele."},
    {R"re(violates check constraint "([^"]+)")re", "Valor não permitido pela regra %1."},
    {R"re(relation "([^"]+)" does not exist)re", "Tabela ou visão inexistente: %1."},
    {R"(permission denied for)", "Tabela ou visão inexistente, ou sem permissão de acesso."},
    {R"re(column "?([^"\s]+)"? does not exist)re", "Coluna inexistente: %1."},
    {R"(function (\S+) does not exist)", "Função ou procedimento inexistente no banco de dados: %1."},
    {R"re(syntax error at or near "([^"]*)")re", "Erro de sintaxe no comando SQL, próximo de \"%1\"."},
    {R"(password authentication failed)", "Usuário ou senha inválidos: acesso ao banco de dados negado."},
    {R"(server closed the connection|terminating connection|no connection to the server|connection to server .* failed)",
     "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente."},
    {R"(could not obtain lock|lock timeout)",
     "O registro está bloqueado por outro usuário. Tente novamente em alguns instantes."},
    {R"(deadlock detected)", "Conflito de bloqueio entre sessões do banco de dados. Repita a operação."},
    {R"(invalid input syntax for type (?:numeric|integer|bigint|smallint|double precision))", "Número inválido."},
    {R"(numeric field overflow|out of range for type (?:integer|bigint|smallint))",
     "Valor numérico maior que o permitido para o campo."},
    {R"(value too long for type)", "Valor grande demais para o campo."},
    {R"(date/time field value out of range|invalid input syntax for type (?:date|timestamp))",
     "Data ou hora inválida."},
    {R"(canceling statement due to (?:statement timeout|user request))",
     "A operação foi interrompida antes de terminar."},
    {R"(UNIQUE constraint failed:\s*(\S+))", "Registro duplicado: já existe um registro com o mesmo valor em %1."},
    {R"(PRIMARY KEY must be unique|is not unique)", "Registro duplicado: já existe um registro com a mesma chave."},
    {R"(NOT NULL constraint failed:\s*(\S+))", "Campo obrigatório não informado: %1."},
    {R"(FOREIGN KEY constraint failed)",
     "Operação não permitida: o registro relacionado não existe ou ainda há registros que dependem dele."},
    {R"(CHECK constraint failed:\s*(\S+))", "Valor não permitido pela regra %1."},
    {R"(no such table:\s*(\S+))", "Tabela ou visão inexistente: %1."},
    {R"(no such column:\s*(\S+))", "Coluna inexistente: %1."},
    {R"(no such function:\s*(\S+))", "Função ou procedimento inexistente no banco de dados: %1."},
    {R"re(near "([^"]*)": syntax error)re", "Erro de sintaxe no comando SQL, próximo de \"%1\"."},
    {R"(syntax error)", "Erro de sintaxe no comando SQL."},
    {R"(database (?:table )?is locked|database is busy)",
     "O banco de dados está bloqueado por outra operação. Aguarde alguns instantes e tente novamente."},
    {R"(disk I/O error)", "Erro de leitura ou gravação no disco do banco de dados."},
    {R"(attempt to write a readonly database|readonly database)",
     "O banco de dados está aberto somente para leitura: a alteração não foi gravada."},
    {R"(\binterrupted\b)", "A operação foi interrompida antes de terminar."},
    {R"(database or disk is full)", "Não há espaço suficiente em disco para o banco de dados."},
    {R"(file is not a database|database disk image is malformed)",
     "O arquivo não é um banco de dados válido ou está danificado."},
    {R"(unable to open database file)", "Não foi possível abrir o arquivo do banco de dados."},
    {R"(datatype mismatch)", "Tipo de dado incompatível com o campo."},
};

} // namespace

// The span covers the whole kRules array in the order mensagemErro tries it, so a caller that
// copies it elsewhere gets the same first-match results.
std::span<const ErrorRule> errorRules() { return kRules; }

// The result comes from one of three paths: the cleaned application text, a rule's wording
// followed by the original message, or the input returned as it is.
QString mensagemErro(const QString &message)
{
    // An application error is already written for the user: keep its text
    // and drop the ORA-06512 call-stack lines.
    static const QRegularExpression appError(QStringLiteral(R"(ORA-20\d{3}:\s*)"));
    // The code may appear anywhere in the message. For example, "ORA-20001: Empresa não
    // informada\nORA-06512: em linha 5" matches, and the text after "ORA-20001: " is kept.
    const QRegularExpressionMatch app = appError.match(message);
    if (app.hasMatch()) {
        QString text = message.mid(app.capturedEnd());
        static const QRegularExpression stack(QStringLiteral(R"(\s*ORA-\d{5}:.*$)"),
                                              QRegularExpression::DotMatchesEverythingOption);
        // DotMatchesEverythingOption lets .* run across newlines. Everything from the first later
        // ORA-nnnnn: to the end is removed, so in the example only "Empresa não informada" is
        // left. Another ORA code inside the application's own text also cuts the text at that
        // point.
        text.remove(stack);
        return text.trimmed();
    }
    // Order matters because the first match wins. For "ORA-00001: unique constraint
    // (NOVRA.PK_USUARIO) violated", the capturing rule gives "(restrição NOVRA.PK_USUARIO)". The
    // bare ORA-00001 rule after it only catches messages without a parenthesised name. Likewise,
    // the SQLite 'near "x": syntax error' rule comes before the plain "syntax error" rule.
    for (const Rule &rule : kRules) {
        // The pattern is built from the table's UTF-8 text each time a rule is tried. Because it
        // is case-insensitive, texts such as "Disk I/O Error" still match.
        const QRegularExpression re(QString::fromUtf8(rule.pattern), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(message);
        if (!m.hasMatch())
            continue;
        QString wording = QString::fromUtf8(rule.wording);
        // Substitution happens only when the pattern has a group and the wording has %1. For
        // ORA-00904 the capture keeps any double quotes around the identifier. A group that did
        // not take part in the match fills in as empty.
        if (re.captureCount() >= 1 && wording.contains(QLatin1String("%1")))
            wording = wording.arg(m.captured(1));
        // Wording first, then a newline, then the original message, so the user reads the
        // explanation and support still sees the database text.
        return wording + QLatin1Char('\n') + message.trimmed();
    }
    // Unmatched messages are returned untrimmed and without any added line.
    return message;
}

} // namespace novra::plantdb
