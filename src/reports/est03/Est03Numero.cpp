/*
 * Converts panel text to numbers. decimal goes through db::Variant's text conversion, while the
 * integer readers use the strict parser lido. inteiro turns a refusal into a db::ConversionError
 * that quotes the text, and codigo maps blank text to 0.
 */
#include "Est03Numero.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Variant.h"

#include <limits>

namespace novra::est03::numero {

namespace {

// Leading spaces, an optional sign and digits only, within int's range.
std::optional<int> lido(const QString &text)
{
    // Examples: "  -12" gives -12, "+7" gives 7, while "12 ", "1.0", "-" and "" give nullopt.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negativo = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    long long valor = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        valor = valor * 10 + (c.unicode() - '0');
        // Stopping above 2147483648 keeps the running value from overflowing and still lets
        // "-2147483648" reach int's minimum; "2147483648" itself is refused by the check below.
        if (valor > 2147483648LL)
            return std::nullopt;
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<int>::max() || valor < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(valor);
}

} // namespace

double decimal(const QString &text)
{
    return db::Variant::text(text).toDouble();
}

std::optional<int> inteiroSePuder(const QString &text, Brancos brancos)
{
    // EmVolta trims white space on both sides first, while Antes passes the text as is, so lido
    // accepts leading spaces only.
    return lido(brancos == Brancos::EmVolta ? text.trimmed() : text);
}

int inteiro(const QString &text, Brancos brancos)
{
    if (const std::optional<int> v = inteiroSePuder(text, brancos))
        return *v;
    throw db::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int codigo(const QString &text)
{
    // Blank or all-white text gives 0. Otherwise leading spaces are allowed and trailing ones are
    // refused.
    return text.trimmed().isEmpty() ? 0 : inteiro(text, Brancos::Antes);
}

} // namespace novra::est03::numero
