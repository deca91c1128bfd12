// The controls of the EST03 filter panel: five panels top to bottom, every
// control with its name, caption, default and tab order.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"

#include "forms/controls/DateEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace novra::est03 {

namespace {

// Shared geometry, so the columns of every panel line up.
constexpr int kMargin = 10;
// Captions, and the check boxes that stand in their place, share this width so the code column
// lines up.
constexpr int kCaptionWidth = 122;
constexpr int kCodeWidth = 80;
// Height of every caption, edit, check box and date field in a row.
constexpr int kRowHeight = 21;
constexpr int kMemoWidth = 210;
constexpr int kMemoHeight = 44;
// Width the form is resized to in buildPanel.
constexpr int kFormWidth = 680;

// Colour of the description labels beside the lookup buttons.
const QColor kNavy(0, 0, 128);

// A height of 0 leaves the panel free to grow, as pnlquebra does with its stretch.
QFrame *panel(const QString &name, QWidget *parent, int height)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    if (height > 0)
        p->setFixedHeight(height);
    return p;
}

// Captions take the fixed caption width; a buddy ties the caption to the field it names.
QLabel *caption(const QString &name, const QString &text, QWidget *parent, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFixedWidth(kCaptionWidth);
    l->setMinimumHeight(kRowHeight);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Unlike caption, takes only the width of its own text, for joins such as "a" between two fields.
QLabel *inlineCaption(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Bold navy description beside a lookup button.
QLabel *description(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    l->setPalette(pal);
    l->setMinimumHeight(kRowHeight);
    // The text can't be selected or clicked into; it only shows the result of a lookup.
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Code fields are kCodeWidth wide unless a width is given, as with the 56-pixel day and address
// fields.
QLineEdit *edit(const QString &name, const QString &text, QWidget *parent, int width = kCodeWidth)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFixedSize(width, kRowHeight);
    return e;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent, bool checked)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    c->setMinimumHeight(kRowHeight);
    return c;
}

forms::DateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *d = new forms::DateEdit(parent);
    d->setObjectName(name);
    d->setFixedSize(kCodeWidth, kRowHeight);
    // Every date field starts disabled.
    d->setEnabled(false);
    return d;
}

// A memo for lists of codes, one per line: no wrapping, the vertical bar always shown, and Tab
// moves on instead of inserting a tab, so the tab order holds.
QPlainTextEdit *memo(const QString &name, QWidget *parent, int height)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setTabChangesFocus(true);
    m->setFixedSize(kMemoWidth, height);
    return m;
}

// A row of a panel: the panel's margins, controls side by side.
QHBoxLayout *rowOf(QWidget *panel, int vertical = 2)
{
    // The layout is installed on the panel itself, so each panel gets exactly one row.
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(kMargin, vertical, kMargin, vertical);
    h->setSpacing(4);
    return h;
}

// Panels stacked with no margin of their own.
QVBoxLayout *stackOf(QWidget *panel, int top = 0)
{
    // Installed on the panel, with no side margins and no spacing, so the stacked panels touch.
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(0, top, 0, 0);
    v->setSpacing(0);
    return v;
}

// "from [date] a [date]" and the like.
QHBoxLayout *range(QWidget *from, const QString &joinName, const QString &joinText, QWidget *to, QWidget *parent)
{
    // Made without a parent so the caller can add it to a grid or row; the join label is still
    // parented to parent.
    auto *h = new QHBoxLayout;
    h->setSpacing(6);
    h->addWidget(from);
    h->addWidget(inlineCaption(joinName, joinText, parent));
    h->addWidget(to);
    return h;
}

} // namespace

