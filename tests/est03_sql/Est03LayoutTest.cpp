// The EST03 layouts printed over their queries on small plants: figures
// under their headings, group sums reset per group, report totals, the
// label lists in four columns, grouping 14's totals from the query.
#include "Est03Fixture.h"
#include "PdfWords.h"

#include "platform/db/Query.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/PageSink.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/ReportGenerator.h"
#include "reports/est03/Est03Layout.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <map>

using namespace novra;
using namespace novra::est03;
using report::QueryPipeline;

namespace est03_test {
namespace {

// ---- reading a printed report back -------------------------------------

// One printed line: its words, and its figures by the heading they end under.
struct Line {
    // The words of the line that were not taken as figures, joined by single spaces in
    // left-to-right order, so a row's product code and description stay together, e.g. "1000
    // Dianteiro".
    QString labels;
    // Parsed figures keyed by the column key of the heading each one ends under, not by the
    // heading text, so the repeated "Cx" headings stay apart.
    std::map<QString, double> figures;
    bool has(const QString &key) const { return figures.count(key) > 0; }
    // A missing key yields NaN, which never compares near any wanted value, so a figure that is
    // absent fails EXPECT_NEAR rather than reading as zero.
    double operator[](const QString &key) const
    {
        const auto it = figures.find(key);
        return it == figures.end() ? NAN : it->second;
    }
};

struct Printed {
    // Every line read back, including the ones above the headings and the "Usuário:" lines, for
    // contains().
    QStringList text;
    std::vector<Line> lines;   // the lines below the column headings
    // The first line whose words start with `labels`, from `from` on.
    const Line *line(const QString &labels, std::size_t from = 0) const
    {
        // Linear scan by prefix, so "Total" also matches "Total Geral"; the pointer aims into
        // `lines` and is null when no line from `from` on matches.
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].labels.startsWith(labels))
                return &lines[i];
        return nullptr;
    }
    int count(const QString &labels) const
    {
        // Adds each startsWith result as 0 or 1.
        int n = 0;
        for (const Line &l : lines)
            n += l.labels.startsWith(labels);
        return n;
    }
    bool contains(const QString &s) const
    {
        // simplified() collapses runs of spaces, so a phrase matches however far apart its words
        // were joined.
        for (const QString &l : text)
            if (l.simplified().contains(s))
                return true;
        return false;
    }
};

// Accepts an optional minus, digits and at most one decimal part with either '.' or ','; "12,500"
// becomes 12.5, while "1.234,5" or a date like "11/12/2026" is rejected and stays among the line's
// words.
bool number(const QString &token, double &v)
{
    // Figures here stay under a thousand: the only separator is the decimal one.
    static const QRegularExpression shape(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    if (!shape.match(token).hasMatch())
        return false;
    v = QString(token).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return true;
}

// Only page, left, top and right are kept: lines are grouped by top and figures are matched by
// right edge.
struct Word {
    int page;
    double left, top, right;
    QString text;
};

std::vector<Word> wordsOf(const QString &pdf)
{
    std::vector<Word> out;
    for (const novra_test::PdfWord &w : novra_test::pdfWords(pdf))
        out.push_back({w.page, w.box.left(), w.box.top(), w.box.right(), w.text});
    return out;
}

// Reads a printed report back: its lines in reading order and, below the
// heading line (the one holding `after` and then `headings` left to right),
// each figure under the heading whose right edge it shares (figures and their
// headings are right aligned). `keys` names the column of each heading.
Printed readBack(const QString &pdf, const QString &after, const QStringList &headings, const QStringList &keys)
{
    // Orders by page, then by top when tops differ by more than one unit, otherwise by left; words
    // whose tops are within one unit of each other read as one row.
    std::vector<Word> words = wordsOf(pdf);
    std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.top - b.top) > 1.0)
            return a.top < b.top;
        return a.left < b.left;
    });
    std::vector<std::vector<Word>> lines;
    for (const Word &w : words) {
        // A new line starts on a new page or when the word's top is more than one unit from the
        // line's first word, so a row cannot drift by chaining small steps.
        if (lines.empty() || lines.back().front().page != w.page || std::abs(lines.back().front().top - w.top) > 1.0)
            lines.emplace_back();
        lines.back().push_back(w);
    }
    Printed out;
    // Right edges of the current headings, replaced each time a full heading line is found, for
    // instance when the headings repeat.
    std::vector<std::pair<QString, double>> ends;
    for (const auto &line : lines) {
        QStringList texts;
        for (const Word &w : line)
            texts << w.text;
        const QString s = texts.join(QLatin1Char(' '));
        out.text << s;
        // These lines stay in `text` only: they are never taken as a heading line or parsed for
        // figures.
        if (s.startsWith(QStringLiteral("Usuário:")))
            continue;
        // The heading line: `after`, then each heading, its words in a row.
        const int at = texts.indexOf(after);
        if (at >= 0) {
            std::vector<std::pair<QString, double>> found;
            int pos = at + 1;
            for (int i = 0; i < headings.size(); ++i) {
                const QStringList parts = headings[i].split(QLatin1Char(' '));
                int k = pos;
                for (; k + parts.size() <= texts.size(); ++k)
                    if (texts.mid(k, parts.size()) == parts)
                        break;
                // A heading not found ends the search, leaving `found` short, so the line is read
                // as data rather than headings.
                if (k + parts.size() > texts.size())
                    break;
                // The heading's right edge is that of its last word, e.g. "Produção" for "Dt.
                // Produção".
                found.emplace_back(keys[i], line[size_t(k + parts.size() - 1)].right);
                pos = k + int(parts.size());
            }
            // Only a line holding every heading replaces the edges in use.
            if (found.size() == size_t(headings.size())) {
                ends = found;
                continue;
            }
        }
        // Lines before the first heading line are kept only in `text`.
        if (ends.empty())
            continue;
        Line l;
        QStringList labels;
        for (const Word &w : line) {
            double v = 0;
            const QString *key = nullptr;
            // A number takes the last heading whose right edge is within 1.5 units of its own; a
            // number under no heading, such as a product code at the left, stays among the words.
            if (number(w.text, v))
                for (const auto &[k, end] : ends)
                    if (std::abs(end - w.right) < 1.5)
                        key = &k;
            // Two numbers under one heading on one line keep only the later one.
            if (key)
                l.figures[*key] = v;
            else
                labels << w.text;
        }
        l.labels = labels.join(QLatin1Char(' '));
        out.lines.push_back(l);
    }
    return out;
}

