/*
 * Finds named parameters with one quote-aware scanner that reports each ":NAME" and each "::" by
 * position. scanParams collects the occurrences, paramNames reduces them to distinct names, and
 * toPositional splices replacements into the text in the order the scanner reports them, which is
 * left to right.
 */
#include "SqlParams.h"

#include "SqlTokenizer.h"

namespace novra::db {

namespace {

// Calls onParam(start, length) for each parameter and onColons(start) for
// each "::". Only quotes matter here: comments are scanned like any text,
// so a parameter inside a comment still counts.
template <typename P, typename C>
void scan(const QString &s, P onParam, C onColons)
{
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        // A doubled quote inside a literal is an escaped quote, so 'it''s :X' is skipped whole and
        // :X there is no parameter; an unterminated literal runs to the end and ends the scan.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char(':')) {
            // "::" is consumed as a pair, so ":::A" gives one literal colon followed by the
            // parameter A.
            if (i + 1 < n && s.at(i + 1) == QLatin1Char(':')) {
                onColons(i);
                i += 2;
            } else if (i + 1 < n && isParamNameChar(s.at(i + 1))) {
                int j = i + 1;
                while (j < n && isParamNameChar(s.at(j)))
                    ++j;
                onParam(i, j - i);
                i = j;
            } else {
                // A ':' followed by no name character, as in "a : b" or at the very end, stays
                // plain text.
                ++i;
            }
        } else {
            ++i;
        }
    }
}

} // namespace

std::vector<ParamOccurrence> scanParams(const QString &sql)
{
    std::vector<ParamOccurrence> out;
    scan(sql, [&](int start, int len) { out.push_back({sql.mid(start + 1, len - 1), start, len}); },
         [](int) {});
    return out;
}

QStringList paramNames(const QString &sql)
{
    QStringList names;
    for (const ParamOccurrence &p : scanParams(sql)) {
        if (!names.contains(p.name, Qt::CaseInsensitive))
            names << p.name;
    }
    return names;
}

QString toPositional(const QString &sql)
{
    const QStringList names = paramNames(sql);
    struct Edit {
        int start, length;
        QString text;
    };
    std::vector<Edit> edits;
    scan(
        sql,
        [&](int start, int len) {
            const QString name = sql.mid(start + 1, len - 1);
            int idx = 0;
            // Names are distinct case-insensitively, so exactly one index matches: for ":A or :b
            // or :a" the names are A and b, and :A and :a both become ?1.
            for (int k = 0; k < names.size(); ++k)
                if (names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    idx = k + 1;
            edits.push_back({start, len, QStringLiteral("?%1").arg(idx)});
        },
        [&](int start) { edits.push_back({start, 2, QStringLiteral(":")}); });
    QString out;
    int pos = 0;
    // Edits come in text order and never overlap, so copying the text between them rebuilds the
    // string; with no edits the input is copied whole.
    for (const Edit &e : edits) {
        out += QStringView(sql).mid(pos, e.start - pos);
        out += e.text;
        pos = e.start + e.length;
    }
    out += QStringView(sql).mid(pos);
    return out;
}

QString sqliteParamName(const QString &name)
{
    QString out = name;
    out.replace(QLatin1Char('#'), QLatin1String("_h23_"));
    return out;
}

} // namespace novra::db
