#pragma once
// A small plant database for the lookup tests: the real schema, a handful
// of rows per table, the alias Data_Base attached, and helpers that drive a
// modal dialog from inside its own loop.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "plantdb/PlantDb.h"
#include "platform/ui/EventGuard.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace lookup_test {

inline void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string text = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(text + " in: " + sql);
    }
}

// Lines, chambers, addresses (two active, two inactive), movement kinds and
// two companies the user TESTE may see plus one it may not.
inline void fillFixture(sqlite3 *db)
{
    exec(db, R"SQL(
INSERT INTO "NOVRA_VEN.LINHA" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES
  (1, 10, 'Bovinos Resfriados'),
  (2, 20, 'Bovinos Congelados'),
  (3, 30, 'Suínos'),
  (4, 40, 'Miúdos "Especiais"; DROP');
INSERT INTO "NOVRA_MAT.CAMARA" (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO) VALUES
  (1, 5, 5, 'Câmara Cinco', 1),
  (2, 6, 6, 'Câmara Seis', 1);
INSERT INTO "NOVRA_MAT.ENDERECO_ALMOXARIFADO" (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO, ATIVO) VALUES
  (1, 1, 1, 101, 'Rua A 01', 1),
  (2, 1, 1, 102, 'Rua A 02', 1),
  (3, 1, 1, 103, 'Rua B 01', 0),
  (4, 1, 1, 104, 'Rua B 02', 0),
  (5, 2, 1, 201, 'Rua C 01', 1),
  (6, 2, 1, 202, 'Rua C 02', 0);
INSERT INTO "NOVRA_MAT.ESPECIE" (CODIGO_ESPECIE, DESCRICAO) VALUES
  ('PRD', 'Produção'), ('TRF', 'Transferência'), ('VEN', 'Venda'), ('DEV', 'Devolução');
INSERT INTO "NOVRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES
  (1, 'Frigorífico Matriz Ltda'), (2, 'Frigorífico Filial Ltda'), (3, 'Outra Empresa S.A.');
INSERT INTO "NOVRA.USUARIO" (USUARIO) VALUES ('TESTE');
INSERT INTO "NOVRA.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 1), ('TESTE', 2);
)SQL");
}

class PlantFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        novra::plantdb::installAutoExtension();
        const QByteArray path = dir_.filePath(QStringLiteral("plant.sqlite")).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &db_), SQLITE_OK);
        novra::plantdb::prepareConnection(db_);
        novra::plantdb::createSchema(db_);
        fillFixture(db_);
        novra::plantdb::login(db_, QStringLiteral("TESTE"));
        database_ = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
        database_->attach(db_);
        // Errors that escape a handler land here instead of a message box.
        novra::ui::setErrorHandler([this](QObject *, const QString &m) { errors_ << m; });
    }
    void TearDown() override
    {
        novra::ui::resetErrorHandler();
        database_.reset();
        sqlite3_close(db_);
    }

    QTemporaryDir dir_;
    sqlite3 *db_ = nullptr;
    std::unique_ptr<novra::db::Database> database_;
    QStringList errors_;
};

inline QStringList comboItems(QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// The texts of one grid column, top to bottom.
inline QStringList column(QAbstractItemView *grid, int col)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, col).data().toString();
    return values;
}

// Runs `step` from the event loop once `dialog` is the active modal window.
// A step that never comes leaves the dialog open and the test times out.
inline void whenModal(QWidget *target, std::function<void()> step)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QPointer<QWidget> dialog(target);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, step = std::move(step)] {
        if (!dialog) { // gone without ever being shown
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (QApplication::activeModalWidget() == dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step();
        }
    });
    timer->start();
}

// The same for the next modal window that is not `notThis` (a message box).
// The returned timer may be deleted to stop waiting.
inline QTimer *whenOtherModal(QWidget *notThis, std::function<void(QWidget *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, notThis, step = std::move(step)] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != notThis && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
    return timer;
}

} // namespace lookup_test
