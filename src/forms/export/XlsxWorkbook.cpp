/*
 * Builds an xlsx with libxlsxwriter in a temporary folder, then copies the finished file into the
 * target through a SafeFileWriter. The constructor opens the target first and creates the workbook
 * and its two date formats. addSheet returns the indices the write calls take. save closes the
 * workbook and streams it across, and commit is reached only at the end of save; otherwise Impl's
 * destructor frees the unclosed workbook.
 */
#include "XlsxWorkbook.h"
#include "platform/io/SafeFileWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <stdexcept>
#include <vector>
#include <xlsxwriter.h>

namespace novra::forms {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Turns a libxlsxwriter result into an exception: the two limits exports can hit get their own
// message, any other error carries the library's text.
void check(lxw_error error)
{
    switch (error) {
    case LXW_NO_ERROR:
        return;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        fail(QStringLiteral("Os dados passam do tamanho de uma planilha (1.048.576 linhas e 16.384 colunas)."));
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        fail(QStringLiteral("Um texto passa do limite de 32.767 caracteres de uma célula da planilha."));
    default:
        fail(QStringLiteral("Não foi possível gerar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(error))));
    }
}

} // namespace

struct XlsxWorkbook::Impl {
    explicit Impl(const QString &target) : out(target) {}
    ~Impl()
    {
        if (book)
            lxw_workbook_free(book);   // nothing of it reaches the target
    }

    io::SafeFileWriter out;
    QTemporaryDir work;
    QByteArray workDir;                // the writer keeps the pointer until it closes
    QByteArray bookPath;
    lxw_workbook *book = nullptr;
    std::vector<lxw_worksheet *> sheets;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
};

XlsxWorkbook::XlsxWorkbook(const QString &target) : d(std::make_unique<Impl>(target))
{
    // A folder that is missing or closed to us shows now, not after the rows.
    if (!d->out.open())
        fail(d->out.errorString());
    if (!d->work.isValid())
        fail(QStringLiteral("Não foi possível criar uma pasta temporária para a planilha: %1").arg(d->work.errorString()));
    d->workDir = QFile::encodeName(d->work.path());
    d->bookPath = QFile::encodeName(d->work.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook_options options{};
    // Constant-memory mode keeps only the current row in memory, so each sheet has to be written
    // row by row in increasing order.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->workDir.data();
    options.use_zip64 = LXW_TRUE;   // exports past 4 GB stay readable
    d->book = workbook_new_opt(d->bookPath.constData(), &options);
    if (!d->book)
        fail(QStringLiteral("Não foi possível gerar a planilha (memória ou pasta temporária)."));
    d->date = workbook_add_format(d->book);
    format_set_num_format(d->date, "dd/mm/yyyy");
    d->dateTime = workbook_add_format(d->book);
    format_set_num_format(d->dateTime, "dd/mm/yyyy hh:mm:ss");
}

XlsxWorkbook::~XlsxWorkbook() = default;

int XlsxWorkbook::addSheet(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // A null name lets the library choose its default sheet name; an invalid or duplicate name
    // makes it return null.
    lxw_worksheet *sheet = workbook_add_worksheet(d->book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        fail(QStringLiteral("Nome de planilha inválido: %1").arg(name));
    d->sheets.push_back(sheet);
    return int(d->sheets.size()) - 1;
}

void XlsxWorkbook::writeNumber(int sheet, int row, int column, double value)
{
    // The format has no NaN or infinity: such a value leaves the cell empty.
    if (!std::isfinite(value))
        return;
    // at() throws std::out_of_range for a sheet index addSheet never returned.
    check(worksheet_write_number(d->sheets.at(size_t(sheet)), lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void XlsxWorkbook::writeDateTime(int sheet, int row, int column, double days)
{
    if (!std::isfinite(days))
        return;
    // Half a second or more past midnight selects the date-time format. For example, 45000.25 is 6
    // hours in, while 45000.000002 is about 0.17 s and keeps the plain date format.
    const bool hasTime = std::fabs(days - std::trunc(days)) * 86400.0 >= 0.5;
    check(worksheet_write_number(d->sheets.at(size_t(sheet)), lxw_row_t(row), lxw_col_t(column), days,
                                 hasTime ? d->dateTime : d->date));
}

void XlsxWorkbook::writeText(int sheet, int row, int column, const QString &text)
{
    // An empty text leaves the cell blank instead of storing an empty string.
    if (text.isEmpty())
        return;
    check(worksheet_write_string(d->sheets.at(size_t(sheet)), lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                 nullptr));
}

void XlsxWorkbook::setColumnWidth(int sheet, int column, double width)
{
    // First and last column are the same, so only this column's width changes.
    check(worksheet_set_column(d->sheets.at(size_t(sheet)), lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void XlsxWorkbook::save()
{
    lxw_workbook *book = d->book;
    d->book = nullptr;   // closing frees it, whatever the outcome
    check(workbook_close(book));
    QFile written(QFile::decodeName(d->bookPath));
    if (!written.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler a planilha gerada: %1").arg(written.errorString()));
    // Copied in 64 KiB chunks. An empty chunk before the end means the read failed, a short write
    // means the target failed, and the message comes from the target when it reported one.
    while (!written.atEnd()) {
        const QByteArray chunk = written.read(1 << 16);
        if (chunk.isEmpty() || d->out.write(chunk) != chunk.size())
            fail(d->out.errorString().isEmpty() ? written.errorString() : d->out.errorString());
    }
    // Every failure above throws before this point, so the target is committed only after the
    // whole file was copied.
    if (!d->out.commit())
        fail(d->out.errorString());
}

} // namespace novra::forms
