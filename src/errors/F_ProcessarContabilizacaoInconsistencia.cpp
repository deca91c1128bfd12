/*
 * Builds the window that shows the accounting inconsistencies table. Q_Inconsistencia reads
 * novra_fis.inconsistencia_contabilizacao ordered by date and species. A QueryTableModel shows it
 * in cxGrid1 through a fixed list of six columns, and the footer label counts the rows. The same
 * rows feed the printed report through Q_Relatorio, whose header labels RelatorioBeforePrint fills
 * from the company and period computed in FormCreate. The constructor opens the query and calls
 * refreshGrid; a caller that reopens the query must call refreshGrid again.
 */
#include "F_ProcessarContabilizacaoInconsistencia.h"

#include "InconsistencyReport.h"
#include "dbutil/ServerQueries.h"
#include "lookup/QueryTableModel.h"
#include "platform/db/FormatSettings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QVBoxLayout>

namespace novra::errors {

using namespace U_NOVRA;

namespace {
struct GridColumn {
    const char *name;
    const char *field;
    const char *heading;
    int width;   // 0: the rest
};
// Array order is the grid's column order. DESCRICAO is the 250-character substring selected by the
// query, and its width of 0 leaves it to the stretched last section.
const GridColumn kColumns[] = {
    {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 76},
    {"cxGrid1DBTableView1DATA", "DATA", "Data", 74},
    {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 69},
    {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 126},
    {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 146},
    {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 0},
};

// "Total:,0": the word and the count with thousands separators.
QString footerText(int rows)
{
    QString digits = QString::number(rows);
    const QChar sep = db::FormatSettings::current().thousandSeparator;
    // Inserting from the right keeps earlier positions valid. For 1234567, the separator goes in
    // at index 4 and then 1, giving "1.234.567" when the separator is '.'. Counts of three digits
    // or fewer get none.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return QStringLiteral("Total:") + digits;
}
} // namespace

// Q_Relatorio is built over Q_Inconsistencia in the initializer list. This relies on
// Q_Inconsistencia being declared before Q_Relatorio in the class, so that it is constructed
// first.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent), Q_Relatorio(Q_Inconsistencia, QStringLiteral("Q_Relatorio"))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560 + 37);

    ToolButton1 = toolbar_.addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = new forms::ToolbarButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"), ToolBar1);
    toolbar_.add(B_Imprime);
    B_Imprime->OnClick = [this](QObject *s) { B_ImprimeClick(s); };

    // Each string is one SQL line. The grid's descricao is cut to 250 characters, while i.* still
    // carries the full descricao_erro that the report's memo prints.
    Q_Inconsistencia.setSql({QStringLiteral("select i.*,"), QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"),
                             QStringLiteral("from novra_fis.inconsistencia_contabilizacao i"), QStringLiteral("order by i.data,"),
                             QStringLiteral("i.especie")});

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cxGrid1 = new QTableView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setAlternatingRowColors(true);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // With the stretched last section, the DESCRICAO column, which has no width, takes whatever
    // space the other five leave.
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    model_ = new lookup::QueryTableModel(Q_Inconsistencia, this);
    cxGrid1->setModel(model_);
    layout->addWidget(cxGrid1);
    cxGrid1Footer = new QLabel(clientArea());
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    cxGrid1Footer->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(cxGrid1Footer);

    // The report shares the query's rows through Q_Relatorio, and the beforePrint hook fills its
    // two blank header labels each time it prints.
    Relatorio = buildInconsistencyReport(&Q_Relatorio);
    Relatorio->beforePrint = [this](report::Report &r) { RelatorioBeforePrint(r); };

    // FormCreate runs once the widgets and the SQL exist; only then is the query opened and the
    // grid filled.
    FormCreate();
    Q_Inconsistencia.open();
    refreshGrid();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    // The current company code is converted to a number before the name lookup.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString first = db::formatDate(DataHoraServidor());
    const QString second = db::formatDate(DataHoraServidor());
    // Both ends of the period come from two reads of the server clock, so they show the same date
    // unless midnight passes between the calls.
    sPeriodoContabil = first + QStringLiteral(" a ") + second;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

void TF_ProcessarContabilizacaoInconsistencia::refreshGrid()
{
    std::vector<int> map;
    // A closed query yields no field names, so every column then maps to -1.
    const QStringList fields = Q_Inconsistencia.active() ? Q_Inconsistencia.fieldNames() : QStringList();
    for (const GridColumn &c : kColumns) {
        int index = -1;
        // There is no break, so if two fields match one name, the later one is used.
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
                index = i;
        map.push_back(index);
    }
    model_->setColumnMap(map);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        model_->setHeaderOverride(i, QString::fromUtf8(kColumns[i].heading));
    model_->reload();
    // Widths are applied after the reload; the zero-width description column is skipped and keeps
    // the stretched rest.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        if (kColumns[i].width > 0)
            cxGrid1->setColumnWidth(i, kColumns[i].width);
    cxGrid1Footer->setText(footerText(Q_Inconsistencia.active() ? Q_Inconsistencia.recordCount() : 0));
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report &r)
{
    // find is dereferenced unchecked, so pplbEmpresa and pplbPeriodo must exist in the layout that
    // buildInconsistencyReport makes.
    r.find<report::Label>(QStringLiteral("pplbEmpresa"))->caption = sEmpresaContabil;
    r.find<report::Label>(QStringLiteral("pplbPeriodo"))->caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject *)
{
    // Sends the report straight to the printer device rather than to a preview.
    Relatorio->deviceType = report::DeviceType::Printer;
    Relatorio->print();
}

} // namespace novra::errors
