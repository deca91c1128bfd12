// A row given back by its link, opened as a main row on both backends: each
// value comes back as the label statements read it (number, text with
// quotes, date, null), bound as a parameter, never in the statement's text.
#include "SchemaOnBackend.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "reports/est03/Est03LinhaMestre.h"

#include <gtest/gtest.h>
#include <memory>

using namespace novra::db;
using novra::est03::Est03LinhaMestre;

namespace {

enum class Backend { Embedded, Server };

class Est03LinhaMestreBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // Only the server case goes through NOVRA_REQUIRE_PG_SERVER, before anything is built; the
        // embedded case needs nothing beforehand.
        if (GetParam() == Backend::Server) {
            NOVRA_REQUIRE_PG_SERVER();
        }
        // The flag is true only for the server backend. The schema is attached here, in SetUp,
        // before the test body builds its Query.
        on_ = std::make_unique<novra_test::SchemaOnBackend>(GetParam() == Backend::Server);
        on_->attach();
    }
    // Releasing the holder after each test means the next parameter starts from a new backend.
    void TearDown() override { on_.reset(); }

private:
    std::unique_ptr<novra_test::SchemaOnBackend> on_;
};

TEST_P(Est03LinhaMestreBackends, EachValueComesBackAsTheListsReadIt)
{
    // The description mixes single and double quotes, a semicolon and a comment marker. Spliced
    // into the statement's text, it would break the statement, so it can only come back intact if
    // it was bound.
    const QString descricao = QStringLiteral("Picanha 'Exportação' \"A\"; --");
    // The date is held as a double, which is why the read-back below is compared with
    // EXPECT_DOUBLE_EQ.
    const double producao = encodeDate(2026, 12, 11);
    // Names and values pair by position. The fifth value, for ID_CAMARA, is a default Variant: the
    // null case.
    const Est03LinhaMestre linha{{"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "DATA_PRODUCAO",
                                  "ID_CAMARA", "CODIGO_CAMARA", "PESO"},
                                 {Variant::dbl(12), Variant::text("1001"), Variant::text(descricao),
                                  Variant::dateTime(producao), Variant(), Variant::int32(5), Variant::dbl(43.5)}};
    Query q;
    linha.abreEm(q);
    // No part of the description may show up in the SQL text; this is the check that it went in as
    // a parameter.
    EXPECT_FALSE(q.sqlText().contains(QStringLiteral("Exporta")));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat(), 12);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("1001"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_PRODUTO")).asString(), descricao);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime(), producao);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ID_CAMARA")).isNull());
    // A null field reads back as an empty string, not as text such as "null".
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID_CAMARA")).asString(), QString());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("CODIGO_CAMARA")).asFloat(), 5);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO")).asFloat(), 43.5);
}

// The generator names each instance Server or Embedded, so a failure says which backend it came
// from.
INSTANTIATE_TEST_SUITE_P(Backends, Est03LinhaMestreBackends, ::testing::Values(Backend::Embedded, Backend::Server),
                         [](const auto &info) { return info.param == Backend::Server ? "Server" : "Embedded"; });

} // namespace