// ---- pages kept in memory, for positions -------------------------------

struct KeepPages : report::PageSink {
    // Pages are kept in memory instead of being written, so item positions can be read.
    std::vector<report::Page> pages;
    void addPage(report::Page &&p) override { pages.push_back(std::move(p)); }
};

struct Placed {
    QRectF rect;
    QString text;
};

// Runs the generator to the end and returns every text item of every page with its rectangle;
// non-text items are dropped and the page number is not kept.
std::vector<Placed> placedTexts(report::Report &r)
{
    KeepPages sink;
    report::ReportGenerator gen(r, sink);
    gen.runToEnd();
    std::vector<Placed> out;
    for (const auto &page : sink.pages)
        for (const auto &item : page.items)
            if (const auto *t = std::get_if<report::TextItem>(&item))
                out.push_back({t->rect, t->text});
    return out;
}

// Three groups of boxes, kilos and pieces, then the average; the keys below name them by position,
// so both lists must keep the same length and order.
const QStringList kStockHeadings = {"Cx", "Kg", "Pçs", "Cx", "Kg", "Pçs", "Cx", "Kg", "Pçs", "Média"};
// _NAO are the not-addressed figures, _END the addressed ones, the unsuffixed three the totals, as
// the worked rows in the tests show.
const QStringList kStockKeys = {"CX_NAO", "KG_NAO", "PC_NAO", "CX_END", "KG_END", "PC_END", "CX", "KG", "PC", "MEDIA"};

// ---- the fixture ---------------------------------------------------------

class Est03LayoutTest : public Est03Fixture {
protected:
    void SetUp() override
    {
        Est03Fixture::SetUp();
        // pdfPath() writes into this directory unless the environment names another.
        ASSERT_TRUE(out_.isValid());
    }

    QString pdfPath(const QString &name)
    {
        // When set, the PDFs are written there and outlive the test; otherwise they go into the
        // temporary directory removed with the fixture.
        const QByteArray keep = qgetenv("EST03_LAYOUT_PDF_DIR");   // to look at the pages
        return keep.isEmpty() ? out_.filePath(name + ".pdf") : QString::fromLocal8Bit(keep) + "/" + name + ".pdf";
    }

    // The layout of the grouping over its queries; in analytic mode the
    // detail band re-opens the label lists per main row, as the form does.
    std::unique_ptr<report::Report> layout(int grouping)
    {
        // The grouping is set in the filters before any query is opened; the layout is then chosen
        // from the grouping and the report type (0 analytic, 1 synthetic).
        h.run.f.cmbQuebra = grouping;
        const Est03Layout which = layoutFor(grouping, h.run.f.rgTipoRelatorio);
        const Est03LayoutNames &n = layoutNames(which);
        main_ = std::make_unique<QueryPipeline>(h.openMain());
        const QString mainName = Est03Harness::mainOf(grouping);
        // layout() may run several times in one test; dropping the old list pipelines keeps a
        // layout without lists from being handed the previous ones.
        ana_.reset();
        end_.reset();
        Est03LayoutSources src{main_.get(), nullptr, nullptr};
        // The analytic list's pipeline exists only when the layout names a list, and the addressed
        // one only inside that and when it too is named.
        if (!n.analyticList.isEmpty()) {
            anaName_ = analyticOf(mainName);
            ana_ = std::make_unique<QueryPipeline>(h.query(anaName_));
            src.analitico = ana_.get();
            if (!n.addressedList.isEmpty()) {
                endName_ = addressedOf(mainName);
                end_ = std::make_unique<QueryPipeline>(h.query(endName_));
                src.enderecadas = end_.get();
            }
        }
        auto r = buildLayout(which, src);
        if (!n.detailBand.isEmpty()) {
            report::Band *d = r->findBand(n.detailBand);
            EXPECT_NE(d, nullptr);
            auto *lista = r->find<report::SubReport>(n.analyticList);
            auto *enderecadas = n.addressedList.isEmpty() ? nullptr : r->find<report::SubReport>(n.addressedList);
            auto *titulo = r->find<report::Label>(n.analyticTitle);
            // Runs before each detail row prints; it captures `this` and raw element pointers, so
            // the report must not outlive the fixture or its pipelines.
            d->beforePrint = [=, this](report::Band &) {
                // The report type is read at print time, so a filter changed after building still
                // decides what prints.
                const bool analitico = h.run.f.rgTipoRelatorio == 0;
                lista->visible = analitico;
                if (analitico)
                    h.openDetail(anaName_);
                if (!enderecadas)
                    return;
                // Splitting needs both analytic mode and the grouping option; when split, the
                // first list is retitled "Não Endereçadas" and the addressed list shows, otherwise
                // the title goes back to "Etiquetas" and the addressed list is hidden.
                const bool split = analitico && h.run.f.chkAgruparEnderecadas;
                enderecadas->visible = split;
                if (split)
                    h.openDetail(endName_);
                titulo->caption = split ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
            };
        }
        return r;
    }

    Printed print(report::Report &r, const QString &name, const QString &after, const QStringList &headings, const QStringList &keys)
    {
        // The report prints to a PDF file, which is then read back as text with positions.
        r.deviceType = report::DeviceType::PdfFile;
        r.pdfFileName = pdfPath(name);
        EXPECT_TRUE(r.print());
        return readBack(r.pdfFileName, after, headings, keys);
    }

