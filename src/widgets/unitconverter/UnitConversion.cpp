/*
 * Parses, converts and formats the amounts of a unit converter, and implements the model that
 * holds its selection. Units are known by their position in a category's list: unitIndex turns
 * typed text into a position, convert works on positions, and the model clamps its stored ones
 * when it reads them. Own units and reference lines are free text in the settings, parsed again on
 * each use, and lines that can't be read are left out. Currency goes through rates per euro and
 * has no result until both rates are known. What remembered writes, restore reads back through
 * savedState.
 */
#include "widgets/unitconverter/UnitConversion.h"

#include "services/currency/CurrencyRatesSource.h"
#include "settings/Formatters.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "widgets/unitconverter/UnitConverterOptions.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace qv {

namespace UnitConversion {

namespace {

// The factor is the unit's size in the table's base unit, the one with factor 1, so a conversion
// is value * from / to.
struct FixedUnit {
    const char* key;
    const char* name;
    const char* abbr;
    double factor;
};

// The order is part of the contract: referenceRows names its default rows by position, and a new
// category starts with units 0 and 1. Abbreviations are what remembered stores, so a changed one
// no longer matches a saved selection.
const FixedUnit kLength[] = {
    {"unit.meters", "Meters", "m", 1},           {"unit.kilometers", "Kilometers", "km", 1000},
    {"unit.miles", "Miles", "mi", 1609.344},     {"unit.feet", "Feet", "ft", 0.3048},
    {"unit.inches", "Inches", "in", 0.0254},     {"unit.centimeters", "Centimeters", "cm", 0.01},
};
// The factors are unused, because temperatures also need an offset. convert goes by position
// instead: 0 is Celsius, 1 Fahrenheit and 2 Kelvin.
const FixedUnit kTemperature[] = {
    {"unit.celsius", "Celsius", "°C", 0}, {"unit.fahrenheit", "Fahrenheit", "°F", 0}, {"unit.kelvin", "Kelvin", "K", 0}};
const FixedUnit kWeight[] = {
    {"unit.kilograms", "Kilograms", "kg", 1}, {"unit.pounds", "Pounds", "lb", 0.453592},
    {"unit.ounces", "Ounces", "oz", 0.0283495}, {"unit.grams", "Grams", "g", 0.001},
    {"unit.stones", "Stones", "st", 6.35029},
};
// Fractions of one: 5 per mille in percent is 5 * 0.001 / 0.01 = 0.5.
const FixedUnit kRatio[] = {
    {"unit.percent", "Percent", "%", 0.01},         {"unit.permille", "Per mille", "‰", 0.001},
    {"unit.decimal", "Decimal", "×1", 1},           {"unit.basisPoints", "Basis points", "bp", 0.0001},
    {"unit.ppm", "Parts per million", "ppm", 0.000001},
};

// Names are looked up through L on each call, while abbreviations stay the same in every language.
template <size_t N>
UnitList listOf(const FixedUnit (&table)[N])
{
    UnitList out;
    for (const FixedUnit& u : table)
        out.append({L(QString::fromLatin1(u.key), QString::fromUtf8(u.name)), QString::fromUtf8(u.abbr)});
    return out;
}

template <size_t N>
std::optional<double> factor(const FixedUnit (&table)[N], int index)
{
    // An index outside the table gives no factor, and convert then hands the value back unchanged.
    if (index < 0 || index >= int(N))
        return std::nullopt;
    return table[index].factor;
}

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// The result is a view into the caller's text, which has to outlive it.
QStringView trimSpaces(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isSpaceOrTab(s[a]))
        ++a;
    while (b > a && isSpaceOrTab(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0D || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Calls `take` with each non-empty piece between line breaks until it says stop.
template <typename F>
void eachLine(const QString& text, F take)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Runs one past the last character, so that a final line without a line break is delivered
    // too.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text[i]))
            continue;
        // The empty piece between the CR and LF of one line end is skipped here, as are blank
        // lines without spaces.
        if (i > start && !take(QStringView(text).mid(start, i - start)))
            return;
        start = i + 1;
    }
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// An optional sign, digits with an optional fraction, an optional exponent.
bool isPlainNumber(QStringView s)
{
    // This check keeps words such as "inf" and "nan", which std::from_chars would accept, out of
    // parseAmount.
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(s[i]))
            ++i, ++digits;
    }
    // Digits are counted on both sides of the point, so "5." and ".5" pass and a lone "." doesn't.
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype exp = 0;
        while (i < n && isAsciiDigit(s[i]))
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    // Anything left over, such as a second point or a unit, makes the text no number.
    return i == n;
}

QString cutGraphemes(QStringView text, qsizetype n)
{
    // No more code units than the limit: no more characters either.
    if (text.size() <= n)
        return text.toString();
    return Graphemes::atMost(text.toString(), n).text;
}

} // namespace

