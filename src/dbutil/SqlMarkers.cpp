#include "SqlMarkers.h"

#include "platform/db/Query.h"

namespace U_NOVRA {

QString SubstituiTodos(const QString &texto, const QString &procura, const QString &troca)
{
    // Without this guard, indexOf of an empty string matches at from on every pass and from never
    // advances, so the loop would not end.
    if (procura.isEmpty())
        return texto;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(procura, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(texto).mid(from, at - from);
        out += troca;
        // Jumping past the whole match means a replacement is never re-scanned: with procura "::"
        // and troca ":", the text "::::" gives "::".
        from = at + procura.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

QString marcaTrechosTexto(const QString &sql, const QStringList &nomes, bool restaura)
{
    QString w = sql;
    for (const QString &n : nomes) {
        const QString active1 = QStringLiteral("/*") + n + QStringLiteral("(I)*/");
        const QString active2 = QStringLiteral("/*") + n + QStringLiteral("(F)*/");
        const QString off1 = QStringLiteral("/*") + n + QStringLiteral("(R)");
        const QString off2 = n + QStringLiteral("(R)*/");
        const QString &findStart = restaura ? off1 : active1;
        const QString &findEnd = restaura ? off2 : active2;
        const QString &putStart = restaura ? active1 : off1;
        const QString &putEnd = restaura ? active2 : off2;

        // Each pass handles the next pair after the previous one, so the
        // loop always ends, whatever the text holds.
        qsizetype from = 0;
        for (;;) {
            const qsizetype s = w.indexOf(findStart, from);
            if (s < 0)
                break;
            // The end marker is searched only after the start marker, so an end marker standing
            // before any start is left alone. A start with no matching end stops this name's loop,
            // and any later pairs stay unchanged.
            const qsizetype e = w.indexOf(findEnd, s + findStart.size());
            if (e < 0)
                break;
            const qsizetype segEnd = e + findEnd.size();
            QString seg = w.mid(s, segEnd - s);
            seg = SubstituiTodos(seg, findStart, putStart);
            seg = SubstituiTodos(seg, findEnd, putEnd);
            // Switching off doubles every colon in the segment and restoring halves them: "a = :p"
            // becomes "a = ::p", then "a = :p" again.
            seg = restaura ? SubstituiTodos(seg, QStringLiteral("::"), QStringLiteral(":"))
                           : SubstituiTodos(seg, QStringLiteral(":"), QStringLiteral("::"));
            w = w.left(s) + seg + w.mid(segEnd);
            // The next search starts after the rewritten segment, because doubling or halving
            // colons changes its length.
            from = s + seg.size();
        }
    }
    return w;
}

void MarcaTrechosSQL(novra::db::Query &query, const QStringList &nomes, bool restaura)
{
    const QString before = query.sqlText();
    const QString after = marcaTrechosTexto(before, nomes, restaura);
    // Only a changed text is written back, so a query with none of the named segments keeps its
    // SQL untouched.
    if (after != before)
        query.setSqlText(after);
}

} // namespace U_NOVRA
