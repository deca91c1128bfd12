/*
 * Builds the toolbar strip as nested white panels. A fixed 37-pixel outer panel stacks a 5-pixel
 * top strip, the button row and a 3-pixel sunken bevel, and it is inserted at index 0 of the
 * form's layout so it sits above the client area. Buttons and dividers enter the row's horizontal
 * layout only through add().
 */
#include "ToolbarStrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace novra::forms {

namespace {
// A widget paints its palette's Window colour only when autoFillBackground is on; without it the
// panel would show its parent's background.
QWidget *whitePanel(const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}
} // namespace

ToolbarStrip::ToolbarStrip(QWidget *form, QVBoxLayout *formLayout, bool withSeparator)
{
    Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), form);
    Panel_ToolBar->setFixedHeight(37);
    auto *panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    Panel_TopToolBar->setFixedHeight(5);
    panelLayout->addWidget(Panel_TopToolBar);

    ToolBar1 = whitePanel(QStringLiteral("ToolBar1"), Panel_ToolBar);
    ToolBar1->setMinimumHeight(26);
    toolLayout_ = new QHBoxLayout(ToolBar1);
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    toolLayout_->setSpacing(0);
    toolLayout_->addStretch(1);
    // Stretch factor 1 gives the row whatever height the fixed top strip and bevel leave inside
    // the 37 pixels.
    panelLayout->addWidget(ToolBar1, 1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    panelLayout->addWidget(Bevel_Panel);

    if (withSeparator) {
        Panel_Separator_1 = whitePanel(QStringLiteral("Panel_Separator_1"), ToolBar1);
        Panel_Separator_1->setFixedSize(8, 26);
        add(Panel_Separator_1);
    }
    // Index 0 puts the strip before anything the form layout already holds.
    formLayout->insertWidget(0, Panel_ToolBar);
}

void ToolbarStrip::add(QWidget *item)
{
    // Keep the stretch last so the buttons stay packed on the left.
    toolLayout_->insertWidget(toolLayout_->count() - 1, item);
}

QFrame *ToolbarStrip::addDivider(const QString &name)
{
    auto *divider = new QFrame(ToolBar1);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(8, 26);
    add(divider);
    return divider;
}

} // namespace novra::forms
