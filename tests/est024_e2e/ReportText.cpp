/*
 * Reads the PDF that the host prints in batch mode back into sections, species blocks and
 * reception lists. runHostBatch starts the host with an offscreen platform and the given locale,
 * then pdfToText turns the PDF into layout text. parseReport walks that text once: it reads the
 * first heading, opens a section at each "Abate:" or "Resumo" line, and switches between movement
 * and reception rows. Each figure heading line builds a Grid of caption end columns, and split
 * assigns every following number to the column whose end is nearest. Lines that fit no rule go to
 * problems rather than being dropped.
 */
#include "ReportText.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace est024_e2e {

namespace {

// Seeing this title anywhere in a simplified line switches parsing to reception rows until the
// next section starts.
const QString kReceptionTitle = QStringLiteral("Recepção / Transferência / Devolução / Reprocesso");
// The last label word of a movement row must be one of these; any words before it name a new
// species block.
const QStringList kPieces = {QStringLiteral("Traseiro"), QStringLiteral("PA"), QStringLiteral("Dianteiro"),
                             QStringLiteral("TR+PA"), QStringLiteral("DI+TR+PA")};
// Figures print right-aligned under their captions. Example: a "KG" caption ending at column 80
// takes "124,5" ending at 78 (distance 2), but not one ending at 84 (distance 4), which becomes a
// label instead.
constexpr int kTolerance = 3;   // characters between a figure's end and its heading's end

struct Token {
    QString text;
    // Index just past the last character, so it is comparable with a caption's end.
    int end;
};

std::vector<Token> tokens(const QString &line)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    std::vector<Token> out;
    for (auto it = word.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(), int(m.capturedEnd())});
    }
    return out;
}

// Where each figure heading ends on a heading line, searched left to right
// from `from`.
struct Grid {
    // Pairs of column key and caption end column; an empty list means the heading was not
    // recognised.
    std::vector<std::pair<QString, int>> columns;
    bool valid() const { return !columns.empty(); }
};

// Captions are matched in order, each search starting where the previous match ended, so repeated
// captions such as "Qde" and "KG" map to successive keys. keys is indexed in step with captions.
// If any caption is missing, an empty Grid comes back.
Grid gridFrom(const QString &line, int from, const QStringList &captions, const QStringList &keys)
{
    Grid g;
    int pos = from;
    for (int i = 0; i < captions.size(); ++i) {
        static const QRegularExpression ws(QStringLiteral("\\s"));
        // a caption is a whole word: "KG" must not match inside another word
        const QRegularExpression re(QStringLiteral("(?<!\\S)") + QRegularExpression::escape(captions[i]) + QStringLiteral("(?!\\S)"));
        const auto m = re.match(line, pos);
        if (!m.hasMatch())
            return {};
        g.columns.emplace_back(keys[i], int(m.capturedEnd()));
        pos = int(m.capturedEnd());
    }
    return g;
}

struct Split {
    QString labels;
    Figures figures;
    QStringList misplaced;   // numbers near no heading
};

// A number goes to the nearest column within kTolerance; any other token, including a number near
// no column, joins the labels in order. A second number landing on an already filled column is
// recorded in misplaced and overwrites the first. A printed zero sets zeroPrinted.
Split split(const QString &line, const Grid &grid)
{
    Split s;
    QStringList labels;
    for (const Token &t : tokens(line)) {
        double v = 0;
        const QString *column = nullptr;
        if (parseNumber(t.text, v)) {
            // Starting one past the tolerance admits only distances up to kTolerance; on a tie the
            // strict comparison keeps the leftmost column.
            int best = kTolerance + 1;
            for (const auto &[key, end] : grid.columns)
                if (std::abs(end - t.end) < best) {
                    best = std::abs(end - t.end);
                    column = &key;
                }
        }
        if (column) {
            if (s.figures.values.count(*column))
                s.misplaced << t.text;
            s.figures.values[*column] = v;
            if (v == 0)
                s.figures.zeroPrinted = true;
        } else {
            labels << t.text;
        }
    }
    s.labels = labels.join(QLatin1Char(' '));
    return s;
}

// Returns the first word after label. Example: "Abate: 24/11/2026 Rastreabilidade: X" with
// "Abate:" gives "24/11/2026". Returns empty if the label is absent.
QString after(const QString &simplified, const QString &label)
{
    const int at = simplified.indexOf(label);
    if (at < 0)
        return {};
    const QString rest = simplified.mid(at + label.size()).trimmed();
    return rest.section(QLatin1Char(' '), 0, 0);
}

} // namespace

// Same order as the twelve captions that parseReport looks for on the movement heading line.
const QStringList &movementColumns()
{
    static const QStringList k = {"QTDE_CABECAS", "QTDE_ABATE", "QUANTIDADE_NAO_QUARTEADO", "QTDE_PRODUCAO",
                                  "PESO_PRODUCAO", "QTDE_EXPEDIDO", "PESO_EXPEDIDO", "QTDE_DESOSSA",
                                  "PESO_DESOSSA", "PESO_QUEBRA", "SALDO_QTDE_QUARTOS", "SALDO_PESO_QUARTOS"};
    return k;
}