    static QString analyticOf(const QString &main)
    {
        // Main query name to its analytic list query; at() throws std::out_of_range for a name not
        // listed here.
        static const std::map<QString, QString> names = {
            {"Q_Linha", "Q_LinhaAna"}, {"Q_Contrato", "Q_ContratoAna"}, {"Q_Data", "Q_DataAna"},
            {"Q_DataEmbalagem", "Q_DataEmbalagemAna"}, {"Q_Produto", "Q_ProdutoAna"}, {"Q_Camara", "Q_CamaraAna"},
            {"Q_Rastreabilidade", "Q_RastreabilidadeAna"}, {"Q_Grupo", "Q_GrupoAna"}, {"Q_TipoConservacao", "Q_TipoConservacaoAna"},
            {"qryLinhaAbate", "qryLinhaAbateAnalitico"}, {"Q_Nomenclatura", "Q_NomenclaturaAna"},
            {"Q_LoteSeparacao", "Q_LoteSeparacaoAna"}, {"Q_Almoxarifado", "Q_AlmoxarifadoAna"}};
        return names.at(main);
    }
    static QString addressedOf(const QString &main)
    {
        // Two names break the pattern; the rest append "Enderecadas" to the analytic name, e.g.
        // Q_Linha gives Q_LinhaAnaEnderecadas.
        if (main == "Q_Nomenclatura")
            return "Q_NomenclaturaAnaEnderecada";
        if (main == "qryLinhaAbate")
            return "qryLinhaAbateAnaliticoEnd";
        return analyticOf(main) + "Enderecadas";
    }

    // Line 1: product 1000 with one box addressed and two not, product 2000
    // with two addressed boxes; line 2: product 3000 with one box outside.
    void stock()
    {
        // Product 100 (printed 1000): addressed 1 box, 10.5 kg, 1 piece; not addressed 20.25 + 12
        // = 32.25 kg and 2 + 3 = 5 pieces. Product 200: 5 + 7.5 = 12.5 kg, 3 pieces, both in
        // chambers. Product 300: 3.25 kg, 4 pieces.
        label({.produto = 100, .peso = 10.5, .quantidade = 1, .camara = 1});
        label({.produto = 100, .peso = 20.25, .quantidade = 2});
        label({.produto = 100, .peso = 12, .quantidade = 3});
        label({.produto = 200, .peso = 5, .quantidade = 1, .camara = 1});
        label({.produto = 200, .peso = 7.5, .quantidade = 2, .camara = 2});
        label({.produto = 300, .peso = 3.25, .quantidade = 4});
    }

    // Owned by the fixture so the pipelines outlive each report built over them; the names are
    // read by the beforePrint handler.
    std::unique_ptr<QueryPipeline> main_, ana_, end_;
    QString anaName_, endName_;
    QTemporaryDir out_;
};

void expectFigures(const Line *l, const std::map<QString, double> &want, const char *what)
{
    // ASSERT in a void helper only returns from the helper; the calling test carries on with its
    // remaining checks.
    ASSERT_NE(l, nullptr) << what;
    for (const auto &[key, v] : want) {
        ASSERT_TRUE(l->has(key)) << what << ": no figure under " << key.toStdString() << " in '" << l->labels.toStdString() << "'";
        // Figures are compared within 1e-9, so a printed value must match to the decimals shown,
        // e.g. 9.33 and not 28/3.
        EXPECT_NEAR((*l)[key], v, 1e-9) << what << " " << key.toStdString();
    }
}

// ---- stock layout ----------------------------------------------------------

TEST_F(Est03LayoutTest, StockRowsGroupSumsAndTotalsByLine)
{
    stock();
    h.run.f.rgTipoRelatorio = 1;   // synthetic
    auto r = layout(0);
    // "Descrição" is the word the stock headings follow on the heading line.
    const Printed p = print(*r, "linha", "Descrição", kStockHeadings, kStockKeys);

    // 1000: outside 2 boxes 32.25 kg 5 pieces; inside 1 / 10.5 / 1; 3 / 42.75 / 6, 14.25 a box.
    expectFigures(p.line("1000 Dianteiro"),
                  {{"CX_NAO", 2}, {"KG_NAO", 32.25}, {"PC_NAO", 5}, {"CX_END", 1}, {"KG_END", 10.5}, {"PC_END", 1},
                   {"CX", 3}, {"KG", 42.75}, {"PC", 6}, {"MEDIA", 14.25}},
                  "1000");
    // The averages are kilos over boxes: 42.75 / 3 = 14.25 and 12.5 / 2 = 6.25.
    expectFigures(p.line("2000 Picanha"),
                  {{"CX_NAO", 0}, {"KG_NAO", 0}, {"PC_NAO", 0}, {"CX_END", 2}, {"KG_END", 12.5}, {"PC_END", 3},
                   {"CX", 2}, {"KG", 12.5}, {"PC", 3}, {"MEDIA", 6.25}},
                  "2000");
    // Line 10's sums, then line 20's started again from zero.
    expectFigures(p.line("Total Linha:"),
                  {{"CX_NAO", 2}, {"KG_NAO", 32.25}, {"PC_NAO", 5}, {"CX_END", 3}, {"KG_END", 23}, {"PC_END", 4},
                   {"CX", 5}, {"KG", 55.25}, {"PC", 9}},
                  "line 10");
    ASSERT_EQ(p.count("Total Linha:"), 2);
    const Line *second = nullptr;
    for (std::size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].labels.startsWith("3000"))
            second = p.line("Total Linha:", i);
    expectFigures(second,
                  {{"CX_NAO", 1}, {"KG_NAO", 3.25}, {"PC_NAO", 4}, {"CX_END", 0}, {"KG_END", 0}, {"PC_END", 0},
                   {"CX", 1}, {"KG", 3.25}, {"PC", 4}},
                  "line 20");
    EXPECT_FALSE(second->has("MEDIA"));   // averages are not added up
    // Both lines together: not addressed 2 + 1 = 3 boxes and 32.25 + 3.25 = 35.5 kg; total 55.25 +
    // 3.25 = 58.5 kg and 9 + 4 = 13 pieces.
    expectFigures(p.line("Total Geral:"),
                  {{"CX_NAO", 3}, {"KG_NAO", 35.5}, {"PC_NAO", 9}, {"CX_END", 3}, {"KG_END", 23}, {"PC_END", 4},
                   {"CX", 6}, {"KG", 58.5}, {"PC", 13}},
                  "report");
    EXPECT_NE(p.line("Linha: 10 Bovinos"), nullptr);
    EXPECT_NE(p.line("Linha: 20 Miúdos"), nullptr);
    // Synthetic: no list.
    EXPECT_FALSE(p.contains("Etiquetas"));
    EXPECT_TRUE(p.contains("EST03"));
    // The page header shows the company filter; these lines are above the headings, so only `text`
    // holds them.
    EXPECT_TRUE(p.contains("Empresa: (0) - Todas"));
    EXPECT_TRUE(p.contains("Usuário: NOVRA"));
    EXPECT_TRUE(p.contains("Página 1 de 1"));
}

