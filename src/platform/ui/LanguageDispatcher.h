#pragma once
// Language dispatcher: holds the language list and the active language
// (1-based) and pushes every change to the translation components linked
// to it. The data module owns the one instance of the module and makes it
// reachable through main().
#include <QObject>
#include <QStringList>
#include <vector>

namespace novra::ui {

class TranslationComponent;

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    // The module's dispatcher (siLangDispatcher_Main), or nullptr. Cleared
    // automatically when that instance is destroyed.
    static LanguageDispatcher *main();
    static void setMain(LanguageDispatcher *dispatcher);

    QStringList languages() const { return languages_; }
    int languageCount() const { return int(languages_.size()); }
    int activeLanguage() const { return active_; }

    // A number outside 1..languageCount() changes nothing and returns false.
    bool setActiveLanguage(int language);

    // Linked components take every later change; linking does not apply
    // the language (the component does that itself).
    void link(TranslationComponent *component);
    void unlink(TranslationComponent *component);
    bool isLinked(const TranslationComponent *component) const;

signals:
    void activeLanguageChanged(int language);

private:
    QStringList languages_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int active_ = 1;
    std::vector<TranslationComponent *> linked_;
};

} // namespace novra::ui
