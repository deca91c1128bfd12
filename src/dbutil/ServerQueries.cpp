/*
 * Runs single statements on the alias Data_Base, each through its own local query: company name,
 * logo and current company, the database user and clock, a configuration column, and a lookup by
 * key. Names written into statement text first pass through checked, which throws NomeInvalido
 * unless they hold only letters, digits, '_' and '.'.
 */
#include "ServerQueries.h"

#include "platform/db/Query.h"

#include <QRegularExpression>

using novra::db::Query;
using novra::db::Variant;

namespace U_NOVRA {

namespace {

const QString &checked(const QString &nome)
{
    // Static, so the pattern is compiled once; 'NOVRA.CONFIG_NOVRA' passes, while 'A B' or 'X;Y'
    // throw.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.]+$"));
    if (!re.match(nome).hasMatch())
        throw NomeInvalido(nome);
    return nome;
}

} // namespace

NomeInvalido::NomeInvalido(const QString &nome)
    : std::invalid_argument(QStringLiteral("Nome de tabela ou coluna inválido: '%1'").arg(nome).toStdString())
{
}

QString NomeEmpresa(double codigo)
{
    // Zero and negative codes stand for all companies and skip the database.
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("select RAZAO_SOCIAL NOME from NOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo);
    q.open();
    // The upper-casing below turns 'café ltda' into 'CAFé LTDA'.
    QString nome = q.fieldByName(QStringLiteral("NOME")).asString();
    // Only a to z: accented letters stay as stored.
    for (QChar &c : nome)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return nome;
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral("SELECT LOGOTIPO FROM NOVRA_FIS.EMPRESA"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = NOVRA.PKG_NOVRA.GET_EMPRESA")});
        q.open();
        // No row, a null column or data that does not decode as an image all give null, the same
        // as a thrown error.
        if (q.eof() || q.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return nullptr;
        auto img = std::make_unique<QImage>();
        if (!img->loadFromData(q.fieldByName(QStringLiteral("LOGOTIPO")).asBlob()) || img->isNull())
            return nullptr;
        return img;
    } catch (...) {
        // A missing logo is never an error for the report header.
        return nullptr;
    }
}

QString UsuarioBanco()
{
    Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("USER")).asString();
}

Variant BuscaValor(const QString &tabela, const QString &campo, const QString &chave, const Variant &valor,
                   const QString &condicao)
{
    Query q(QStringLiteral("Data_Base"));
    q.addSql(QStringLiteral("SELECT ") + checked(campo) + QStringLiteral(" FROM ") + checked(tabela) +
             QStringLiteral(" WHERE ") + checked(chave) + QStringLiteral(" = :1"));
    if (!condicao.isEmpty())
        q.addSql(QStringLiteral("AND (") + condicao + QStringLiteral(")"));
    // The value is bound by its text form under the positional name '1'.
    q.paramByName(QStringLiteral("1")).setAsString(valor.toString());
    q.open();
    if (q.eof())
        return {};
    // Only the first row counts; the result is the single selected column.
    return q.field(0).value();
}

Variant ValorConfiguracao(const QString &coluna)
{
    Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("SELECT ") + checked(coluna) + QStringLiteral(" FROM NOVRA.CONFIG_NOVRA"));
    q.open();
    if (q.eof())
        return {};
    // The column is read back by the same name that was selected; no row gives a null value.
    return q.fieldByName(coluna).value();
}

Variant EmpresaAtual()
{
    Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual"));
    q.open();
    // The company code is narrowed to a 32-bit integer variant.
    return Variant::int32(q.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

double DataHoraServidor()
{
    Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    // The date-time comes back as a double.
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

} // namespace U_NOVRA
