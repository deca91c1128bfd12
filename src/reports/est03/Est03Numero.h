#pragma once
// Panel text to numbers, one conversion for the panel and the run: the
// workstation's separators, and a db::ConversionError for text that is no
// number (the error presentation shows it with the text).
#include <QString>
#include <optional>

namespace novra::est03::numero {

// A decimal with the workstation's decimal separator (the other one is
// refused), blanks around it allowed.
double decimal(const QString &text);

// Which blanks the text of an integer may carry. The two readings have
// always differed and each caller keeps its own.
enum class Brancos {
    Antes,     // leading spaces only: the panel's exit handlers refuse "12 "
    EmVolta,   // any white space around: the statements' checks of a code
};

int inteiro(const QString &text, Brancos brancos);
std::optional<int> inteiroSePuder(const QString &text, Brancos brancos);
// 0 for blank text, otherwise inteiro(text, Brancos::Antes).
int codigo(const QString &text);

} // namespace novra::est03::numero