const QList<ConversionCategory>& categories()
{
    using C = ConversionCategory;
    // nextCategory walks through the categories in this order.
    static const QList<C> all{C::length, C::temperature, C::weight, C::currency, C::ratio, C::own};
    return all;
}

// The names kept in the settings, which fromRaw reads back. They must stay as they are and are not
// localized; title gives the text to show, which can differ, as "Money" does for "Currency".
QString rawValue(ConversionCategory c)
{
    switch (c) {
    case ConversionCategory::length: return QStringLiteral("Length");
    case ConversionCategory::temperature: return QStringLiteral("Temp");
    case ConversionCategory::weight: return QStringLiteral("Weight");
    case ConversionCategory::currency: return QStringLiteral("Currency");
    case ConversionCategory::ratio: return QStringLiteral("Ratio");
    case ConversionCategory::own: return QStringLiteral("Own");
    }
    return QString();
}

// The match is exact, including case; an unknown name gives none.
std::optional<ConversionCategory> fromRaw(const QString& raw)
{
    for (ConversionCategory c : categories())
        if (rawValue(c) == raw)
            return c;
    return std::nullopt;
}

QString title(ConversionCategory c)
{
    switch (c) {
    case ConversionCategory::length: return L(QStringLiteral("unit.length"), QStringLiteral("Length"));
    case ConversionCategory::temperature: return L(QStringLiteral("unit.temp"), QStringLiteral("Temp"));
    case ConversionCategory::weight: return L(QStringLiteral("unit.weight"), QStringLiteral("Weight"));
    case ConversionCategory::currency: return L(QStringLiteral("unit.currency"), QStringLiteral("Money"));
    case ConversionCategory::ratio: return L(QStringLiteral("unit.ratio"), QStringLiteral("Ratio"));
    case ConversionCategory::own: return L(QStringLiteral("unit.own"), QStringLiteral("Own"));
    }
    return QString();
}

QString symbol(ConversionCategory c)
{
    switch (c) {
    case ConversionCategory::length: return QStringLiteral("ruler");
    case ConversionCategory::temperature: return QStringLiteral("thermometer.medium");
    case ConversionCategory::weight: return QStringLiteral("scalemass");
    case ConversionCategory::currency: return QStringLiteral("coloncurrencysign.circle");
    case ConversionCategory::ratio: return QStringLiteral("percent");
    case ConversionCategory::own: return QStringLiteral("slider.horizontal.3");
    }
    return QString();
}

QList<double> presets(ConversionCategory c)
{
    switch (c) {
    case ConversionCategory::temperature: return {0, 21, 37, 100};
    case ConversionCategory::currency: return {1, 10, 20, 100, 1000};
    case ConversionCategory::ratio: return {0.5, 1, 5, 10, 100};
    case ConversionCategory::own: return {1, 2, 5, 10, 100};
    case ConversionCategory::length:
    case ConversionCategory::weight: break;
    }
    // Length and weight leave the switch to share this list.
    return {1, 5, 10, 50, 100};
}

const QStringList& currencyCodes()
{
    // The position of a code here is the unit index that convertCurrency takes.
    static const QStringList codes{"USD", "EUR", "GBP", "CHF", "JPY", "CAD", "AUD"};
    return codes;
}

QStringList rateSymbols()
{
    QStringList out = currencyCodes();
    // The euro is the base of the rates, and convertCurrency counts it as 1 without a lookup.
    out.removeAll(QStringLiteral("EUR"));
    return out;
}

