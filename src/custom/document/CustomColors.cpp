/*
 * Turns colour text in many spellings into a role word such as "accent" or into "#RRGGBB". name()
 * looks in the role table first and hands the rest to hex(), which tries colour words, then hex
 * digits, then rgb numbers. Both look words up in canonKey's form, so table keys are written in
 * lower case without separators. The tables are built on first use and shared by later calls.
 */
#include "CustomColors.h"

#include "settings/Numbers.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qv::CustomColors {

namespace {

// Lower case without "_", "-" and spaces.
QString canonKey(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char(' '))
            out.append(c.toLower());
    return out;
}

const QHash<QString, QString>& named()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("blue"), QStringLiteral("#0A84FF")},      {QStringLiteral("purple"), QStringLiteral("#BF5AF2")},
        {QStringLiteral("violet"), QStringLiteral("#8E5CF7")},    {QStringLiteral("pink"), QStringLiteral("#FF375F")},
        {QStringLiteral("teal"), QStringLiteral("#40C8E0")},      {QStringLiteral("cyan"), QStringLiteral("#64D2FF")},
        {QStringLiteral("mint"), QStringLiteral("#63E6E2")},      {QStringLiteral("indigo"), QStringLiteral("#5E5CE6")},
        {QStringLiteral("brown"), QStringLiteral("#AC8E68")},     {QStringLiteral("yellow"), QStringLiteral("#FFD60A")},
        {QStringLiteral("gold"), QStringLiteral("#F5B700")},      {QStringLiteral("lime"), QStringLiteral("#A4D65E")},
        {QStringLiteral("magenta"), QStringLiteral("#FF2D95")},   {QStringLiteral("navy"), QStringLiteral("#1F3A93")},
        {QStringLiteral("turquoise"), QStringLiteral("#30D5C8")}, {QStringLiteral("lavender"), QStringLiteral("#B8A9F5")},
        {QStringLiteral("coral"), QStringLiteral("#FF6F61")},     {QStringLiteral("salmon"), QStringLiteral("#FA8072")},
        {QStringLiteral("sky"), QStringLiteral("#5AC8FA")},       {QStringLiteral("skyblue"), QStringLiteral("#5AC8FA")},
        {QStringLiteral("green"), QStringLiteral("#30D158")},     {QStringLiteral("red"), QStringLiteral("#FF453A")},
        {QStringLiteral("orange"), QStringLiteral("#FF9F0A")},
    };
    return table;
}

// Empty text is not hex, so a bare "#" ends as no colour.
bool allHex(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return !s.isEmpty();
}

} // namespace

std::optional<QString> hex(const QString& text)
{
    const QString t = text.trimmed();
    // "System Blue" becomes "systemblue", then "blue". The removal is case-sensitive, so it has to
    // follow canonKey.
    const QString key = canonKey(t).remove(QStringLiteral("system"));
    if (const auto it = named().constFind(key); it != named().constEnd())
        return *it;

    QString body = t;
    // Remembers whether "#" or "0x" announced hex digits. Unmarked text needs exactly six digits,
    // which keeps "add" or "123" from being read as a colour.
    bool marked = true;
    if (body.startsWith(QLatin1Char('#')))
        body = body.mid(1);
    else if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        body = body.mid(2);
    else
        marked = false;
    if (allHex(body) && body.size() <= 8) {
        // Short forms double their digits: "0f0" becomes "00ff00". A fourth digit, or the last two
        // of eight, is dropped because the result has no alpha.
        if (body.size() == 3 || body.size() == 4)
            body = QString(body[0]) + body[0] + body[1] + body[1] + body[2] + body[2];
        else if (body.size() == 8)
            body.truncate(6);
        // Tests t, not body: eight unmarked digits were just cut to six in body, but t still has
        // eight and is refused. Lengths 1, 2, 5 and 7 fail here too.
        if (body.size() == 6 && (marked || t.size() == 6))
            return QLatin1Char('#') + body.toUpper();
        return std::nullopt;
    }

    if (key.startsWith(QLatin1String("rgb"))) {
        // Letters, brackets and commas all separate numbers, so "rgb(48, 209, 88)" yields 48, 209,
        // 88 and then "#30D158". A fourth number is collected but not used.
        static const QRegularExpression separators(QStringLiteral("[^0-9.]"));
        QList<double> numbers;
        for (const QString& piece : t.split(separators, Qt::SkipEmptyParts))
            if (const auto n = Numbers::fractional(piece))
                numbers.append(*n);
        if (numbers.size() < 3)
            return std::nullopt;
        // One number above 1 makes all three count as 0 to 255. Otherwise they are shares of 255:
        // 0.5, 1, 0 gives "#7FFF00", as 127.5 is cut to 127.
        const bool fractions = numbers[0] <= 1 && numbers[1] <= 1 && numbers[2] <= 1;
        QString out = QStringLiteral("#");
        for (int i = 0; i < 3; ++i) {
            const double v = std::clamp(fractions ? numbers[i] * 255 : numbers[i], 0.0, 255.0);
            out += QStringLiteral("%1").arg(int(v), 2, 16, QLatin1Char('0')).toUpper();
        }
        return out;
    }
    return std::nullopt;
}

const QHash<QString, QString>& roles()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // A word listed under two roles would keep the later one, because insert replaces the
        // value.
        const auto add = [&](const char* role, std::initializer_list<const char*> words) {
            for (const char* w : words)
                t.insert(QString::fromLatin1(w), QString::fromLatin1(role));
        };
        add("accent", {"accent", "tint", "theme", "brand", "highlight", "main"});
        add("primary", {"primary", "text", "label", "default", "foreground", "white", "black", "textprimary"});
        add("secondary", {"secondary", "muted", "gray", "grey", "dim", "tertiary", "subtle", "faded", "textsecondary",
                          "lightgray", "lightgrey", "darkgray", "darkgrey", "quaternary"});
        add("positive", {"positive", "green", "success", "good", "up", "gain"});
        add("negative", {"negative", "red", "danger", "error", "bad", "down", "destructive", "loss", "critical"});
        add("warning", {"warning", "orange", "amber", "caution", "alert", "warn"});
        add("multicolor", {"multicolor", "multicolour", "original"});
        return t;
    }();
    return table;
}

std::optional<QString> name(const QString& text)
{
    QString key = canonKey(text.trimmed());
    key.remove(QStringLiteral("color"));
    key.remove(QStringLiteral("system"));
    // Roles win over fixed colours: "systemGreen" becomes "green" and gives "positive", and "red"
    // gives "negative", where hex() would give "#FF453A".
    if (const auto it = roles().constFind(key); it != roles().constEnd())
        return *it;
    // Passes the untouched text, since key has lost its spaces: "rgb(48 209 88)" would become a
    // single number.
    return hex(text);
}

} // namespace qv::CustomColors
