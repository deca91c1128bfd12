/*
 * Runs a configurable lookup over a caller's statement and returns the chosen texts. Open reads
 * the parameter record and decides whether the active/inactive filter and the check column are
 * shown. It opens the statement once to bind its columns to the eleven grid columns, then runs the
 * dialog modally, and formShow starts the first search at once. Each search rebuilds the statement
 * from the parameter SQL, adds the active condition and reopens it; one row found accepts the
 * dialog, and several stop silently. Open sets selColumn_ and activeFilterShown_, the handlers
 * read them, and Open clears the parameters on every exit.
 */
#include "F_PesquisaGlobal5Report.h"

#include "LookupGrid.h"
#include "QueryTableModel.h"
#include "ScopeExit.h"
#include "WaitCursor.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace novra::lookup {

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

using novra::db::Variant;

namespace {
// Sets only the grid's object name; every other field keeps its LookupDialogNames default.
LookupDialogNames namesReport()
{
    LookupDialogNames n;
    n.gridName = QStringLiteral("cxGrid1DBTableView1");
    return n;
}

// Flat tool button for the multi-selection panel; it takes no focus, so a click leaves focus in
// the search box or grid.
QToolButton *bottomButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : LookupDialog(namesReport(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));

    // The Ativos/Inativos panel sits inside the search panel and starts hidden; Open shows it only
    // when an active-flag column is known, and Ativos starts checked.
    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *ativoLayout = new QHBoxLayout(pnlAtivo);
    ativoLayout->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoLayout->addWidget(chkAtivos);
    ativoLayout->addWidget(chkInativos);
    ativoLayout->addStretch(1);
    panelLayout->addWidget(pnlAtivo);
    pnlAtivo->setVisible(false);

    // The tick buttons sit below the grid in the main layout, and Open shows them only in
    // multi-selection.
    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFrameShape(QFrame::StyledPanel);
    auto *multiLayout = new QHBoxLayout(pnlMultiplasSelecao);
    multiLayout->setContentsMargins(4, 2, 4, 2);
    b_SelecionarTodos = bottomButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = bottomButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = bottomButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    multiLayout->addWidget(b_SelecionarTodos);
    multiLayout->addWidget(b_DesmarcarTodos);
    multiLayout->addWidget(b_InverterSelecao);
    multiLayout->addStretch(1);
    mainLayout->addWidget(pnlMultiplasSelecao);
    pnlMultiplasSelecao->setVisible(false);

    QueryTableModel *model = grid()->queryModel();
    // Every grid column starts unbound (-1) until Open learns the statement's columns.
    model->setColumnMap(std::vector<int>(gridColumns, -1));
    model->setCheckColumn(grdColunSelecionado);
    // Each row's colour is asked of rowTextColour, so it follows the active flag of the rows
    // currently loaded.
    model->rowForeground = [this](int row) { return rowTextColour(row); };
    grid()->setFocusedRowColours(focusedRowBackground(), Qt::white);

    // The check column toggles with a single click; other cells stay read-only.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { guarded([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { guarded([this] { chkInativosClick(); }); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { guarded([this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { guarded([this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { guarded([this] { b_InverterSelecaoClick(); }); });