UnitList fixedUnits(ConversionCategory c)
{
    switch (c) {
    case ConversionCategory::length: return listOf(kLength);
    case ConversionCategory::temperature: return listOf(kTemperature);
    case ConversionCategory::weight: return listOf(kWeight);
    case ConversionCategory::ratio: return listOf(kRatio);
    case ConversionCategory::currency: {
        UnitList out;
        for (const QString& code : currencyCodes())
            out.append({code, code});
        return out;
    }
    // Own units come from the settings, so this category has no fixed list; unitsOf builds it.
    case ConversionCategory::own: break;
    }
    return {};
}

// Keys and values are in lower case, because unitIndex lowers the typed text before the lookup and
// compares the result with lowered abbreviations.
const QHash<QString, QString>& unitAliases()
{
    static const QHash<QString, QString> aliases{
        {"$", "usd"},      {"us$", "usd"},        {QString::fromUtf8("€"), "eur"}, {QString::fromUtf8("£"), "gbp"},
        {QString::fromUtf8("¥"), "jpy"}, {"fr", "chf"}, {"fr.", "chf"}, {"sfr", "chf"},
        {"c", QString::fromUtf8("°c")}, {"f", QString::fromUtf8("°f")}, {"celsius", QString::fromUtf8("°c")},
        {"fahrenheit", QString::fromUtf8("°f")}, {"kelvin", "k"}, {"\"", "in"}, {"'", "ft"}, {"lbs", "lb"},
    };
    return aliases;
}

// Only temperatures may be negative.
double lowerBound(ConversionCategory c) { return c == ConversionCategory::temperature ? -9999 : 0; }

double clampValue(double x, ConversionCategory c)
{
    // NaN has to be caught first: its comparisons are all false, so std::max and std::min would
    // pass it through.
    if (std::isnan(x))
        return lowerBound(c);
    return std::min(std::max(x, lowerBound(c)), upperBound);
}

// The step grows with the magnitude, whatever the sign: 1 at 21, 10 at 250, 100 at 1000.
double step(double amount)
{
    const double a = std::abs(amount);
    return a >= 1000 ? 100 : a >= 100 ? 10 : 1;
}

