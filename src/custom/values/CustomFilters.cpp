/*
 * Applies one named filter, with an optional argument after a colon, to a value and gives the new
 * value. apply calls applied, which tries default first, then the text, date and number filters in
 * that order, and afterwards caps an overlong text result. A value that a date or number filter
 * cannot read comes back unchanged, so a chain of filters can go on with it. The text filters
 * start from what text shows for the value, whatever its kind. isKnown, isSchema4 and all read
 * tables of names kept apart from the branches in applied, so a new filter needs entries there as
 * well as a branch.
 */
#include "CustomFilters.h"

#include "settings/Formatters.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

namespace qv::CustomFilters {

namespace {

const QString& emDash()
{
    static const QString dash(QChar(0x2014));
    return dash;
}

// Date patterns longer than this are no pattern anyone writes; formatting
// them would only cost time and memory.
constexpr qsizetype maxPatternLength = 64;

// The comparison is exact, so filter names are case-sensitive: `Round` is not `round`.
bool isIn(QStringView name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Names that isKnown accepts on their own, without a colon. A name such as round stands here and
// in the next list because its argument is optional.
const std::initializer_list<const char*> plainNames = {
    "compact", "percent", "relative", "duration", "upper", "lower", "abs", "round", "currency", "date",
    "cut", "floor", "ceil", "title", "plain", "bytes", "sign", "trim", "clock"};
const std::initializer_list<const char*> argumentNames = {
    "round", "currency", "date", "cut", "default", "percent", "times", "div", "plus", "minus",
    "map", "replace", "words", "pad", "if"};
const std::initializer_list<const char*> schema4Names = {"bytes", "sign", "trim", "map", "replace", "words", "pad"};

// argument tells a filter without a colon (nullopt) from one with nothing after it (an empty
// string).
struct Split {
    QString name;
    std::optional<QString> argument;
};

Split splitFilter(const QString& filter)
{
    // Only the first colon separates, so an argument may hold more of them: `date:HH:mm` gives the
    // name `date` and the argument `HH:mm`.
    const qsizetype colon = filter.indexOf(u':');
    if (colon < 0)
        return {filter, std::nullopt};
    return {filter.left(colon), filter.mid(colon + 1)};
}

// A whole-number argument clamped into lo...hi, or the default.
int wholeArgument(const std::optional<QString>& argument, int lo, int hi, int fallback)
{
    if (!argument)
        return fallback;
    const auto n = Numbers::clampedWhole(*argument, lo, hi);
    return n ? int(*n) : fallback;
}

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The finite check is needed because an infinity equals its own rounding. Callers that go on to
// convert to qint64 also limit the size themselves.
bool isWhole(double x)
{
    return std::isfinite(x) && x == std::round(x);
}

// Uses the short compact notation with at most one decimal, so 1234 becomes 1.2K in English. An
// ICU failure gives an empty string, which applied answers by keeping the value.
QString compact(double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(Localization::localeName().toUtf8().constData());
    const auto formatted = icu::number::NumberFormatter::with()
                               .notation(icu::number::Notation::compactShort())
                               .precision(icu::number::Precision::minMaxFraction(0, 1))
                               .locale(locale)
                               .formatDouble(value, status);
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString s = formatted.toString(status);
    if (U_FAILURE(status))
        return {};
    // Both types hold UTF-16 code units, so the buffer is copied as it is. The length is passed
    // along because getBuffer does not promise a terminating null.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

QString titleCase(const QString& text)
{
    icu::UnicodeString s(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    s.toTitle(nullptr, icu::Locale(Localization::localeName().toUtf8().constData()));
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Splits at plain spaces and joins with single ones, so runs of spaces shrink even when no word is
// dropped. With a count of 3, `a  b c d` becomes `a b c` and an ellipsis.
QString words(const QString& text, int count)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() > count)
        return parts.mid(0, count).join(u' ') + QChar(0x2026);
    return parts.join(u' ');
}

QString cut(const QString& text, int count)
{
    const Graphemes::Cut c = Graphemes::atMost(text, count);
    if (!c.cut)
        return text;
    // Blanks at the cut go before the ellipsis is added: `Hello world` cut at 6 leaves `Hello `
    // and shows `Hello…`. The ellipsis is not part of the count.
    return CustomValue::trimBlanks(c.text).toString() + QChar(0x2026);
}

// Goes through the comma-separated pairs in order, and the first key that matches wins. A key
// matches the shown text without regard to case, or the value as a number, so the key 1000 also
// finds a value shown as 1,000. Keys are trimmed, while outputs keep their blanks. Without a match
// or a `*` pair the value stays as it was.
CustomValue map(const QString& argument, const CustomValue& value, const QDateTime& now)
{
    const QString shown = text(value, now);
    const QString shownLower = shown.toLower();
    const auto number = value.numberReading();
    std::optional<QString> fallback;
    for (const QString& piece : argument.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = CustomValue::trimBlanks(QStringView(piece).left(eq)).toString();
        const QString output = piece.mid(eq + 1);
        if (key == QLatin1String("*")) {
            // Only remembered here, so that an exact match later in the list still beats `*`,
            // wherever it stands. With several of them the last one counts.
            fallback = output;
            continue;
        }
        if (key.toLower() == shownLower)
            return CustomValue::fromText(output);
        if (number) {
            const auto k = CustomValue::readPlainNumber(key);
            if (k && *k == *number)
                return CustomValue::fromText(output);
        }
    }
    if (fallback)
        return CustomValue::fromText(*fallback);
    return value;
}

CustomValue replace(const QString& argument, const CustomValue& value, const QDateTime& now)
{
    const qsizetype eq = argument.indexOf(u'=');
    // Without an equals sign there is nothing to do, and an empty search text would match at the
    // same position forever.
    if (eq <= 0)
        return value;
    const QString t = text(value, now);
    const QStringView from = QStringView(argument).left(eq), to = QStringView(argument).mid(eq + 1);
    // Built no longer than a value may be: a chain of growing replacements
    // would otherwise double its text at every stage.
    QString out;
    qsizetype at = 0;
    // Replaced text is not searched again, since at moves past each hit in the original text: `_=
    // ` turns `a_b_c` into `a b c`. The loop may run past longestValue before it stops, which is
    // how apply notices that the text was too long.
    for (qsizetype hit = t.indexOf(from); hit >= 0 && out.size() <= longestValue; hit = t.indexOf(from, at)) {
        out += QStringView(t).sliced(at, hit - at);
        out += to.left(longestValue + 1);
        at = hit + from.size();
    }
    if (out.size() <= longestValue)
        out += QStringView(t).sliced(at);
    return CustomValue::fromText(out);
}

} // namespace

QString number(double value, int decimals)
{
    if (!std::isfinite(value))
        return shortest(value);
    // Halves round away from zero, as a reader expects (1234.5 shows as 1,235).
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (std::isfinite(scaled) && std::fabs(scaled) < 4503599627370496.0)
        value = std::round(scaled) / scale;
    // The value is already rounded here, so the formatter's own rule for halves does not decide:
    // 0.25 with one decimal scales to 2.5, rounds to 3 and is passed on as 0.3.
    const QString s = Formatters::number(decimals, true)->format(value);
    return s.isNull() || s.isEmpty() ? shortest(value) : s;
}

QString text(const CustomValue& value, const QDateTime& now)
{
    switch (value.kind()) {
    case CustomValue::Kind::none: return emDash();
    case CustomValue::Kind::text: return value.text();
    case CustomValue::Kind::date: {
        const QString s = Formatters::date(Formatters::DateStyle::mediumStyle, Formatters::DateStyle::shortStyle)
                              ->format(value.moment());
        return s.isEmpty() ? value.moment().toString(Qt::ISODate) : s;
    }
    case CustomValue::Kind::number: {
        const double x = value.number();
        // Whole numbers and those from 100 up show no decimals, others show one: 3 stays 3, 3.14
        // becomes 3.1 and 123.4 becomes 123.
        const int decimals = (isWhole(x) && std::fabs(x) < 1e15) || std::fabs(x) >= 100 ? 0 : 1;
        return number(x, decimals);
    }
    }
    return emDash();
}

// Steps are 1000, not 1024, and end at PB. The size is scaled without its sign, which is put back
// in front: -1234567 becomes 1.234567 after two steps and shows as 1.2 MB behind a minus sign.
// From 100 of a unit up, and for plain bytes, there is no decimal.
QString bytes(double value)
{
    if (!std::isfinite(value))
        return {};
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    double m = std::fabs(value);
    int unit = 0;
    while (m >= 1000 && unit < 5) {
        m /= 1000;
        ++unit;
    }
    const QString digits = number(m, unit > 0 && m < 100 ? 1 : 0);
    return (value < 0 ? QString(QChar(0x2212)) : QString()) + digits + u' ' + QLatin1String(units[unit]);
}

QString clock(double seconds)
{
    // Clamping has to come before the conversion to int, which is undefined for a double out of
    // range. Negative and non-finite input shows as 0:00.
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, longestClock) : 0.0;
    // Fractions are dropped, not rounded: 65.9 shows as 1:05, and 3725 as 1:02:05.
    const int s = int(std::floor(clamped));
    if (s < 3600)
        return QString::asprintf("%d:%02d", s / 60, s % 60);
    return QString::asprintf("%d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

// Works on the rounded size without the sign and shows at most two units, dropping the smaller
// rest: 59.6 rounds to 60 and is 1 min, 119 is 1 min too, and 90000 is 1 d 1 h.
QString duration(double seconds)
{
    const double r = std::round(std::fabs(seconds));
    // qint64 cannot hold larger values, so the check must precede the conversion. The empty result
    // makes applied keep the value.
    if (!std::isfinite(r) || r >= 9.2e18)
        return {};
    const qint64 s = qint64(r);
    if (s < 60)
        return L(QStringLiteral("custom.value.durationSeconds"), QStringLiteral("%d s"), s);
    if (s < 3600)
        return L(QStringLiteral("custom.value.durationMinutes"), QStringLiteral("%d min"), s / 60);
    if (s < 86400)
        return L(QStringLiteral("custom.value.durationHours"), QStringLiteral("%1$d h %2$d min"), s / 3600,
                 (s % 3600) / 60);
    return L(QStringLiteral("custom.value.durationDays"), QStringLiteral("%1$d d %2$d h"), s / 86400,
             (s % 86400) / 3600);
}

// Computes abs, floor, ceil, times, div, plus and minus. An operand that cannot be read, or a
// division by zero, leaves the number as it is: `div:4` turns 10 into 2.5, `div:0` leaves 10.
double arithmetic(const QString& filter, double value)
{
    const Split f = splitFilter(filter);
    const std::optional<double> read = f.argument ? CustomValue::readNumber(*f.argument) : std::nullopt;
    if (f.name == QLatin1String("abs"))
        return std::fabs(value);
    if (f.name == QLatin1String("floor"))
        return std::floor(value);
    if (f.name == QLatin1String("ceil"))
        return std::ceil(value);
    if (!read)
        return value;
    const double operand = read.value_or(0);
    double result = value;
    if (f.name == QLatin1String("times"))
        result = value * operand;
    else if (f.name == QLatin1String("plus"))
        result = value + operand;
    else if (f.name == QLatin1String("minus"))
        result = value - operand;
    else if (f.name == QLatin1String("div") && operand != 0)
        result = value / operand;
    // An overflow keeps the number it started from: no value is ever infinite.
    return std::isfinite(result) ? result : value;
}

// Reads an argument made of a test, a question mark, a text and optionally a colon with a second
// text. For `>25?Hot:Mild` a value of 30 gives `Hot` and 20 gives `Mild`. Without the second text
// a failed test keeps the value, as does an argument with no question mark or operator.
CustomValue condition(const QString& argument, const CustomValue& value, const QDateTime& now)
{
    const qsizetype q = argument.indexOf(u'?');
    if (q < 0)
        return value;
    const QStringView test = CustomValue::trimBlanks(QStringView(argument).left(q));
    const QString rest = argument.mid(q + 1);
    // The first colon ends the first text, so only the second text can contain colons.
    const qsizetype colon = rest.indexOf(u':');
    const QString thenText = colon < 0 ? rest : rest.left(colon);
    const std::optional<QString> elseText = colon < 0 ? std::nullopt : std::optional<QString>(rest.mid(colon + 1));

    // The two-character operators must come first, or `>=5` would be taken as `>` with the operand
    // `=5`.
    static const char* const operators[] = {">=", "<=", "!=", ">", "<", "="};
    QString op;
    for (const char* o : operators) {
        if (test.startsWith(QLatin1String(o))) {
            op = QLatin1String(o);
            break;
        }
    }
    if (op.isEmpty())
        return value;
    const QString operand = CustomValue::trimBlanks(test.sliced(op.size())).toString();

    bool holds = false;
    const auto number = value.numberReading();
    const auto other = CustomValue::readNumber(operand);
    if (number && other) {
        const double a = *number, b = *other;
        holds = op == QLatin1String(">=") ? a >= b
              : op == QLatin1String("<=") ? a <= b
              : op == QLatin1String(">")  ? a > b
              : op == QLatin1String("<")  ? a < b
              : op == QLatin1String("=")  ? a == b
                                          : a != b;
    } else {
        // Unless both sides are numbers, only equality can be tested, on the shown text and
        // without regard to case. An ordering test then keeps the value.
        if (op != QLatin1String("=") && op != QLatin1String("!="))
            return value;
        const bool equal = CustomValue::trimBlanks(text(value, now)).compare(operand, Qt::CaseInsensitive) == 0;
        holds = op == QLatin1String("=") ? equal : !equal;
    }
    if (holds)
        return CustomValue::fromText(thenText);
    return elseText ? CustomValue::fromText(*elseText) : value;
}

static CustomValue applied(const QString& filter, const CustomValue& value, const QDateTime& now)
{
    const Split f = splitFilter(filter);
    const QString& name = f.name;
    const auto& arg = f.argument;

    // Comes before the other filters because it acts on the empty value itself, before text can
    // turn it into a dash.
    if (name == QLatin1String("default"))
        return value.isEmpty() ? CustomValue::fromText(arg.value_or(QString())) : value;

    // Text filters read the display text of any value.
    if (isIn(name, {"upper", "lower", "title", "trim", "cut", "words", "replace", "map", "if"})) {
        if (name == QLatin1String("map"))
            return arg ? map(*arg, value, now) : value;
        if (name == QLatin1String("if"))
            return arg ? condition(*arg, value, now) : value;
        if (name == QLatin1String("replace"))
            return arg ? replace(*arg, value, now) : value;
        const QString t = text(value, now);
        if (name == QLatin1String("upper"))
            return CustomValue::fromText(Localization::locale().toUpper(t));
        if (name == QLatin1String("lower"))
            return CustomValue::fromText(Localization::locale().toLower(t));
        if (name == QLatin1String("title"))
            return CustomValue::fromText(titleCase(t));
        if (name == QLatin1String("trim"))
            return CustomValue::fromText(t.trimmed());
        if (name == QLatin1String("cut"))
            return CustomValue::fromText(cut(t, wholeArgument(arg, 1, std::numeric_limits<int>::max(), 20)));
        // Only words is left at this point. A name added to the list above needs its own branch
        // before this line, or it would be handled as words.
        return CustomValue::fromText(words(t, wholeArgument(arg, 1, std::numeric_limits<int>::max(), 3)));
    }

    if (isIn(name, {"date", "relative"})) {
        const auto moment = value.dateReading();
        if (!moment)
            return value;
        if (name == QLatin1String("relative")) {
            // Less than a minute in either direction, past or future, counts as now.
            if (std::llabs(moment->msecsTo(now)) < 60'000)
                return CustomValue::fromText(L(QStringLiteral("news.age.now"), QStringLiteral("now")));
            const QString s = Formatters::relative(*moment, now);
            return s.isEmpty() ? value : CustomValue::fromText(s);
        }
        const QString pattern = arg ? *arg : QStringLiteral("d MMM");
        if (pattern.size() > maxPatternLength)
            return value;
        const QString s = Formatters::date(pattern)->format(*moment);
        return s.isEmpty() ? value : CustomValue::fromText(s);
    }

    if (!isIn(name, {"round", "percent", "compact", "currency", "clock", "duration", "bytes", "sign", "pad",
                     "plain", "abs", "floor", "ceil", "times", "div", "plus", "minus"}))
        return value;
    const auto n = value.numberReading();
    if (!n)
        return value;
    const double x = *n;

    // These hand on a number, so the next filter works with the full precision. Filters such as
    // round below hand on finished text.
    if (isIn(name, {"abs", "floor", "ceil", "times", "div", "plus", "minus"}))
        return CustomValue::fromNumber(arithmetic(filter, x));
    if (name == QLatin1String("round"))
        return CustomValue::fromText(number(x, wholeArgument(arg, 0, 6, 0)));
    if (name == QLatin1String("percent")) {
        const double p = x * 100;
        // Multiplying by 100 can overflow even when x is finite.
        if (!std::isfinite(p))
            return value;
        return CustomValue::fromText(number(p, wholeArgument(arg, 0, 4, 0)) + QStringLiteral(" %"));
    }
    if (name == QLatin1String("compact")) {
        const QString s = compact(x);
        return s.isEmpty() ? value : CustomValue::fromText(s);
    }
    if (name == QLatin1String("currency")) {
        const QString code = arg && !arg->isEmpty() ? arg->toUpper() : QStringLiteral("EUR");
        if (!Formatters::isCurrencyCode(code))
            return value;
        const QString s = Formatters::currency(code, Formatters::currencyDigits(code))->format(x);
        return s.isEmpty() ? value : CustomValue::fromText(s);
    }
    if (name == QLatin1String("clock"))
        return CustomValue::fromText(clock(x));
    if (name == QLatin1String("duration")) {
        const QString s = duration(x);
        return s.isEmpty() ? value : CustomValue::fromText(s);
    }
    if (name == QLatin1String("bytes"))
        return CustomValue::fromText(bytes(x));
    // Zero and negative values pass through as they are. The plus goes before the shown text of
    // the value, not a newly formatted number.
    if (name == QLatin1String("sign"))
        return x > 0 ? CustomValue::fromText(u'+' + text(value, now)) : value;
    if (name == QLatin1String("pad")) {
        if (!isWhole(x) || std::fabs(x) >= 1e12)
            return value;
        const int digits = wholeArgument(arg, 1, 12, 2);
        // The minus sign is not counted as a digit: with `pad:2`, 7 becomes 07 and -7 becomes 07
        // behind a minus. Longer numbers are not shortened, so 123 stays 123.
        const QString body = QString::number(qint64(std::fabs(x))).rightJustified(digits, u'0');
        return CustomValue::fromText((x < 0 ? QString(QChar(0x2212)) : QString()) + body);
    }
    // plain
    if (!isWhole(x) || std::fabs(x) >= 1e15)
        return value;
    // Written without grouping, so 2010 stays 2010. Fractions and numbers from 1e15 up were
    // returned unchanged above.
    return CustomValue::fromText(QString::number(qint64(x)));
}

// Sets cut when text is dropped but does not clear it, so one flag can serve a whole chain of
// filters if the caller starts it at false. cut may be null.
QString capped(const QString& text, bool* cut)
{
    if (text.size() <= longestValue)
        return text;
    if (cut)
        *cut = true;
    // Never half a character: a surrogate pair stays whole or goes.
    const qsizetype n = text.at(longestValue - 1).isHighSurrogate() ? longestValue - 1 : longestValue;
    return text.left(n);
}

// The cap applies after each filter, so a later one in a chain starts from a text of at most
// longestValue units.
CustomValue apply(const QString& filter, const CustomValue& value, const QDateTime& now, bool* cut)
{
    CustomValue out = applied(filter, value, now);
    if (out.kind() == CustomValue::Kind::text && out.text().size() > longestValue)
        return CustomValue::fromText(capped(out.text(), cut));
    return out;
}

CustomValue apply(const QString& filter, const CustomValue& value, const QDateTime& now)
{
    return apply(filter, value, now, nullptr);
}

// Checks the name and whether an argument is there, not what the argument says. `cut:20` is known,
// `cut:` and `upper:x` are not; `default:` is, since an empty replacement is allowed.
bool isKnown(const QString& filter)
{
    if (isIn(filter, plainNames))
        return true;
    const qsizetype colon = filter.indexOf(u':');
    if (colon < 0)
        return false;
    const QStringView name = QStringView(filter).left(colon);
    if (!isIn(name, argumentNames))
        return false;
    return colon + 1 < filter.size() || name == QLatin1String("default");
}

// Expects the bare name: `pad` is found, `pad:2` is not.
bool isSchema4(const QString& name)
{
    return isIn(name, schema4Names);
}

// Gives ready-to-use examples with their descriptions, not a full list of names: title, trim,
// clock, floor and ceil are accepted by isKnown but have no row, and one row speaks for times,
// div, plus and minus.
QList<Info> all()
{
    struct Row {
        const char* filter;
        const char* key;
        const char* english;
    };
    static const Row rows[] = {
        {"round:1", "custom.filter.round", "Number with this many decimals"},
        {"compact", "custom.filter.compact", "Short number, e.g. 1.2K"},
        {"percent", "custom.filter.percent", "0.42 becomes 42 %"},
        {"currency:EUR", "custom.filter.currency", "Amount in a currency"},
        {"date:d MMM HH:mm", "custom.filter.date", "A date from the data, in your format"},
        {"relative", "custom.filter.relative", "A date as \u201c3 hours ago\u201d or \u201cin 2 days\u201d"},
        {"duration", "custom.filter.duration", "Seconds as \u201c1 h 20 min\u201d"},
        {"upper", "custom.filter.upper", "CAPITAL LETTERS"},
        {"lower", "custom.filter.lower", "small letters"},
        {"cut:20", "custom.filter.cut", "At most this many characters"},
        {"default:\u2013", "custom.filter.default", "Shown when there is no value"},
        {"abs", "custom.filter.abs", "Number without its minus sign"},
        {"plain", "custom.filter.plain", "Number as its digits, for a year or an ID: 2010, not 2,010"},
        {"times:1.19", "custom.filter.times", "Multiplied by a number; also div, plus, minus"},
        {"bytes", "custom.filter.bytes", "Bytes as 1.2 GB"},
        {"sign", "custom.filter.sign", "A plus in front of what is above zero"},
        {"map:0=Off,1=On", "custom.filter.map", "One word for each value; * stands for every other"},
        {"replace:_= ", "custom.filter.replace", "Swaps one piece of text for another"},
        {"words:3", "custom.filter.words", "At most this many words"},
        {"pad:2", "custom.filter.pad", "Zeros in front, up to this many digits"},
        {"if:>25?Hot:Mild", "custom.filter.if", "One word or the other, by the value: >, <, >=, <=, = or !="},
    };
    QList<Info> out;
    // Filter and English text are read as UTF-8 because some rows contain dashes or curly quotes;
    // the keys are plain ASCII.
    for (const Row& r : rows)
        out.append({QString::fromUtf8(r.filter), L(QString::fromLatin1(r.key), QString::fromUtf8(r.english))});
    return out;
}

} // namespace qv::CustomFilters