    // Starts from the defaults: ResultField 1, DefaultField 2, DefaultOperator 3, no
    // multi-selection.
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    // Resets every parameter, Sql and utilizaMultiplasSelecao included; Open calls it on each
    // exit, so the singleton never carries one caller's settings into the next Open.
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::MontaConsulta()
{
    // Rebuilds the statement from the untouched parameter SQL each time, so search and active
    // conditions from an earlier search never pile up.
    query().close();
    query().setSql(wrapReportStatement(parametrosPesquisa.Sql));
}

QColor TF_PesquisaGlobal5Report::rowTextColour(int row) const
{
    // Without the active filter every row is black.
    if (!activeFilterShown_)
        return Qt::black;
    // Only the exact text 1 in the hidden active column counts as active; 0, an empty cell or any
    // other text paints the row red.
    return grid()->queryModel()->text(row, grdAtivo) == QLatin1String("1") ? QColor(Qt::black) : QColor(Qt::red);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        QueryTableModel *model = grid()->queryModel();
        // Undoes column hiding left by an earlier Open before deciding anew.
        clearHiddenGridColumns();
        selColumn_ = -1;

        // 1. Check column and tick buttons only in multi-selection.
        pnlMultiplasSelecao->setVisible(multi);
        setGridColumnHidden(grdColunSelecionado, !multi);
        // The active flag is bound to grid column 10 only to colour the rows and is never shown.
        setGridColumnHidden(grdAtivo, true);

        // 2. The active flag: named, or found by a look at the statement.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        // The filter panel and the red colouring both depend on this flag.
        activeFilterShown_ = !p.nomeCampoAtivo.isEmpty();
        pnlAtivo->setVisible(activeFilterShown_);

        // 3. Statement layout, opened once to learn the columns.
        MontaConsulta();
        // Unbinds the grid before the first open, so the model does not show the new rows through
        // the previous statement's column map.
        model->setColumnMap(std::vector<int>(gridColumns, -1));
        // Opens without search or active conditions; only the field names from this run are used.
        reopen();

        // 4. The search panel always shows.
        setSearchPanelVisible(true);

        // 5. Search columns and grid bindings.
        fillSearchColumns();
        const QStringList fields = query().fieldNames();
        std::vector<int> map(gridColumns, -1);
        int activeColumn = -1;
        // Match is case-insensitive; if several fields match, the last one wins.
        for (int i = 0; i < fields.size(); ++i)
            if (activeFilterShown_ && fields.at(i).toUpper() == p.nomeCampoAtivo.toUpper())
                activeColumn = i;
        map[grdAtivo] = activeColumn;
        for (int i = 0; i < fields.size(); ++i) {
            // In multi-selection, statement column i goes to grid column i, so column 0, expected
            // to be SEL, fills the check column. Otherwise the columns shift right by one and the
            // check column stays unbound. Example: single mode with CODIGO, NOME binds grid 1 to 0
            // and grid 2 to 1.
            const int gridColumn = multi ? i : i + 1;
            // The out_of_range is caught at the end of Open, which then returns no result.
            if (gridColumn >= gridColumns)
                throw std::out_of_range("the statement has more columns than the grid");
            map[size_t(gridColumn)] = i;
            if (multi && fields.at(i).toUpper() == QLatin1String("SEL"))
                selColumn_ = i;
        }
        model->setColumnMap(map);

        // 6. Drop the active flag from the search list; hide what is left over.
        if (activeColumn >= 0)
            ComboBox1->removeItem(ComboBox1->findText(fields.at(activeColumn), Qt::MatchFixedString));
        // Counts the visible grid columns: the search list without the active flag, plus the check
        // column in single mode. In multi mode SEL is still in the list and sits in the check
        // column. Example: single mode with four fields left gives n = 5, which hides grid columns
        // 5 to 9.
        const int n = ComboBox1->count() + (multi ? 0 : 1);
        for (int c = n; c <= 9; ++c)
            setGridColumnHidden(c, true);

        // 7. The check column has no heading.
        model->setHeaderOverride(grdColunSelecionado, multi ? QStringLiteral("") : QString());

        // 8. Column widths.
        QHeaderView *header = grid()->horizontalHeader();
        // Compared before SEL is removed, so in multi mode SEL counts; more than three entries
        // size the columns to their contents, and fewer stretch them over the width.
        const bool wide = ComboBox1->count() > 3;
        for (int c = 0; c < gridColumns; ++c)
            header->setSectionResizeMode(c, wide ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
        // The check column keeps its own narrow width in both cases.
        header->setSectionResizeMode(grdColunSelecionado, QHeaderView::ResizeToContents);
        header->setStretchLastSection(!wide);

        // 9. SEL is no search column.
        const int selEntry = ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString);
        if (selEntry >= 0)
            ComboBox1->removeItem(selEntry);
        // Defaults are one-based: DefaultField 2 and DefaultOperator 3 select indexes 1 and 2,
        // counted after SEL and the active flag were removed.
        selectDefaults(p.DefaultField.toInt32(), p.DefaultOperator.toInt32());
        // Same tag value that setUpSearchPanel gives a visible search panel.
        tag_ = 1;

        // 10. Modal; the first search runs as the dialog appears.
        ScopeExit closeQuery([this] { closeQueryAndGrid(); });
        // Cancel clears the parameters like every other exit; closeQuery is already armed, so the
        // query is closed on this return too.
        if (!runModal()) {
            LimpaParametros();
            return std::nullopt;
        }
        // 11.
        QStringList result = collectResult();
        // collectResult reads the query before closeQuery runs at the end of the block.
        LimpaParametros();
        return result;
    } catch (...) {
        // 12. Any failure ends without a result and without a message.
        LimpaParametros();
        return std::nullopt;
    }
}

