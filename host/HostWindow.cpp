/*
 * Builds the host's main window, whose menu actions call the module to open EST03 or EST024
 * modally or in a new window. The window keeps a reference to the ModuleLoader, which must outlive
 * it.
 */
#include "HostWindow.h"

#include "ModuleLoader.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace novra::host {

HostWindow::HostWindow(ModuleLoader &module, const QString &sessionText, QWidget *parent)
    : QMainWindow(parent), module_(module)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("NOVRA ERP"));
    // An action marked modal stays inside the module call until its form closes, running a nested
    // event loop.
    resize(900, 560);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    QMenu *stock = reports->addMenu(QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));
    stock->addAction(QStringLiteral("Abrir (modal)"), this, [this] { module_.openEst03(true); });
    stock->addAction(QStringLiteral("Abrir em nova janela"), this, [this] { module_.openEst03(false); });
    QMenu *quarters = reports->addMenu(QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    quarters->addAction(QStringLiteral("Abrir (modal)"), this, [this] { module_.openEst024(true); });
    quarters->addAction(QStringLiteral("Abrir em nova janela"), this, [this] { module_.openEst024(false); });
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Sair"), this, &QWidget::close);

    auto *label = new QLabel(QStringLiteral("Escolha um relatório no menu Relatórios."), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage(sessionText);
}

} // namespace novra::host
