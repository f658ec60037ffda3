/*
 * Types key strings into the calculator engine and compares its entry, display text, caption and
 * tape with expected values, then drives the tile's view and settings page and reads back what
 * they laid out. A key string passes through calcKey one character at a time, into an engine by
 * calcTyped or into a view by calcPress. One table of cases serves English and German, and is run
 * again under a German C locale. The interface language is process-wide state, so a test that
 * depends on it holds a CalculatorLanguage for as long as it compares texts. Live tiles start from
 * an empty engine, while pictures show a built-in example.
 */
#include "widgets/calculator/CalculatorEngine.h"
#include "widgets/calculator/CalculatorSettingsView.h"
#include "widgets/calculator/CalculatorView.h"
#include "widgets/calculator/CalculatorWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "model/GridStore.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using CalcEngine = CalculatorEngine;
using CalcKey = CalculatorKey;

// The interface language a calculator test runs in.
class CalculatorLanguage {
public:
    explicit CalculatorLanguage(const char* code)
    {
        // The variable is set before the two resets, so nothing rebuilt by or after them can pick
        // up the previous language.
        qputenv("QVX_LANGUAGE", code);
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~CalculatorLanguage()
    {
        // The variable is removed, not put back to an earlier value, so an enclosing
        // CalculatorLanguage does not get its language back when an inner one ends.
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
};

// Keys in a plain notation: digits, "." the decimal key, + - * / the
// operations, "=" equals, "%" percent, "n" negate, "<" backspace, "C" clear.
CalcKey calcKey(QChar c)
{
    using K = CalcKey::Kind;
    using Op = CalculatorOp;
    // Only decimal digits pass this check, and digitValue then gives 0 to 9. A Latin-1 superscript
    // such as "²" is not a decimal digit and goes on to the switch.
    if (c.isDigit())
        return CalcKey::ofDigit(c.digitValue());
    switch (c.unicode()) {
    case '.': return CalcKey::of(K::decimal);
    case '+': return CalcKey::ofOp(Op::add);
    case '-': return CalcKey::ofOp(Op::subtract);
    case '*': return CalcKey::ofOp(Op::multiply);
    case '/': return CalcKey::ofOp(Op::divide);
    case '=': return CalcKey::of(K::equals);
    case '%': return CalcKey::of(K::percent);
    case 'n': return CalcKey::of(K::negate);
    case '<': return CalcKey::of(K::backspace);
    // "C" has no case of its own: every character not listed above also becomes the clear key, so
    // a mistyped character in a key string clears instead of failing.
    default: return CalcKey::of(K::clear);
    }
}

// The engine is taken and returned by value. The caller's engine keeps its state, and a test
// continues a calculation by passing the returned engine in again.
CalcEngine calcTyped(const char* keys, CalcEngine e = CalcEngine())
{
    for (QChar c : QString::fromLatin1(keys))
        e.apply(calcKey(c));
    return e;
}

// One row of the table: the keys to type and the engine state expected after the last of them. The
// arrays hold the English text at index 0 and the German one at index 1.
struct CalcCase {
    const char* keys;
    // The raw entry, written with a point in both languages; only the display, caption and tape
    // are localized.
    const char* entry;
    // The expected entryIsResult. It is also true for the 0 left by deleting the last digit, and
    // false for "1234.5=", where no operation was waiting to be calculated.
    bool result;
    const char* display[2]; // en, de
    const char* caption[2];
    // Tape lines, oldest first. A chained operation adds no line of its own, so "2+3*4=" leaves
    // only "5 × 4 = 20".
    QStringList tape[2];
};

QString u8(const char* s) { return QString::fromUtf8(s); }

// Operations run strictly from left to right: "2+3*4=" first makes 5, then 20. Each further "="
// repeats the last operation with the same right operand, so "2+3===" goes 5, 8, 11. Percent
// depends on the waiting operation: after "200+" 10 % is a share of 200, hence 20, while after
// "200*" it is the plain factor 0.1.
const QList<CalcCase>& calcCases()
{
    // Built on first use and then shared by every run of the table. In the tape column "{{}, {}}"
    // means no lines in either language.
    static const QList<CalcCase> cases = {
        {"0.1+0.2=", "0.30000000000000004", true, {"0.3", "0,3"}, {"", ""}, {{"0.1 + 0.2 = 0.3"}, {"0,1 + 0,2 = 0,3"}}},
        {"2+3*4=", "20", true, {"20", "20"}, {"", ""}, {{"5 × 4 = 20"}, {"5 × 4 = 20"}}},
        {"2+3===", "11", true, {"11", "11"}, {"", ""},
         {{"2 + 3 = 5", "5 + 3 = 8", "8 + 3 = 11"}, {"2 + 3 = 5", "5 + 3 = 8", "8 + 3 = 11"}}},
        {"10-2==", "6", true, {"6", "6"}, {"", ""}, {{"10 − 2 = 8", "8 − 2 = 6"}, {"10 − 2 = 8", "8 − 2 = 6"}}},
        {"12/2==", "3", true, {"3", "3"}, {"", ""}, {{"12 ÷ 2 = 6", "6 ÷ 2 = 3"}, {"12 ÷ 2 = 6", "6 ÷ 2 = 3"}}},
        {"5+=", "10", true, {"10", "10"}, {"", ""}, {{"5 + 5 = 10"}, {"5 + 5 = 10"}}},
        {"5+*3=", "15", true, {"15", "15"}, {"", ""}, {{"5 × 3 = 15"}, {"5 × 3 = 15"}}},
        {"200+10%=", "220", true, {"220", "220"}, {"", ""}, {{"200 + 20 = 220"}, {"200 + 20 = 220"}}},
        {"200*10%=", "20", true, {"20", "20"}, {"", ""}, {{"200 × 0.1 = 20"}, {"200 × 0,1 = 20"}}},
        {"50%", "0.5", true, {"0.5", "0,5"}, {"", ""}, {{}, {}}},
        {"50+10%+", "55", true, {"55", "55"}, {"55 +", "55 +"}, {{}, {}}},
        {"5/0=", "Error", true, {"Error", "Error"}, {"", ""}, {{"5 ÷ 0 = Error"}, {"5 ÷ 0 = Error"}}},
        {"5/0=+=", "Error", true, {"Error", "Error"}, {"", ""}, {{"5 ÷ 0 = Error"}, {"5 ÷ 0 = Error"}}},
        {"5/0=C", "0", true, {"0", "0"}, {"", ""}, {{"5 ÷ 0 = Error"}, {"5 ÷ 0 = Error"}}},
        {"5/0=7", "7", false, {"7", "7"}, {"", ""}, {{}, {}}},
        {"1234567890123", "123456789012", false, {"123456789012", "123456789012"}, {"", ""}, {{}, {}}},
        {"007", "7", false, {"7", "7"}, {"", ""}, {{}, {}}},
        {"..", "0.", false, {"0.", "0,"}, {"", ""}, {{}, {}}},
        {"7<", "0", true, {"0", "0"}, {"", ""}, {{}, {}}},
        {"5n<", "0", true, {"0", "0"}, {"", ""}, {{}, {}}},
        {"5+<=", "5", true, {"5", "5"}, {"", ""}, {{"5 + 0 = 5"}, {"5 + 0 = 5"}}},
        {"n", "0", true, {"0", "0"}, {"", ""}, {{}, {}}},
        {"12n3", "-123", false, {"-123", "-123"}, {"", ""}, {{}, {}}},
        {"5+3<*2=", "0", true, {"0", "0"}, {"", ""}, {{"0 × 2 = 0"}, {"0 × 2 = 0"}}},
        {"1234.5", "1234.5", false, {"1234.5", "1234,5"}, {"", ""}, {{}, {}}},
        {"1234.5=", "1234.5", false, {"1234.5", "1234,5"}, {"", ""}, {{}, {}}},
        {"1234.5+", "1234.5", true, {"1,234.5", "1.234,5"}, {"1,234.5 +", "1.234,5 +"}, {{}, {}}},
        {"1499-250=", "1249", true, {"1,249", "1.249"}, {"", ""}, {{"1,499 − 250 = 1,249"}, {"1.499 − 250 = 1.249"}}},
        {"1+", "1", true, {"1", "1"}, {"1 +", "1 +"}, {{}, {}}},
        {"1+2=", "3", true, {"3", "3"}, {"", ""}, {{"1 + 2 = 3"}, {"1 + 2 = 3"}}},
    };
    return cases;
}

// The index has to match the language in force, because this function does not set one itself.
// Each row starts from a new engine, and a failure prints the row's keys.
void expectCalcTable(int lang)
{
    for (const CalcCase& c : calcCases()) {
        const CalcEngine e = calcTyped(c.keys);
        EXPECT_EQ(e.entry, u8(c.entry)) << c.keys;
        EXPECT_EQ(e.entryIsResult, c.result) << c.keys;
        EXPECT_EQ(e.displayText(), u8(c.display[lang])) << c.keys;
        EXPECT_EQ(e.caption(), u8(c.caption[lang])) << c.keys;
        EXPECT_EQ(e.tape, c.tape[lang]) << c.keys;
        // tapeResults runs parallel to tape, one result for each line, and a line that ended in an
        // error has its place there too.
        EXPECT_EQ(e.tape.size(), e.tapeResults.size()) << c.keys;
    }
}

} // namespace

TEST(CalculatorEngine, KeySequencesInEnglishAndGerman)
{
    {
        // The inner braces end this language before the German one begins. Otherwise its
        // destructor would run later and remove the variable while German texts might still be
        // needed.
        CalculatorLanguage en("en");
        expectCalcTable(0);
    }
    {
        CalculatorLanguage de("de");
        expectCalcTable(1);
    }
}

TEST(CalculatorEngine, RawTextsAndTapeParts)
{
    // Fifteen digits are still written out in full; 1e15 is the first power of ten expected in
    // exponent form.
    EXPECT_EQ(CalcEngine::raw(999999999999999.0), QStringLiteral("999999999999999"));
    const QString big = CalcEngine::raw(1e15);
    EXPECT_TRUE(big.contains(u'e')) << qPrintable(big);
    // The exact spelling of the exponent is left open. What counts is that the text reads back as
    // the same double, since the entry is stored as text.
    EXPECT_EQ(big.toDouble(), 1e15);
    EXPECT_EQ(CalcEngine::raw(0.1), QStringLiteral("0.1"));
    // Negative zero loses its sign, so the display cannot show "-0".
    EXPECT_EQ(CalcEngine::raw(-0.0), QStringLiteral("0"));
    EXPECT_EQ(CalcEngine::raw(std::nan("")), QStringLiteral("Error"));
    EXPECT_EQ(CalcEngine::raw(-42), QStringLiteral("-42"));

    // The line is split around its equals sign, and the spaces beside the sign belong to neither
    // part.
    const auto [expression, result] = CalcEngine::tapeParts(QStringLiteral("1 + 2 = 3"));
    EXPECT_EQ(expression, QStringLiteral("1 + 2"));
    EXPECT_EQ(result, QStringLiteral("3"));
    // Without a result the whole line is the expression and the second part is empty, which
    // differs from an empty text.
    EXPECT_EQ(CalcEngine::tapeParts(QStringLiteral("no result")), std::make_pair(QStringLiteral("no result"), std::optional<QString>()));
}

TEST(CalculatorEngine, OverflowTapeLimitAndRecall)
{
    // 1e308 × 10 overflows to infinity: the error state.
    CalcEngine e;
    // Set directly because typing stops at twelve digits. The largest double is about 1.8e308, so
    // multiplying this by 10 gives infinity.
    e.entry = CalcEngine::raw(1e308);
    e = calcTyped("*10=", e);
    EXPECT_TRUE(e.isError());
    // The error also drops the left operand, so nothing is left over for a later operation to
    // continue from.
    EXPECT_FALSE(e.accumulator);

    // The 25th calculation pushes out the oldest; recall(0) is the oldest kept.
    CalcEngine tape;
    // Adding 0 makes each line carry its own number: line i reads "i + 0 = i". That shows which
    // line was pushed out. The temporary byte array lives until the call has finished, so the
    // pointer into it stays valid.
    for (int i = 1; i <= 25; ++i)
        tape = calcTyped((QByteArray::number(i) + "+0=").constData(), tape);
    // These two stop the test on failure, because first() below needs a line to read.
    ASSERT_EQ(tape.tape.size(), 24);
    ASSERT_EQ(tape.tapeResults.size(), 24);
    EXPECT_EQ(tape.tape.first(), QStringLiteral("2 + 0 = 2"));
    tape.recall(0);
    EXPECT_EQ(tape.entry, QStringLiteral("2"));
    EXPECT_TRUE(tape.entryIsResult);
    // The valid indexes are 0 to 23, and these two lie just outside at either end. The whole
    // engine is compared, so an ignored recall may not change the flags or the tape either.
    for (int bad : {-1, 24}) {
        CalcEngine copy = calcTyped("9", tape);
        const CalcEngine typed = copy;
        copy.recall(bad);
        EXPECT_TRUE(copy == typed) << bad;
    }

    // [5] [+], a recalled 10, [×] [2] [=]: the recalled value is the left operand.
    CalcEngine chain = calcTyped("5+5=C5+");
    // The "C" cleared the number but kept the line "5 + 5 = 10", so index 0 still exists. The
    // recalled 10 does not complete the waiting "5 +".
    chain.recall(0);
    EXPECT_EQ(chain.caption(), QStringLiteral("5 +"));
    // Pressing × replaces the waiting + and takes 10 as its left operand, giving 10 × 2 = 20.
    // Adding first would have given 15 × 2 = 30.
    chain = calcTyped("*2=", chain);
    EXPECT_EQ(chain.entry, QStringLiteral("20"));
    // Recalling an error line does nothing.
    CalcEngine err = calcTyped("5/0=C");
    // The line "5 ÷ 0 = Error" outlives the clear key, but it holds no number to bring back, so
    // the entry stays at 0.
    err.recall(0);
    EXPECT_EQ(err.entry, QStringLiteral("0"));
}

// typing() reads text as a row of keys and skips what is not printed on the keypad, so the signs
// it accepts differ from the notation of calcKey.
TEST(CalculatorEngine, TypingTextsTakesOnlyTheKeypadsOwnSigns)
{
    CalculatorLanguage en("en");
    const CalcEngine times = CalcEngine::typing(QStringLiteral("7×6="));
    EXPECT_EQ(times.entry, QStringLiteral("42"));
    EXPECT_TRUE(times.entryIsResult);
    EXPECT_EQ(times.tape, QStringList{QStringLiteral("7 × 6 = 42")});
    // "*" is skipped, so 7 and 6 join into 76. The final "=" then has nothing to calculate and
    // adds no tape line.
    const CalcEngine star = CalcEngine::typing(QStringLiteral("7*6="));
    EXPECT_EQ(star.entry, QStringLiteral("76"));
    EXPECT_FALSE(star.entryIsResult);
    EXPECT_TRUE(star.tape.isEmpty());

    // The example: six lines ending at 90, repeating ÷ 8.
    const CalcEngine example = CalcEngine::example();
    EXPECT_EQ(example.tape.size(), 6);
    EXPECT_EQ(example.tape.first(), QStringLiteral("1,499 − 250 = 1,249"));
    EXPECT_EQ(example.tape.last(), QStringLiteral("720 ÷ 8 = 90"));
    EXPECT_EQ(example.entry, QStringLiteral("90"));
    // Checked with an assertion because the next lines dereference it. One more "=" would divide
    // 90 by 8 again.
    ASSERT_TRUE(example.repeatOp);
    EXPECT_EQ(example.repeatOp->op, CalculatorOp::divide);
    EXPECT_EQ(example.repeatOp->rhs, 8);

    // 10,000 characters of emoji, combining marks and keys: unknown clusters
    // are skipped, a digit with a combining mark is no digit.
    QString noise;
    // One round adds 16 UTF-16 units, so 625 rounds fill the text, and each one contributes only
    // "2+".
    while (noise.size() < 10000)
        noise += QStringLiteral("🚀e\u0301") + QStringLiteral("1\u0301") + QStringLiteral("👩‍👩‍👧") + QStringLiteral("2+");
    const CalcEngine typed = CalcEngine::typing(noise + QStringLiteral("="));
    EXPECT_FALSE(typed.isError());
    // The chained additions write nothing to the tape; only the final "=" adds a line.
    EXPECT_EQ(typed.tape.size(), 1);
    // The 625 twos make 1250. The "=" follows a "+", so the sum is added to itself, as in "5+=",
    // and the value is 2500.
    EXPECT_GT(typed.value(), 2000);

    // Constructed while the English one is still alive: the later one sets the language, and
    // German holds until the end of the test.
    CalculatorLanguage de("de");
    // The comma is typed as the decimal key, yet the entry keeps a point, as raw texts do.
    EXPECT_EQ(CalcEngine::typing(QStringLiteral("1,5+1=")).entry, QStringLiteral("2.5"));
    // "." is no key where the separator is ",".
    EXPECT_EQ(CalcEngine::typing(QStringLiteral("1.5+1=")).entry, QStringLiteral("16"));
}

// Number functions of the C library follow LC_NUMERIC and would write or expect a comma here. The
// engine's raw texts must keep the point whatever that locale says.
TEST(CalculatorEngine, ResultsDoNotFollowTheCLocalesNumbers)
{
    // A German LC_NUMERIC built for this test (glibc reads LOCPATH).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("de_DE.UTF-8"));
    QProcess localedef;
    // Given a full path, localedef writes the compiled locale there, so the test does not depend
    // on the locales installed on the machine. It does need the tool and its de_DE source.
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), target});
    ASSERT_TRUE(localedef.waitForFinished(60000));
    // The test goes by the directory, not the exit code, and prints the tool's error output if it
    // is absent.
    ASSERT_TRUE(QFileInfo(target).isDir()) << localedef.readAllStandardError().toStdString();
    // A null array means the variable was not set, an empty one that it was set to nothing. The
    // restoring code at the end relies on that difference.
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    // Copied into a string because the next setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Proves that the comma locale is really in force; without it the table below could pass
    // without testing anything.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    {
        CalculatorLanguage en("en");
        // The interface is English while the C locale is German, so the expected texts are those
        // with a point.
        expectCalcTable(0);
        EXPECT_EQ(CalcEngine::raw(0.30000000000000004), QStringLiteral("0.30000000000000004"));
    }
    std::setlocale(LC_NUMERIC, before.c_str());
    if (oldPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);
}

