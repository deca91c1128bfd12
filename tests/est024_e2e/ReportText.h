#pragma once
// Reads the text of a printed EST024 report back into its parts: the
// heading, one section per date group (and one for the summary), the species
// blocks with their piece rows and sums, and the reception lists.
//
// The PDF is converted with `pdftotext -layout -fixed 3`: a fixed pitch keeps
// a column at the same character position on every page, so a figure is
// placed under the heading whose right end it shares (numbers and their
// headings are right-aligned). A blank figure reads as 0.
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

namespace est024_e2e {

// Figures of one printed line, by column key ("QTDE_PRODUCAO", "PESO_COMPRA", ...).
struct Figures {
    std::map<QString, double> values;
    bool zeroPrinted = false;   // some column printed an explicit 0
    double operator[](const QString &column) const
    {
        const auto it = values.find(column);
        return it == values.end() ? 0.0 : it->second;
    }
};

struct PieceRow {
    QString piece;
    Figures figures;
};

struct SpeciesBlock {
    QString species;
    std::vector<PieceRow> pieces;
    Figures sums;           // the species footer
    bool hasSums = false;
};

struct ReceptionRow {
    QString labels;         // product, description, id, origin and name as printed
    Figures figures;
};

struct ReceptionList {
    int titles = 0;                     // how often the reception title printed
    std::vector<ReceptionRow> rows;     // detail rows
    std::vector<Figures> productSums;   // product footers
    std::vector<Figures> totals;        // "Total" lines
};

struct Section {
    QString title;          // the date of an "Abate:" group, or "Resumo"
    bool sifShown = false;  // "Rastreabilidade:" printed
    QString sif;
    std::vector<SpeciesBlock> species;
    std::vector<Figures> totals;        // "Total Abate" lines
    ReceptionList receptions;
};

struct ParsedReport {
    QStringList lines;      // the whole text, one entry per line
    QString linhaProducao, dataInicial, dataFinal, dataBase, dataBaseConsumo;
    bool consumoNote = false;   // the note that the server date was used
    std::vector<Section> sections;
    QStringList problems;   // lines the parser could not place

    const Section *section(const QString &title, int occurrence = 0) const;
    bool contains(const QString &text) const;   // whitespace-insensitive
};

// Column keys of the movement figures and of the reception figures, left to right.
const QStringList &movementColumns();
const QStringList &receptionColumns();

// A printed text with every instant of printing ("dd/mm/yyyy h:mm[:ss]", one or two hour digits)
// replaced, so runs at different moments compare equal.
QString withoutInstants(const QString &text);
// Where two printed texts part ("line N: ..."), for a readable failure.
std::string firstDifference(const QString &server, const QString &embedded);

// Runs pdftotext on a PDF; returns false with a reason when it cannot.
bool pdfToText(const QString &pdfFile, QString &text, QString &error);

// One run of the host program with no display, on a workstation of the
// given locale: its exit status (-1 when it crashed or hung), its stderr, and
// the text of the PDF it wrote (empty when none).
struct HostBatch {
    int exitCode = -1;
    QString stderrText;
    bool pdf = false;
    QString text;
    QString problem;   // why the run or the conversion failed, empty when neither did
};
HostBatch runHostBatch(const QString &host, const QStringList &args, const QString &pdfFile, const QString &locale);

ParsedReport parseReport(const QString &text);

// A printed number in either separator convention ("1.234,5", "1,234.5", "-3").
bool parseNumber(const QString &token, double &value);

} // namespace est024_e2e
