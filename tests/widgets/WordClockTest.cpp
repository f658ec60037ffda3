/*
 * Checks the word clock from its pure functions up to a live tile. Static functions turn a time
 * and a language into a sentence and into lit cell indices, and read the opacity of the unlit
 * letters. The settings tests drive a view whose getter and setter work on a local instance, so a
 * change can be read back at once. The last tests compare the tile's lit cells with the static
 * function and count its paints across minutes.
 */
#include "widgets/wordclock/WordClockSettingsView.h"
#include "widgets/wordclock/WordClockView.h"
#include "widgets/wordclock/WordClockWidget.h"

#include "TileInstance.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "support/MinutePaints.h"
#include "time/SnapshotClock.h"
#include "widgets/common/OptionSelector.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <QSlider>

using namespace qv;
using Lang = WordClockWidget::Language;

namespace {

// The interface language a test runs in.
class WordClockLanguage {
public:
    // The variable is set before Localization and Formatters are reset, so what they read next is
    // already the new language.
    explicit WordClockLanguage(const char* code)
    {
        Preferences::resetStandard();
        qputenv("QVX_LANGUAGE", code);
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    // Undoes the constructor with the variable removed first; resetting before that would let the
    // old language be read again and reach the next test.
    ~WordClockLanguage()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
        Preferences::resetStandard();
    }
};

WidgetInstance wordClock(std::initializer_list<std::pair<const char*, QString>> values)
{
    return test::tileInstance(WordClockWidget::kind, WidgetSize::large, values);
}

} // namespace

