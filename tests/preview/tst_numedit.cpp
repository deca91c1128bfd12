// Numeric edit control: key filter, sign toggle, decimal room, value reading,
// formatting, focus states and range check, driven through real key events.
#include "forms/NumEdit.h"
#include "QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using novra::forms::TNumEdit;

namespace {

// A shown window with the box and a second control to move the focus to.
struct Window {
    // The window owns the box and the other line edit as Qt children, so all of them go when top
    // is destroyed.
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    TNumEdit *box = nullptr;
    QLineEdit *other = nullptr;

    // Separators default to comma for decimals and dot for thousands; the window is shown and
    // activated so real key and focus events reach it, and the focus starts on the other control
    // so the box gets a genuine focus-in later.
    explicit Window(QChar decimal = QLatin1Char(','), QChar thousand = QLatin1Char('.'))
    {
        auto *layout = new QVBoxLayout(top.get());
        box = new TNumEdit(top.get());
        box->setObjectName(QStringLiteral("NumEdit1"));
        box->setSeparators(decimal, thousand);
        box->setMinimumWidth(200);
        other = new QLineEdit(top.get());
        layout->addWidget(box);
        layout->addWidget(other);
        top->show();
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top.get()));
        other->setFocus();
        QApplication::processEvents();
    }

    // Focus the box, then put a text and the caret where the case wants them.
    void edit(const QString &text, int caret)
    {
        // Focus comes first and events are processed, since focusing the box selects all; setting
        // the text and caret afterwards replaces that state.
        box->setFocus();
        QApplication::processEvents();
        box->setText(text);
        box->setCursorPosition(caret);
    }
};

// One key of a typing sequence: a character or a special key.
struct Key {
    // Used only when ch is 0; a non-zero ch is sent as a typed character instead.
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    char ch = 0;
};

// ch builds a typed character; key builds a special key with optional modifiers.
Key ch(char c) { return {Qt::Key_unknown, Qt::NoModifier, c}; }
Key key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return {k, m, 0}; }

void press(QWidget *w, const Key &k)
{
    if (k.ch)
        QTest::keyClick(w, k.ch);
    else
        QTest::keyClick(w, k.key, k.mods);
}

// One typing case: decimals allowed, starting text and caret, keys typed, then the expected text,
// caret and number of beeped signals.
struct TypingCase {
    const char *name;
    int decimals;
    QString start;
    int caret;
    std::vector<Key> keys;
    QString expected;
    int expectedCaret; // -1: not checked
    int beeps;
};

} // namespace