// Same order as the nine reception captions.
const QStringList &receptionColumns()
{
    static const QStringList k = {"QUANTIDADE_COMPRA", "PESO_COMPRA", "QUANTIDADE_EXPEDICAO", "PESO_EXPEDICAO",
                                  "QUANTIDADE_DESOSSA", "PESO_DESOSSA", "PESO_QUEBRA", "SALDO_QUANTIDADE",
                                  "SALDO_PESO"};
    return k;
}

// The shape check allows only a leading minus and digits joined by separators. Examples: "1.234,5"
// keeps fraction "5" and becomes 1234.5; "1,234" has no separator second from the end, so its
// comma is dropped and it reads 1234; "-0,5" gives -0.5.
bool parseNumber(const QString &token, double &value)
{
    static const QRegularExpression shape(QStringLiteral("^-?\\d+([.,]\\d+)*$"));
    if (!shape.match(token).hasMatch())
        return false;
    QString t = token;
    QString fraction;
    // Weights carry exactly one decimal; any other separator groups thousands.
    if (t.size() >= 3 && (t[t.size() - 2] == QLatin1Char('.') || t[t.size() - 2] == QLatin1Char(','))) {
        fraction = t.right(1);
        t.chop(2);
    }
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char(','));
    bool ok = false;
    value = (fraction.isEmpty() ? t : t + QLatin1Char('.') + fraction).toDouble(&ok);
    return ok;
}

bool pdfToText(const QString &pdfFile, QString &text, QString &error)
{
    QProcess p;
    // -layout keeps the columns, -fixed 3 fixes the character pitch so column positions stay
    // stable, and "-" sends the text to stdout.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"), QStringLiteral("3"),
                                          QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
    // A timeout after 60 s, a crash or a non-zero exit all report failure, with pdftotext's stderr
    // in error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("pdftotext failed on %1: %2").arg(pdfFile, QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    text = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

// A date with no time after it does not match. Example: "17/12/2026 6:29" and "17/12/2026 10:00"
// both become "<instant>".
QString withoutInstants(const QString &text)
{
    // Hours before ten print with one digit ("6:29").
    static const QRegularExpression instant(QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}(:\\d{2})?"));
    return QString(text).replace(instant, QStringLiteral("<instant>"));
}

// The shorter text is padded with "<end>"; the line number reported is 1-based.
std::string firstDifference(const QString &server, const QString &embedded)
{
    const QStringList la = server.split(QLatin1Char('\n')), lb = embedded.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QString x = i < la.size() ? la.at(i) : QStringLiteral("<end>");
        const QString y = i < lb.size() ? lb.at(i) : QStringLiteral("<end>");
        if (x != y)
            return QStringLiteral("line %1:\n  server:   %2\n  embedded: %3").arg(i + 1).arg(x.simplified(), y.simplified()).toStdString();
    }
    return "the same";
}

HostBatch runHostBatch(const QString &host, const QStringList &args, const QString &pdfFile, const QString &locale)
{
    HostBatch r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the host run without a display, and LC_ALL picks the number
    // separators it prints.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
    p.start(host, args);
    // After 120 s the host is killed and only problem is filled in.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.problem = QStringLiteral("the host did not finish: ") + args.join(QLatin1Char(' '));
        return r;
    }
    // A crashed host reports exit code -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.stderrText = QString::fromUtf8(p.readAllStandardError());
    // A report counts as printed only if the PDF exists and is not empty; if conversion fails,
    // text is cleared and problem explains why.
    r.pdf = QFileInfo(pdfFile).size() > 0;
    if (r.pdf && !pdfToText(pdfFile, r.text, r.problem))
        r.text.clear();
    return r;
}

// occurrence counts from 0 among sections with that title, and it is decremented only on a title
// match, so 1 returns the second "24/11/2026" section.
const Section *ParsedReport::section(const QString &title, int occurrence) const
{
    for (const Section &s : sections)
        if (s.title == title && occurrence-- == 0)
            return &s;
    return nullptr;
}

// Whitespace is simplified on both sides, so layout spacing does not affect the match.
bool ParsedReport::contains(const QString &text) const
{
    const QString needle = text.simplified();
    for (const QString &l : lines)
        if (l.simplified().contains(needle))
            return true;
    return false;
}

