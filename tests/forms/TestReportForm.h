#pragma once
// A small report form for the tests: a coded field whose exit validation
// refuses "x" (with a warning box, then a silent abort), a second field, a
// memo, a grid, and run handlers that record every call.
#include "forms/F_Print_Form5.h"
#include "forms/F_Single_Form5.h"
#include "platform/ui/FieldExit.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <vector>

// The controls the Enter rule cares about, in tab order: two single-line
// edits, a memo and a 2 x 3 grid.
struct FieldSet {
    explicit FieldSet(QWidget *area)
    {
        auto *layout = new QVBoxLayout(area);
        edLinha = new QLineEdit(area);
        edLinha->setObjectName(QStringLiteral("edLinha"));
        edOutro = new QLineEdit(area);
        edOutro->setObjectName(QStringLiteral("edOutro"));
        memo = new QPlainTextEdit(area);
        memo->setObjectName(QStringLiteral("memo"));
        grid = new QTableView(area);
        grid->setObjectName(QStringLiteral("grid"));
        model = new QStandardItemModel(2, 3, grid);
        grid->setModel(model);
        for (QWidget *w : std::initializer_list<QWidget *>{edLinha, edOutro, memo, grid})
            layout->addWidget(w);
    }
    QLineEdit *edLinha;
    QLineEdit *edOutro;
    QPlainTextEdit *memo;
    QTableView *grid;
    QStandardItemModel *model;
};

class TestReportForm : public novra::forms::TF_Print_Form5, public FieldSet {
    Q_OBJECT
public:
    struct Call {
        QObject *sender;
        bool runFlag;          // BotaoClicado as the handler saw it
        QWidget *focused;      // the form's focused control during the run
    };

    explicit TestReportForm(bool callFormCreate = true) : FieldSet(clientArea())
    {
        setWindowTitle(QStringLiteral("Relatório de teste"));
        resize(480, 400);
        novra::ui::setExitHandler(edLinha, [this] {
            ++exitChecks;
            if (edLinha->text() == QLatin1String("x")) {
                novra::ui::showWarning(this, QStringLiteral("Linha inválida."));
                novra::ui::abortSilently();
            }
        });
        // One handler on both buttons, told apart by the sender.
        B_Visualiza->OnClick = [this](QObject *s) { run(s); };
        B_Imprime->OnClick = [this](QObject *s) { run(s); };
        if (callFormCreate)
            FormCreate();
    }

    void run(QObject *sender)
    {
        calls.push_back({sender, BotaoClicado, focusWidget()});
        if (during)
            during(sender);
    }

    int exitChecks = 0;
    std::vector<Call> calls;
    std::function<void(QObject *)> during;   // what a run does besides recording
};

class TestSingleForm : public novra::forms::TF_Single_Form5, public FieldSet {
    Q_OBJECT
public:
    TestSingleForm() : FieldSet(clientArea())
    {
        resize(480, 400);
        FormCreate();
    }
};