namespace {

// Environment of a tile in use: its keys react and its engine starts at 0.
ViewEnvironment calcPlaced(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(CalculatorWidget::kind, size, settings);
    return env;
}

// Environment of a still picture: the tile shows the example calculation and its keys are not
// clickable.
ViewEnvironment calcPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(CalculatorWidget::kind, size, settings);
    return env;
}

// Reads the text the layout holds for a part, with wrapped lines joined by a space. A part without
// lines gives an empty string.
QString calcShown(const CalculatorView& view, const char* id) { return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' '); }

// Sends only a press and no release, so the buttons have to act on the press itself. The assertion
// on a null widget leaves this helper only, and the calling test goes on.
void calcClick(QWidget* w)
{
    ASSERT_TRUE(w);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// The condition never becomes true, so waitUntil runs for the full time.
void calcWait(int ms) { test::waitUntil([] { return false; }, ms); }

// Calls press() on the view directly, without going through the drawn buttons or mouse events.
void calcPress(CalculatorView& view, const char* keys)
{
    for (QChar c : QString::fromLatin1(keys))
        view.press(calcKey(c));
}

} // namespace

TEST(CalculatorTile, TapeBySizeAndSetting)
{
    struct Case {
        WidgetSize size;
        std::optional<QString> tape;
        bool shown;
    };
    // The large tile has no tape even when the setting asks for it, and the huge one shows it
    // unless switched off. The value must match exactly: "On" does not count as "on".
    for (const Case& c : {Case{WidgetSize::large, std::nullopt, false}, Case{WidgetSize::large, QStringLiteral("on"), false},
                          Case{WidgetSize::huge, std::nullopt, true}, Case{WidgetSize::huge, QStringLiteral("off"), false},
                          Case{WidgetSize::grand, QStringLiteral("On"), false}, Case{WidgetSize::grand, QStringLiteral("on"), true}}) {
        ViewEnvironment env = c.tape ? calcPicture(c.size, {{"tape", *c.tape}}) : calcPicture(c.size);
        CalculatorView view(c.size, env);
        // The parts get their places from the tile's size, so it is sized before frames or texts
        // are read.
        view.resize(view.sizeHint());
        EXPECT_EQ(view.showsTape(), c.shown) << int(c.size);
        EXPECT_EQ(view.partFrame(QStringLiteral("tape")).has_value(), c.shown) << int(c.size);
        // Pictures show the example: 90 and, with the tape, its six lines.
        EXPECT_EQ(calcShown(view, "number"), QStringLiteral("90"));
        // Line names count from 0, so "line.5" is the sixth and last line of the example.
        EXPECT_EQ(view.partFrame(QStringLiteral("line.5")).has_value(), c.shown);
        EXPECT_FALSE(view.interactive());
    }
}

