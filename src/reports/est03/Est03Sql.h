#pragma once
// The EST03 statements. Shared blocks (label rows with their filter block,
// main-query columns, detail forms) live as Oracle SQL resources with
// {{SLOT}} placeholders; each grouping states only what differs, and the
// full template of every query is assembled from them once.
#include <QString>
#include <QStringList>

namespace novra::est03 {

enum class QueryKind { Main, Analitico, Enderecadas, CamaraEndereco, Parametros };

struct TemplateInfo {
    QString name;        // component name: "Q_Contrato", "Q_ContratoAna", ...
    QueryKind kind;
    QString master;      // main query of a detail query, empty otherwise
    QList<int> groupings; // cmbQuebra indexes served (Est03Grouping)
};

// A block file of the resources (blocks/NAME.sql), or one "--@NAME" section
// of blocks/snippets.sql.
QString block(const QString &name);
QString snippet(const QString &name);

// Every query of the form, main queries first.
const QList<TemplateInfo> &templates();
const TemplateInfo &templateInfo(const QString &name);   // throws std::invalid_argument when unknown

// The assembled Oracle template of a query (segments switched on).
QString templateText(const QString &name);

// Names of the marked segments a text carries, in order of first occurrence.
QStringList segmentNames(const QString &sql);

// The template with every segment off except those listed, as Oracle text.
QString printable(const QString &name, const QStringList &segmentsOn);

} // namespace novra::est03