QStringList TF_PesquisaGlobal5Report::collectResult()
{
    const TParametrosPesquisa &p = parametrosPesquisa;
    // Single mode passes the one-based ResultField to currentRowValue; multi mode uses it as a
    // zero-based index.
    const int resultField = p.ResultField.toInt32();
    novra::db::Query &q = query();
    if (!p.utilizaMultiplasSelecao)
        return {currentRowValue(q, resultField).toString()};

    // SEL comes first, so ResultField counts the columns after it.
    if (resultField < 0 || resultField >= q.fieldCount())
        throw std::out_of_range("result column is not in the statement");
    QStringList list;
    if (q.recordCount() == 0)
        return list;
    q.first();
    // A single row is the result whether or not its SEL is 1, matching the one-row search that
    // accepts at once.
    if (q.recordCount() == 1)
        return {q.value(0, resultField).toString()};
    if (selColumn_ < 0)
        throw std::runtime_error("the statement has no column SEL");
    // Only rows whose SEL text is exactly 1 are collected, in row order.
    for (int r = 0; r < q.recordCount(); ++r)
        if (q.value(r, selColumn_).toString() == QLatin1String("1"))
            list << q.value(r, resultField).toString();
    return list;
}

void TF_PesquisaGlobal5Report::formShow()
{
    // Each show starts with only Ativos checked; signals are blocked, so resetting the boxes
    // cannot start a search of its own before the one below.
    focusSearchBox();
    {
        const QSignalBlocker b1(chkInativos);
        const QSignalBlocker b2(chkAtivos);
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
    }
    try {
        // One row accepts and hides the dialog, so runModal skips exec; other errors go on to
        // runModal, which hides the dialog and rethrows to Open.
        B_LocalizaClick();
    } catch (const novra::ui::SilentAbort &) {
        // several rows at show: the dialog simply opens on them
    }
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // With the filter shown and both boxes cleared there is nothing to search; both boxes checked
    // adds no condition and lists every row.
    if (activeFilterShown_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        novra::ui::showInformation(this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    WaitCursor wait;
    MontaConsulta();
    QStringList lines = query().sql();
    QStringList activeLine;
    if (activeFilterShown_) {
        const QString name = parametrosPesquisa.nomeCampoAtivo;
        // Example: with nomeCampoAtivo ATIVO and only Ativos checked, the extra line is AND ATIVO
        // = 1.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            activeLine << QStringLiteral(" AND ") + name + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            activeLine << QStringLiteral(" AND ") + name + QStringLiteral(" = 0 ");
    }
    // The active condition goes with the search condition, before the
    // ORDER BY marker, so that a later title click keeps it.
    const QString pattern = insertSearchCondition(lines, activeLine);
    // The pattern becomes the value of the statement's search parameter.
    reopen(lines, &pattern);
    // The count is capped at 2: none leaves the dialog open on an empty grid, one accepts, and two
    // or more stop on the first row.
    const int found = std::min(query().recordCount(), 2);
    if (found == 1) {
        B_OKClick();
    } else if (found == 2) {
        // Several rows: stop here, the focus stays in the search box.
        grid()->goToRow(0);
        novra::ui::abortSilently();
    }
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    // The base version runs the search, then moves focus to the grid if the dialog is still open.
    LookupDialog::panelSearchTriggered();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    // A double click on a closed or empty query does nothing, not even accept.
    if (!query().active() || query().recordCount() == 0)
        return;
    // In multi-selection the double-clicked row is ticked first, so it is in the result even when
    // other rows are ticked too.
    if (parametrosPesquisa.utilizaMultiplasSelecao && selColumn_ >= 0) {
        query().setFieldValue(query().fieldNames().at(selColumn_), Variant::text(QStringLiteral("1")));
        grid()->queryModel()->refreshRows();
    }
    B_OKClick();
}

void TF_PesquisaGlobal5Report::tickRows(Tick how)
{
    novra::db::Query &q = query();
    if (!q.active() || q.recordCount() == 0)
        return;
    // Without a SEL column the tick buttons raise an error instead of ticking.
    if (selColumn_ < 0)
        throw std::runtime_error("the statement has no column SEL");
    const QString sel = q.fieldNames().at(selColumn_);
    // setFieldValue writes the current record, so each row is made current in turn and the
    // original row is restored afterwards.
    const int current = q.recNo();
    for (int r = 0; r < q.recordCount(); ++r) {
        q.moveTo(r);
        bool on = true;
        switch (how) {
        case Tick::All: on = true; break;
        case Tick::None: on = false; break;
        // Invert turns 0 into 1 and any other text, an empty cell included, into 0.
        case Tick::Invert: on = q.value(r, selColumn_).toString() == QLatin1String("0"); break;
        }
        q.setFieldValue(sel, Variant::text(on ? QStringLiteral("1") : QStringLiteral("0")));
    }
    grid()->goToRow(current);
    // Repaints the check column after the writes.
    grid()->queryModel()->refreshRows();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { tickRows(Tick::All); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { tickRows(Tick::None); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { tickRows(Tick::Invert); }

} // namespace novra::lookup
