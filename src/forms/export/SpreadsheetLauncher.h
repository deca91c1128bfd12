#pragma once
// Opens a saved file in a spreadsheet application and returns at once:
// first the application the desktop names for the file's type (through
// xdg-open), else LibreOffice Calc started directly. Programs are looked up
// on PATH and get the file's absolute path as an argument, never through a
// shell.
#include <QString>

namespace novra::forms {

// True when an application was started with the file.
bool openInSpreadsheet(const QString &path);

} // namespace novra::forms