ParsedReport parseReport(const QString &text)
{
    ParsedReport r;
    r.lines = text.split(QLatin1Char('\n'));
    Grid movement, reception;
    enum class Mode { None, Movement, Reception } mode = Mode::None;
    // The heading repeats on every page, and only the first copy is read. "Data Abate:" sets the
    // flag, so the "Linha Produção:" line must come before it.
    bool headingRead = false;

    for (QString line : r.lines) {
        // pdftotext separates pages with form feeds, which would otherwise stick to the first line
        // of each page.
        line.remove(QLatin1Char('\f'));
        const QString s = line.simplified();
        if (s.isEmpty())
            continue;
        // page header and footer
        if (s.contains(QLatin1String("Quarteadas")) && s.endsWith(QLatin1String("EST024")))
            continue;
        if (s.startsWith(QStringLiteral("Usuário:")))
            continue;
        if (s.startsWith(QStringLiteral("Linha Produção:"))) {
            if (!headingRead) {
                const int base = s.indexOf(QStringLiteral("Data Base Produção:"));
                // 15 is the length of "Linha Produção:". The line name runs from there to "Data
                // Base Produção:", or to the end if that label is absent.
                r.linhaProducao = s.mid(15, base < 0 ? -1 : base - 15).trimmed();
                r.dataBase = after(s, QStringLiteral("Data Base Produção:"));
            }
            continue;
        }
        if (s.startsWith(QLatin1String("Data Abate:"))) {
            if (!headingRead) {
                r.dataInicial = after(s, QStringLiteral("Data Abate:"));
                r.dataFinal = after(s, QStringLiteral(" à "));
                r.dataBaseConsumo = after(s, QStringLiteral("Data Base Consumo:"));
                r.consumoNote = s.contains(QLatin1String("data do servidor"));
                headingRead = true;
            }
            continue;
        }
        if (s.startsWith(QLatin1String("Abate:"))) {
            Section sec;
            sec.title = after(s, QStringLiteral("Abate:"));
            sec.sifShown = s.contains(QLatin1String("Rastreabilidade:"));
            sec.sif = after(s, QStringLiteral("Rastreabilidade:"));
            r.sections.push_back(sec);
            mode = Mode::Movement;
            continue;
        }
        if (s == QLatin1String("Resumo")) {
            Section sec;
            sec.title = s;
            r.sections.push_back(sec);
            mode = Mode::Movement;
            continue;
        }
        if (s.contains(kReceptionTitle)) {
            if (r.sections.empty())
                r.problems << line;
            else
                ++r.sections.back().receptions.titles;
            mode = Mode::Reception;
            continue;
        }
        // The grid is built from the raw line, not the simplified one, so its columns line up with
        // the data lines that follow.
        if (s.startsWith(QLatin1String("Cab ")) && s.contains(QStringLiteral("Saldo Carcaças"))) {
            movement = gridFrom(line, 0,
                                {"Cab", "Carcaças", "Saldo Carcaças", "Qde", "KG", "Qde", "KG", "Qde", "KG", "KG", "Qde", "KG"},
                                movementColumns());
            if (!movement.valid())
                r.problems << line;
            continue;
        }
        if (s.startsWith(QStringLiteral("Produto Descrição"))) {
            // The search starts at "Origem", or else at "Descrição", so words in the label columns
            // are not taken for figure captions.
            int from = line.indexOf(QLatin1String("Origem"));
            if (from < 0)
                from = line.indexOf(QStringLiteral("Descrição"));
            reception = gridFrom(line, from, {"Qde", "KG", "Qde", "KG", "Qde", "KG", "KG", "Qde", "KG"}, receptionColumns());
            if (!reception.valid())
                r.problems << line;
            continue;
        }
        // the upper heading lines carry words only
        if (s == QLatin1String("Quartos")
            || (s.contains(QLatin1String("Expedido")) && s.contains(QLatin1String("Desossado")) && s.contains(QLatin1String("Saldo"))))
            continue;

        // A data line before any section, or before a section has set a mode, cannot be placed.
        if (r.sections.empty() || mode == Mode::None) {
            r.problems << line;
            continue;
        }
        Section &sec = r.sections.back();
        const Grid &grid = mode == Mode::Movement ? movement : reception;
        if (!grid.valid()) {
            r.problems << line;
            continue;
        }
        Split sp = split(line, grid);
        if (!sp.misplaced.isEmpty())
            r.problems << line;
        // Rows labelled "Total" are list totals, rows with no label are product sums, and all
        // other rows are detail rows whose label is product, document and partner.
        if (mode == Mode::Reception) {
            if (sp.labels == QLatin1String("Total"))
                sec.receptions.totals.push_back(sp.figures);
            else if (sp.labels.isEmpty())
                sec.receptions.productSums.push_back(sp.figures);
            else
                sec.receptions.rows.push_back({sp.labels, sp.figures});
            continue;
        }
        if (sp.labels == QLatin1String("Total Abate")) {
            sec.totals.push_back(sp.figures);
            continue;
        }
        // A row with no label holds the sums of the current species block. One that comes before
        // any species, or a second one for the same block, is a problem.
        if (sp.labels.isEmpty()) {
            if (sec.species.empty() || sec.species.back().hasSums)
                r.problems << line;
            else {
                sec.species.back().sums = sp.figures;
                sec.species.back().hasSums = true;
            }
            continue;
        }
        // Rows that carry only a piece word continue the last species block.
        const QString piece = sp.labels.section(QLatin1Char(' '), -1);
        if (!kPieces.contains(piece)) {
            r.problems << line;
            continue;
        }
        const QString species = sp.labels.left(sp.labels.size() - piece.size()).trimmed();
        if (!species.isEmpty())
            sec.species.push_back({species, {}, {}, false});
        if (sec.species.empty()) {
            r.problems << line;
            continue;
        }
        sec.species.back().pieces.push_back({piece, sp.figures});
    }
    return r;
}

} // namespace est024_e2e