TEST(CalculatorTile, KeysCaptionAndPendingOperation)
{
    CalculatorLanguage en("en");
    CalculatorView view(WidgetSize::huge, calcPlaced(WidgetSize::huge));
    view.resize(view.sizeHint());
    // A child widget reports itself visible only once its window is shown, which the check on the
    // key's button needs.
    view.show();
    EXPECT_TRUE(view.interactive());
    // A placed tile starts from a new engine: 0 and an empty tape.
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("0"));
    EXPECT_FALSE(view.partFrame(QStringLiteral("clearTape")));

    // A click on a key's drawn button reaches the engine.
    auto* one = view.findChild<QWidget*>(QStringLiteral("key-1"));
    ASSERT_TRUE(one && one->isVisible());
    // The layout works in fractions and a widget in whole pixels, so the button covers the
    // smallest whole rectangle around the key.
    EXPECT_EQ(one->geometry(), view.partFrame(QStringLiteral("key-1"))->toAlignedRect());
    calcClick(one);
    calcPress(view, "+");
    EXPECT_EQ(calcShown(view, "caption"), QStringLiteral("1 +"));
    EXPECT_EQ(view.engine().pending, CalculatorOp::add);
    calcPress(view, "2=");
    EXPECT_EQ(calcShown(view, "caption"), QString());
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("3"));
    EXPECT_FALSE(view.engine().pending);
    EXPECT_TRUE(view.partFrame(QStringLiteral("clearTape")));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("key-delete.left"))->accessibleName(), QStringLiteral("Delete last digit"));

    // A picture's keys are pictures.
    CalculatorView picture(WidgetSize::huge, calcPicture(WidgetSize::huge));
    picture.resize(picture.sizeHint());
    picture.show();
    // The button still exists in a picture but is hidden, so it cannot take a click.
    EXPECT_FALSE(picture.findChild<QWidget*>(QStringLiteral("key-1"))->isVisible());
}