// Each stock grouping prints the same boxes with its own piece field and groups.
TEST_F(Est03LayoutTest, StockGroupingsPrintTheirPiecesAndTheSameTotals)
{
    stock();
    h.run.f.rgTipoRelatorio = 1;
    // One grouping, the words that start product 1000's row, and a group header that grouping must
    // print.
    struct Case {
        int grouping;
        const char *row;     // words that start product 1000's line
        const char *group;   // a group header
    };
    const Case cases[] = {
        {1, "1000 Dianteiro", "Contrato:"},
        {2, "1000 Dianteiro", "Linha: 10 Bovinos"},
        {5, "1000 Dianteiro", "Câmara:"},
        {6, "1000 Dianteiro", "Produto: 1000 Dianteiro"},
        {9, "1000 Dianteiro", "Família: 1 Carnes"},
        {15, "1000 Dianteiro", "Almoxarifado: 10 Expedição"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grouping);
        auto r = layout(c.grouping);
        // Grouping 6's heading line has "Rastreabilidade" before the stock headings instead of
        // "Descrição".
        const Printed p = print(*r, QStringLiteral("g%1").arg(c.grouping), c.grouping == 6 ? "Rastreabilidade" : "Descrição",
                                kStockHeadings, kStockKeys);
        EXPECT_NE(p.line(c.group), nullptr);
        // Grouping 5 splits product 1000 by chamber: its first row is the one
        // in the chamber, as the row without chamber sorts last.
        if (c.grouping == 5)
            expectFigures(p.line(c.row), {{"CX_NAO", 0}, {"CX_END", 1}, {"KG_END", 10.5}, {"PC_END", 1}, {"CX", 1}, {"KG", 10.5}, {"PC", 1}},
                          c.row);
        else
            expectFigures(p.line(c.row), {{"CX", 3}, {"KG", 42.75}, {"PC", 6}, {"PC_NAO", 5}, {"PC_END", 1}}, c.row);
        // The report totals do not depend on the grouping, since every grouping prints the same
        // six boxes.
        expectFigures(p.line("Total Geral:"), {{"CX_NAO", 3}, {"KG_NAO", 35.5}, {"PC_NAO", 9}, {"CX", 6}, {"KG", 58.5}, {"PC", 13}},
                      "report");
    }
}

// ---- label lists ---------------------------------------------------------------

TEST_F(Est03LayoutTest, AnalyticListsInFourColumnsAndSplitByAddress)
{
    // Product 1000: six boxes, two of them in a chamber.
    std::vector<long long> ids;
    // Boxes 901 to 906 weigh 10 to 15 kg; only 901 and 902 are in chamber 1.
    for (int i = 0; i < 6; ++i)
        ids.push_back(label({.produto = 100, .peso = 10.0 + i, .camara = i < 2 ? std::optional<int>(1) : std::nullopt, .numeroCaixa = 901 + i}));
    h.run.f.rgTipoRelatorio = 0;
    // The product filter limits the report to product 1000's row.
    h.run.f.EdtProduto = "1000";

    // One list of all six: four boxes across, then two, at the stated column positions.
    {
        auto r = layout(0);
        const auto texts = placedTexts(*r);
        std::map<QString, QRectF> box;
        // Three-character texts starting with "90" are the box numbers 901 to 906.
        for (const Placed &t : texts)
            if (t.text.size() == 3 && t.text.startsWith("90"))
                box[t.text] = t.rect;
        ASSERT_EQ(box.size(), 6u);
        // The list's column positions in millimetres, as wired in the layout test further down.
        const double columns[] = {6.35, 55.674, 104.999, 154.323};
        std::vector<double> lefts, tops;
        for (const auto &[text, rect] : box) {
            lefts.push_back(rect.left());
            tops.push_back(rect.top());
        }
        std::sort(lefts.begin(), lefts.end());
        std::sort(tops.begin(), tops.end());
        // Each box number sits at the same offset inside its list column.
        const double offset = lefts.front() - columns[0];
        int inColumn[4] = {0, 0, 0, 0};
        for (double l : lefts) {
            int hit = -1;
            for (int c = 0; c < 4; ++c)
                if (std::abs(l - columns[c] - offset) < 0.01)
                    hit = c;
            ASSERT_GE(hit, 0) << l;
            ++inColumn[hit];
        }
        // Six boxes fill four columns across: the first line holds four and the second two, so
        // columns 0 and 1 get two each.
        EXPECT_EQ(inColumn[0], 2);
        EXPECT_EQ(inColumn[1], 2);
        EXPECT_EQ(inColumn[2], 1);
        EXPECT_EQ(inColumn[3], 1);
        EXPECT_LT(tops.front(), tops.back());   // two lines
        // The first line's four boxes share one top.
        EXPECT_EQ(std::count(tops.begin(), tops.end(), tops.front()), 4);
        int titles = 0;
        for (const Placed &t : texts)
            titles += t.text == "Etiquetas";
        EXPECT_EQ(titles, 1);
    }

    // Split: four outside under "Não Endereçadas", two in chambers under "Endereçadas" below.
    h.run.f.chkAgruparEnderecadas = true;
    // A new layout is built; its beforePrint reads the option now set and opens the addressed list
    // too.
    auto r = layout(0);
    const auto texts = placedTexts(*r);
    double naoTop = -1, endTop = -1;
    std::map<QString, double> boxTop;
    for (const Placed &t : texts) {
        // Only texts near the left margin count as list titles.
        if (t.text == "Não Endereçadas" && t.rect.left() < 10)
            naoTop = t.rect.top();
        if (t.text == "Endereçadas" && t.rect.left() < 10)
            endTop = t.rect.top();
        if (t.text.size() == 3 && t.text.startsWith("90"))
            boxTop[t.text] = t.rect.top();
    }
    ASSERT_GT(naoTop, 0);
    ASSERT_GT(endTop, naoTop);
    ASSERT_EQ(boxTop.size(), 6u);
    for (const auto &[text, top] : boxTop) {
        // Boxes in a chamber, 901 and 902, must sit below the "Endereçadas" title; the rest above
        // it and all below "Não Endereçadas".
        const bool addressed = text == "901" || text == "902";
        EXPECT_EQ(top > endTop, addressed) << text.toStdString();
        EXPECT_GT(top, naoTop) << text.toStdString();
    }
    // The row above the lists: four boxes outside (12 to 15 kg), two inside (10 and 11 kg).
    const Printed p = print(*r, "listas", "Descrição", kStockHeadings, kStockKeys);
    // Outside: 12 + 13 + 14 + 15 = 54 kg; inside: 10 + 11 = 21 kg; together 75 kg over 6 boxes.
    expectFigures(p.line("1000 Dianteiro"), {{"CX_NAO", 4}, {"KG_NAO", 54}, {"CX_END", 2}, {"KG_END", 21}, {"CX", 6}, {"KG", 75}},
                  "1000");
}