TEST(WordClock, SentencesInBothLanguages)
{
    // Minutes are cut down to a multiple of five, so 12:34 still reads as half past. English names
    // the coming hour from minute 35, German from minute 25: 13:25 is five before half of two.
    // German also says EIN before UHR but EINS elsewhere, as 1:00 and 1:05 show.
    const struct {
        int h, m;
        Lang language;
        const char* sentence;
    } cases[] = {
        {12, 0, Lang::english, "IT IS TWELVE OCLOCK"},
        {0, 0, Lang::english, "IT IS TWELVE OCLOCK"},
        {11, 40, Lang::english, "IT IS TWENTY TO TWELVE"},
        {12, 29, Lang::english, "IT IS TWENTY FIVE PAST TWELVE"},
        {12, 34, Lang::english, "IT IS HALF PAST TWELVE"},
        {12, 35, Lang::english, "IT IS TWENTY FIVE TO ONE"},
        {9, 14, Lang::english, "IT IS TEN PAST NINE"},
        {9, 15, Lang::english, "IT IS A QUARTER PAST NINE"},
        {2, 25, Lang::english, "IT IS TWENTY FIVE PAST TWO"},
        {1, 0, Lang::german, "ES IST EIN UHR"},
        {13, 0, Lang::german, "ES IST EIN UHR"},
        {1, 5, Lang::german, "ES IST F\u00DCNF NACH EINS"},
        {0, 30, Lang::german, "ES IST HALB EINS"},
        {13, 25, Lang::german, "ES IST F\u00DCNF VOR HALB ZWEI"},
        {0, 0, Lang::german, "ES IST ZW\u00D6LF UHR"},
        {3, 24, Lang::german, "ES IST ZWANZIG NACH DREI"},
        {3, 25, Lang::german, "ES IST F\u00DCNF VOR HALB VIER"},
        {2, 25, Lang::german, "ES IST F\u00DCNF VOR HALB DREI"},
        {2, 35, Lang::german, "ES IST F\u00DCNF NACH HALB DREI"},
        {11, 55, Lang::german, "ES IST F\u00DCNF VOR ZW\u00D6LF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordClockWidget::sentence(QTime(c.h, c.m), c.language), QString::fromUtf8(c.sentence))
            << c.h << ":" << c.m;
}

TEST(WordClock, CellsCountCharactersAndMinuteFiveIsNotTheHour)
{
    // A cell's index is row * 11 + column, so a row that is one character short or long would
    // shift the lit cells away from their letters.
    for (Lang l : {Lang::english, Lang::german})
        for (const QString& row : WordClockWidget::rows(l))
            EXPECT_EQ(row.size(), WordClockWidget::columns) << row.toStdString();
    // 25 past: TWENTY and the minute FIVE of row 2, not the hour FIVE of row 6.
    const QSet<int> lit = WordClockWidget::litCells(QTime(7, 25), Lang::english);
    // TWENTY and FIVE fill columns 0 to 9 of row 2, which are the indices 22 to 31.
    for (int col = 0; col < 10; ++col)
        EXPECT_TRUE(lit.contains(2 * 11 + col)) << col;
    EXPECT_FALSE(lit.contains(6 * 11 + 4));
    // ZWÖLF sits in the last five cells of row 8, Ö counted as one.
    const QSet<int> noon = WordClockWidget::litCells(QTime(12, 0), Lang::german);
    for (int col = 6; col < 11; ++col)
        EXPECT_TRUE(noon.contains(8 * 11 + col)) << col;
    EXPECT_EQ(WordClockWidget::rows(Lang::german)[8].mid(6, 5), QStringLiteral("ZW\u00D6LF"));
}

TEST(WordClock, RestOpacityReadsClampsAndBrightensOnWhite)
{
    // Numbers are clamped to 0 to 0.4, so 0.5 gives 0.4 and -1 gives 0. Text that is no finite
    // number, including a decimal comma, falls back to 0.22 and is not clamped.
    const struct {
        const char* stored;
        double rest;
    } cases[] = {{"0.5", 0.4},  {"-1", 0},     {"abc", 0.22}, {"0,3", 0.22},  {"0.3", 0.3},
                 {"nan", 0.22}, {"inf", 0.22}, {"1e400", 0.22}, {"", 0.22}, {"0", 0}};
    for (const auto& c : cases) {
        const WidgetInstance i = wordClock({{"rest", c.stored}});
        EXPECT_DOUBLE_EQ(WordClockWidget::restOpacity(&i), c.rest) << c.stored;
    }
    EXPECT_DOUBLE_EQ(WordClockWidget::restOpacity(nullptr), 0.22);
    // On white the opacity grows by the factor 1.45: 0.4 becomes 0.58 and 0.22 becomes 0.319,
    // while 0 stays 0 and the letters stay hidden.
    EXPECT_NEAR(WordClockWidget::unlitOpacity(0.4, true), 0.58, 1e-12);
    EXPECT_NEAR(WordClockWidget::unlitOpacity(0.22, true), 0.319, 1e-12);
    EXPECT_DOUBLE_EQ(WordClockWidget::unlitOpacity(0, true), 0);
    EXPECT_DOUBLE_EQ(WordClockWidget::unlitOpacity(0.22, false), 0.22);
}

TEST(WordClock, LanguageFollowsTheStoredValueElseTheInterface)
{
    {
        // The inner block ends this object before the English one is made. If both lived on, the
        // later destructor would clear the variable and the preferences a second time.
        WordClockLanguage german("de");
        EXPECT_EQ(WordClockWidget::resolve(std::nullopt), Lang::german);
        EXPECT_EQ(WordClockWidget::resolve(QStringLiteral("French")), Lang::german);
        EXPECT_EQ(WordClockWidget::resolve(QStringLiteral("english")), Lang::english);
        WidgetInstance stored = wordClock({});
        // The view reads and writes through references to stored, which is declared first and so
        // outlives the view.
        WordClockSettingsView view({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
        EXPECT_EQ(view.languageSelector()->selectedValue(), QStringLiteral("german"));
        // A German interface writes the decimal point all the same.
        view.restSlider()->setValue(300);
        // The slider counts thousandths: 300 is stored as 0.30, with two decimals and a point even
        // though German writes a comma.
        EXPECT_EQ(stored.settings->value(QStringLiteral("rest")), QStringLiteral("0.30"));
    }
    WordClockLanguage english("en");
    EXPECT_EQ(WordClockWidget::resolve(std::nullopt), Lang::english);
    EXPECT_EQ(WordClockWidget::resolve(QStringLiteral("german")), Lang::german);
}

TEST(WordClock, SettingsShowTheShareOfTheRangeAndWriteTheLanguage)
{
    WordClockLanguage english("en");
    WidgetInstance stored = wordClock({});
    // With no settings map at all the view has to show defaults, and building it must not write
    // one, which is checked before the first click.
    stored.settings.reset();
    WordClockSettingsView view({[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}});
    // The label shows the share of the 0.4 maximum and not the opacity itself: 0.22 / 0.4 is 55 %,
    // and the slider stands at 220 of 400.
    EXPECT_EQ(view.restValue()->text(), QStringLiteral("55 %"));
    EXPECT_EQ(view.restSlider()->value(), 220);
    EXPECT_FALSE(stored.settings);
    view.languageSelector()->button(QStringLiteral("german"))->click();
    ASSERT_TRUE(stored.settings);
    EXPECT_EQ(stored.settings->value(QStringLiteral("language")), QStringLiteral("german"));
    view.restSlider()->setValue(400);
    EXPECT_EQ(stored.settings->value(QStringLiteral("rest")), QStringLiteral("0.40"));
    EXPECT_EQ(view.restValue()->text(), QStringLiteral("100 %"));
}

TEST(WordClock, TileLightsTheSentenceOfThePinnedTimeAndSizesCells)
{
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 3, 16), QTime(2, 25));
    env.widgetInstance = wordClock({{"language", "german"}});
    WordClockView view(WidgetSize::large, env);
    EXPECT_EQ(view.litCells(), WordClockWidget::litCells(QTime(2, 25), Lang::german));
    env.widgetInstance = wordClock({{"language", "english"}});
    // The same view gets the new environment, so cells kept from the German sentence would show up
    // here.
    view.setEnvironment(env);
    EXPECT_EQ(view.litCells(), WordClockWidget::litCells(QTime(2, 25), Lang::english));

    // Wide: columns spread to 1.5 cells; tall: square-ish boxes W / 11 wide.
    const QSizeF wide = WordClockView::cellSize(QSizeF(440, 100));
    // Ten rows share the height of 100, giving 10. An eleventh of 440 would be 40, but the width
    // stops at 1.5 times the height, 15.
    EXPECT_DOUBLE_EQ(wide.height(), 10);
    EXPECT_DOUBLE_EQ(wide.width(), 15);
    const QSizeF tall = WordClockView::cellSize(QSizeF(110, 400));
    EXPECT_DOUBLE_EQ(tall.height(), 10);
    EXPECT_DOUBLE_EQ(tall.width(), 10);
    // The largest tile, three by two: square cells, not a stretched grid.
    const QSizeF big = WordClockView::cellSize(QSizeF(340, 232));
    // 232 / 10 is 23.2 and 340 / 11 is about 30.9, yet the width has to stay at the height.
    EXPECT_DOUBLE_EQ(big.height(), 23.2);
    EXPECT_DOUBLE_EQ(big.width(), 23.2);
}

// A live tile repaints (and so renders its whole content again for its
// shadow) at a minute boundary only when the sentence changes.
TEST(WordClock, RepaintsOnlyWhenItsSentenceChanges)
{
    SnapshotClock::setPinned(std::nullopt);
    test::ShownTile shown(WordClockWidget::kind, WidgetSize::large);
    auto* clock = qobject_cast<WordClockView*>(shown.content);
    ASSERT_TRUE(clock);
    ASSERT_TRUE(shown.shadow);
    const Lang lang = WordClockWidget::language(nullptr);
    const auto lit = [&](const QDateTime& t) { return WordClockWidget::litCells(t.toLocalTime().time(), lang); };

    // The next minute whose sentence differs from the shown one and stays
    // the same one minute later.
    QDateTime change = test::wholeMinute(QDateTime::currentDateTime()).addSecs(60);
    // A sentence holds for five minutes. With 10:07 shown, 10:08 and 10:09 are passed over as
    // equal, and 10:10 is taken because it differs and 10:11 repeats it.
    while (lit(change) == clock->litCells() || lit(change) != lit(change.addSecs(60)))
        change = change.addSecs(60);

    EXPECT_GE(test::paintsAfterMinute(clock, change), 1);
    EXPECT_EQ(clock->litCells(), lit(change));
    // Taken after the paint for the changed sentence, so the count below covers just the minute
    // that repeats it.
    const int renders = shown.shadow->renders();
    EXPECT_EQ(test::paintsAfterMinute(clock, change.addSecs(60)), 0);
    EXPECT_EQ(shown.shadow->renders(), renders);
}