void TF_REstoqueGeral::buildPanel()
{
    // Panels go into the form's client area, stacked top to bottom.
    QWidget *area = clientArea();
    QVBoxLayout *v = stackOf(area);

    // Fixed heights: 416, 62, 25 and 20 pixels; pnlquebra has none and takes the rest through its
    // stretch of 1.
    pnlFiltro = panel(QStringLiteral("pnlFiltro"), area, 416);
    pnlLote = panel(QStringLiteral("pnlLote"), area, 62);
    pnlChekCamara = panel(QStringLiteral("pnlChekCamara"), area, 25);
    pnlListarCaixasProducaoBloqueada = panel(QStringLiteral("pnlListarCaixasProducaoBloqueada"), area, 20);
    pnlquebra = panel(QStringLiteral("pnlquebra"), area, 0);
    for (QFrame *p : {pnlFiltro, pnlLote, pnlChekCamara, pnlListarCaixasProducaoBloqueada})
        v->addWidget(p);
    v->addWidget(pnlquebra, 1);

    // The three builders must run before the tab order below, which reads the controls they
    // create, including the buttons of the radio groups.
    buildFiltro();
    buildLote();
    buildOpcoes();

    // Enter and Tab walk the panel in this order; the lookup buttons take no focus.
    const QList<QWidget *> order = {
        edt_empresa, Edt_Almoxarifado, edLinha, edCamara, edContrato, edtConservacao, EdtProduto,
        ckbMixProduto, edtMixProduto, MemoSIF, chkTendal, chkDesossa, chkMiudos, chkSubProduto,
        ckbDataBase, edtDataBase, Chk_Periodo, DT_Inicial, DT_Final, EdtDiasEstoqueIni, EdtDiasEstoqueFim,
        edtEspecieMovimento, chk_dataEmbalagem, DT_EmbalagemInicio, DT_EmbalagemFim,
        memoLoteAbate, chkListarSomenteCaixasDisponivel,
        grpbxProducaoBloqueada->button(0), grpbxProducaoBloqueada->button(1), grpbxProducaoBloqueada->button(2),
        cmbQuebra, Edt_Endereco, Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto,
        rgTipoRelatorio->button(0), rgTipoRelatorio->button(1), rgOrdenacao->button(0), rgOrdenacao->button(1),
        chkAgruparEnderecadas};
    // Chains each adjacent pair, so n controls take n - 1 calls.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Width from kFormWidth; the height is given here directly.
    resize(kFormWidth, 727);
}