// Grouping 2's list: weight and box number.
TEST_F(Est03LayoutTest, DateListShowsWeightAndNumber)
{
    // One box of 12.5 kg numbered 77, enough for one list entry.
    label({.produto = 100, .peso = 12.5, .numeroCaixa = 77});
    h.run.f.rgTipoRelatorio = 0;
    auto r = layout(2);
    const Printed p = print(*r, "data", "Descrição", kStockHeadings, kStockKeys);
    // The list heading repeats weight and number once per column, four times.
    EXPECT_TRUE(p.contains("Peso N. Peso N. Peso N. Peso N."));
    // The weight prints with a comma and three decimals, then the box number on the same row.
    EXPECT_TRUE(p.contains("12,500 77"));
}

// ---- product layout ----------------------------------------------------------

TEST_F(Est03LayoutTest, ProductLayoutSumsBoxesAndKilosPerProduct)
{
    // Product 100: two boxes made 5 days ago and one 3 days ago; product 200: one box 2 days ago;
    // all valid until 10 days from today.
    label({.produto = 100, .peso = 10, .producao = kHoje - 5, .validade = kHoje + 10});
    label({.produto = 100, .peso = 20, .producao = kHoje - 5, .validade = kHoje + 10});
    label({.produto = 100, .peso = 5.5, .producao = kHoje - 3, .validade = kHoje + 10});
    label({.produto = 200, .peso = 7, .producao = kHoje - 2, .validade = kHoje + 10});
    h.run.f.rgTipoRelatorio = 1;
    // Grouping 7 adds the days of validity left: 10 days on, plus one; 4 leaves them blank.
    for (const int grouping : {4, 7}) {
        SCOPED_TRACE(grouping);
        auto r = layout(grouping);
        // The product layout's headings follow "Qtde" rather than "Descrição".
        const Printed p = print(*r, QStringLiteral("produto%1").arg(grouping), "Qtde",
                                {"Caixas", "Quilos", "Dt. Produção", "Dias Produção", "Dias Validade"},
                                {"CX", "KG", "DATA", "DIAS", "VALIDADE"});
        // 11/12/2026: two boxes, 30 kg, 5 days old; 13/12/2026: one, 5.5 kg, 3 days.
        const Line *d1 = p.line("11/12/2026");
        expectFigures(d1, {{"CX", 2}, {"KG", 30}, {"DIAS", 5}}, "day 1");
        expectFigures(p.line("13/12/2026"), {{"CX", 1}, {"KG", 5.5}, {"DIAS", 3}}, "day 2");
        EXPECT_EQ(d1->has("VALIDADE"), grouping == 7);
        if (grouping == 7) {
            // Only grouping 7 prints days of validity; for 11/12/2026 that is 11.
            EXPECT_EQ((*d1)["VALIDADE"], 11);
        }
        // "Total" matches three lines: product 1000's, product 2000's and "Total Geral".
        ASSERT_EQ(p.count("Total"), 3);
        // The first "Total" line is product 1000's: 2 + 1 = 3 boxes and 30 + 5.5 = 35.5 kg; it
        // carries no day count.
        expectFigures(p.line("Total"), {{"CX", 3}, {"KG", 35.5}}, "product 1000");
        EXPECT_FALSE(p.line("Total")->has("DIAS"));
        // The report adds product 2000's 7 kg: 35.5 + 7 = 42.5.
        expectFigures(p.line("Total Geral"), {{"CX", 4}, {"KG", 42.5}}, "report");
        EXPECT_TRUE(p.contains("Produto: 1000 Dianteiro"));
        EXPECT_TRUE(p.contains("Produto: 2000 Picanha"));
    }
}

// ---- chamber and address -----------------------------------------------------

class Est03CamaraEnderecoTest : public Est03LayoutTest {
protected:
    void SetUp() override
    {
        Est03LayoutTest::SetUp();
        // Chamber 5 (id 1): product 1000 twice at one address, product 2000 once;
        // no chamber: product 1000 once.
        label({.produto = 100, .peso = 10, .quantidade = 2, .camara = 1, .endereco = 501, .numeroCaixa = 11});
        label({.produto = 100, .peso = 12, .quantidade = 3, .camara = 1, .endereco = 501, .numeroCaixa = 12});
        label({.produto = 200, .peso = 6, .quantidade = 1, .camara = 1, .endereco = 502, .numeroCaixa = 13});
        label({.produto = 100, .peso = 4, .quantidade = 1, .numeroCaixa = 14});
        h.run.f.cmbQuebra = 14;
    }
};

