/*
 * Loads per-language replacement texts from an INI file and serves them as a Qt translator:
 * loadFromFile fills the language tables, setLanguageIndex copies one language's keys into texts_,
 * and activate installs the object so Qt sends built-in texts to translate, which reads only
 * texts_.
 */
#include "Localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <stdexcept>

namespace novra::datamodule {

namespace {

// The file read as plain INI: a value is the whole text after the first '='
// (commas included), trimmed, without one pair of surrounding quotes. A
// generic settings reader would turn a text with a comma into a list.
using Sections = QHash<QString, QHash<QString, QString>>;

Sections parseIni(const QByteArray &bytes)
{
    Sections sections;
    QString current;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // Trimming first also drops the carriage return of CRLF lines; lines starting with ';' or
        // '#' are comments.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A repeated key keeps its last value. Example: 'QLineEdit/&Copy = "&Copiar"' stores key
        // 'QLineEdit/&Copy' with value '&Copiar'.
        sections[current].insert(line.left(eq).trimmed(), value);
    }
    return sections;
}

} // namespace

void Localizer::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()).toStdString());

    const Sections ini = parseIni(bytes);
    const QHash<QString, QString> header = ini.value(QStringLiteral("Languages"));
    // Clearing comes only after a successful read, so a throw above keeps the earlier languages.
    languages_.clear();
    all_.clear();
    // Names come from Language0 to Language<Count-1>; a missing or non-numeric Count gives no
    // languages, and a name without a section gets an empty table.
    const int count = header.value(QStringLiteral("Count")).toInt();
    for (int i = 0; i < count; ++i) {
        const QString name = header.value(QStringLiteral("Language%1").arg(i));
        if (name.isEmpty())
            continue;
        languages_ << name;
        all_.insert(name, ini.value(name));
    }
}

void Localizer::setLanguageIndex(int index)
{
    if (languages_.isEmpty())
        return;
    // With two languages, 1 picks the second, 5 the last and -1 the first; an empty list keeps the
    // current choice.
    language_ = languages_.at(qBound(0, index, int(languages_.size()) - 1));
    texts_ = all_.value(language_);
}

void Localizer::activate()
{
    if (active_ || !QCoreApplication::instance())
        return;
    active_ = QCoreApplication::installTranslator(this);
}

void Localizer::deactivate()
{
    if (active_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(this);
    active_ = false;
}

QString Localizer::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    // Disambiguation and plural count are ignored; an empty result makes Qt keep the source text.
    return texts_.value(QString::fromUtf8(context) + QLatin1Char('/') + QString::fromUtf8(sourceText));
}

} // namespace novra::datamodule