TEST(NumEditKeys, TypingSequences)
{
    // Worked examples: "12345" with the caret after the 1 and a comma gives "1,2345", cut to two
    // decimals as "1,23"; "12,5" with the caret after the 1 and a comma moves the caret behind the
    // existing comma, so the 7 lands before the 5 as "12,75"; "1,23" with the caret after the
    // comma and a 5 inserts it and drops the last decimal, giving "1,52".
    const std::vector<TypingCase> cases = {
        {"fourth char of a full decimal part beeps", 2, "", 0, {ch('1'), ch(','), ch('2'), ch('3'), ch('4')}, "1,23", 4, 1},
        {"dot becomes the decimal separator", 2, "", 0, {ch('7'), ch('.'), ch('5')}, "7,5", 3, 0},
        {"digit inside full decimals drops the last one", 2, "1,23", 2, {ch('5')}, "1,52", 3, 0},
        {"digit at the end of full decimals beeps", 2, "1,23", 4, {ch('9')}, "1,23", 4, 1},
        {"minus toggles positive to negative", 2, "15", 2, {ch('-')}, "-15", 3, 0},
        {"minus twice restores the value", 2, "15", 1, {ch('-'), ch('-')}, "15", 1, 0},
        {"minus on zero changes nothing", 0, "0", 1, {ch('-')}, "0", 1, 0},
        {"separator with 0 decimals beeps", 0, "12", 2, {ch(',')}, "12", 2, 1},
        {"letters and Enter beep", 2, "12", 2, {ch('a'), key(Qt::Key_Return), ch(' ')}, "12", 2, 3},
        {"digit in front of the sign beeps", 2, "-15", 0, {ch('3')}, "-15", 0, 1},
        {"minus in front of the sign toggles", 2, "-15", 0, {ch('-')}, "15", 0, 0},
        {"second separator jumps behind the first", 2, "12,5", 1, {ch(','), ch('7')}, "12,75", 4, 0},
        {"separator cuts the excess decimals", 2, "12345", 1, {ch(',')}, "1,23", 2, 0},
        {"backspace inside full decimals removes one char", 2, "1,23", 3, {key(Qt::Key_Backspace)}, "1,3", 2, 0},
        {"backspace at the end of full decimals", 2, "1,23", 4, {key(Qt::Key_Backspace)}, "1,2", 3, 0},
        {"copy inside full decimals loses nothing", 2, "1,23", 3, {key(Qt::Key_C, Qt::ControlModifier)}, "1,23", 3, 0},
        {"Ctrl+A is refused", 2, "12", 1, {key(Qt::Key_A, Qt::ControlModifier)}, "12", 1, 1},
        {"arrows and Delete still edit", 2, "123", 0, {key(Qt::Key_Right), key(Qt::Key_Delete)}, "13", 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so focus, caret and beeps of one case cannot leak into the
        // next.
        Window w;
        w.box->setDecimals(c.decimals);
        w.edit(c.start, c.caret);
        // The spy is created after the setup so only the beeps of the typed keys are counted.
        QSignalSpy beeps(w.box, &TNumEdit::beeped);
        for (const auto &k : c.keys)
            press(w.box, k);
        EXPECT_EQ(w.box->text(), c.expected);
        if (c.expectedCaret >= 0) {
            EXPECT_EQ(w.box->cursorPosition(), c.expectedCaret);
        }
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

TEST(NumEditKeys, WholeSelectionIsReplacedByMinusAndDigits)
{
    Window w;
    w.box->setDecimals(0);
    w.box->setValue(42);
    w.box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w.box->selectedText(), QStringLiteral("42")); // focus selects all
    // With everything selected, the minus and the digit replace the 42 rather than toggling its
    // sign, ending as "-7".
    QTest::keyClick(w.box, '-');
    QTest::keyClick(w.box, '7');
    EXPECT_EQ(w.box->text(), QStringLiteral("-7"));
    EXPECT_DOUBLE_EQ(w.box->Value(), -7.0);
}

TEST(NumEditKeys, DotTypesTheWorkstationSeparator)
{
    // Here the decimal separator is a dot; the typed comma is still taken as the decimal separator
    // and shown as the dot, so the value reads 3.25.
    Window w(QLatin1Char('.'), QLatin1Char(','));
    w.edit(QString(), 0);
    for (char c : {'3', ',', '2', '5'})
        QTest::keyClick(w.box, c);
    EXPECT_EQ(w.box->text(), QStringLiteral("3.25"));
    EXPECT_DOUBLE_EQ(w.box->Value(), 3.25);
}

TEST(NumEditKeys, BoxAcceptsNoMoreThanFitsItsWidth)
{
    Window w;
    // The minimum width from the window is removed so the fixed 40 pixels decide how much fits.
    w.box->setMinimumWidth(0);
    w.box->setFixedWidth(40);
    w.box->setDecimals(0);
    w.edit(QString(), 0);
    QSignalSpy beeps(w.box, &TNumEdit::beeped);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(w.box, '8');
    ASSERT_GT(beeps.count(), 0);
    const int typed = int(w.box->text().size());
    EXPECT_GT(typed, 0);
    // Each of the 30 key presses either adds a digit or beeps, never both or neither; the digits
    // typed must fit the 40 pixels.
    EXPECT_EQ(typed + beeps.count(), 30);
    EXPECT_LE(w.box->fontMetrics().horizontalAdvance(w.box->text()), 40);
}

TEST(NumEditKeys, WindowShortcutsWinOverEditCommands)
{
    // The preview binds Ctrl+Z and Esc on the window while this box has the focus.
    Window w;
    int zoom = 0;
    int close = 0;
    auto *z = new QAction(w.top.get());
    z->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(z, &QAction::triggered, [&] { ++zoom; });
    auto *esc = new QAction(w.top.get());
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(esc, &QAction::triggered, [&] { ++close; });
    w.top->addAction(z);
    w.top->addAction(esc);
    w.edit(QStringLiteral("12"), 2);
    QTest::keyClick(w.box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.box, Qt::Key_Escape);
    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(close, 1);
    // The text is unchanged: Ctrl+Z did not undo in the box, and Esc did not clear it.
    EXPECT_EQ(w.box->text(), QStringLiteral("12"));
}

TEST(NumEditValue, ReadingTexts)
{
    struct Case {
        QString text;
        double value;
    };
    const std::vector<Case> cases = {
        {"1.234,56", 1234.56},  // thousands separators are skipped
        {"-12", -12.0},
        {"1-2", 12.0},          // a minus elsewhere is ignored
        {"-0", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"1,2,3", 1.23},        // only the first separator counts
        {"  7 ", 7.0},
        {"-,5", -0.5},
    };
    // The box is never shown; Value() parses the text with the separators set here.
    TNumEdit box;
    box.setSeparators(QLatin1Char(','), QLatin1Char('.'));
    for (const auto &c : cases) {
        box.setText(c.text);
        EXPECT_DOUBLE_EQ(box.Value(), c.value) << c.text.toStdString();
    }
    box.setObjectName(QStringLiteral("NumEdit1"));
    // A text of letters, even the object name, reads as 0.
    box.setText(QStringLiteral("NumEdit1"));
    EXPECT_DOUBLE_EQ(box.Value(), 0.0);
}

TEST(NumEditValue, WritingAndFormatting)
{
    struct Case {
        double value;
        int decimals;
        bool separator;
        QString plain;
        QString shown;
    };
    // plain is text() after setValue and has no grouping whatever the flag; shown is
    // formattedText(), which groups thousands only when the flag is on, e.g. -1234567 as
    // -1.234.567.
    const std::vector<Case> cases = {
        {1234.5, 2, true, "1234,50", "1.234,50"},
        {1234.5, 2, false, "1234,50", "1234,50"},
        {-1234567.0, 0, true, "-1234567", "-1.234.567"},
        {999.0, 0, true, "999", "999"},
        {-0.001, 2, true, "0,00", "0,00"},   // no "-0,00"
        {2.675, 1, true, "2,7", "2,7"},
        {0.0, 3, true, "0,000", "0,000"},
    };
    TNumEdit box;
    box.setSeparators(QLatin1Char(','), QLatin1Char('.'));
    for (const auto &c : cases) {
        box.setDecimals(c.decimals);
        box.setShowSeparator(c.separator);
        box.setValue(c.value);
        EXPECT_EQ(box.text(), c.plain);
        EXPECT_EQ(box.formattedText(box.Value()), c.shown);
    }
    // Changing the decimals rewrites the current value.
    box.setDecimals(2);
    box.setValue(12.5);
    // Lowering the decimals from 2 to 0 rewrites the current value rounded: 12.5 becomes 13.
    box.setDecimals(0);
    EXPECT_EQ(box.text(), QStringLiteral("13"));
}

TEST(NumEditFocus, UnfocusedPaintsFormattedFocusedShowsPlain)
{
    Window w;
    w.box->setDecimals(2);
    w.box->setValue(1234.5);
    QApplication::processEvents();
    // Unfocused the box paints the grouped value; compare with a twin that
    // shows the same value without separators.
    const QImage grouped = w.box->grab().toImage();
    // Turning grouping off repaints the same value as 1234,50; the two images must differ, which
    // proves the unfocused paint groups.
    w.box->setShowSeparator(false);
    const QImage plainPaint = w.box->grab().toImage();
    EXPECT_NE(grouped, plainPaint);
    w.box->setShowSeparator(true);

    QSignalSpy entered(w.box, &TNumEdit::entered);
    // Focusing emits entered once and switches to the plain text, all of it selected for
    // overtyping.
    w.box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(w.box->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("1234,50"));
}

TEST(NumEditFocus, FirstClickSelectsAllLaterClicksPlaceTheCaret)
{
    Window w;
    w.box->setDecimals(0);
    w.box->setValue(12345);
    // The click lands near the right edge; the first click still selects everything, while the
    // second one, with the box already focused, just places the caret.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 8, w.box->height() / 2));
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("12345"));
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 8, w.box->height() / 2));
    EXPECT_FALSE(w.box->hasSelectedText());
}

