#pragma once
// Translates the toolkit's built-in texts (dialog buttons, edit context
// menus, calendar) from "traducaodevexpress.ini" beside the host's program.
//
// File format (INI, UTF-8):
//   [Languages]
//   Count=2
//   Language0=English
//   Language1=Portuguese
//   [Portuguese]
//   QPlatformTheme/Cancel=Cancelar
//   QLineEdit/&Copy=&Copiar
// Each key is "<Qt translation context>/<source text>"; the value replaces
// that text while the localizer is active.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace novra::datamodule {

class Localizer : public QTranslator {
public:
    // Loads the file; throws std::runtime_error when it exists but cannot be read.
    void loadFromFile(const QString &path);
    QStringList languages() const { return languages_; }
    // Index beyond the last selects the last language.
    void setLanguageIndex(int index);
    QString languageName() const { return language_; }
    void activate();                          // installs into the application
    void deactivate();
    bool active() const { return active_; }
    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr, int n = -1) const override;

private:
    QStringList languages_;
    QString language_;
    QHash<QString, QHash<QString, QString>> all_;   // language -> key -> text
    QHash<QString, QString> texts_;                 // active language
    bool active_ = false;
};

} // namespace novra::datamodule
