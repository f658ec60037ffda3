/*
 * Spells a time as words placed on a fixed letter grid, in English or German. words() rounds the
 * time down to five minutes and picks the words; litCells() turns them into cell numbers for the
 * tile, and sentence() reads the same words out of the grid as text. The word tables hold
 * positions in the strings of rows(), so a changed letter row needs its positions checked too. The
 * option readers turn stored text into a language and an opacity, with a default where it is
 * missing or unusable.
 */
#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/wordclock/WordClockOptions.h"

#include "settings/Localization.h"
#include "widgets/wordclock/WordClockSettingsView.h"
#include "widgets/wordclock/WordClockView.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using Word = WordClockWidget::Word;

// English words.
constexpr Word enIt{0, 0, 2}, enIs{0, 3, 2}, enFive{2, 6, 4}, enPast{4, 0, 4}, enTen{3, 5, 3}, enA{1, 0, 1},
    enQuarter{1, 2, 7}, enTwenty{2, 0, 6}, enHalf{3, 0, 4}, enTo{3, 9, 2}, enOclock{9, 5, 6};
// Indexed by hour modulo 12, so the first entry is twelve: row 8, columns 5 to 10 of SEVENTWELVE.
constexpr Word enHours[12] = {{8, 5, 6}, {5, 0, 3}, {6, 8, 3}, {5, 6, 5}, {6, 0, 4}, {6, 4, 4},
                              {5, 3, 3}, {8, 0, 5}, {7, 0, 5}, {4, 7, 4}, {9, 0, 3}, {7, 5, 6}};

// German words.
constexpr Word deEs{0, 0, 2}, deIst{0, 3, 3}, deFuenf{0, 7, 4}, deNach{3, 7, 4}, deZehn{1, 0, 4},
    deViertel{2, 4, 7}, deZwanzig{1, 4, 7}, deVor{3, 0, 3}, deHalb{4, 0, 4}, deEin{5, 0, 3}, deUhr{9, 8, 3};
// Also starts at twelve. Entry 1 is EINS; the shorter EIN is deEin, used on the full hour.
constexpr Word deHours[12] = {{8, 6, 5}, {5, 0, 4}, {5, 7, 4}, {6, 0, 4}, {6, 7, 4}, {4, 7, 4},
                              {7, 0, 5}, {8, 0, 6}, {7, 7, 4}, {9, 3, 4}, {9, 0, 4}, {4, 5, 3}};

// Expects a multiple of five from 0 to 55. Minute 0 yields no words here, as words() adds OCLOCK
// after the hour.
QList<Word> englishMinutes(int m)
{
    switch (m) {
    case 5: return {enFive, enPast};
    case 10: return {enTen, enPast};
    case 15: return {enA, enQuarter, enPast};
    case 20: return {enTwenty, enPast};
    case 25: return {enTwenty, enFive, enPast};
    case 30: return {enHalf, enPast};
    case 35: return {enTwenty, enFive, enTo};
    case 40: return {enTwenty, enTo};
    case 45: return {enA, enQuarter, enTo};
    case 50: return {enTen, enTo};
    case 55: return {enFive, enTo};
    default: return {};
    }
}

// From 25 to 35 the phrase counts around HALB, the half hour before the hour named: 2:25 reads
// FÜNF VOR HALB DREI.
QList<Word> germanMinutes(int m)
{
    switch (m) {
    case 5: return {deFuenf, deNach};
    case 10: return {deZehn, deNach};
    case 15: return {deViertel, deNach};
    case 20: return {deZwanzig, deNach};
    case 25: return {deFuenf, deVor, deHalb};
    case 30: return {deHalb};
    case 35: return {deFuenf, deNach, deHalb};
    case 40: return {deZwanzig, deVor};
    case 45: return {deViertel, deVor};
    case 50: return {deZehn, deVor};
    case 55: return {deFuenf, deVor};
    default: return {};
    }
}

} // namespace

// Both factories create their widget without a parent, so the caller has to take ownership.
const WidgetDefinition& WordClockWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            return new WordClockView(size, environment);
        },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new WordClockSettingsView(instance, chrome); },
    };
    return definition;
}

