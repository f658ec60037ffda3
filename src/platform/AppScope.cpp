#include "platform/AppScope.h"

#include <QStringList>
#include <algorithm>

namespace qv::platform::AppScope {

namespace {

// systemd writes a "-" inside a name as "\x2d" (and other bytes the same way).
QString unescaped(const QString& text)
{
    QByteArray out;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int byte = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

bool plausibleID(const QString& id)
{
    if (id.isEmpty() || id.size() > 255 || id.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : id)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))))
            return false;
    return true;
}

} // namespace

std::optional<QString> unitID(const QString& unit)
{
    if (!unit.startsWith(QLatin1String("app-")))
        return std::nullopt;
    QString rest = unit.mid(4);
    bool scope = false;
    if (rest.endsWith(QLatin1String(".scope"))) {
        rest.chop(6);
        scope = true;
    } else if (rest.endsWith(QLatin1String(".service"))) {
        rest.chop(8);
    } else if (rest.endsWith(QLatin1String(".slice"))) {
        rest.chop(6);
    } else {
        return std::nullopt;
    }
    // "<id>@<instance>" for services; "<id>-<random>" for scopes.
    if (const qsizetype at = rest.indexOf(QLatin1Char('@')); at >= 0)
        rest.truncate(at);
    else if (scope)
        if (const qsizetype dash = rest.lastIndexOf(QLatin1Char('-')); dash > 0)
            rest.truncate(dash);
    // What comes before an unescaped "-" names the launcher ("gnome", "flatpak").
    if (const qsizetype dash = rest.indexOf(QLatin1Char('-')); dash >= 0)
        rest = rest.mid(dash + 1);
    const QString id = unescaped(rest);
    if (!plausibleID(id))
        return std::nullopt;
    return id;
}

std::optional<QString> desktopID(const QString& cgroupText)
{
    // The unified hierarchy ("0::/user.slice/…") holds the units; it is read first.
    QStringList lines = cgroupText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::stable_partition(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("0::")); });
    for (const QString& line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'), line.indexOf(QLatin1Char(':')) + 1);
        if (colon < 0)
            continue;
        const QStringList parts = line.mid(colon + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = parts.size() - 1; i >= 0; --i)
            if (const auto id = unitID(parts.at(i)))
                return id;
    }
    return std::nullopt;
}

} // namespace qv::platform::AppScope
