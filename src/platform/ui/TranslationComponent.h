#pragma once
// Translation component of a form: a table of (component name, property)
// with one text per language, plus the texts of the standard message boxes.
// Linked to a dispatcher, it applies the dispatcher's language at once and
// again at every change.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace novra::ui {

class LanguageDispatcher;

class TranslationComponent : public QObject {
    Q_OBJECT
public:
    enum class Property { Caption, Hint };

    // The component becomes a child of form and translates the form and
    // its descendants. A key equal to the form's class name (without
    // namespace) stands for the form itself, so forms derived from it keep
    // their own captions.
    explicit TranslationComponent(QWidget *form);
    ~TranslationComponent() override;

    // texts: one per language, in the dispatcher's order.
    void addText(const QString &component, Property property, const QStringList &texts);
    void addMessageText(const QString &key, const QStringList &texts);

    // Links to the dispatcher (unlinking any previous one) and applies its
    // active language. nullptr only unlinks.
    void setDispatcher(LanguageDispatcher *dispatcher);
    LanguageDispatcher *dispatcher() const { return dispatcher_; }

    // Applies language (1-based); a number with no column changes nothing.
    void applyLanguage(int language);
    int language() const { return language_; }

    // The text of an entry in a language, empty when absent.
    QString text(const QString &component, Property property, int language) const;

private:
    struct Entry {
        QString component;
        Property property;
        QStringList texts;
    };
    QObject *resolve(const QString &component) const;

    QWidget *form_;
    QPointer<LanguageDispatcher> dispatcher_;
    std::vector<Entry> entries_;
    std::vector<std::pair<QString, QStringList>> messageTexts_;
    int language_ = 1;
    int columns_ = 0;
};

} // namespace novra::ui
