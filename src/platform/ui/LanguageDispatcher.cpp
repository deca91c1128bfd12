/*
 * Keeps a process-wide weak pointer to the main dispatcher and a list of linked translation
 * components. setActiveLanguage checks the number, stores it, pushes it to each component still
 * linked, then emits the change. The destructor detaches every component.
 */
#include "LanguageDispatcher.h"
#include "TranslationComponent.h"

#include <QPointer>
#include <algorithm>

namespace novra::ui {

namespace {
QPointer<LanguageDispatcher> &mainDispatcher()
{
    // QPointer turns null when the instance is destroyed, so main() never returns a dangling
    // pointer.
    static QPointer<LanguageDispatcher> instance;
    return instance;
}
} // namespace

LanguageDispatcher::LanguageDispatcher(QObject *parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher()
{
    // Components outlive us only as unlinked ones.
    const auto linked = linked_;
    // Cleared first, so each component's setDispatcher(nullptr) finds nothing left to unlink.
    linked_.clear();
    for (TranslationComponent *c : linked)
        c->setDispatcher(nullptr);
}

LanguageDispatcher *LanguageDispatcher::main() { return mainDispatcher().data(); }
void LanguageDispatcher::setMain(LanguageDispatcher *dispatcher) { mainDispatcher() = dispatcher; }

bool LanguageDispatcher::setActiveLanguage(int language)
{
    // With three languages, 0 or 4 leave active_ unchanged and emit nothing.
    if (language < 1 || language > languageCount())
        return false;
    active_ = language;
    // A component may be destroyed by another one's update; work on a copy
    // and skip those that left the list meanwhile.
    const auto linked = linked_;
    for (TranslationComponent *c : linked) {
        if (isLinked(c))
            c->applyLanguage(language);
    }
    emit activeLanguageChanged(language);
    return true;
}

void LanguageDispatcher::link(TranslationComponent *component)
{
    if (component && !isLinked(component))
        linked_.push_back(component);
}

void LanguageDispatcher::unlink(TranslationComponent *component)
{
    linked_.erase(std::remove(linked_.begin(), linked_.end(), component), linked_.end());
}

bool LanguageDispatcher::isLinked(const TranslationComponent *component) const
{
    return std::find(linked_.begin(), linked_.end(), component) != linked_.end();
}

} // namespace novra::ui
