#pragma once
// A demo plant shared by the tests of this process, one fresh connection per
// test (so the session tables start empty), the alias Data_Base attached to
// it and the error dialog installed as the application error handler, as
// the module does after the host's hand-over.
#include "errors/F_Erro.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

struct sqlite3;

class ErrorsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the test's connection, bypassing the module.
    void exec(const QString &sql);
    // The first column of the first row, as text ("null" for NULL).
    QString scalar(const QString &sql);
    int count(const QString &from);

    // Adds one inconsistency to the session's collection, as a failed
    // accounting routine of the database would.
    void collect(int empresa, double data, const QString &chave, const QString &especie, const QString &documento,
                 const QString &descricao);

    // The database's own text for a statement that fails on Data_Base.
    static QString failureOf(const QString &sql);
    // Opens a query on Data_Base inside the event guard, as a handler would.
    static void openGuarded(const QString &sql);

    // The SQL text of every statement run on the connection since the last
    // clearTrace(), in order.
    QStringList trace;
    void clearTrace() { trace.clear(); }
    bool traced(const QString &fragment) const;
    int tracedAt(const QString &fragment) const;   // index of the first statement containing it, -1 when none

    sqlite3 *handle = nullptr;
    std::unique_ptr<novra::db::Database> database;
    QStringList handled;   // every message that reached the error handler

private:
    static QString plantPath();
};

// Text of the server date as Oracle writes it with the session's format.
QString serverDateText();