void TF_REstoqueGeral::buildFiltro()
{
    QWidget *p = pnlFiltro;
    // Four columns: caption, code, lookup button, description; column 3 takes the spare width.
    auto *g = new QGridLayout(p);
    g->setContentsMargins(kMargin, 7, kMargin, 5);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    g->setColumnStretch(3, 1);
    // Shared by reference with the lambda below, which advances it one row per coded field.
    int row = 0;

    // One coded field: caption, code, lookup button, description.
    auto coded = [&](const char *captionText, const char *field, const char *button, const char *desc,
                     const char *descText, QLineEdit *&e, QToolButton *&b, QLabel *&d) {
        // Coded fields start at "0"; the caption is named after the field, e.g. "lbl_edt_empresa".
        e = edit(QString::fromUtf8(field), QStringLiteral("0"), p);
        b = lookupButton(QString::fromUtf8(button), p);
        d = description(QString::fromUtf8(desc), QString::fromUtf8(descText), p);
        g->addWidget(caption(QStringLiteral("lbl_") + e->objectName(), QString::fromUtf8(captionText), p, e), row, 0);
        g->addWidget(e, row, 1);
        g->addWidget(b, row, 2);
        g->addWidget(d, row, 3);
        ++row;
    };
    coded("Empresa", "edt_empresa", "btn_empresa", "Label4", "<Todas>", edt_empresa, btn_empresa, Label4);
    // The warehouse description starts empty, unlike the others.
    coded("Almoxarifado", "Edt_Almoxarifado", "b_almoxarifado", "lbl_AlmoxarifadoDescricao", "",
          Edt_Almoxarifado, b_almoxarifado, lbl_AlmoxarifadoDescricao);
    coded("Linha de Produto", "edLinha", "b_Linha", "lblLinha", "<Todas>", edLinha, b_Linha, lblLinha);
    // Only the product-line code is limited in length, to 10 characters.
    edLinha->setMaxLength(10);
    coded("Câmara", "edCamara", "b_Camara", "lblCamara", "<Todas>", edCamara, b_Camara, lblCamara);
    coded("Contrato", "edContrato", "b_Contrato", "lblContrato", "<Todos>", edContrato, b_Contrato, lblContrato);
    coded("Tipo Conservação", "edtConservacao", "btnConservacao", "txtConservacao", "<Todos>",
          edtConservacao, btnConservacao, txtConservacao);
    coded("Código Produto", "EdtProduto", "SpeedButton1", "Label8", "<Todos>", EdtProduto, SpeedButton1, Label8);

    // Product mix: the box stands where the other fields have their caption.
    ckbMixProduto = checkBox(QStringLiteral("ckbMixProduto"), QStringLiteral("    Mix de Produto"), p, false);
    ckbMixProduto->setFixedWidth(kCaptionWidth);
    edtMixProduto = edit(QStringLiteral("edtMixProduto"), QString(), p);
    // Read-only and painted in the button colour, so the field looks inactive and is filled only
    // from a lookup.
    edtMixProduto->setReadOnly(true);
    QPalette face = edtMixProduto->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    edtMixProduto->setPalette(face);
    btnMixProduto = lookupButton(QStringLiteral("btnMixProduto"), p);
    // The mix button starts disabled and the mix description hidden.
    btnMixProduto->setEnabled(false);
    txtMixProduto = description(QStringLiteral("txtMixProduto"), QString(), p);
    txtMixProduto->setVisible(false);
    g->addWidget(ckbMixProduto, row, 0);
    g->addWidget(edtMixProduto, row, 1);
    g->addWidget(btnMixProduto, row, 2);
    g->addWidget(txtMixProduto, row, 3);
    ++row;

    MemoSIF = memo(QStringLiteral("MemoSIF"), p, kMemoHeight);
    // AlignTop keeps the caption level with the first line of the taller memo, which spans columns
    // 1 to 3.
    g->addWidget(caption(QStringLiteral("lbl_MemoSIF"), QStringLiteral("SIF"), p, MemoSIF), row, 0, Qt::AlignTop);
    g->addWidget(MemoSIF, row, 1, 1, 3, Qt::AlignLeft);
    ++row;

    // All four product types start checked.
    chkTendal = checkBox(QStringLiteral("chkTendal"), QStringLiteral("Tendal"), p, true);
    chkDesossa = checkBox(QStringLiteral("chkDesossa"), QStringLiteral("Desossa"), p, true);
    chkMiudos = checkBox(QStringLiteral("chkMiudos"), QStringLiteral("Miúdos"), p, true);
    chkSubProduto = checkBox(QStringLiteral("chkSubProduto"), QStringLiteral("Sub-Produto"), p, true);
    auto *tipos = new QHBoxLayout;
    tipos->setSpacing(18);
    for (QCheckBox *c : {chkTendal, chkDesossa, chkMiudos, chkSubProduto})
        tipos->addWidget(c);
    // The stretch keeps the four boxes packed to the left.
    tipos->addStretch(1);
    g->addWidget(caption(QStringLiteral("lbl_TipoProduto"), QStringLiteral("Tipo Produto"), p), row, 0);
    g->addLayout(tipos, row, 1, 1, 3);
    ++row;

    // The leading spaces in the check-box texts are part of the captions as shown.
    ckbDataBase = checkBox(QStringLiteral("ckbDataBase"), QStringLiteral("           Data Base"), p, false);
    ckbDataBase->setFixedWidth(kCaptionWidth);
    edtDataBase = dateEdit(QStringLiteral("edtDataBase"), p);
    g->addWidget(ckbDataBase, row, 0);
    g->addWidget(edtDataBase, row, 1);
    ++row;

    Chk_Periodo = checkBox(QStringLiteral("Chk_Periodo"), QStringLiteral("    Data Produção"), p, false);
    Chk_Periodo->setFixedWidth(kCaptionWidth);
    DT_Inicial = dateEdit(QStringLiteral("DT_Inicial"), p);
    DT_Final = dateEdit(QStringLiteral("DT_Final"), p);
    // Days in stock default to the range 0 to 9999.
    EdtDiasEstoqueIni = edit(QStringLiteral("EdtDiasEstoqueIni"), QStringLiteral("0"), p, 56);
    EdtDiasEstoqueFim = edit(QStringLiteral("EdtDiasEstoqueFim"), QStringLiteral("9999"), p, 56);
    // Production dates, a gap of 26 pixels, then the days-in-stock range joined by "à".
    auto *periodo = range(DT_Inicial, QStringLiteral("lbl_DT_Final"), QStringLiteral("a"), DT_Final, p);
    periodo->addSpacing(26);
    periodo->addWidget(inlineCaption(QStringLiteral("lbl_DiasEstoque"), QStringLiteral("Dias Estoque"), p));
    periodo->addLayout(range(EdtDiasEstoqueIni, QStringLiteral("lbl_EdtDiasEstoqueFim"), QStringLiteral("à"),
                             EdtDiasEstoqueFim, p));
    periodo->addStretch(1);
    g->addWidget(Chk_Periodo, row, 0);
    g->addLayout(periodo, row, 1, 1, 3);
    ++row;

    // A memo of species codes, filled from its lookup button beside it.
    edtEspecieMovimento = memo(QStringLiteral("edtEspecieMovimento"), p, kMemoHeight);
    btnEspecieMovimento = lookupButton(QStringLiteral("btnEspecieMovimento"), p);
    auto *especie = new QHBoxLayout;
    especie->setSpacing(4);
    especie->addWidget(edtEspecieMovimento, 0, Qt::AlignTop);
    especie->addWidget(btnEspecieMovimento, 0, Qt::AlignTop);
    especie->addStretch(1);
    // Caption and memo both align to the top, as with the SIF memo.
    g->addWidget(caption(QStringLiteral("lbl_edtEspecieMovimento"), QStringLiteral("Espécie Movimento"), p,
                         edtEspecieMovimento), row, 0, Qt::AlignTop);
    g->addLayout(especie, row, 1, 1, 3);
    ++row;

    chk_dataEmbalagem = checkBox(QStringLiteral("chk_dataEmbalagem"), QStringLiteral(" Data Embalagem"), p, false);
    chk_dataEmbalagem->setFixedWidth(kCaptionWidth);
    DT_EmbalagemInicio = dateEdit(QStringLiteral("DT_EmbalagemInicio"), p);
    DT_EmbalagemFim = dateEdit(QStringLiteral("DT_EmbalagemFim"), p);
    auto *embalagem = range(DT_EmbalagemInicio, QStringLiteral("lbl_DT_EmbalagemFim"), QStringLiteral("a"),
                            DT_EmbalagemFim, p);
    embalagem->addStretch(1);
    g->addWidget(chk_dataEmbalagem, row, 0);
    g->addLayout(embalagem, row, 1, 1, 3);
    ++row;

    // A stretch row after the last one keeps all rows packed at the top of the 416-pixel panel.
    g->setRowStretch(row, 1);
}

