/*
 * Builds a sizeable window with black text colours and key preview on. It has a Sair toolbar
 * button that closes the window and a context menu whose Sair1 item is bound to Esc. Esc triggers
 * Sair1, Sair1 clicks B_Sair, and B_SairClick closes, so the button, the menu and the key all end
 * in the same handler. Key presses run the base handler and then the Enter rule.
 */
#include "F_Single_Form5.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace novra::forms {

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setBorder(Border::Sizeable);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    // Key preview lets the FormBase event filter hand each key press to FormKeyPress before the
    // focused control sees it.
    setKeyPreview(true);

    B_Sair = new ToolbarButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"), ToolBar1);
    toolbar_.add(B_Sair);
    B_Sair->OnClick = [this](QObject *s) { B_SairClick(s); };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1); // the shortcut works without the menu open
    ui::connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(this, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint &pos) { PopupMenu3->popup(mapToGlobal(pos)); });
}

void TF_Single_Form5::FormCreate()
{
    // Pending events are processed before a derived form continues its own creation.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::FormKeyPress(QObject *Sender, int &Key)
{
    TF_Global_Form5::FormKeyPress(Sender, Key);
    // Runs after the base handler. An Enter press moves the focus to the next control and is
    // consumed with Key 0; grids and multi-line text boxes are excepted.
    enterRule(Key);
}

void TF_Single_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject *)
{
    // Esc goes through the button rather than calling close directly, so whatever handler the
    // button has runs for Esc too.
    B_Sair->Click();
}

} // namespace novra::forms
