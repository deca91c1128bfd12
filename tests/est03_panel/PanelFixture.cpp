/*
 * Builds a fresh plant for each test in a temporary SQLite file: the schema is created, the fixed
 * rows are loaded, and the file is attached to a Database named "Data_Base" with session company
 * 1. moveToServer can later copy that plant to a PostgreSQL twin and switch the Database over to
 * it. While a test runs, errors from the UI error handler collect in errors_. A 15 ms timer
 * records and answers every visible message box, and whenModal runs one-shot steps on other modal
 * dialogs. The input helpers drive widgets through QTest and call settle(), which drains events
 * and gives activation back to the form.
 */
#include "PanelFixture.h"

#include "plantdb/server/PlantServer.h"

#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"
#include "plantdb/PlantDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace est03_panel {

namespace {

// Day counts: 20/11/2026, 24/11/2026, 01/12/2026.
const char *const kPlant = R"SQL(
INSERT INTO "NOVRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES
  (1, 'Frigorífico Matriz Ltda'), (2, 'Frigorífico Filial Ltda'), (3, 'Outra Empresa S.A.'),
  (4, 'Entreposto Sem Padrão Ltda'), (5, 'Frigorífico Norte Ltda');
INSERT INTO "NOVRA.USUARIO" (USUARIO) VALUES ('TESTE');
INSERT INTO "NOVRA.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 1), ('TESTE', 2), ('TESTE', 4);
INSERT INTO "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA) VALUES (1, 1), (2, 0), (4, NULL), (5, 1);
INSERT INTO "NOVRA_MAT.ALMOXARIFADO" (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES
  (11, 1, 'Expedição Matriz', 1), (12, 1, 'Câmaras Matriz', 1), (13, 1, 'Almoxarifado Desativado', 0),
  (21, 2, 'Expedição Filial', 1);
INSERT INTO "NOVRA_VEN.PARAMETROS" (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (1, 11), (2, 21), (4, NULL);
INSERT INTO "NOVRA_VEN.LINHA" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES
  (1, 10, 'Bovinos Resfriados'), (2, 20, 'Bovinos Congelados'), (3, 30, 'Suínos');
INSERT INTO "NOVRA_MAT.CAMARA" (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO,
                                POSICAO_RUA, TAMANHO_RUA, POSICAO_NIVEL, TAMANHO_NIVEL) VALUES
  (1, 5, 5, 'Câmara Cinco', 11, NULL, NULL, NULL, NULL),
  (2, 6, 6, 'Câmara Seis', 12, 1, 2, NULL, NULL),
  (3, 7, 7, 'Câmara Sete', 12, 3, NULL, NULL, 2);
INSERT INTO "NOVRA_MAT.ENDERECO_ALMOXARIFADO" (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO, ATIVO) VALUES
  (31, 1, 11, 101, 'Rua A 01', 1), (32, 1, 11, 102, 'Rua A 02', 1), (33, 1, 11, 103, 'Rua B 01', 0),
  (41, 3, 12, 101, 'Rua Z 01', 1), (42, 3, 12, 702, 'Rua Z 02', 1);
INSERT INTO "NOVRA_VEN.TIPO_CONSERVACAO" (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (1, 'Resfriado'), (2, 'Congelado');
INSERT INTO "NOVRA_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, TIPO_CLASSIFICACAO,
                                 ID_TIPO_CONSERVACAO) VALUES
  (1, '1001', 'Picanha Resfriada', 1, 'CSO', 1),
  (2, '1002', 'Picanha Congelada', 2, 'CSO', 2),
  (3, '2001', 'Costela Suína', 3, 'CSO', 1);
INSERT INTO "NOVRA_VEN.PRODUTO_MIX" (ID_PRODUTO_MIX, DESCRICAO) VALUES (1, 'Mix Churrasco'), (2, 'Mix Exportação');
INSERT INTO "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, NUMERO_REFERENCIA_CLIENTE) VALUES
  (500, 1, 'Contrato Exportação Hong Kong - cortes traseiros resfriados embalados a vácuo', 'HK-2026-01'),
  (501, 2, 'Contrato Mercado Interno', 'MI-7');
INSERT INTO "NOVRA_PEC.ORDEM_COMPRA_GADO" (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES
  (1, 1, 1), (2, 5, 1);
INSERT INTO "NOVRA_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) VALUES
  (1, 1, 77, 46346, 1), (2, 1, 78, 46350, 2), (3, 2, 90, 46357, 1);
INSERT INTO "NOVRA_MAT.ESPECIE" (CODIGO_ESPECIE, DESCRICAO) VALUES
  ('PRD', 'Produção'), ('TRF', 'Transferência'), ('VEN', 'Venda');
)SQL";

} // namespace

// The order of steps matters: the auto extension is installed before the file is opened, and the
// schema exists before kPlant inserts into it. The Database is attached before setSessionCompany,
// which runs through a Query.
void PanelFixture::SetUp()
{
    // An ASSERT here leaves SetUp early, but TearDown still runs; closing a null sqlite3 handle
    // does nothing, so a failure before the open is harmless there.
    ASSERT_TRUE(dir_.isValid());
    novra::plantdb::installAutoExtension();
    const QByteArray path = dir_.filePath(QStringLiteral("plant.sqlite")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db_), SQLITE_OK);
    novra::plantdb::prepareConnection(db_);
    novra::plantdb::createSchema(db_);
    char *err = nullptr;
    // On success err stays null, so the streamed text is empty.
    ASSERT_EQ(sqlite3_exec(db_, kPlant, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    novra::plantdb::login(db_, QStringLiteral("TESTE"));
    database_ = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
    database_->attach(db_);
    setSessionCompany(1);

    // Every message passed to the handler is appended, and tests end by expecting errors_ to be
    // empty.
    novra::ui::setErrorHandler([this](QObject *, const QString &m) { errors_ << m; });
    lookups_ = std::make_unique<novra_test::LookupDialogs>();

    // Every message box is kept and answered.
    boxes_.setInterval(15);
    QObject::connect(&boxes_, &QTimer::timeout, [this] {
        // Only the top modal widget is looked at, and only when it is a QMessageBox; other dialogs
        // are left for whenModal steps.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Text, title and icon are stored before the box closes, because clicking or rejecting it
        // ends its modal loop.
        messages_.push_back({box->text(), box->windowTitle(), box->icon()});
        // A box with no Ok button, for example a Yes/No question, is rejected instead.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    boxes_.start();
}

void PanelFixture::TearDown()
{
    // The timer stops first so it cannot touch widgets while they are being destroyed. The form,
    // lookups and handler then go before the database the form was opened on.
    boxes_.stop();
    form_.reset();
    lookups_.reset();
    novra::ui::resetErrorHandler();
    database_.reset();
    // serverConn_ is only set by moveToServer, so SQLite-only tests skip this.
    if (serverConn_)
        PQfinish(serverConn_);
    server_.reset();
    sqlite3_close(db_);
}

// createPlantFrom copies db_ as it is at the moment of the call, including rows a test has added
// with exec. The session company is set again because the SQLite session state does not carry over
// to the new connection.
void PanelFixture::moveToServer()
{
    namespace server = novra::plantdb::server;
    server_ = std::make_unique<novra_test::PgTestDatabase>();
    server_->createPlantFrom(db_);
    serverConn_ = server::connect(server_->conninfo(QStringLiteral("teste"), novra_test::PgTestDatabase::loginPassword()));
    server::prepareSession(serverConn_);
    server::exec(serverConn_, QStringLiteral("SELECT novra.set_nls_parameters()"));
    database_->detach();
    database_->attachServer(serverConn_);
    setSessionCompany(1);
}

// Runs a statement through a Query without reading any result.
void PanelFixture::exec(const QString &sql)
{
    novra::db::Query q;
    q.setSqlText(sql);
    q.execSql();
}

// Opens the query and returns the first column of the current row as an integer, so the SQL should
// yield one row, for example a SELECT COUNT(*).
int PanelFixture::count(const QString &sql)
{
    novra::db::Query q;
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

void PanelFixture::setSessionCompany(int empresa)
{
    // For company 4 this sends "BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(4); END;" as a single statement.
    exec(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(%1); END;").arg(empresa));
}

TF_REstoqueGeral &PanelFixture::openForm()
{
    // Assigning form_ destroys any form from an earlier openForm in the same test, so loops can
    // reopen the form after changing the session company.
    form_ = std::make_unique<TF_REstoqueGeral>();
    form_->show();
    form_->activateWindow();
    // EXPECT rather than ASSERT lets the test go on and report later checks even when activation
    // times out.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    settle();
    return *form_;
}

void PanelFixture::settle()
{
    // Three passes also run events that were posted while handling earlier ones.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The offscreen platform gives the activation back to nobody when a
    // modal window closes; a desktop gives it back to the form.
    if (form_ && form_->isVisible() && !QApplication::activeModalWidget() &&
        QApplication::activeWindow() != form_.get()) {
        // Activation is restored only when the form is visible, no modal window is up, and another
        // window or none holds activation.
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
}

void PanelFixture::focusOn(QWidget *control)
{
    settle();
    QWidget *target = control;
    // Mouse events of a QPlainTextEdit arrive at its viewport, so the click is sent there.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        target = memo->viewport();
    // The click lands 4 px from the left edge at half the height, inside the text area of a
    // normal-sized field.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    settle();
}

void PanelFixture::typeInto(QLineEdit *field, const QString &text)
{
    focusOn(field);
    // Selecting everything first makes the typed text replace the old contents. For empty text a
    // single Backspace clears the selection, where typing nothing would leave the old value.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void PanelFixture::tab(QWidget *from)
{
    settle();
    // The key goes to the given widget; callers pass the current focus widget.
    QTest::keyClick(from, Qt::Key_Tab);
    settle();
}

void PanelFixture::toggle(QAbstractButton *box)
{
    // The click lands 6 px in at half height, near the indicator of a check box or radio button.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    settle();
}

void PanelFixture::clickItem(novra::est03::RadioGroup *group, int item)
{
    // The item index selects the button, and clicking it goes through the same path as the user's
    // click.
    toggle(group->button(item));
}

QTimer *PanelFixture::whenModal(QWidget *dialog, std::function<void(QWidget *)> step)
{
    // The timer has no parent, so it lives until it fires or the caller deletes it.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The QPointer becomes null if the dialog is deleted first. With a dialog given, a null target
    // never equals the active modal widget, so waiting goes on until the timer is deleted.
    QPointer<QWidget> target(dialog);
    const bool any = dialog == nullptr;
    QObject::connect(timer, &QTimer::timeout, [timer, target, any, step = std::move(step)] {
        QWidget *w = QApplication::activeModalWidget();
        // Message boxes are skipped here because the boxes_ timer in SetUp answers them.
        if (!w || !w->isVisible() || qobject_cast<QMessageBox *>(w))
            return;
        if (!any && w != target)
            return;
        // The timer is stopped and scheduled for deletion before step runs. If step opens a nested
        // modal loop, the timer cannot fire again, so step runs exactly once.
        timer->stop();
        timer->deleteLater();
        step(w);
    });
    timer->start();
    return timer;
}

} // namespace est03_panel