TEST_F(Est03CamaraEnderecoTest, SyntheticTotalsPerChamberAndReport)
{
    h.run.f.rgTipoRelatorio = 1;
    auto r = layout(14);
    // The headings for this layout follow "Descrição"; quantity is keyed QT.
    const Printed p = print(*r, "camara_sintetico", "Descrição", {"Caixas", "Qtde", "Peso", "Média"}, {"CX", "QT", "KG", "MEDIA"});
    // Without chamber first: 1 box, 1 piece, 4 kg.
    expectFigures(p.line("Total Câmara:"), {{"CX", 1}, {"QT", 1}, {"KG", 4}, {"MEDIA", 4}}, "no chamber");
    const Line *camara5 = nullptr;
    // Finds the chamber 5 header and takes the first chamber total after it.
    for (std::size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].labels.startsWith("Câmara: 5"))
            camara5 = p.line("Total Câmara:", i);
    // Chamber 5: 3 boxes, 6 pieces, 28 kg, 9.33 a box.
    expectFigures(camara5, {{"CX", 3}, {"QT", 6}, {"KG", 28}, {"MEDIA", 9.33}}, "chamber 5");
    // Boxes 1 + 3 = 4, pieces 1 + 6 = 7, kilos 4 + 28 = 32, average 32 / 4 = 8; chamber 5's 28 / 3
    // prints as 9.33.
    expectFigures(p.line("TOTAL:"), {{"CX", 4}, {"QT", 7}, {"KG", 32}, {"MEDIA", 8}}, "report");
    // Searching from the start finds the no-chamber row first, since it prints before chamber 5.
    expectFigures(p.line("1000 Dianteiro", 0), {{"CX", 1}, {"QT", 1}, {"KG", 4}}, "1000 outside");
}

// The totals are the query's own columns, not sums the report makes.
TEST_F(Est03CamaraEnderecoTest, SyntheticTotalsComeFromTheQueryColumns)
{
    // One row whose totals (7, 8, 9, 70, 80, 90) do not match its own figures (1, 1, 2), so the
    // printed totals can only come from these columns.
    report::MemoryPipeline pipe({"DESCRICAO_CAMARA", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "CAIXAS", "QUANTIDADE", "PESO", "MEDIA",
                                 "TOTAL_CAIXA_CAMARA", "TOTAL_QUANTIDADE_CAMARA", "TOTAL_PESO_CAMARA", "TOTAL_MEDIA_CAMARA",
                                 "TOTAL_GERAL_CAIXA", "TOTAL_GERAL_QUANTIDADE", "TOTAL_GERAL_PESO", "TOTAL_GERAL_MEDIA", "USUARIO"});
    using db::Variant;
    const auto n = [](double v) { return Variant::dbl(v); };
    pipe.addRow({Variant::text("5 Câmara Cinco"), n(1000), Variant::text("Dianteiro"), n(1), n(1), n(2), n(2), n(7), n(8), n(9), n(1.5),
                 n(70), n(80), n(90), n(2.5), Variant::text("NOVRA")});
    // Built straight over the memory pipeline, with no list pipelines.
    auto r = buildLayout(Est03Layout::CamaraEnderecoSintetico, {&pipe, nullptr, nullptr});
    const Printed p = print(*r, "camara_colunas", "Descrição", {"Caixas", "Qtde", "Peso", "Média"}, {"CX", "QT", "KG", "MEDIA"});
    expectFigures(p.line("Total Câmara:"), {{"CX", 7}, {"QT", 8}, {"KG", 9}, {"MEDIA", 1.5}}, "chamber");
    expectFigures(p.line("TOTAL:"), {{"CX", 70}, {"QT", 80}, {"KG", 90}, {"MEDIA", 2.5}}, "report");
}

TEST_F(Est03CamaraEnderecoTest, AnalyticCountsBoxesPerProductChamberAndReport)
{
    h.run.f.rgTipoRelatorio = 0;
    auto r = layout(14);
    // The analytic headings follow "Pallet", and its box column is "Caixa".
    const Printed p = print(*r, "camara_analitico", "Pallet", {"Caixa", "Qtde", "Peso"}, {"CX", "QT", "KG"});
    // Three product totals: 1000 outside, 1000 in chamber 5, 2000 in chamber 5.
    ASSERT_EQ(p.count("Total Produto:"), 3);
    ASSERT_EQ(p.count("Total Câmara:"), 2);
    // Order: no chamber (1000: box 14), then chamber 5 (1000: 11, 12; 2000: 13).
    std::vector<const Line *> produto, camara;
    for (const Line &l : p.lines) {
        if (l.labels.startsWith("Total Produto:"))
            produto.push_back(&l);
        if (l.labels.startsWith("Total Câmara:"))
            camara.push_back(&l);
    }
    expectFigures(produto[0], {{"CX", 1}, {"QT", 1}, {"KG", 4}}, "1000 outside");
    // Boxes 11 and 12: 2 + 3 = 5 pieces and 10 + 12 = 22 kg.
    expectFigures(produto[1], {{"CX", 2}, {"QT", 5}, {"KG", 22}}, "1000 in 5");
    expectFigures(produto[2], {{"CX", 1}, {"QT", 1}, {"KG", 6}}, "2000 in 5");
    expectFigures(camara[0], {{"CX", 1}, {"QT", 1}, {"KG", 4}}, "no chamber");
    expectFigures(camara[1], {{"CX", 3}, {"QT", 6}, {"KG", 28}}, "chamber 5");
    expectFigures(p.line("TOTAL:"), {{"CX", 4}, {"QT", 7}, {"KG", 32}}, "report");
    // Box lines: their numbers under "Caixa".
    int boxes = 0;
    // On box lines the CX figure is the box number, so values 11 to 14 count them; totals lines
    // are left out by their labels.
    for (const Line &l : p.lines)
        if (l.has("CX") && !l.labels.startsWith("Total") && !l.labels.startsWith("TOTAL"))
            boxes += l["CX"] >= 11 && l["CX"] <= 14;
    EXPECT_EQ(boxes, 4);
}

// ---- every layout ------------------------------------------------------------