// Every row must hold exactly 11 characters, because cell numbers are counted with the fixed
// column count.
const QStringList& WordClockWidget::rows(Language language)
{
    static const QStringList english{
        QStringLiteral("ITLISASAMPM"), QStringLiteral("ACQUARTERDC"), QStringLiteral("TWENTYFIVEX"),
        QStringLiteral("HALFSTENFTO"), QStringLiteral("PASTERUNINE"), QStringLiteral("ONESIXTHREE"),
        QStringLiteral("FOURFIVETWO"), QStringLiteral("EIGHTELEVEN"), QStringLiteral("SEVENTWELVE"),
        QStringLiteral("TENSEOCLOCK")};
    // QString holds UTF-16, so Ü and Ö are one character (one cell) each.
    static const QStringList german{
        QStringLiteral("ESKISTAF\u00DCNF"), QStringLiteral("ZEHNZWANZIG"), QStringLiteral("DREIVIERTEL"),
        QStringLiteral("VORFUNKNACH"),      QStringLiteral("HALBAELF\u00DCNF"), QStringLiteral("EINSXAMZWEI"),
        QStringLiteral("DREIPMJVIER"),      QStringLiteral("SECHSNLACHT"),  QStringLiteral("SIEBENZW\u00D6LF"),
        QStringLiteral("ZEHNEUNKUHR")};
    return language == Language::german ? german : english;
}

// This is the stored form, never translated, and resolve() must recognise it; title() gives the
// translated text for display.
QString WordClockWidget::name(Language language)
{
    return language == Language::german ? QStringLiteral("german") : QStringLiteral("english");
}

QString WordClockWidget::title(Language language)
{
    return language == Language::german ? L(QStringLiteral("wordclock.de"), QStringLiteral("German"))
                                        : L(QStringLiteral("wordclock.en"), QStringLiteral("English"));
}

WordClockWidget::Language WordClockWidget::resolve(const std::optional<QString>& stored)
{
    // An empty optional equals neither string, so a missing value falls through to the interface
    // language, as does unknown text.
    if (stored == QLatin1String("german"))
        return Language::german;
    if (stored == QLatin1String("english"))
        return Language::english;
    const QString code = Localization::language();
    return code == QLatin1String("de") ? Language::german : Language::english;
}

WordClockWidget::Language WordClockWidget::language(const WidgetInstance* instance)
{
    return resolve(WordClockOptions::language().stored(instance));
}

QList<WordClockWidget::Word> WordClockWidget::words(const QTime& time, Language language)
{
    // An invalid time is spelled as midnight.
    const int hour = time.isValid() ? time.hour() : 0;
    // Integer division drops the remainder: minute 38 becomes 35.
    const int m = (time.isValid() ? time.minute() : 0) / 5 * 5;
    const bool german = language == Language::german;
    // German names the coming hour from minute 25, English from 35. The second modulo wraps eleven
    // to twelve: 23:40 gives (11 + 1) % 12 = 0.
    const int h = m < (german ? 25 : 35) ? hour % 12 : (hour % 12 + 1) % 12;
    QList<Word> out = german ? QList<Word>{deEs, deIst} : QList<Word>{enIt, enIs};
    out += german ? germanMinutes(m) : englishMinutes(m);
    // One o'clock is EIN UHR, but five past one is FÜNF NACH EINS.
    if (german)
        out << (m == 0 && h == 1 ? deEin : deHours[h]);
    else
        out << enHours[h];
    if (m == 0)
        out << (german ? deUhr : enOclock);
    return out;
}

QSet<int> WordClockWidget::litCells(const QTime& time, Language language)
{
    QSet<int> cells;
    // OCLOCK at row 9, start 5, length 6 gives cells 104 to 109. The view numbers its letters the
    // same way.
    for (const Word& w : words(time, language))
        for (int k = 0; k < w.length; ++k)
            cells.insert(w.row * columns + w.start + k);
    return cells;
}

QString WordClockWidget::sentence(const QTime& time, Language language)
{
    QStringList parts;
    const QStringList& grid = rows(language);
    for (const Word& w : words(time, language))
        parts << grid[w.row].mid(w.start, w.length);
    return parts.join(u' ');
}

double WordClockWidget::restOpacity(const WidgetInstance* instance)
{
    const auto text = WordClockOptions::rest().stored(instance);
    bool ok = false;
    // The C locale's reading: a decimal point only, as the slider writes it.
    const double value = text ? QLocale::c().toDouble(*text, &ok) : 0;
    const WidgetOption& rest = WordClockOptions::rest();
    // Missing or unreadable text leaves ok false. The finite test is separate because "nan" can
    // parse successfully and would pass through the clamp unchanged.
    if (!ok || !std::isfinite(value))
        return rest.fallback.toDouble();
    // A number outside the range is pulled to the nearer bound: 0.9 becomes 0.4.
    return std::clamp(value, *rest.minimum, *rest.maximum);
}

double WordClockWidget::unlitOpacity(double rest, bool whitePlate)
{
    // On white, 0.22 becomes 0.319. The highest stored opacity, 0.4, gives 0.58, so the cap
    // matters only for larger arguments.
    return whitePlate ? std::min(1.45 * rest, 1.0) : rest;
}

} // namespace qv
