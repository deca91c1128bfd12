/*
 * Fills {{NAME}} slots of an SQL frame from a map in repeated passes, so a value may hold slots
 * filled on a later pass; a slot without a value, or an entry never used, throws
 * std::invalid_argument.
 */
#include "SqlAssembly.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <stdexcept>

namespace novra::dbutil {

QString assemble(const QString &frame, const QMap<QString, QString> &values)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{\{([A-Z0-9_]+)\}\})"));
    QSet<QString> used;
    QString text = frame;
    for (int depth = 0;; ++depth) {
        // Up to 16 passes may replace slots; if the 17th still finds one, the next round throws,
        // which also stops a value containing its own slot.
        if (depth > 16)
            throw std::invalid_argument("slots nested too deep");
        QString out;
        out.reserve(text.size());
        qsizetype from = 0;
        bool any = false;
        auto it = pattern.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString name = m.captured(1);
            const auto v = values.constFind(name);
            if (v == values.cend())
                throw std::invalid_argument(("unfilled slot {{" + name + "}}").toStdString());
            used.insert(name);
            any = true;
            out += QStringView(text).mid(from, m.capturedStart() - from);
            out += *v;
            from = m.capturedEnd();
        }
        out += QStringView(text).mid(from);
        if (!any)
            break;
        // Empty lines go, so a slot filled with nothing on a line of its own leaves none behind.
        QStringList lines = out.split('\n');
        // Example: with W empty, the lines 'SELECT A', '{{W}}', 'FROM T' become two. Blank lines
        // of the frame go too, but not lines of spaces.
        lines.removeIf([](const QString &l) { return l.isEmpty(); });
        text = lines.join('\n');
    }
    for (auto k = values.cbegin(); k != values.cend(); ++k)
        if (!used.contains(k.key()))
            throw std::invalid_argument(("unknown slot " + k.key()).toStdString());
    return text;
}

} // namespace novra::dbutil