void TF_REstoqueGeral::buildLote()
{
    // Vertical margins of 4 around the lot row.
    QHBoxLayout *h = rowOf(pnlLote, 4);
    // This memo is 52 pixels high, taller than kMemoHeight.
    memoLoteAbate = memo(QStringLiteral("memoLoteAbate"), pnlLote, 52);
    lblLoteAbate = caption(QStringLiteral("lblLoteAbate"), QStringLiteral("Lote Abate"), pnlLote, memoLoteAbate);
    btnLoteAbate = lookupButton(QStringLiteral("btnLoteAbate"), pnlLote);
    h->addWidget(lblLoteAbate, 0, Qt::AlignTop);
    h->addWidget(memoLoteAbate, 0, Qt::AlignTop);
    h->addWidget(btnLoteAbate, 0, Qt::AlignTop);
    h->addStretch(1);

    QHBoxLayout *c = rowOf(pnlChekCamara, 0);
    // Unchecked by default.
    chkListarSomenteCaixasDisponivel = checkBox(QStringLiteral("chkListarSomenteCaixasDisponivel"),
        QStringLiteral("Listar Somente Caixas em Câmaras Disponíveis para Venda"), pnlChekCamara, false);
    c->addWidget(chkListarSomenteCaixasDisponivel);
    c->addStretch(1);

    QHBoxLayout *b = rowOf(pnlListarCaixasProducaoBloqueada, 0);
    lblProducaoBloqueada = caption(QStringLiteral("lblProducaoBloqueada"), QStringLiteral("Produção Bloqueada"),
                                   pnlListarCaixasProducaoBloqueada);
    // The caption's minimum of kRowHeight (21) would not fit the panel's fixed 20 pixels, so it is
    // lifted here.
    lblProducaoBloqueada->setMinimumHeight(0);
    // Three items in 3 columns make a single row, with values "0", "1" and "2".
    grpbxProducaoBloqueada = new RadioGroup(QStringLiteral("grpbxProducaoBloqueada"),
        {QStringLiteral("Listar"), QStringLiteral("Não Listar"), QStringLiteral("Lista somente bloqueadas")},
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, 3, pnlListarCaixasProducaoBloqueada);
    // OnClick is still empty on a group just built, so this only sets the default item and runs no
    // handler.
    grpbxProducaoBloqueada->setItemIndex(0);
    b->addWidget(lblProducaoBloqueada);
    b->addWidget(grpbxProducaoBloqueada, 1);
}

