/*
 * Reads a currency tile's settings and provides the demo rates and the labels with flags. Stored
 * text may hold anything, so base() and targets() pass on only codes from supported() and fall
 * back to fixed defaults; a caller therefore gets a known base and at least one target. toggled()
 * builds on the cleaned list from targets(), not on the raw text.
 */
#include "widgets/currency/CurrencyWidget.h"

#include <QHash>
#include <QLocale>

namespace qv {

const QStringList& CurrencyWidget::supported()
{
    static const QStringList codes{"EUR", "USD", "GBP", "CHF", "JPY", "AUD", "CAD", "CNY", "CZK", "DKK", "HUF",
                                   "NOK", "NZD", "PLN", "RON", "SEK", "SGD", "TRY", "ZAR", "BRL", "INR", "KRW",
                                   "MXN", "ILS", "ISK", "HKD", "IDR", "MYR", "PHP", "THB", "BGN"};
    return codes;
}

const QStringList& CurrencyWidget::defaultTargets()
{
    static const QStringList codes{"USD", "GBP", "CHF"};
    return codes;
}

// Keys are upper case and matched exactly. A code added to supported() needs a figure here too, or
// it has no demo rate.
std::optional<double> CurrencyWidget::exampleEurRate(const QString& code)
{
    static const QHash<QString, double> table{
        {"EUR", 1.0},    {"USD", 1.1389}, {"GBP", 0.8552}, {"CHF", 0.9284},  {"JPY", 172.41}, {"AUD", 1.72},
        {"CAD", 1.56},   {"CNY", 8.1},    {"CZK", 24.8},   {"DKK", 7.46},    {"HUF", 401.0},  {"NOK", 11.73},
        {"NZD", 1.89},   {"PLN", 4.2571}, {"RON", 5.03},   {"SEK", 11.204},  {"SGD", 1.47},   {"TRY", 45.1},
        {"ZAR", 20.0},   {"BRL", 6.31},   {"INR", 98.2},   {"KRW", 1574.0},  {"MXN", 22.3},   {"ILS", 3.98},
        {"ISK", 143.0},  {"HKD", 8.91},   {"IDR", 18500.0}, {"MYR", 4.78},   {"PHP", 63.5},   {"THB", 37.2},
        {"BGN", 1.95583}};
    const auto it = table.constFind(code);
    return it == table.constEnd() ? std::nullopt : std::optional<double>(*it);
}

std::optional<double> CurrencyWidget::exampleRate(const QString& from, const QString& to)
{
    const auto a = exampleEurRate(from), b = exampleEurRate(to);
    if (!a || !b)
        return std::nullopt;
    // Both figures are per euro, so the euro cancels out: USD to CHF is 0.9284 / 1.1389, about
    // 0.815.
    return *b / *a;
}

QString CurrencyWidget::base(const WidgetSettings* settings)
{
    const QString value = settings && settings->contains(QStringLiteral("base")) ? settings->value(QStringLiteral("base")).toUpper()
                                                                                 : QStringLiteral("EUR");
    // Missing settings, a missing key and an unknown code all end at EUR.
    return supported().contains(value) ? value : QStringLiteral("EUR");
}

QStringList CurrencyWidget::targets(const WidgetSettings* settings)
{
    const QString value = settings ? settings->value(QStringLiteral("targets")) : QString();
    QStringList kept;
    // " usd, GBP,usd,xyz" becomes USD, GBP: the repeat and the unknown code drop out, and the
    // order of first mention stays.
    for (const QString& piece : value.split(u',', Qt::SkipEmptyParts)) {
        // Spaces and tabs go; line breaks stay and so make a piece unknown.
        qsizetype a = 0, b = piece.size();
        // isSpace() also accepts line breaks, so each of them has to be excluded by hand.
        auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x85) && c != QChar(0x0b) && c != QChar(0x0c); };
        while (a < b && blank(piece[a]))
            ++a;
        while (b > a && blank(piece[b - 1]))
            --b;
        const QString code = piece.mid(a, b - a).toUpper();
        if (supported().contains(code) && !kept.contains(code))
            kept << code;
    }
    return kept.isEmpty() ? defaultTargets() : kept;
}

std::optional<QStringList> CurrencyWidget::toggled(const WidgetSettings* settings, const QString& code)
{
    QStringList list = targets(settings);
    if (list.contains(code)) {
        // An empty list could not be kept: targets() would read it back as the three defaults.
        if (list.size() <= 1)
            return std::nullopt;
        list.removeAll(code);
    } else {
        list << code;
    }
    return list;
}

QString CurrencyWidget::flag(const QString& code)
{
    // Currency codes mostly start with their country's two letters, as CHF does with CH. The euro
    // has no single country, so it is set by hand and skips the territory check.
    const QString region = code == QLatin1String("EUR") ? QStringLiteral("EU") : code.left(2).toUpper();
    if (region != QLatin1String("EU")) {
        // Filled once, at the first call that needs it; codes that are not two characters long are
        // left out.
        static const QSet<QString> known = [] {
            QSet<QString> s;
            for (int t = 2; t <= int(QLocale::LastTerritory); ++t) {
                const QString c = QLocale::territoryToCode(QLocale::Territory(t));
                if (c.size() == 2)
                    s.insert(c);
            }
            return s;
        }();
        if (!known.contains(region))
            return {};
    }
    if (region.size() != 2)
        return {};
    QString out;
    for (QChar c : region) {
        if (c < u'A' || c > u'Z')
            return {};
        // The offset moves A (65) to U+1F1E6, the first regional indicator. These lie beyond 16
        // bits, so one QChar cannot hold them.
        out += QString::fromUcs4(std::u32string(1, char32_t(c.unicode() + 127397)).data(), 1);
    }
    return out;
}

QString CurrencyWidget::label(const QString& code)
{
    const QString f = flag(code);
    return f.isEmpty() ? code : f + u' ' + code;
}

} // namespace qv
