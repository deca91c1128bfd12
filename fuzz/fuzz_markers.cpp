// MarcaTrechosSQL on templates built from the input: switching a set of
// segments off and on again gives back the text, hidden parameters leave
// the list and come back with their values. Raw input must never hang.
#include "dbutil/SqlMarkers.h"
#include "platform/db/Query.h"
#include "platform/db/SqlParams.h"

#include <QSet>
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace novra::db;

namespace {

// No name ends with another one, as in the real templates.
const char *const kNames[] = {"P_LINHA", "P_DATA", "P_DATA_BASE", "SEM_CONTRATO", "P_CAMARA"};
const char *const kParams[] = {"P_LINHA", "p_data_inicial", "P_DATA_FINAL", "X", "P_DATA_BASE", "FILTRA_SIF"};

struct Reader {
    const uint8_t *d;
    size_t n, i = 0;
    bool more() const { return i < n; }
    uint8_t next() { return i < n ? d[i++] : 0; }
};

QString piece(Reader &r, bool inSegment)
{
    // Bodies hold no colon but in parameter references and no comment;
    // the text outside may hold escaped colons.
    static const char plain[] = "ABC abc=<>,.1 ";
    static const char *const outside[] = {"::", ";", "\t"};
    QString s;
    const int len = r.next() % 6;
    for (int k = 0; k < len && r.more(); ++k) {
        const uint8_t c = r.next();
        if (c % 5 == 0)
            s += QLatin1Char(':') + QLatin1String(kParams[(c / 5) % 6]) + QLatin1Char(' ');
        else if (!inSegment && c % 7 == 0)
            s += QLatin1String(outside[(c / 7) % 3]);
        else
            s += QLatin1Char(plain[c % (sizeof(plain) - 1)]);
    }
    return s;
}

QSet<QString> upperNames(const QStringList &names)
{
    QSet<QString> s;
    for (const QString &n : names)
        s.insert(n.toUpper());
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 2048)
        return 0;
    Reader r{data, size};
    const uint8_t mode = r.next();

    if (mode % 4 == 0) {
        // Raw text and raw names: only termination and no crash matter.
        const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
        const QStringList names = raw.left(40).split(QLatin1Char('|'));
        const QString off = U_NOVRA::marcaTrechosTexto(raw, names, false);
        U_NOVRA::marcaTrechosTexto(off, names, true);
        return 0;
    }

    // A well-formed template, every segment active.
    QString tpl;
    QStringList live;                  // text that never gets switched off, per segment name
    std::vector<std::pair<QString, QString>> segments;   // name, body
    while (r.more() && tpl.size() < 1500) {
        const uint8_t kind = r.next();
        if (kind % 3 == 0) {
            const QString name = QLatin1String(kNames[(kind / 3) % 5]);
            const QString body = piece(r, true);
            tpl += QStringLiteral("/*") + name + QStringLiteral("(I)*/") + body + QStringLiteral("/*") + name +
                   QStringLiteral("(F)*/");
            segments.emplace_back(name, body);
        } else {
            QString text = piece(r, false);
            tpl += text;
            live << text;
        }
        if (kind % 4 == 1)
            tpl += QLatin1Char('\n');
    }
    QStringList chosen;
    for (int k = 0; k < 5; ++k)
        if (mode & (1 << (k + 2)))
            chosen << QLatin1String(kNames[k]);

    Query q;
    q.setSqlText(tpl);
    for (int i = 0; i < q.paramCount(); ++i)
        q.params()[size_t(i)].setAsInteger(100 + i);
    std::vector<Param> before = q.params();

    U_NOVRA::MarcaTrechosSQL(q, chosen, false);
    U_NOVRA::MarcaTrechosSQL(q, chosen, false);   // twice changes nothing

    // Names that occur only inside switched-off segments must be gone.
    QSet<QString> hiddenOnly;
    QSet<QString> visible;
    const QSet<QString> off = upperNames(chosen);
    for (const auto &[name, body] : segments) {
        const QSet<QString> inBody = upperNames(paramNames(body));
        if (off.contains(name.toUpper()))
            hiddenOnly.unite(inBody);
        else
            visible.unite(inBody);
    }
    for (const QString &t : live)
        visible.unite(upperNames(paramNames(t)));
    for (const Param &p : q.params()) {
        check(!(hiddenOnly.contains(p.name.toUpper()) && !visible.contains(p.name.toUpper())),
              "a switched-off parameter is still listed");
        check(visible.contains(p.name.toUpper()), "only names of live text are listed");
    }

    U_NOVRA::MarcaTrechosSQL(q, chosen, true);
    check(q.sqlText() == tpl, "off then on gives back the template");
    check(q.params().size() == before.size(), "the parameter list comes back");
    for (size_t i = 0; i < before.size(); ++i)
        check(q.params()[i].name == before[i].name && q.params()[i].value == before[i].value,
              "hidden parameters come back with their values");
    return 0;
}
