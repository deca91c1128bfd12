// The EST024 statements are assembled from shared blocks; the texts kept in
// src/reports/est024/sql/ (read by the statement tests and the benchmark)
// are those assembled texts, so a change to a block shows in each of them.
#include "reports/est024/Est024Sql.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Est024Statements, PrintedTextsAreTheAssembledStatements)
{
    for (const char *name : {"Q_Linha", "Q_Relatorio", "Q_Resumo", "Q_RecepcaoCompra", "Q_ResumoRecepcaoCompra"}) {
        SCOPED_TRACE(name);
        QFile f(qEnvironmentVariable("NOVRA_SOURCE_DIR") + "/src/reports/est024/sql/" + name + ".sql");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString assembled = novra::est024::statement(QLatin1String(name));
        EXPECT_FALSE(assembled.contains("{{"));
        EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), assembled.toStdString())
            << "run: est024_sql --write src/reports/est024/sql";
    }
}

// The drift the copies had is gone: one spelling of the weight loss in both
// reception statements, and the summary groups the same movement rows.
TEST(Est024Statements, SharedBlocksAppearOnceInEachStatement)
{
    const QString rec = novra::est024::statement("Q_RecepcaoCompra");
    const QString res = novra::est024::statement("Q_ResumoRecepcaoCompra");
    EXPECT_TRUE(rec.contains("NVL(L.PESO_EXPEDIDO - L.PESO, 0) PESO_QUEBRA"));
    EXPECT_TRUE(res.contains("NVL(L.PESO_EXPEDIDO - L.PESO, 0) PESO_QUEBRA"));
    EXPECT_FALSE(res.contains("NVL(NVL("));
    const QString rel = novra::est024::statement("Q_Relatorio");
    const QString sum = novra::est024::statement("Q_Resumo");
    EXPECT_EQ(rel.left(rel.indexOf("T AS (")), sum.left(sum.indexOf("T AS (")));
}

} // namespace