TEST(CalculatorTile, GermanSeparatorWhileTypingAndAfterAnOperation)
{
    CalculatorLanguage de("de");
    CalculatorView view(WidgetSize::large, calcPlaced(WidgetSize::large));
    view.resize(view.sizeHint());
    // The decimal key's part is named after the separator it shows, so its name changes with the
    // language.
    EXPECT_TRUE(view.partFrame(QStringLiteral("key-,")));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("key-,"))->accessibleName(), QStringLiteral(","));
    calcPress(view, "1234.5");
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("1234,5"));
    calcPress(view, "=");
    // With no operation waiting, "=" leaves the typed text alone, without a group separator. The
    // "+" below turns it into a result, and only then is it grouped as "1.234,5".
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("1234,5"));
    calcPress(view, "+");
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("1.234,5"));
}

TEST(CalculatorTile, TapeRecallAndClear)
{
    CalculatorLanguage en("en");
    CalculatorView view(WidgetSize::grand, calcPlaced(WidgetSize::grand));
    view.resize(view.sizeHint());
    view.show();
    // A digit after "=" starts a new calculation, so this makes five lines with the results 2, 4,
    // 6, 8 and 10. The 9 at the end is unfinished input for the recall to replace.
    calcPress(view, "1+1=2+2=3+3=4+4=5+5=9");
    ASSERT_EQ(view.engine().tape.size(), 5);
    // The third line's drawn button brings 6 back as a result.
    auto* third = view.findChild<QWidget*>(QStringLiteral("line.2"));
    ASSERT_TRUE(third && third->isVisible());
    EXPECT_EQ(third->accessibleName(), QStringLiteral("3 + 3 = 6"));
    calcClick(third);
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("6"));
    EXPECT_TRUE(view.engine().entryIsResult);
    // The recalled 6 counts as a result, so the digit replaces it instead of making 67.
    calcPress(view, "7");
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("7"));

    // Clearing the tape keeps the number.
    calcClick(view.findChild<QWidget*>(QStringLiteral("clearTape")));
    EXPECT_TRUE(view.engine().tape.isEmpty());
    EXPECT_EQ(calcShown(view, "number"), QStringLiteral("7"));
    EXPECT_FALSE(view.partFrame(QStringLiteral("clearTape")));
    EXPECT_EQ(calcShown(view, "tape.empty"), QStringLiteral("Your results appear here."));

    // More lines than fit: the newest is in view, scrolling shows older ones.
    calcPress(view, "C");
    // Twenty lines stay below the tape's limit of 24, so "line.0" to "line.19" all exist.
    for (int i = 0; i < 20; ++i)
        calcPress(view, "1+1=");
    const QRectF body = *view.partFrame(QStringLiteral("tape.body"));
    // The centre is tested because the edge of a line may be cut off by the body.
    EXPECT_TRUE(body.contains(view.partFrame(QStringLiteral("line.19"))->center()));
    EXPECT_FALSE(body.intersects(*view.partFrame(QStringLiteral("line.0"))));
    // A negative amount moves towards older lines. The body's frame read above is used again,
    // since only the lines move.
    view.scrollTape(-19);
    EXPECT_TRUE(body.contains(view.partFrame(QStringLiteral("line.0"))->center()));
    // A line scrolled out of view hides its button as well, so it cannot be clicked outside the
    // body.
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("line.19"))->isVisible());
}