// A row with a wide value in every field a layout reads.
std::unique_ptr<report::MemoryPipeline> fullRow(const report::Report &r)
{
    // Every distinct data field of every DBText in the report's bands, in the order first met.
    QStringList fields;
    for (report::Band *b : r.bands())
        for (const auto &e : b->elements())
            if (auto *t = dynamic_cast<report::DBText *>(e.get()); t && !fields.contains(t->dataField))
                fields << t->dataField;
    auto pipe = std::make_unique<report::MemoryPipeline>(fields);
    std::vector<db::Variant> row;
    for (int i = 0; i < fields.size(); ++i)
        row.push_back(db::Variant::dbl(45000.125));
    pipe->addRow(row);
    return pipe;
}

// The texts of one page, none overlapping another.
void expectNoOverlap(report::Report &r)
{
    const auto texts = placedTexts(r);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            // Shrinking one rectangle by 0.05 on each side keeps texts that only touch from
            // counting as overlapping.
            const QRectF a = texts[i].rect.adjusted(0.05, 0.05, -0.05, -0.05);
            EXPECT_FALSE(a.intersects(texts[j].rect)) << texts[i].text.toStdString() << " overlaps " << texts[j].text.toStdString();
        }
}

// Every caption of every layout prints whole (nothing cut to its box) and no
// two texts overlap, with a value in every field.
TEST(Est03Layouts, CaptionsFitAndTextsDoNotOverlap)
{
    // Walks every layout value from 0 up to Almoxarifado.
    for (int l = 0; l <= static_cast<int>(Est03Layout::Almoxarifado); ++l) {
        const auto layout = static_cast<Est03Layout>(l);
        SCOPED_TRACE(layoutNames(layout).report.toStdString());
        // One pipeline serves both lists.
        report::MemoryPipeline labels({"DATA_PRODUCAO", "NUMERO_CAIXA", "PESO"});
        labels.addRow({db::Variant::dateTime(kHoje), db::Variant::dbl(123456), db::Variant::dbl(12.5)});
        // A first build over a one-column pipeline only serves to learn the fields; the second
        // build reads a full row.
        report::MemoryPipeline probe({"X"});
        const auto fields = fullRow(*buildLayout(layout, {&probe, &labels, &labels}));
        auto r = buildLayout(layout, {fields.get(), &labels, &labels});
        QStringList captions;
        for (report::Band *b : r->bands())
            for (const auto &e : b->elements())
                if (auto *label = dynamic_cast<report::Label *>(e.get()); label && label->visible && !label->caption.isEmpty())
                    captions << label->caption;
        QStringList printed;
        for (const Placed &t : placedTexts(*r))
            printed << t.text;
        for (const QString &c : captions)
            EXPECT_TRUE(printed.contains(c)) << "cut or missing: " << c.toStdString();
        expectNoOverlap(*r);
    }
}

// Every name the form wires resolves to what it names, in every layout; the
// lists start shown except in grouping 11, and grouping 5 has one list.
TEST(Est03Layouts, NamesTheFormWiresResolve)
{
    for (int l = 0; l <= static_cast<int>(Est03Layout::Almoxarifado); ++l) {
        const auto layout = static_cast<Est03Layout>(l);
        const Est03LayoutNames &n = layoutNames(layout);
        SCOPED_TRACE(n.report.toStdString());
        // Three separate pipelines, so the identity checks tell which list is wired to which.
        report::MemoryPipeline main({"X"}), ana({"X"}), end({"X"});
        auto r = buildLayout(layout, {&main, &ana, &end});
        EXPECT_EQ(r->name, n.report);
        ASSERT_NE(r->findBand(n.headerBand), nullptr);
        EXPECT_EQ(r->findBand(n.headerBand), r->band(report::BandKind::PageHeader));
        // Each header element found through the page header must be the same one found across the
        // whole report, so its name is unique there.
        for (const QString &name : {header::Logo, header::Titulo, header::EstoqueEmCaption, header::EstoqueEm, header::Empresa,
                                    header::Camara, header::Contrato, header::Produto, header::Linha, header::TipoConservacao,
                                    header::Almoxarifado, header::DiasEstoque, header::SIF, header::EspecieMovimento,
                                    header::MixProdutoCaption, header::MixProduto, header::DataBaseCaption, header::DataBase,
                                    header::ProducaoCaption, header::Producao, header::EmbalagemCaption, header::Embalagem,
                                    header::CamarasDisponiveis, header::ProducaoBloqueadaCheck, header::ProducaoBloqueada})
            EXPECT_EQ(r->pageHeader().findElement(name), r->findElement(name)) << name.toStdString();
        const bool camaraEndereco = layout == Est03Layout::CamaraEnderecoSintetico || layout == Est03Layout::CamaraEnderecoAnalitico;
        // Address and database user appear only in the two chamber-address layouts, which have no
        // lists and print on Letter paper.
        EXPECT_EQ(r->pageHeader().findElement(header::Endereco) != nullptr, camaraEndereco);
        EXPECT_EQ(r->pageHeader().findElement(header::UsuarioBanco) != nullptr, camaraEndereco);
        if (camaraEndereco) {
            EXPECT_TRUE(n.detailBand.isEmpty() && n.analyticList.isEmpty() && n.addressedList.isEmpty());
            EXPECT_EQ(r->paper, report::PaperSize::Letter);
            continue;
        }
        EXPECT_EQ(r->findBand(n.detailBand), r->band(report::BandKind::Detail));
        auto *lista = r->find<report::SubReport>(n.analyticList);
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->band(), r->band(report::BandKind::Detail));
        EXPECT_EQ(lista->report().pipeline, &ana);
        EXPECT_EQ(lista->visible, layout != Est03Layout::LinhaAbate);
        // Four list columns 49.325 mm wide, one column width apart.
        EXPECT_EQ(lista->columnPositionsMm, (std::vector<double>{6.35, 55.674, 104.999, 154.323}));
        EXPECT_EQ(lista->columnWidthMm, 49.325);
        auto *titulo = lista->report().find<report::Label>(n.analyticTitle);
        ASSERT_NE(titulo, nullptr);
        EXPECT_EQ(titulo->caption, "Etiquetas");
        EXPECT_EQ(n.addressedList.isEmpty(), layout == Est03Layout::Camara);
        if (auto *enderecadas = r->find<report::SubReport>(n.addressedList)) {
            EXPECT_EQ(enderecadas->report().pipeline, &end);
            // The addressed list is placed relative to the analytic list.
            EXPECT_EQ(enderecadas->shiftRelativeTo, lista);
            EXPECT_EQ(enderecadas->visible, layout != Est03Layout::LinhaAbate);
        }
        EXPECT_EQ(r->orientation, layout == Est03Layout::Rastreabilidade ? report::Orientation::Landscape : report::Orientation::Portrait);
    }
    // Grouping 14 chooses its layout by report type; an unknown grouping such as 16 throws.
    EXPECT_EQ(layoutFor(14, 0), Est03Layout::CamaraEnderecoAnalitico);
    EXPECT_EQ(layoutFor(14, 1), Est03Layout::CamaraEnderecoSintetico);
    EXPECT_EQ(layoutFor(7, 0), Est03Layout::Produto);
    EXPECT_EQ(layoutFor(13, 1), Est03Layout::LoteSeparacao);
    EXPECT_THROW(layoutFor(16, 0), std::invalid_argument);
}

