/*
 * Holds, per form, lists of texts by language for named controls and for message-box keys.
 * applyLanguage takes the column of a 1-based language and writes it into tooltips, the window
 * title, text or title properties and the shared message-box table. setDispatcher keeps the
 * dispatcher's link list in step.
 */
#include "TranslationComponent.h"
#include "LanguageDispatcher.h"
#include "MessageBoxes.h"

#include <QWidget>
#include <algorithm>

namespace novra::ui {

namespace {
// Drops any namespace prefix, so "novra::ui::CustomerForm" gives "CustomerForm".
QString plainClassName(const QObject *o)
{
    const QString name = QString::fromLatin1(o->metaObject()->className());
    const qsizetype pos = name.lastIndexOf(QStringLiteral("::"));
    return pos < 0 ? name : name.mid(pos + 2);
}
} // namespace

TranslationComponent::TranslationComponent(QWidget *form) : QObject(form), form_(form) {}

TranslationComponent::~TranslationComponent()
{
    if (dispatcher_)
        dispatcher_->unlink(this);
}

void TranslationComponent::addText(const QString &component, Property property, const QStringList &texts)
{
    entries_.push_back({component, property, texts});
    // columns_ is the longest list seen, so entries of 2 and 3 texts give 3 and languages 1 to 3
    // are accepted.
    columns_ = std::max(columns_, int(texts.size()));
}

void TranslationComponent::addMessageText(const QString &key, const QStringList &texts)
{
    messageTexts_.emplace_back(key, texts);
    columns_ = std::max(columns_, int(texts.size()));
}

void TranslationComponent::setDispatcher(LanguageDispatcher *dispatcher)
{
    if (dispatcher_ == dispatcher)
        return;
    if (dispatcher_)
        dispatcher_->unlink(this);
    dispatcher_ = dispatcher;
    if (dispatcher) {
        dispatcher->link(this);
        // Applied at once, since link() itself applies nothing.
        applyLanguage(dispatcher->activeLanguage());
    }
}

QObject *TranslationComponent::resolve(const QString &component) const
{
    if (!form_)
        return nullptr;
    // The form is matched by its class name; anything else by object name, searched recursively
    // among its children.
    if (component == plainClassName(form_))
        return form_;
    return form_->findChild<QObject *>(component);
}

void TranslationComponent::applyLanguage(int language)
{
    const int index = language - 1;
    if (index < 0 || index >= columns_)
        return;
    for (const Entry &e : entries_) {
        // An entry shorter than the column is skipped, keeping its current text.
        if (index >= e.texts.size())
            continue;
        QObject *target = resolve(e.component);
        if (!target)
            continue;
        const QString &text = e.texts.at(index);
        if (e.property == Property::Hint) {
            target->setProperty("toolTip", text);
        } else if (target == form_) {
            form_->setWindowTitle(text);
        } else if (target->metaObject()->indexOfProperty("text") >= 0) {
            target->setProperty("text", text);
        } else if (target->metaObject()->indexOfProperty("title") >= 0) {
            target->setProperty("title", text);
        }
    }
    for (const auto &[key, texts] : messageTexts_) {
        if (index < texts.size())
            setMessageBoxText(key, texts.at(index));
    }
    // Only reached for an index in range, so language_ keeps the last language actually applied.
    language_ = language;
}

QString TranslationComponent::text(const QString &component, Property property, int language) const
{
    for (const Entry &e : entries_) {
        if (e.component == component && e.property == property && language >= 1 && language <= e.texts.size())
            return e.texts.at(language - 1);
    }
    return {};
}

} // namespace novra::ui