TEST(CalculatorTile, FlashEndsAfterItsFirstPressAndMovesToAnotherKey)
{
    CalculatorView view(WidgetSize::large, calcPlaced(WidgetSize::large));
    view.resize(view.sizeHint());
    QElapsedTimer clock;
    // Started before the first press, so the bound below covers both presses. One second leaves
    // ample room for a slow machine.
    clock.start();
    calcPress(view, "5");
    // Short enough that the first press's task is still pending when the same key is pressed
    // again.
    calcWait(50);
    calcPress(view, "5");
    EXPECT_EQ(view.flashedKey(), CalcKey::ofDigit(5));
    // Cleared by the first press's task, about 0.11 s after it.
    EXPECT_TRUE(test::waitUntil([&] { return !view.flashedKey(); }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    calcPress(view, "5");
    calcPress(view, "+");
    EXPECT_EQ(view.flashedKey(), CalcKey::ofOp(CalculatorOp::add));
    calcWait(30);
    // The first key's task finds another key flashed and leaves it.
    EXPECT_TRUE(test::waitUntil([&] { return !view.flashedKey(); }, 2000));
}

TEST(CalculatorSettings, TheTapeSelectorWritesItsKey)
{
    WidgetInstance stored = test::tileInstance(CalculatorWidget::kind, WidgetSize::huge);
    // A tile with no settings at all: the selector has to show the default "on" without having
    // written it.
    stored.settings.reset();
    // The page sees the tile only through these two functions. It reads a copy and changes the
    // stored tile by handing back a whole new one.
    WidgetInstanceBinding binding;
    binding.get = [&stored] { return stored; };
    binding.set = [&stored](const WidgetInstance& i) { stored = i; };
    CalculatorSettingsView page(binding);
    ASSERT_TRUE(page.tape());
    EXPECT_EQ(page.tape()->selectedValue(), QStringLiteral("on"));
    page.tape()->button(QStringLiteral("off"))->click();
    ASSERT_TRUE(stored.settings);
    EXPECT_EQ(stored.settings->value(QStringLiteral("tape")), QStringLiteral("off"));
    // Only the changed key is stored; no defaults are written along with it.
    EXPECT_EQ(stored.settings->size(), 1);
}

// A film shows the key it clicks pressed.
TEST(CalculatorTile, AFilmPressesTheKeyItClicks)
{
    CalculatorLanguage en("en");
    // Starts from a picture and then switches from snapshot to demonstration mode. The "_press"
    // setting names the part to be shown pressed.
    ViewEnvironment env = calcPicture(WidgetSize::large, {{"_press", "key-7"}});
    env.snapshotMode = false;
    env.interactionDemo = true;
    CalculatorView view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    // The raw pointers are used only while the view and its motion are alive.
    const auto* pressed = view.motion().existing(QStringLiteral("filmPress.key-7")).get();
    const auto* other = view.motion().existing(QStringLiteral("filmPress.key-8")).get();
    ASSERT_TRUE(pressed && other);
    // A pressed key is drawn smaller than its normal size, while its neighbour keeps a scale of
    // exactly 1.
    EXPECT_LT(*pressed->layerScaleAt(10), 1);
    EXPECT_DOUBLE_EQ(*other->layerScaleAt(10), 1);
}
