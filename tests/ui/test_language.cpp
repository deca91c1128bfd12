/*
 * Tests the language dispatcher and the translation components that register with it. The
 * dispatcher holds a list of three languages, numbered from 1, and the active one. Each form's
 * component keeps per-language texts for captions and hints, keyed by object name, with the form
 * itself keyed by its class name. It rewrites them when the language changes. Message texts
 * registered with a component feed the message boxes, so TearDown resets them for the next test.
 * The moc include at the end is needed because the forms declare Q_OBJECT inside this .cpp.
 */
#include "ModalHelper.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TranslationComponent.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace novra::ui;
using Prop = TranslationComponent::Property;

namespace {

// A form with one button and a translation table in the manner of the
// report forms: the form's own caption is keyed by its class name.
class SampleForm : public QWidget {
    Q_OBJECT
public:
    explicit SampleForm(LanguageDispatcher *dispatcher)
    {
        setWindowTitle(QStringLiteral("Relatorio"));
        button = new QPushButton(QStringLiteral("&Sair"), this);
        // The object name is the key under which the table below finds this button.
        button->setObjectName(QStringLiteral("B_Sair"));
        button->setToolTip(QStringLiteral("Fechar a janela"));
        lang = new TranslationComponent(this);
        // Texts go in the dispatcher's order: Portuguese, Spanish, English.
        lang->addText(QStringLiteral("SampleForm"), Prop::Caption,
                      {QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")});
        lang->addText(QStringLiteral("B_Sair"), Prop::Caption,
                      {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
        lang->addText(QStringLiteral("B_Sair"), Prop::Hint,
                      {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"), QStringLiteral("Close the window")});
        // Message texts: a box title and a button label per language, which showWarning and
        // showMessage pick up later.
        lang->addMessageText(QStringLiteral("Warning"),
                             {QStringLiteral("Warning"), QStringLiteral("Advertencia"), QStringLiteral("Warning")});
        lang->addMessageText(QStringLiteral("Yes"), {QStringLiteral("&Yes"), QStringLiteral("&Sí"), QStringLiteral("&Yes")});
        // Registered after the tables are filled; a form made after a change starts in the active
        // language, as the later form shows.
        lang->setDispatcher(dispatcher);
    }
    QPushButton *button;
    TranslationComponent *lang;
};

// Its class name is not "SampleForm", so the caption entry matches no form and the title is left
// as set.
class DerivedForm : public SampleForm {
    Q_OBJECT
public:
    using SampleForm::SampleForm;
};

class LanguageTest : public ::testing::Test {
protected:
    // Message texts registered by a form outlive it, so each test starts from the defaults.
    void TearDown() override { resetMessageBoxTexts(); }
};

} // namespace

TEST_F(LanguageTest, DispatcherStartsPortugueseWithThreeLanguages)
{
    LanguageDispatcher d;
    EXPECT_EQ(d.languages(), (QStringList{"Portuguese", "Spanish", "English"}));
    // Numbering starts at 1, which is Portuguese, the first name in the list.
    EXPECT_EQ(d.activeLanguage(), 1);
}

TEST_F(LanguageTest, OpenAndLaterFormsFollowTheDispatcher)
{
    LanguageDispatcher d;
    SampleForm open(&d);
    EXPECT_EQ(open.button->text(), QStringLiteral("&Sair"));

    ASSERT_TRUE(d.setActiveLanguage(3));
    EXPECT_EQ(open.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(open.button->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(open.button->toolTip(), QStringLiteral("Close the window"));

    // A form created while English is active shows English at once, without another change.
    SampleForm later(&d);
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(later.button->text(), QStringLiteral("E&xit"));

    ASSERT_TRUE(d.setActiveLanguage(2));
    for (SampleForm *f : {&open, &later}) {
        EXPECT_EQ(f->button->text(), QStringLiteral("&Salir"));
        EXPECT_EQ(f->button->toolTip(), QStringLiteral("Cierre la ventana"));
    }
    ASSERT_TRUE(d.setActiveLanguage(1));
    EXPECT_EQ(open.button->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(open.windowTitle(), QStringLiteral("Relatorio"));
}

TEST_F(LanguageTest, NumberOutsideTheListChangesNothing)
{
    LanguageDispatcher d;
    SampleForm f(&d);
    ASSERT_TRUE(d.setActiveLanguage(2));
    // 0 and 4 fall just outside 1..3; each is refused with false, the active language stays 2, and
    // the texts stay Spanish.
    for (int bad : {0, 4, -1, 99}) {
        EXPECT_FALSE(d.setActiveLanguage(bad)) << bad;
        EXPECT_EQ(d.activeLanguage(), 2) << bad;
        EXPECT_EQ(f.button->text(), QStringLiteral("&Salir")) << bad;
    }
}

TEST_F(LanguageTest, DerivedFormKeepsItsOwnCaption)
{
    LanguageDispatcher d;
    DerivedForm f(&d);
    // Set after construction; with no caption entry under the derived class name, the switch to
    // English leaves it untouched.
    f.setWindowTitle(QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));
    d.setActiveLanguage(3);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));
    EXPECT_EQ(f.button->text(), QStringLiteral("E&xit"));
}

TEST_F(LanguageTest, EitherSideMayBeDestroyedFirst)
{
    auto d = std::make_unique<LanguageDispatcher>();
    auto f1 = std::make_unique<SampleForm>(d.get());
    auto f2 = std::make_unique<SampleForm>(d.get());
    f1.reset();
    d->setActiveLanguage(3); // must not touch the destroyed form
    EXPECT_EQ(f2->button->text(), QStringLiteral("E&xit"));
    // Destroying the dispatcher first detaches the remaining component, whose dispatcher() then
    // returns nullptr.
    d.reset();
    EXPECT_EQ(f2->lang->dispatcher(), nullptr);
    f2.reset();
}

TEST_F(LanguageTest, MainDispatcherClearsWhenDestroyed)
{
    {
        LanguageDispatcher d;
        // The main dispatcher is a static pointer, which the dispatcher clears when it is
        // destroyed.
        LanguageDispatcher::setMain(&d);
        EXPECT_EQ(LanguageDispatcher::main(), &d);
    }
    EXPECT_EQ(LanguageDispatcher::main(), nullptr);
}

TEST_F(LanguageTest, MessageBoxesTakeTheLanguageTexts)
{
    LanguageDispatcher d;
    SampleForm f(&d);
    {
        novra::testing::BoxAnswerer boxes(QMessageBox::Ok);
        showWarning(nullptr, QStringLiteral("Campo obrigatório"));
        ASSERT_TRUE(boxes.any());
        EXPECT_EQ(boxes.last().title, QStringLiteral("Warning"));
        EXPECT_EQ(boxes.last().icon, QMessageBox::Warning);
        // Portuguese has the title "Warning" from the table; the OK button has no entry and keeps
        // "OK".
        EXPECT_EQ(boxes.last().buttons, QStringList{"OK"});
    }
    d.setActiveLanguage(2);
    {
        novra::testing::BoxAnswerer boxes(QMessageBox::No);
        // Under Spanish the title and the Yes label come from the table. Answering No returns
        // QMessageBox::No.
        EXPECT_EQ(showMessage(nullptr, MessageKind::Warning, QStringLiteral("Continuar?"),
                              QMessageBox::Yes | QMessageBox::No),
                  QMessageBox::No);
        ASSERT_TRUE(boxes.any());
        EXPECT_EQ(boxes.last().title, QStringLiteral("Advertencia"));
        EXPECT_TRUE(boxes.last().buttons.contains(QStringLiteral("&Sí")));
        EXPECT_TRUE(boxes.last().buttons.contains(QStringLiteral("&No")));
    }
}

#include "test_language.moc"
