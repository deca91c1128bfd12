// The batch mode writes any panel value: a drop-down list by item index, a
// radio group by item, check boxes, dates, memos of several lines; a value
// the control cannot hold is refused instead of running with another, and so
// is a control that is no input. What the form later makes of a value is
// told apart from formatting. Its error stream drops the notices of having
// no display, and nothing else.
#include "BatchControls.h"
#include "BatchMessageFilter.h"
#include "forms/controls/DateEdit.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using novra::host::GivenValue;
using novra::host::checkKept;
using novra::host::valueOf;

namespace {

// Pairs setControl's result with the message it writes into error when it refuses a value.
struct Set {
    bool ok;
    QString error;
};

// Turns setControl's out-parameter into a returned value so each case can check success and
// message together.
Set set(QWidget *w, const QString &value)
{
    Set s;
    s.ok = novra::host::setControl(w, value, s.error);
    return s;
}

} // namespace

TEST(BatchControls, DropDownListsTakeTextValueOrIndexOfPlainItems)
{
    novra::est03::DropDownList plain;
    plain.setObjectName("cmbQuebra");
    plain.addItems({"por Linha de Produto", "por Contrato", "por Data de Produção", "4", "por Câmara"});
    struct Case {
        const char *value;
        int index;   // -1: refused
    } cases[] = {{"2", 2}, {"por Contrato", 1}, {"4", 3} /* text before index */, {"0", 0}, {"5", -1}, {"-1", -1}, {"x", -1}};
    for (const Case &c : cases) {
        // Each case starts at index 4, so a refused value shows as the index left at 4. "4"
        // matches the text of item 3 before it is read as an index, while "5" and "-1" fall
        // outside the five items.
        plain.setCurrentIndex(4);
        const Set s = set(&plain, QString::fromUtf8(c.value));
        EXPECT_EQ(s.ok, c.index >= 0) << c.value << " " << qPrintable(s.error);
        EXPECT_EQ(plain.currentIndex(), c.index >= 0 ? c.index : 4) << c.value;
    }

    // Items with values: a number is a value, never an index.
    QComboBox valued;
    valued.setObjectName("cmbLinhaProducao");
    valued.addItem("<Todas>", 0);
    valued.addItem("Bovinos", 7);
    valued.addItem("Suínos", 9);
    // "9" matches the stored value of item 2. "1" would be a valid index, but no item has the
    // value 1, so it is refused and the index stays at 2.
    EXPECT_TRUE(set(&valued, "9").ok);
    EXPECT_EQ(valued.currentIndex(), 2);
    EXPECT_FALSE(set(&valued, "1").ok);
    EXPECT_EQ(valued.currentIndex(), 2);
}

TEST(BatchControls, RadioGroupsTakeTheirItemIndex)
{
    int clicks = 0;
    novra::est03::RadioGroup group("rgTipoRelatorio", {"Analítico", "Sintético"}, {"0", "1"}, 2, nullptr);
    group.setItemIndex(1);
    // The handler is attached after setItemIndex(1), so only the batch set is counted.
    group.OnClick = [&](QObject *) { ++clicks; };
    EXPECT_TRUE(set(&group, "0").ok);
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_EQ(clicks, 1);   // the group's own handler runs as for a click
    // With two items, "2" and "-1" are out of range; a caption and the empty string are refused as
    // well. Each message names the group, and the index stays 0.
    for (const char *bad : {"2", "-1", "Analítico", ""}) {
        const Set s = set(&group, QString::fromUtf8(bad));
        EXPECT_FALSE(s.ok) << bad;
        EXPECT_TRUE(s.error.contains("rgTipoRelatorio")) << qPrintable(s.error);
        EXPECT_EQ(group.itemIndex(), 0) << bad;
    }
}

