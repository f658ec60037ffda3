/*
 * Finds a screen's wallpaper settings in Plasma's configuration text and picks the best-sized
 * image from a wallpaper package. read parses three files into maps of group to key and value,
 * walks the desktop containments until one passes the plugin, activity and screen tests, then
 * takes its picture from a subgroup. It returns the image entry as written; packageImage is a
 * separate step that looks in a folder on disk.
 */
#include "platform/PlasmaPictureReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace qv {

namespace {

// KConfig text: "[A][B]" groups, "key=value" lines.
QHash<QString, QHash<QString, QString>> groups(const QByteArray& text)
{
    QHash<QString, QHash<QString, QString>> out;
    QString group;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The header is kept whole, brackets included, because read looks groups up by that
            // exact text.
            group = line;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no key before the sign is dropped, and a repeated key keeps its last value.
        if (eq > 0)
            out[group].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

PicturePlacement plasmaPlacement(int mode)
{
    switch (mode) {
    case 0: return PicturePlacement::stretch;
    case 1: return PicturePlacement::fit;
    case 3:
    case 4:
    case 5: return PicturePlacement::tile;
    case 6: return PicturePlacement::centre;
    default: return PicturePlacement::fill;
    }
}

QColor colourOf(const QString& text)
{
    // "300,-5,20" becomes 255, 0, 20, and a fourth part is ignored. Text with fewer than three
    // parts goes to QColor as a name or hex form.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() >= 3)
        return QColor(std::clamp(parts[0].trimmed().toInt(), 0, 255), std::clamp(parts[1].trimmed().toInt(), 0, 255),
                      std::clamp(parts[2].trimmed().toInt(), 0, 255));
    return QColor(text);
}

} // namespace

QString PlasmaPictureReader::packageImage(const QString& folder, QSize pixels, bool dark)
{
    static const QRegularExpression sizeName(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    QString best;
    double bestDistance = 0;
    // A dark look falls back to the images folder when images_dark has no file named by size.
    for (const QString& sub : dark ? QStringList{QStringLiteral("images_dark"), QStringLiteral("images")}
                                   : QStringList{QStringLiteral("images")}) {
        const QDir dir(folder + QStringLiteral("/contents/") + sub);
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const auto m = sizeName.match(f.completeBaseName());
            if (!m.hasMatch())
                continue;
            // For 1920x1080, a 1920x1200 file is 120 away and a 2560x1440 one about 734, so the
            // first wins; on a tie the earlier name stays.
            const double d = std::hypot(m.captured(1).toDouble() - pixels.width(), m.captured(2).toDouble() - pixels.height());
            if (best.isEmpty() || d < bestDistance) {
                best = f.absoluteFilePath();
                bestDistance = d;
            }
        }
        if (!best.isEmpty())
            return best;
    }
    return best;
}

std::optional<DesktopPicture> PlasmaPictureReader::read(const Files& files, const QString& connector, QSize pixels, bool dark)
{
    const auto applets = groups(files.appletsrc);
    const auto shell = groups(files.plasmashellrc).value(QStringLiteral("[ScreenConnectors]"));
    const QString activity = groups(files.activitymanagerrc).value(QStringLiteral("[main]")).value(QStringLiteral("currentActivity"));
    // Anchored at both ends so that a containment's own subgroups do not match.
    static const QRegularExpression containment(QStringLiteral("^\\[Containments\\]\\[(\\d+)\\]$"));
    for (auto it = applets.constBegin(); it != applets.constEnd(); ++it) {
        const auto m = containment.match(it.key());
        if (!m.hasMatch())
            continue;
        const auto& c = it.value();
        if (c.value(QStringLiteral("wallpaperplugin")) != u"org.kde.image" || c.value(QStringLiteral("formfactor"), QStringLiteral("0")) != u"0")
            continue;
        // A containment without an activityId passes, as does any when the current activity is
        // unknown.
        if (!activity.isEmpty() && c.contains(QStringLiteral("activityId")) && c.value(QStringLiteral("activityId")) != activity)
            continue;
        const QString screen = shell.value(c.value(QStringLiteral("lastScreen")));
        // lastScreen is a number that the shell file maps to a connector name. When screen 0 has
        // no connector recorded, it answers for the name "main".
        if (screen != connector && !(screen.isEmpty() && c.value(QStringLiteral("lastScreen")) == u"0" && connector == u"main"))
            continue;
        const auto general = applets.value(it.key() + QStringLiteral("[Wallpaper][org.kde.image][General]"));
        DesktopPicture picture;
        picture.source = QStringLiteral("Plasma settings");
        picture.raw = general.value(QStringLiteral("Image"));
        bool ok = false;
        const int mode = general.value(QStringLiteral("FillMode")).toInt(&ok);
        // A missing or non-numeric FillMode counts as 2, which plasmaPlacement turns into fill.
        picture.placement = plasmaPlacement(ok ? mode : 2);
        picture.color = colourOf(general.value(QStringLiteral("Color")));
        picture.entry = QStringLiteral("containment %1: Image=%2 FillMode=%3 Color=%4")
                            .arg(m.captured(1), picture.raw, general.value(QStringLiteral("FillMode")), general.value(QStringLiteral("Color")));
        return picture;
    }
    return std::nullopt;
}

} // namespace qv
