// The batch mode writes any panel value: a drop-down list by item index, a
// radio group by item, check boxes, dates, memos of several lines; a value
// the control cannot hold is refused instead of running with another.
#include "BatchRunner.h"
#include "forms/controls/DateEdit.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using novra::host::BatchRunner;

namespace {

struct Set {
    bool ok;
    QString error;
};

Set set(QWidget *w, const QString &value)
{
    Set s;
    s.ok = BatchRunner::setControl(w, value, s.error);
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
    group.OnClick = [&](QObject *) { ++clicks; };
    EXPECT_TRUE(set(&group, "0").ok);
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_EQ(clicks, 1);   // the group's own handler runs as for a click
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
    EXPECT_TRUE(set(&memo, "1234\\n\\n 5678 ").ok);
    EXPECT_EQ(memo.toPlainText(), QString("1234\n\n 5678 "));
    EXPECT_TRUE(set(&memo, "C:\\\\lotes\\\\n1").ok);   // an escaped backslash before an n
    EXPECT_EQ(memo.toPlainText(), QString("C:\\lotes\\n1"));
    EXPECT_TRUE(set(&memo, "").ok);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST(BatchControls, FieldsRefuseWhatTheyCannotHold)
{
    novra::forms::DateEdit date;
    date.setObjectName("DT_Inicial");
    EXPECT_TRUE(set(&date, "1/2/2026").ok);
    EXPECT_EQ(date.dateText(), QString("01/02/2026"));
    EXPECT_FALSE(set(&date, "31/02/2026").ok);
    EXPECT_TRUE(set(&date, "").ok);
    EXPECT_TRUE(date.isEmpty());

    QLineEdit line;
    line.setObjectName("edLinha");
    line.setMaxLength(10);
    EXPECT_TRUE(set(&line, "1234567890").ok);
    const Set tooLong = set(&line, "12345678901");
    EXPECT_FALSE(tooLong.ok);
    EXPECT_TRUE(tooLong.error.contains("edLinha")) << qPrintable(tooLong.error);

    QCheckBox box;
    box.setObjectName("ckbDataBase");
    EXPECT_TRUE(set(&box, "sim").ok);
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(set(&box, "talvez").ok);
    EXPECT_TRUE(box.isChecked());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
