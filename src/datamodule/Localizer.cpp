#include "Localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <stdexcept>

namespace novra::datamodule {

void Localizer::loadFromFile(const QString &path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1: %2").arg(path, probe.errorString()).toStdString());
    probe.close();

    QSettings ini(path, QSettings::IniFormat);
    languages_.clear();
    all_.clear();
    const int count = ini.value(QStringLiteral("Languages/Count")).toInt();
    for (int i = 0; i < count; ++i) {
        const QString name = ini.value(QStringLiteral("Languages/Language%1").arg(i)).toString();
        if (name.isEmpty())
            continue;
        languages_ << name;
        ini.beginGroup(name);
        QHash<QString, QString> texts;
        // QSettings turns '/' into groups; a key "Ctx/Text" comes back the same way.
        for (const QString &key : ini.allKeys())
            texts.insert(key, ini.value(key).toString());
        ini.endGroup();
        all_.insert(name, texts);
    }
}

void Localizer::setLanguageIndex(int index)
{
    if (languages_.isEmpty())
        return;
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
    return texts_.value(QString::fromUtf8(context) + QLatin1Char('/') + QString::fromUtf8(sourceText));
}

} // namespace novra::datamodule
