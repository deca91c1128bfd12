#pragma once
// A small plant for the EST03 filter panel: companies with and without the
// slaughter-lot setting, one with no parameter rows, one with nulls, their
// warehouses and default warehouses, lines, chambers with and without an
// address structure and their addresses, contracts, conservation types,
// products, mixes, slaughter lots and movement kinds. The form is shown
// and driven through keys and mouse; message boxes are answered and kept.
#include "LookupDialogs.h"
#include "PgTestDatabase.h"
#include "platform/db/Database.h"
#include "reports/est03/Est03Consultas.h"
#include "reports/est03/F_REstoqueGeral.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

struct sqlite3;
class QAbstractButton;
class QLineEdit;

namespace novra::est03 {

// Reads the form's private state that the panel keeps for the run.
class PanelProbe {
public:
    static QString idEndereco(const TF_REstoqueGeral &f) { return f.V_Id_EnderecoAlmoxarifado; }
    static QString codigoCamara(const TF_REstoqueGeral &f) { return f.V_CodigoCamara; }
    // The state of the last run the form started; empty before any.
    static Est03Estado estado(const TF_REstoqueGeral &f) { return f.consultas_ ? f.consultas_->run.e : Est03Estado{}; }
    static QString cabecalhoSIF(const TF_REstoqueGeral &f) { return estado(f).cabecalhoSIF; }
    static double flagsSum(const TF_REstoqueGeral &f)
    {
        const Est03Estado e = estado(f);
        return e.v_sequencialLinha + e.vUtilizaFiltroLote + e.vUtilizaFiltroSIF + e.vUtilizaFiltroEspecieMovimento +
               e.vUtilizaFiltroMixProduto + e.vUtilizaFiltroDataBase;
    }
};

} // namespace novra::est03

namespace est03_panel {

using novra::est03::TF_REstoqueGeral;

struct Message {
    QString text;
    QString title;
    QMessageBox::Icon icon;
};

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql);
    int count(const QString &sql);
    void setSessionCompany(int empresa);

    // Creates the form and shows it as the active window.
    TF_REstoqueGeral &openForm();

    // Input as the user gives it.
    void focusOn(QWidget *control);                 // a mouse click
    void typeInto(QLineEdit *field, const QString &text);   // click, select all, type
    void tab(QWidget *from);                        // Tab, and let the focus settle
    void toggle(QAbstractButton *box);              // a click on a check box or radio button
    void clickItem(novra::est03::RadioGroup *group, int item);
    void settle();

    // Runs `step` once `dialog` (or, when null, any modal window other than
    // a message box) is the active modal window. Deleting the returned
    // timer stops waiting.
    QTimer *whenModal(QWidget *dialog, std::function<void(QWidget *)> step);

    // Message boxes shown so far, each answered with its default button.
    QList<Message> messages_;
    // Errors that reached the module's error presentation.
    QStringList errors_;
    std::unique_ptr<TF_REstoqueGeral> form_;

    sqlite3 *plant() const { return db_; }

    // Moves the database to a twin of the plant as it is now on the test
    // server, logged in as TESTE with company 1, as the host does. Call
    // before opening the form; the caller skips when no server was started.
    void moveToServer();
    bool onServer() const { return serverConn_ != nullptr; }
    PGconn *serverConnection() const { return serverConn_; }

private:
    QTemporaryDir dir_;
    sqlite3 *db_ = nullptr;
    std::unique_ptr<novra::db::Database> database_;
    std::unique_ptr<novra_test::PgTestDatabase> server_;
    PGconn *serverConn_ = nullptr;
    std::unique_ptr<novra_test::LookupDialogs> lookups_;
    QTimer boxes_;
};

} // namespace est03_panel