TEST(NumEditRange, LeavingChecksTheActiveRange)
{
    struct Case {
        const char *name;
        double min, max, value;
        bool handler;
        bool leaves;
    };
    // Worked readings: both bounds 0 turns the check off, so -99 leaves; 1 to 10 includes both
    // ends; with min 1 and max 0 even 0 and 1 are refused. On refusal the handler is called if
    // set, otherwise the box beeps.
    const std::vector<Case> cases = {
        {"no range when both bounds are 0", 0, 0, -99, false, true},
        {"inside the range", 1, 10, 5, false, true},
        {"bounds are inclusive", 1, 10, 10, true, true},
        {"above the range calls the handler", 1, 10, 11, true, false},
        {"below the range beeps", 1, 10, 0, false, false},
        {"min 1 max 0 rejects everything", 1, 0, 1, false, false},
        {"min 1 max 0 rejects zero too", 1, 0, 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.box->setDecimals(0);
        w.box->setMinValue(c.min);
        w.box->setMaxValue(c.max);
        int handlerCalls = 0;
        // Only cases marked handler install OnOutOfRange; the other refused cases must beep
        // instead.
        if (c.handler)
            w.box->OnOutOfRange = [&](TNumEdit *sender) {
                EXPECT_EQ(sender, w.box);
                ++handlerCalls;
            };
        w.box->setValue(c.value);
        w.box->setFocus();
        QApplication::processEvents();
        // Spies start after the box has the focus, so only the leave attempt is counted.
        QSignalSpy exited(w.box, &TNumEdit::exited);
        QSignalSpy beeps(w.box, &TNumEdit::beeped);
        w.other->setFocus();
        // The second pass lets events posted while the focus-out is handled run before the checks.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(w.box->hasFocus(), !c.leaves);
        EXPECT_EQ(exited.count(), c.leaves ? 1 : 0);
        EXPECT_EQ(handlerCalls, (!c.leaves && c.handler) ? 1 : 0);
        EXPECT_EQ(beeps.count(), (!c.leaves && !c.handler) ? 1 : 0);
        EXPECT_DOUBLE_EQ(w.box->Value(), c.value); // never changed by the check
        if (!c.leaves) {
            // A refused leave selects the whole text, ready to be overtyped.
            EXPECT_EQ(w.box->selectedText(), w.box->text());
        }
    }
}

TEST(NumEditKeys, KeyDownHandlerSeesKeysFirstAndCanSwallowThem)
{
    Window w;
    std::vector<int> seen;
    // The handler sees each key before the filter and gets it by reference; setting it to 0
    // swallows the 5 without typing or beeping.
    w.box->OnKeyDown = [&](int &k, Qt::KeyboardModifiers) {
        seen.push_back(k);
        if (k == Qt::Key_5)
            k = 0;
    };
    w.edit(QString(), 0);
    QSignalSpy beeps(w.box, &TNumEdit::beeped);
    QTest::keyClick(w.box, Qt::Key_Return);
    QTest::keyClick(w.box, '5');
    QTest::keyClick(w.box, '6');
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Return, Qt::Key_5, Qt::Key_6}));
    EXPECT_EQ(w.box->text(), QStringLiteral("6"));
    EXPECT_EQ(beeps.count(), 1); // Enter still reaches the filter and beeps
}
