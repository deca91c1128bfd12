// The export operations of TF_Print_Form5, apart from the rest of the form so
// that the form base does not pull the xlsx writer into every unit.
#include "SpreadsheetLauncher.h"
#include "XlsxWorkbook.h"
#include "forms/F_Print_Form5.h"
#include "forms/F_RelatorioExportar.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace novra::forms {

namespace {

const QString kOverwrite = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

// Message texts keep their CR LF; a Qt box shows LF.
QString shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool overwriteRefused(QWidget *parent, const QString &path)
{
    return QFileInfo::exists(path)
        && ui::showMessage(parent, ui::MessageKind::Warning, shown(kOverwrite), QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes;
}

// The hourglass while rows are written, restored on every path.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void requireOpen(const db::Query &q)
{
    if (!q.active())
        throw std::runtime_error("A consulta não está aberta.");
}

// One cell by the field's type: numbers and dates as such (0 and day 0 when
// null), anything else as its text. A stored value of another kind than the
// column's (a text in a number column) keeps its text.
void writeTypedCell(XlsxWorkbook &book, int sheet, int row, int column, const db::Field &f)
{
    const db::Variant &v = f.value();
    const bool numeric = v.isNull() || v.isNumeric() || v.kind() == db::VariantKind::DateTime;
    switch (f.dataType()) {
    case db::FieldType::Float:
    case db::FieldType::Integer:
        if (numeric) {
            book.writeNumber(sheet, row, column, v.toDouble());
            return;
        }
        break;
    case db::FieldType::DateTime:
        if (numeric) {
            book.writeDateTime(sheet, row, column, v.toDouble());
            return;
        }
        break;
    default:
        break;
    }
    book.writeText(sheet, row, column, v.toString());
}

// The workbook of exportar_excel2: the "Relatório" sheet with a header row
// of field names and a row per record, then an empty sheet.
void writeDataWorkbook(db::Query &q, const QString &path)
{
    requireOpen(q);
    XlsxWorkbook book(path);
    const int sheet = book.addSheet(QStringLiteral("Relatório"));
    book.addSheet();
    q.first();
    const int fields = q.fieldCount();
    for (int c = 0; c < fields; ++c)
        book.writeText(sheet, 0, c, q.field(c).fieldName());
    for (int row = 1; !q.eof(); q.next(), ++row)
        for (int c = 0; c < fields; ++c)
            writeTypedCell(book, sheet, row, c, q.field(c));
    book.save();
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A text that reads as a number in the workstation's format. Codes with a
// leading zero ("007") and digit strings longer than a double holds stay
// texts: as numbers they would lose digits.
bool readsAsNumber(const QString &text, double &value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(t[i]))
        ++i;
    const QString intDigits = t.mid(intStart, i - intStart);
    QString fracDigits;
    if (i < n && t[i] == db::FormatSettings::current().decimalSeparator) {
        const qsizetype fracStart = ++i;
        while (i < n && isDigit(t[i]))
            ++i;
        fracDigits = t.mid(fracStart, i - fracStart);
    }
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return false;
    QString exponent;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        const qsizetype expStart = ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        const qsizetype digitsStart = i;
        while (i < n && isDigit(t[i]))
            ++i;
        if (i == digitsStart)
            return false;
        exponent = t.mid(expStart, i - expStart);
    }
    if (i != n)
        return false;
    if (intDigits.size() > 1 && intDigits.front() == QLatin1Char('0'))
        return false;
    QString significant = intDigits + fracDigits;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (significant.size() > 15)
        return false;
    bool ok = false;
    const QString plain = t.left(intStart) + (intDigits.isEmpty() ? QStringLiteral("0") : intDigits) + QLatin1Char('.')
        + fracDigits + (exponent.isEmpty() ? QString() : QLatin1Char('e') + exponent);
    value = plain.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A text that reads as a date in the module's format, with the time the
// module prints after it when there is one.
bool readsAsDate(const QString &text, double &days)
{
    const QString t = text.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    if (!db::parseDate(space < 0 ? t : t.left(space), days))
        return false;
    if (space < 0)
        return true;
    const QStringList hms = t.mid(space + 1).trimmed().split(QLatin1Char(':'));
    if (hms.size() < 2 || hms.size() > 3)
        return false;
    const int limits[] = {24, 60, 60};
    int parts[3] = {0, 0, 0};
    for (qsizetype k = 0; k < hms.size(); ++k) {
        bool ok = false;
        parts[k] = hms[k].toInt(&ok);
        if (!ok || hms[k].size() > 2 || parts[k] < 0 || parts[k] >= limits[k])
            return false;
    }
    days += (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
    return true;
}

// exportar_excel's cell: what the field's text reads as.
void writeRecognisedCell(XlsxWorkbook &book, int sheet, int row, int column, const db::Field &f, const QString &text)
{
    const db::Variant &v = f.value();
    double number = 0;
    if (readsAsNumber(text, number)) {
        book.writeNumber(sheet, row, column, v.isNumeric() ? v.toDouble() : number);
        return;
    }
    double days = 0;
    if (readsAsDate(text, days)) {
        book.writeDateTime(sheet, row, column, v.kind() == db::VariantKind::DateTime ? v.toDouble() : days);
        return;
    }
    book.writeText(sheet, row, column, text);
}

} // namespace

void TF_Print_Form5::exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio, int NumeroTotalColunas)
{
    auto F_RelatorioExportar = std::make_unique<TF_RelatorioExportar>();
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->exec();
}

void TF_Print_Form5::exportar_excel2(db::Query &Q_Registro, const QString &caminho)
{
    QWidget *parent = isVisible() ? this : nullptr;
    try {
        writeDataWorkbook(Q_Registro, caminho);
    } catch (...) {
        // The cause follows the usual text: it tells a closed folder from a missing program.
        ui::showInformation(parent, QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                                   "Office ou OpenOffice.\n\n%1")
                                        .arg(ui::currentExceptionMessage()));
        return;
    }
    if (ui::showMessage(parent, ui::MessageKind::Confirmation,
                        shown(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?")),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                        QStringLiteral(".:: Processo Concluído ::."))
        == QMessageBox::Yes)
        AbrePlanilha(caminho);
}

void TF_Print_Form5::exportar_pdf(report::Report &ppRelatorio, const QString &caminho)
{
    QWidget *parent = isVisible() ? this : nullptr;
    if (overwriteRefused(parent, caminho))
        return;
    // The report goes back to its own device afterwards, so the form's next
    // run prints where it did before.
    struct Restore {
        report::Report &r;
        report::DeviceType device = r.deviceType;
        QString file = r.pdfFileName;
        bool dialog = r.printerSetup.showPrintDialog;
        ~Restore()
        {
            r.deviceType = device;
            r.pdfFileName = file;
            r.printerSetup.showPrintDialog = dialog;
        }
    } restore{ppRelatorio};
    ppRelatorio.deviceType = report::DeviceType::PdfFile;
    ppRelatorio.pdfFileName = caminho;
    ppRelatorio.printerSetup.showPrintDialog = false;
    ppRelatorio.print();
    ui::showInformation(parent, kExported);
}

void TF_Print_Form5::exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    QWidget *parent = isVisible() ? this : nullptr;
    if (overwriteRefused(parent, caminho))
        return;
    {
        WaitCursor wait;
        requireOpen(Q_Registro);
        XlsxWorkbook book(caminho);
        const int sheet = book.addSheet();
        const int fields = Q_Registro.fieldCount();
        const int columns = NumeroTotalColunas > 0 ? std::min(NumeroTotalColunas, fields) : fields;
        std::vector<double> widths(size_t(columns), XlsxWorkbook::kDefaultColumnWidth);
        Q_Registro.first();
        for (int row = 1; !Q_Registro.eof(); Q_Registro.next(), ++row) {
            // The header comes with the first row: an empty query leaves the sheet empty.
            for (int c = 0; row == 1 && c < columns; ++c) {
                const QString name = Q_Registro.field(c).fieldName();
                if (widths[size_t(c)] < name.size())
                    widths[size_t(c)] = name.size() + 3;
                book.writeText(sheet, 0, c, name);
            }
            for (int c = 0; c < columns; ++c) {
                const db::Field &f = Q_Registro.field(c);
                double &width = widths[size_t(c)];
                const QString text = f.asString();
                if (!f.isNull() && width < text.size())
                    width = text.size() + 10;
                writeRecognisedCell(book, sheet, row, c, f, text);
            }
        }
        for (int c = 0; c < columns; ++c)
            if (widths[size_t(c)] != XlsxWorkbook::kDefaultColumnWidth)
                book.setColumnWidth(sheet, c, widths[size_t(c)]);
        book.save();
    }
    ui::showInformation(parent, kExported);
}

void TF_Print_Form5::AbrePlanilha(const QString &caminho)
{
    if (openInSpreadsheet(caminho))
        return;
    ui::showMessage(isVisible() ? this : nullptr, ui::MessageKind::Warning,
                    shown(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                         "Verifique se algum destes softwares estão instalado!")),
                    QMessageBox::Ok, QMessageBox::NoButton, QStringLiteral(".:: Advertência ::."));
}

QString TF_Print_Form5::exportarConsultaPrincipal(const QString &caminho)
{
    try {
        db::Query *q = consultaPrincipal();
        if (!q)
            return QStringLiteral("O relatório não indica a consulta dos seus dados.");
        writeDataWorkbook(*q, caminho);
        return {};
    } catch (...) {
        return ui::currentExceptionMessage();
    }
}

} // namespace novra::forms
