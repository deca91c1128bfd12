#pragma once
// The stand-in for the ERP's main window: a menu that opens both reports,
// modally or modelessly.
#include <QMainWindow>

namespace novra::host {

class ModuleLoader;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(ModuleLoader &module, const QString &sessionText, QWidget *parent = nullptr);

private:
    ModuleLoader &module_;
};

} // namespace novra::host