TEST(BatchControls, MemosTakeSeveralLines)
{
    QPlainTextEdit memo;
    memo.setObjectName("MemoSIF");
    memo.setPlainText("old");
    // The two characters backslash and n become a line break, and leading and trailing spaces are
    // kept.
    EXPECT_TRUE(set(&memo, "1234\\n\\n 5678 ").ok);
    EXPECT_EQ(memo.toPlainText(), QString("1234\n\n 5678 "));
    // The doubled backslash is read first and becomes one backslash, so the n after it stays a
    // letter and no line break appears: C:\lotes\n1.
    EXPECT_TRUE(set(&memo, "C:\\\\lotes\\\\n1").ok);   // an escaped backslash before an n
    EXPECT_EQ(memo.toPlainText(), QString("C:\\lotes\\n1"));
    EXPECT_TRUE(set(&memo, "").ok);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST(BatchControls, FieldsRefuseWhatTheyCannotHold)
{
    novra::forms::DateEdit date;
    date.setObjectName("DT_Inicial");
    // Day, month and year are read in that order, and the stored text pads each to two digits.
    EXPECT_TRUE(set(&date, "1/2/2026").ok);
    EXPECT_EQ(date.dateText(), QString("01/02/2026"));
    EXPECT_FALSE(set(&date, "31/02/2026").ok);
    // An empty value is accepted and leaves the date empty rather than refused.
    EXPECT_TRUE(set(&date, "").ok);
    EXPECT_TRUE(date.isEmpty());

    QLineEdit line;
    line.setObjectName("edLinha");
    line.setMaxLength(10);
    // Exactly maxLength characters fit; one more is refused, and the message names the field.
    EXPECT_TRUE(set(&line, "1234567890").ok);
    const Set tooLong = set(&line, "12345678901");
    EXPECT_FALSE(tooLong.ok);
    EXPECT_TRUE(tooLong.error.contains("edLinha")) << qPrintable(tooLong.error);

    QCheckBox box;
    box.setObjectName("ckbDataBase");
    EXPECT_TRUE(set(&box, "sim").ok);
    EXPECT_TRUE(box.isChecked());
    // An unknown word is refused and leaves the box as it was, still checked from "sim".
    EXPECT_FALSE(set(&box, "talvez").ok);
    EXPECT_TRUE(box.isChecked());
}

TEST(BatchControls, OnlyInputsAreSet)
{
    QWidget form;
    auto *caption = new QLabel("SIF", &form);
    caption->setObjectName("lbl_MemoSIF");
    auto *print = new QToolButton(&form);
    print->setObjectName("B_Imprime");
    auto *push = new QPushButton("Ok", &form);
    push->setObjectName("B_Ok");
    auto *box = new QGroupBox("Opções", &form);
    box->setObjectName("grbRelAnalitico");
    auto *panel = new QFrame(&form);
    panel->setObjectName("Pnl_Quebra");
    // Labels, tool and push buttons, group boxes and frames are all refused, with a message naming
    // the widget; none of them is changed.
    for (QWidget *w : std::initializer_list<QWidget *>{caption, print, push, box, panel}) {
        SCOPED_TRACE(qPrintable(w->objectName()));
        const Set s = set(w, "1");
        EXPECT_FALSE(s.ok);
        EXPECT_TRUE(s.error.contains(w->objectName())) << qPrintable(s.error);
        EXPECT_TRUE(s.error.contains("não é um campo de entrada")) << qPrintable(s.error);
    }
    EXPECT_EQ(caption->text(), QString("SIF"));
    EXPECT_FALSE(print->isChecked());
}

// What the form did to a value once the field was left: formatting keeps
// it; a rewrite, an emptied field or a field the form does not use is told
// with the field, the value given and what the form made of it.
TEST(BatchControls, RewritesAreToldFromFormatting)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *code = new QLineEdit(&form);
    code->setObjectName("Edt_Almoxarifado");
    auto *date = new novra::forms::DateEdit(&form);
    date->setObjectName("DT_Inicial");
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName("MemoSIF");
    auto *box = new QCheckBox(&form);
    box->setObjectName("chkTendal");
    for (QWidget *w : std::initializer_list<QWidget *>{code, date, memo, box})
        layout->addWidget(w);
    // The form is shown so that hiding or disabling a control in a case changes what checkKept
    // sees.
    form.show();

    struct Case {
        QWidget *control;
        const char *given;
        std::function<void()> formDoes;   // what the exit handling does
        const char *problem;              // empty: kept
    } cases[] = {
        {code, "021", [&] { code->setText("21"); }, ""},
        {code, "21", [] {}, ""},
        {code, "abc", [&] { code->setText("0"); }, "Edt_Almoxarifado=abc: o formulário trocou o valor por \"0\""},
        {code, "21", [&] { code->setText("11"); }, "trocou o valor por \"11\""},
        {code, "21", [&] { code->clear(); }, "Edt_Almoxarifado=21: o formulário apagou o valor"},
        {code, "", [&] { code->setText("0"); }, ""},
        {code, "21", [&] { code->hide(); }, "Edt_Almoxarifado=21: o campo está oculto"},
        {code, "21", [&] { code->setEnabled(false); }, "o campo está desabilitado"},
        {date, "1/2/2026", [] {}, ""},
        {date, "1/2/2026", [&] { date->setDateText("02/02/2026"); }, "trocou o valor por \"02/02/2026\""},
        {memo, "1234\\n5678", [] {}, ""},
        {memo, "1234\\n5678", [&] { memo->setPlainText("1234"); }, "MemoSIF=1234\\n5678: o formulário trocou"},
        {box, "0", [&] { box->setChecked(true); }, "chkTendal=0: o formulário trocou o valor por \"1\""},
    };
    // Every control is made visible and enabled again first, because earlier cases hide or disable
    // the code field.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        for (QWidget *w : std::initializer_list<QWidget *>{code, date, memo, box}) {
            w->show();
            w->setEnabled(true);
        }
        const QString given = QString::fromUtf8(c.given);
        const Set s = set(c.control, given);
        ASSERT_TRUE(s.ok) << qPrintable(s.error);
        // The value read right after the set is the baseline that checkKept compares with after
        // the form's own handling. "021" read back as "21" is formatting, while "abc" becoming "0"
        // is a rewrite.
        const GivenValue v{c.control, c.control->objectName(), given, valueOf(c.control)};
        c.formDoes();
        const QString problem = checkKept(v);
        // An empty problem text means checkKept must report nothing. An empty value later filled
        // with "0" counts as kept.
        if (*c.problem)
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << qPrintable(problem);
        else
            EXPECT_EQ(problem, QString());
    }
}

TEST(BatchMessages, OnlyTheNoticesOfNoDisplayAreDropped)
{
    using novra::host::isHeadlessNotice;
    struct Case {
        QtMsgType type;
        const char *category;
        const char *text;
        bool dropped;
    } cases[] = {
        {QtWarningMsg, "default", "This plugin does not support propagateSizeHints()", true},
        {QtWarningMsg, "default", "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
        {QtWarningMsg, "default", "QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700", false},
        {QtWarningMsg, "default", "QPainter::begin: Paint device returned engine == 0, type: 3", false},
        {QtCriticalMsg, "default", "This plugin does not support propagateSizeHints()", false},
        {QtWarningMsg, "qt.qpa.fonts", "This plugin does not support propagateSizeHints()", false},
        {QtWarningMsg, "default", "Não foi possível gravar o arquivo out.pdf", false},
    };
    // Only warnings in the default category with these texts are dropped. The same text as a
    // critical message or in another category is kept, and so is the permissions notice.
    for (const Case &c : cases)
        EXPECT_EQ(isHeadlessNotice(c.type, c.category, QString::fromUtf8(c.text)), c.dropped) << c.text;
}

int main(int argc, char **argv)
{
    // The QApplication is created before any test, because every test builds widgets.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