void TF_REstoqueGeral::buildOpcoes()
{
    // Two pixels above the first of the option panels.
    QVBoxLayout *v = stackOf(pnlquebra, 2);

    Pnl_Quebra = panel(QStringLiteral("Pnl_Quebra"), pnlquebra, 30);
    QHBoxLayout *q = rowOf(Pnl_Quebra);
    cmbQuebra = new DropDownList(Pnl_Quebra);
    cmbQuebra->setObjectName(QStringLiteral("cmbQuebra"));
    // Each entry's index in the combo box is its position in this array.
    static const char *const quebras[] = {
        "por Linha de Produto", "por Contrato", "por Data de Produção",
        "por Data de Embalagem e Data de Produção", "por Produto e Data de Produção", "por Câmara",
        "por Código de Rastreabilidade", "por Produto, Data de Produção e Validade",
        "por Produto, Data de Produção e SIF", "por Família e Grupo", "por Tipo Conversão",
        "por Classificação Abate", "por Nomenclatura e Linha de Produto", "por Lote Separação",
        "por Camara e Endereço", "por Almoxarifado"};
    // UTF-8 decoding keeps the accented letters.
    for (const char *text : quebras)
        cmbQuebra->addItem(QString::fromUtf8(text));
    cmbQuebra->setCurrentIndex(0);
    // 16 entries and 16 visible rows, so the open list needs no scrolling.
    cmbQuebra->setMaxVisibleItems(16);
    cmbQuebra->setFixedWidth(300);
    LblQuebra = caption(QStringLiteral("LblQuebra"), QStringLiteral("Quebra"), Pnl_Quebra, cmbQuebra);
    q->addWidget(LblQuebra);
    q->addWidget(cmbQuebra);
    q->addStretch(1);
    v->addWidget(Pnl_Quebra);

    // Holds the address row and the address-structure row; two children with no fixed height share
    // its 26 pixels.
    Pnl_CamaraEndereco = panel(QStringLiteral("Pnl_CamaraEndereco"), pnlquebra, 26);
    QVBoxLayout *ce = stackOf(Pnl_CamaraEndereco);

    Pnl_Endereco = panel(QStringLiteral("Pnl_Endereco"), Pnl_CamaraEndereco, 0);
    QHBoxLayout *e = rowOf(Pnl_Endereco);
    Edt_Endereco = edit(QStringLiteral("Edt_Endereco"), QStringLiteral("0"), Pnl_Endereco);
    Label12 = caption(QStringLiteral("Label12"), QStringLiteral("Endereço"), Pnl_Endereco, Edt_Endereco);
    SpB_Endereco = lookupButton(QStringLiteral("SpB_Endereco"), Pnl_Endereco);
    Lbl_Endereco = description(QStringLiteral("Lbl_Endereco"), QStringLiteral("<Todos>"), Pnl_Endereco);
    e->addWidget(Label12);
    e->addWidget(Edt_Endereco);
    e->addWidget(SpB_Endereco);
    e->addWidget(Lbl_Endereco, 1);
    ce->addWidget(Pnl_Endereco);

    Pnl_EstruturaEndereco = panel(QStringLiteral("Pnl_EstruturaEndereco"), Pnl_CamaraEndereco, 0);
    QHBoxLayout *s = rowOf(Pnl_EstruturaEndereco);
    // 122 for the caption plus 4 of row spacing, so the first part starts under the code column.
    s->addSpacing(kCaptionWidth + 4);
    // Each part is a short caption and an empty 56-pixel field; every part but the first is set 12
    // pixels from the one before.
    auto part = [&](const char *name, const char *text, QLineEdit *&field, bool first) {
        field = edit(QString::fromUtf8(name), QString(), Pnl_EstruturaEndereco, 56);
        if (!first)
            s->addSpacing(12);
        s->addWidget(inlineCaption(QStringLiteral("lbl_") + field->objectName(), QString::fromUtf8(text),
                                   Pnl_EstruturaEndereco));
        s->addWidget(field);
    };
    part("Edt_CamaraRua", "Rua", Edt_CamaraRua, true);
    part("Edt_CamaraColuna", "Coluna", Edt_CamaraColuna, false);
    part("Edt_CamaraNivel", "Nível", Edt_CamaraNivel, false);
    part("Edt_CamaraApto", "Apto", Edt_CamaraApto, false);
    s->addStretch(1);
    ce->addWidget(Pnl_EstruturaEndereco);
    // The address panels start hidden.
    Pnl_CamaraEndereco->setVisible(false);
    v->addWidget(Pnl_CamaraEndereco);

    Pnl_Opcao = panel(QStringLiteral("Pnl_Opcao"), pnlquebra, 0);
    auto *o = new QGridLayout(Pnl_Opcao);
    o->setContentsMargins(kMargin, 4, kMargin, 4);
    o->setHorizontalSpacing(4);
    o->setVerticalSpacing(4);
    LblOpcao = caption(QStringLiteral("LblOpcao"), QStringLiteral("Opção"), Pnl_Opcao);
    grbRelAnalitico = new QGroupBox(Pnl_Opcao);
    grbRelAnalitico->setObjectName(QStringLiteral("grbRelAnalitico"));
    auto *r = new QHBoxLayout(grbRelAnalitico);
    r->setContentsMargins(6, 4, 6, 4);
    r->setSpacing(10);
    // Columns 0 puts each group's two items in one row.
    rgTipoRelatorio = new RadioGroup(QStringLiteral("rgTipoRelatorio"),
        {QStringLiteral("Analítico"), QStringLiteral("Sintético")}, {QStringLiteral("0"), QStringLiteral("1")}, 0,
        grbRelAnalitico);
    rgOrdenacao = new RadioGroup(QStringLiteral("rgOrdenacao"),
        {QStringLiteral("Ordem Código"), QStringLiteral("Ordem Alfabética")}, {QStringLiteral("0"), QStringLiteral("1")}, 0,
        grbRelAnalitico);
    for (RadioGroup *rg : {rgTipoRelatorio, rgOrdenacao}) {
        // A sunken frame around each group inside the group box.
        rg->setFrameShape(QFrame::StyledPanel);
        rg->setFrameShadow(QFrame::Sunken);
        r->addWidget(rg);
    }
    // Defaults: the second report type and the first ordering; OnClick is still empty, so no
    // handler runs.
    rgTipoRelatorio->setItemIndex(1);
    rgOrdenacao->setItemIndex(0);
    chkAgruparEnderecadas = checkBox(QStringLiteral("chkAgruparEnderecadas"),
                                     QStringLiteral("Agrupar Etiquetas Endereçadas"), Pnl_Opcao, false);
    o->addWidget(LblOpcao, 0, 0, Qt::AlignVCenter);
    o->addWidget(grbRelAnalitico, 0, 1, Qt::AlignLeft);
    o->addWidget(chkAgruparEnderecadas, 1, 1, Qt::AlignLeft);
    // Column 2 takes the spare width, keeping the options on the left.
    o->setColumnStretch(2, 1);
    v->addWidget(Pnl_Opcao);
    // The stretch keeps the option panels at the top of pnlquebra.
    v->addStretch(1);
}

} // namespace novra::est03