// Reads a number typed with either decimal sign, independent of the locale. Gives none for empty
// text, for anything besides a number, and for a value too large for a double.
std::optional<double> parseAmount(QStringView text)
{
    const QStringView trimmed = trimSpaces(text);
    QString s;
    s.reserve(trimmed.size());
    for (QChar c : trimmed) {
        // Spaces within the number, plain, no-break or narrow no-break, count as digit grouping:
        // "1 234" is 1234.
        if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        // The typographic minus becomes the ASCII one, the only one isPlainNumber and
        // std::from_chars know.
        s.append(c == QChar(0x2212) ? QChar(u'-') : c);
    }
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype comma = s.lastIndexOf(u','), dot = s.lastIndexOf(u'.');
    // With both signs present, the later one is the decimal sign and the other groups digits:
    // "1,234.56" and "1.234,56" both give 1234.56.
    if (comma >= 0 && dot >= 0) {
        if (dot > comma) {
            s.remove(u',');
        } else {
            s.remove(u'.');
            s.replace(u',', u'.');
        }
    } else {
        // A comma on its own is a decimal sign: "1,5" is 1.5. Several commas become several
        // points, which isPlainNumber refuses.
        s.replace(u',', u'.');
    }
    if (!isPlainNumber(s))
        return std::nullopt;
    // The text is plain ASCII once isPlainNumber has passed it, so nothing is lost here.
    const QByteArray bytes = s.toLatin1();
    double v = 0;
    // std::from_chars refuses a leading plus, which isPlainNumber allows, so it is stepped over.
    const auto [end, ec] = std::from_chars(bytes.constData() + (bytes.startsWith('+') ? 1 : 0),
                                           bytes.constData() + bytes.size(), v);
    if (ec != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Takes a number or one fraction: "1/8" gives 0.125. Only the first slash divides, so "1/2/3"
// leaves "2/3" as the second piece, which parseAmount refuses.
std::optional<double> parseFactor(QStringView text)
{
    QList<QStringView> pieces;
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0) {
        for (QStringView piece : {text.left(slash), text.mid(slash + 1)})
            if (!piece.isEmpty())
                pieces.append(piece);
    }
    // With an empty side, as in "5/", the whole text goes to parseAmount, which refuses the slash.
    if (pieces.size() != 2)
        return parseAmount(text);
    const auto a = parseAmount(pieces[0]), b = parseAmount(pieces[1]);
    if (!a || !b || *b == 0)
        return std::nullopt;
    const double q = *a / *b;
    // The quotient of two finite numbers can still overflow, as in 1e300/1e-300.
    return std::isfinite(q) ? std::optional<double>(q) : std::nullopt;
}

// Finds a unit by abbreviation or name without regard to case, after replacing an alias: "lbs"
// becomes "lb", position 1 among the weights. The first match wins when two units share a name.
std::optional<int> unitIndex(const QString& text, const UnitList& units)
{
    QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return std::nullopt;
    if (const auto it = unitAliases().constFind(t); it != unitAliases().constEnd())
        t = *it;
    for (int i = 0; i < units.size(); ++i)
        if (units[i].abbr.toLower() == t || units[i].name.toLower() == t)
            return i;
    return std::nullopt;
}

// Reads one unit per line, with an optional abbreviation in brackets: "Dozen (dz) = 12" gives the
// name "Dozen", the abbreviation "dz" and the factor 12.
QList<OwnUnit> parseOwnUnits(const QString& text)
{
    QList<OwnUnit> out;
    eachLine(text, [&](QStringView piece) {
        const QStringView line = trimSpaces(piece);
        // The last equals sign divides the line, so a name may contain one itself.
        const qsizetype eq = line.lastIndexOf(u'=');
        if (line.isEmpty() || eq < 0)
            return true;
        const QStringView left = trimSpaces(line.left(eq)), right = trimSpaces(line.mid(eq + 1));
        if (left.isEmpty())
            return true;
        const auto f = parseFactor(right);
        // convert divides by factors, so zero is refused, and negative ones with it.
        if (!f || !(*f > 0))
            return true;
        QStringView name = left, abbr;
        if (left.endsWith(u')')) {
            const qsizetype open = left.lastIndexOf(u'(');
            if (open >= 0) {
                abbr = trimSpaces(left.mid(open + 1, left.size() - open - 2));
                name = trimSpaces(left.left(open));
            }
        }
        // A line with nothing before the brackets, such as "(dz) = 12", uses the abbreviation as
        // the name.
        if (name.isEmpty())
            name = abbr;
        OwnUnit u;
        u.name = cutGraphemes(name, 30);
        // Without an abbreviation, the first 6 characters of the name stand in; a given one may
        // have 8.
        u.abbr = cutGraphemes(abbr.isEmpty() ? name : abbr, abbr.isEmpty() ? 6 : 8);
        u.factor = *f;
        out.append(u);
        // Returning false ends eachLine, so lines after the last allowed unit aren't read.
        return out.size() < maxOwnUnits;
    });
    return out;
}

// Splits each line into an amount, a source and a target, still as text: "100 EUR to USD" gives
// 100, "EUR" and "USD". Whether these are units is decided later, in references.
QList<ReferenceLine> parseReferences(const QString& text)
{
    // Tried in this order, not by place in the line. "->" has to come before ">", or its dash
    // would stay with the source, and " to " before " in " lets "5 in to cm" keep its inches.
    static const QStringList separators{QString::fromUtf8("→"), "->", "=>", "=", ">", " to ", " in "};
    const auto isNumberChar = [](QChar c) {
        return isAsciiDigit(c) || c == u'.' || c == u',' || c == u'-' || c == QChar(0x2212) || c == u' '
            || c == QChar(0x00A0) || c == QChar(0x202F);
    };
    QList<ReferenceLine> out;
    eachLine(text, [&](QStringView piece) {
        // The added spaces let the word separators, which need one on each side, match at the ends
        // of the line as well.
        const QString padded = QLatin1Char(' ') + trimSpaces(piece).toString() + QLatin1Char(' ');
        qsizetype at = -1, length = 0;
        for (const QString& sep : separators) {
            at = padded.indexOf(sep, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                length = sep.size();
                break;
            }
        }
        if (at < 0)
            return true;
        const QStringView left = trimSpaces(QStringView(padded).left(at));
        QStringView target = trimSpaces(QStringView(padded).mid(at + length));
        // Removes a result written beside the target, so "1 km = 0.62 mi" and "10 usd = ? eur"
        // keep only "mi" and "eur".
        const auto strip = [](QChar c) { return isAsciiDigit(c) || c == u'.' || c == u',' || c == u'?' || c == u' '; };
        while (!target.isEmpty() && strip(target.front()))
            target = target.mid(1);
        while (!target.isEmpty() && strip(target.back()))
            target.chop(1);
        QStringView amountText, unitText;
        // The amount may stand on either side of the source unit: "10 €" takes this branch and
        // "€10" the other.
        if (!left.isEmpty() && isNumberChar(left.front())) {
            qsizetype i = 0;
            while (i < left.size() && isNumberChar(left[i]))
                ++i;
            amountText = left.left(i);
            unitText = left.mid(i);
        } else {
            qsizetype i = 0;
            while (i < left.size() && !isAsciiDigit(left[i]))
                ++i;
            unitText = left.left(i);
            amountText = left.mid(i);
        }
        unitText = trimSpaces(unitText);
        if (unitText.isEmpty() || target.isEmpty())
            return true;
        // A line without an amount, such as "km → mi", stands for one unit; an amount that can't
        // be read drops the line.
        double value = 1;
        if (!trimSpaces(amountText).isEmpty()) {
            const auto v = parseAmount(amountText);
            if (!v)
                return true;
            value = *v;
        }
        out.append({value, unitText.toString(), target.toString()});
        return out.size() < maxReferences;
    });
    return out;
}

// Keeps the order, so a position in this list is also one in the own units that convert receives.
UnitList unitsOf(const QList<OwnUnit>& own)
{
    UnitList out;
    for (const OwnUnit& u : own)
        out.append({u.name, u.abbr});
    return out;
}

// Keeps the lines whose two units are both in this list and differ. Lines for another category are
// passed over, so one text can serve all categories.
QList<ReferenceRow> references(const QList<ReferenceLine>& lines, const UnitList& units)
{
    QList<ReferenceRow> out;
    for (const ReferenceLine& line : lines) {
        const auto f = unitIndex(line.from, units), t = unitIndex(line.to, units);
        if (f && t && *f != *t)
            out.append({line.value, *f, *t});
    }
    return out;
}

int understood(const QList<ReferenceLine>& lines, const QList<OwnUnit>& ownUnits)
{
    QList<UnitList> lists;
    for (ConversionCategory c : categories())
        lists.append(c == ConversionCategory::own ? unitsOf(ownUnits) : fixedUnits(c));
    int n = 0;
    // A line counts once if at least one category can show it, even when several can.
    for (const ReferenceLine& line : lines)
        n += std::any_of(lists.begin(), lists.end(), [&](const UnitList& l) { return !references({line}, l).isEmpty(); });
    return n;
}

int lineCount(const QString& text)
{
    // Uses the same line splitting as the parsers, but also counts lines they can't read; lines of
    // spaces alone don't count.
    int n = 0;
    eachLine(text, [&](QStringView piece) {
        n += !trimSpaces(piece).isEmpty();
        return true;
    });
    return n;
}

// Without a known category there is no saved state at all. Missing units come back as empty text,
// and a missing or unreadable value stays unset, so restore can leave its own in place.
std::optional<SavedConverterState> savedState(const WidgetSettings* settings)
{
    if (!settings)
        return std::nullopt;
    const auto cat = UnitConverterOptions::category().stored(*settings);
    const auto c = cat ? fromRaw(*cat) : std::nullopt;
    if (!c)
        return std::nullopt;
    SavedConverterState s;
    s.category = *c;
    s.from = UnitConverterOptions::from().stored(*settings).value_or(QString());
    s.to = UnitConverterOptions::to().stored(*settings).value_or(QString());
    if (const auto v = UnitConverterOptions::value().stored(*settings)) {
        bool ok = false;
        const double d = v->trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            s.value = d;
    }
    return s;
}

// Gives the shortest text that reads back as the same double. Whole numbers get a decimal: 21
// becomes "21.0", while 100000 comes out as "1e+05" and stays so.
QString shortestText(double value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QString::number(value, 'g', 17);
    QString s = QString::fromLatin1(buf, end - buf);
    if (std::isfinite(value) && !s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

// Rates say how much of a currency one euro buys. With 1.25 for USD and 0.8 for GBP, 100 USD are
// 100 / 1.25 * 0.8 = 64 GBP. Gives none without rates, for an index out of range or for a missing
// rate.
std::optional<double> convertCurrency(double value, int from, int to, const CurrencyRates* eurRates)
{
    const QStringList& codes = currencyCodes();
    if (from < 0 || to < 0 || from >= codes.size() || to >= codes.size() || !eurRates)
        return std::nullopt;
    const auto perBase = [&](const QString& code) -> std::optional<double> {
        if (code == QLatin1String("EUR"))
            return 1.0;
        const auto it = eurRates->rates.constFind(code);
        if (it == eurRates->rates.constEnd() || !std::isfinite(*it))
            return std::nullopt;
        return *it;
    };
    const auto p = perBase(codes[from]), q = perBase(codes[to]);
    // The source rate is a divisor, so it must be above zero.
    if (!p || !q || !(*p > 0))
        return std::nullopt;
    return value / *p * *q;
}

// Where no conversion is possible the value comes back unchanged, except for currency, which gives
// 0. Fixed and own units go through their factors: 5 km in miles is 5 * 1000 / 1609.344, about
// 3.107.
double convert(double value, int from, int to, ConversionCategory c, const QList<OwnUnit>& own,
               const CurrencyRates* eurRates)
{
    if (from == to)
        return value;
    const auto ratio = [&](std::optional<double> f, std::optional<double> t) {
        return f && t && *t != 0 ? value * *f / *t : value;
    };
    switch (c) {
    case ConversionCategory::length: return ratio(factor(kLength, from), factor(kLength, to));
    case ConversionCategory::weight: return ratio(factor(kWeight, from), factor(kWeight, to));
    case ConversionCategory::ratio: return ratio(factor(kRatio, from), factor(kRatio, to));
    case ConversionCategory::own:
        if (from < 0 || to < 0 || from >= own.size() || to >= own.size())
            return value;
        return ratio(own[from].factor, own[to].factor);
    case ConversionCategory::temperature: {
        if (from < 0 || to < 0 || from > 2 || to > 2)
            return value;
        // Goes by way of Celsius, so three units need no formula per pair: 37 °C is 37 * 9 / 5 +
        // 32 = 98.6 °F.
        const double celsius = from == 1 ? (value - 32) * 5 / 9 : from == 2 ? value - 273.15 : value;
        return to == 2 ? celsius + 273.15 : to == 1 ? celsius * 9 / 5 + 32 : celsius;
    }
    // This 0 can't be told from a true zero result; ratesPending makes the difference.
    case ConversionCategory::currency: return convertCurrency(value, from, to, eurRates).value_or(0);
    }
    return value;
}

QString resultText(double r, bool currency, bool pending)
{
    // Comes first, because the result is only a placeholder 0 while rates are missing.
    if (pending)
        return QString::fromUtf8("—");
    if (currency)
        return Formatters::decimal(r, 2, true);
    // Fewer decimals as the magnitude grows: 1609.344 is shown without any, 62.137 with two and
    // 0.0254 with four. Very large and very small results get three significant digits instead.
    const double a = std::abs(r);
    if (a >= 1000000)
        return Formatters::significant(r, 3);
    if (a >= 1000)
        return Formatters::decimal(r, 0, true);
    if (a >= 1)
        return Formatters::decimal(r, 2, true);
    // Without this, zero would fall into the branch for very small results.
    if (r == 0)
        return QStringLiteral("0");
    if (a < 0.001)
        return Formatters::significant(r, 3);
    return Formatters::decimal(r, 4, true);
}

QString valueText(double amount)
{
    // Only amounts with a fraction show decimals, at most four.
    if (std::fmod(amount, 1.0) != 0)
        return Formatters::trimmed(amount, 4, true);
    return Formatters::decimal(amount, 0, true);
}

} // namespace UnitConversion

using namespace UnitConversion;

UnitConverterModel::UnitConverterModel() = default;
UnitConverterModel::~UnitConverterModel() = default;
UnitConverterModel::UnitConverterModel(const UnitConverterModel&) = default;
UnitConverterModel& UnitConverterModel::operator=(const UnitConverterModel&) = default;

QList<OwnUnit> UnitConverterModel::ownUnits() const
{
    return settings ? parseOwnUnits(UnitConverterOptions::units().text(*settings)) : QList<OwnUnit>();
}

QList<ConversionCategory> UnitConverterModel::availableCategories() const
{
    QList<ConversionCategory> out;
    for (ConversionCategory c : categories())
        if (c != ConversionCategory::own || ownUnits().size() >= 2)
            out.append(c);
    return out;
}

UnitList UnitConverterModel::units(ConversionCategory c) const
{
    return c == ConversionCategory::own ? unitsOf(ownUnits()) : fixedUnits(c);
}

int UnitConverterModel::sourceIndex() const
{
    const int n = int(currentUnits().size());
    // Clamps for reading and leaves fromUnit as it is. An empty list gives 0, not -1.
    return std::max(0, std::min(fromUnit, n - 1));
}

int UnitConverterModel::targetIndex() const
{
    const int n = int(currentUnits().size());
    return std::max(0, std::min(toUnit, n - 1));
}

double UnitConverterModel::result() const
{
    return convert(amount(), sourceIndex(), targetIndex(), category, ownUnits(), rates ? &*rates : nullptr);
}

bool UnitConverterModel::ratesPending() const
{
    // Asks for one unit instead of the amount, and calls convertCurrency directly, because convert
    // hides a missing rate behind 0.
    return category == ConversionCategory::currency && !convertCurrency(1, fromUnit, toUnit, rates ? &*rates : nullptr);
}

QString UnitConverterModel::resultText() const
{
    return UnitConversion::resultText(result(), category == ConversionCategory::currency, ratesPending());
}

QString UnitConverterModel::valueText() const { return UnitConversion::valueText(amount()); }

// Shows up to three of the user's own references that fit the current category, and the defaults
// below if none do. Each row is a value, a source position and a target position.
QList<ReferenceRow> UnitConverterModel::referenceRows() const
{
    const UnitList list = currentUnits();
    const QString refs = settings ? UnitConverterOptions::refs().text(*settings) : QString();
    QList<ReferenceRow> rows = references(parseReferences(refs), list);
    if (!rows.isEmpty())
        return rows.mid(0, 3);
    using C = ConversionCategory;
    switch (category) {
    // 1 m in feet, 1 km in miles and 1 inch in centimeters, by position in kLength.
    case C::length: return {{1, 0, 3}, {1, 1, 2}, {1, 4, 5}};
    case C::temperature: return {{0, 0, 1}, {37, 0, 1}, {100, 0, 1}};
    case C::weight: return {{1, 0, 1}, {1, 1, 2}, {1, 4, 0}};
    case C::ratio: return {{1, 0, 1}, {5, 1, 0}, {1, 0, 3}};
    case C::currency: {
        const int last = int(list.size()) - 1;
        const int f = std::clamp(fromUnit, 0, last), t = std::clamp(toUnit, 0, last);
        // The same currency twice would give rows of no use, so the first and third currencies are
        // shown.
        if (f == t)
            return {{1, 0, 2}, {10, 0, 2}, {100, 0, 2}};
        // Follows the selection and ends with the way back.
        return {{1, f, t}, {100, f, t}, {1, t, f}};
    }
    case C::own: {
        QList<ReferenceRow> out;
        const int n = int(list.size());
        // The first unit against up to three that follow it; fewer than two units give no rows.
        for (int i = 1; n >= 2 && i <= std::min(n - 1, 3); ++i)
            out.append({1, 0, i});
        return out;
    }
    }
    return {};
}

QString UnitConverterModel::referenceLeft(const ReferenceRow& row) const
{
    const UnitList list = currentUnits();
    // QList::value gives an empty unit for a position outside the list, so such a row only lacks
    // its abbreviation.
    return Formatters::significant(row.value, 4) + QLatin1Char(' ') + list.value(row.from).abbr;
}

QString UnitConverterModel::referenceResult(const ReferenceRow& row) const
{
    const QString u = currentUnits().value(row.to).abbr;
    if (category == ConversionCategory::currency) {
        // convertCurrency is called directly so that a missing rate shows as a dash and not as 0.
        const auto r = convertCurrency(row.value, row.from, row.to, rates ? &*rates : nullptr);
        return (r ? Formatters::decimal(*r, 2, true) : QString::fromUtf8("—")) + QLatin1Char(' ') + u;
    }
    return Formatters::significant(convert(row.value, row.from, row.to, category, ownUnits(), nullptr), 4)
        + QLatin1Char(' ') + u;
}

void UnitConverterModel::restore()
{
    const auto state = savedState(settings ? &*settings : nullptr);
    if (!state)
        return;
    // The category has to be set first, as the units below are looked up in its list. One that is
    // no longer offered leaves the current category in place.
    if (availableCategories().contains(state->category))
        category = state->category;
    const UnitList list = currentUnits();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].abbr == state->from) {
            fromUnit = i;
            break;
        }
    for (int i = 0; i < list.size(); ++i)
        if (list[i].abbr == state->to) {
            toUnit = i;
            break;
        }
    if (state->value)
        ownValue = *state->value;
}

