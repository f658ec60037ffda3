#include "CustomAction.h"

#include "CustomSource.h"
#include "CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValue.h"
#include "settings/Localization.h"

#include <limits>

namespace qv {

namespace {

struct ActionRow {
    CustomAction::Kind kind;
    const char* raw;
    const char* key;
    const char* english;
    const char* symbol;
};

const ActionRow kActionRows[] = {
    {CustomAction::Kind::open, "open", "custom.action.open", "Open web page", "safari"},
    {CustomAction::Kind::app, "app", "custom.action.app", "Open app", "app.dashed"},
    {CustomAction::Kind::shortcut, "shortcut", "custom.action.shortcut", "Run shortcut", "square.2.layers.3d"},
    {CustomAction::Kind::copy, "copy", "custom.action.copy", "Copy text", "doc.on.doc"},
    {CustomAction::Kind::refresh, "refresh", "custom.action.refresh", "Reload data", "arrow.clockwise"},
    {CustomAction::Kind::count, "count", "custom.action.count", "Count", "plus.circle"},
    {CustomAction::Kind::choose, "choose", "custom.action.choose", "Switch", "switch.2"},
    {CustomAction::Kind::timer, "timer", "custom.action.timer", "Start or stop a timer", "stopwatch"},
    {CustomAction::Kind::set, "set", "custom.action.set", "Set a value", "square.and.pencil"},
};

const ActionRow& actionRow(CustomAction::Kind kind) { return kActionRows[int(kind)]; }

QString trimBlanks(const QString& s) { return CustomValue::trimBlanks(s).toString(); }

// A decimal integer with an optional sign, saturated into 64 bits; none otherwise.
std::optional<qint64> saturatedInteger(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int d = c.unicode() - '0';
        v = v > (top - d) / 10 ? top : v * 10 + d;
    }
    return negative ? -v : v;
}


} // namespace

QString CustomAction::rawValue(Kind kind) { return QString::fromLatin1(actionRow(kind).raw); }

std::optional<CustomAction::Kind> CustomAction::kindFromRaw(const QString& raw)
{
    for (const ActionRow& r : kActionRows)
        if (raw == QLatin1String(r.raw))
            return r.kind;
    return std::nullopt;
}

QString CustomAction::title(Kind kind)
{
    return L(QString::fromLatin1(actionRow(kind).key), QString::fromUtf8(actionRow(kind).english));
}

QString CustomAction::symbol(Kind kind) { return QString::fromLatin1(actionRow(kind).symbol); }

std::optional<QString> CustomAction::problem() const
{
    const QString t = target.value_or(QString()).trimmed();
    if (type == Kind::refresh)
        return std::nullopt;
    if (t.isEmpty())
        return L(QStringLiteral("custom.issue.action.empty"), QStringLiteral("the click action needs a target."));
    switch (type) {
    case Kind::choose:
    case Kind::timer:
    case Kind::set: {
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        const QString before = eq < 0 ? t : t.left(eq);
        QString name = before;
        while (name.startsWith(QLatin1Char(' ')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (!CustomSource::isValidName(name))
            return L(QStringLiteral("custom.issue.action.name"),
                     QStringLiteral("“%@” isn’t the name of a switch or a timer."), before);
        return std::nullopt;
    }
    case Kind::app:
        if (t.contains(QLatin1Char('/')))
            return L(QStringLiteral("custom.issue.action.app"), QStringLiteral("use the app’s name, not a path."));
        return std::nullopt;
    case Kind::open:
        if (CustomTokens::scan(t).isEmpty() && !CustomWidgetDefinition::isWebLink(t))
            return L(QStringLiteral("custom.issue.action.web"), QStringLiteral("“%@” isn’t a web address."), t);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<CustomCounterChange> CustomCounterChange::parse(const QString& text)
{
    const QString x = trimBlanks(text).toLower();
    qsizetype at = -1;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x[i] == QLatin1Char('+') || x[i] == QLatin1Char('-') || x[i] == QLatin1Char('=')) {
            at = i;
            break;
        }
    CustomCounterChange c;
    c.name = trimBlanks(at < 0 ? x : x.left(at));
    if (!CustomSource::isValidName(c.name))
        return std::nullopt;
    if (at < 0)
        return c;
    const qint64 amount = saturatedInteger(trimBlanks(x.mid(at + 1))).value_or(1);
    const QChar op = x[at];
    if (op == QLatin1Char('='))
        c.setTo = std::max<qint64>(amount, 0);
    else if (op == QLatin1Char('-'))
        c.delta = -std::max<qint64>(amount, 1);
    else
        c.delta = std::max<qint64>(amount, 1);
    return c;
}

QString CustomCounterChange::target() const
{
    if (setTo)
        return name + QLatin1Char('=') + QString::number(*setTo);
    return name + (delta < 0 ? QLatin1Char('-') : QLatin1Char('+')) + QString::number(delta < 0 ? -delta : delta);
}

} // namespace qv