// Long SIF and movement-kind lists wrap; what follows them moves down.
TEST(Est03Layouts, HeaderMemosPushTheHeadingsDown)
{
    for (const Est03Layout layout : {Est03Layout::Linha, Est03Layout::Produto, Est03Layout::CamaraEnderecoAnalitico}) {
        SCOPED_TRACE(layoutNames(layout).report.toStdString());
        report::MemoryPipeline probe({"X"});
        const auto fields = fullRow(*buildLayout(layout, {&probe, nullptr, nullptr}));
        auto r = buildLayout(layout, {fields.get(), nullptr, nullptr});
        QStringList sif, especies;
        // Sixty SIF numbers 1000 to 1059 and sixty movement kinds, long enough to wrap.
        for (int i = 0; i < 60; ++i) {
            sif << QString::number(1000 + i);
            especies << QStringLiteral("ESP%1").arg(i);
        }
        r->find<report::Memo>(header::SIF)->text = sif.join(", ");
        r->find<report::Memo>(header::EspecieMovimento)->text = especies.join(", ");
        const auto texts = placedTexts(*r);
        double sifBottom = 0, especieTop = 1e9, especieBottom = 0, headingTop = 1e9;
        for (const Placed &t : texts) {
            // SIF texts start with "10", movement kinds with "ESP".
            if (t.text.startsWith("10"))
                sifBottom = std::max(sifBottom, t.rect.bottom());
            if (t.text.startsWith("ESP"))
                especieBottom = std::max(especieBottom, t.rect.bottom());
            if (t.text == "Espécie Movimento:")
                especieTop = t.rect.top();
            if (t.text == "Descrição" || t.text == "Qtde Caixas" || t.text == "Endereço")
                headingTop = std::min(headingTop, t.rect.top());
        }
        // Each block must start at or below the bottom of the one above it, within 0.01.
        EXPECT_GE(especieTop, sifBottom - 0.01);
        EXPECT_GE(headingTop, especieBottom - 0.01);
        EXPECT_GT(sifBottom - texts.front().rect.top(), 40);   // the memos did wrap
        expectNoOverlap(*r);
    }
}

// The product layout's columns at the places the header handler moves them
// to, grouping by grouping (inches from the band's left).
TEST(Est03Layouts, ProductColumnsFitEachArrangement)
{
    struct Arrangement {
        int grouping;
        bool sif, validade;
        // Positions in inches; an element that is hidden has 0 and is not moved.
        double sifX, validadeX, diasCaption, dias, validadeCaption, diasValidade;
    };
    const Arrangement arrangements[] = {
        {7, false, true, 0, 4.1458, 4.9826, 5.2639, 5.902, 6.184},
        {8, true, false, 4.1353, 0, 4.7158, 4.9972, 5.6359, 5.9172},
        {4, false, false, 0, 0, 4.1287, 4.4126, 4.9976, 5.2788},
    };
    for (const Arrangement &a : arrangements) {
        SCOPED_TRACE(a.grouping);
        report::MemoryPipeline probe({"X"});
        const auto fields = fullRow(*buildLayout(Est03Layout::Produto, {&probe, nullptr, nullptr}));
        auto r = buildLayout(Est03Layout::Produto, {fields.get(), nullptr, nullptr});
        // Shows or hides an element and moves its left edge only when shown; the ASSERT returns
        // from this lambda only.
        const auto move = [&](const QString &name, double inches, bool visible) {
            report::Element *e = r->findElement(name);
            ASSERT_NE(e, nullptr) << name.toStdString();
            e->visible = visible;
            if (visible)
                e->rect.moveLeft(report::inchesToMm(inches));
        };
        move(produto::SIFCaption, a.sifX, a.sif);
        move(produto::SIF, a.sifX, a.sif);
        move(produto::ValidadeCaption, a.validadeX, a.validade);
        move(produto::Validade, a.validadeX, a.validade);
        move(produto::DiasProducaoCaption, a.diasCaption, true);
        move(produto::DiasProducao, a.dias, true);
        move(produto::DiasValidadeCaption, a.validadeCaption, true);
        move(produto::DiasValidade, a.diasValidade, true);
        expectNoOverlap(*r);
        // Each day figure stays under its caption.
        for (const auto &[caption, field] : {std::pair{produto::DiasProducaoCaption, produto::DiasProducao},
                                             std::pair{produto::DiasValidadeCaption, produto::DiasValidade}}) {
            const QRectF c = r->findElement(caption)->rect;
            const QRectF f = r->findElement(field)->rect;
            // Caption and figure are right aligned: the caption starts no further right and both
            // right edges agree within 0.5 mm.
            EXPECT_LE(c.left(), f.left());
            EXPECT_NEAR(c.right(), f.right(), 0.5) << caption.toStdString();
        }
    }
}

} // namespace
} // namespace est03_test

int main(int argc, char **argv)
{
    // The application object is created before the tests, so it exists for every test that lays
    // out or prints text.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