// Switches to the seed's category with its first two units and tells whether it did; an unknown or
// unavailable seed changes nothing.
bool UnitConverterModel::applySeedCategory()
{
    const auto seed = settings ? UnitConverterOptions::categorySeed().stored(*settings) : std::nullopt;
    const auto c = seed ? fromRaw(*seed) : std::nullopt;
    if (!c || !availableCategories().contains(*c))
        return false;
    category = *c;
    fromUnit = 0;
    toUnit = 1;
    return true;
}

// Returns a copy of the settings with the selection written in and the other entries kept. With a
// category seed stored it gives none, so a seeded selection isn't saved over the user's.
std::optional<WidgetSettings> UnitConverterModel::remembered(const WidgetSettings& base) const
{
    if (UnitConverterOptions::categorySeed().stored(base))
        return std::nullopt;
    const UnitList list = currentUnits();
    const int n = int(list.size());
    if (n == 0)
        return std::nullopt;
    const int f = std::min(fromUnit, n - 1), t = std::min(toUnit, n - 1);
    if (f < 0 || t < 0)
        return std::nullopt;
    WidgetSettings s = base;
    s.insert(UnitConverterOptions::category().key, rawValue(category));
    s.insert(UnitConverterOptions::from().key, list[f].abbr);
    s.insert(UnitConverterOptions::to().key, list[t].abbr);
    s.insert(UnitConverterOptions::value().key, shortestText(ownValue));
    return s;
}

bool UnitConverterModel::selectCategory(ConversionCategory c)
{
    if (c == category)
        return false;
    // Read before the category changes, so the amount shown until now is carried over.
    const double a = amount();
    category = c;
    fromUnit = 0;
    // A list with a single unit has no position 1.
    toUnit = units(c).size() > 1 ? 1 : 0;
    ownValue = clamp(a);
    return true;
}

bool UnitConverterModel::nextCategory()
{
    const QList<ConversionCategory> offered = availableCategories();
    // A category that isn't offered counts as the first, so the next one is the second. The list
    // is never empty, since only own units can be left out.
    const int i = std::max<int>(0, int(offered.indexOf(category)));
    return selectCategory(offered[(i + 1) % offered.size()]);
}

bool UnitConverterModel::canStep(int sign) const
{
    const double a = amount();
    // False when clamping brings the step back to the current amount, as it does at the end of the
    // range.
    return clamp(a + sign * step(a)) != a;
}

void UnitConverterModel::stepBy(int sign)
{
    const double a = amount();
    // The step size comes from the amount before the step: 100 goes up to 110 and down to 90.
    ownValue = clamp(a + sign * step(a));
}

void UnitConverterModel::scrub(double base, double dx)
{
    // Half of dx is added and the result rounded to halves: base 10 and dx 3 give 11.5. It starts
    // from base and not from the current amount, so repeated calls with one base don't add up.
    ownValue = clamp(std::round((base + dx * 0.5) * 2) / 2);
}

// Brings the selection back in line with the own units in the settings and tells whether it
// changed. With fewer than two left the category isn't offered any more, so it moves to length.
bool UnitConverterModel::followOwnUnits()
{
    if (category != ConversionCategory::own)
        return false;
    const int n = int(ownUnits().size());
    if (n <= 1)
        return selectCategory(ConversionCategory::length);
    const int f = std::min(fromUnit, n - 1), t = std::min(toUnit, n - 1);
    const bool changed = f != fromUnit || t != toUnit;
    fromUnit = f;
    toUnit = t;
    return changed;
}

} // namespace qv
