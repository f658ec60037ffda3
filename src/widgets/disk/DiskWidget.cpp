/*
 * Works out how a disk tile describes a volume: its used bytes and share, critical state, colour,
 * symbol, shortened name and the list of volumes to show. The rules build on each other: color
 * asks usedShare and isCritical, usedShare asks used, and symbol asks offersEject, so a changed
 * threshold or guard carries through to its callers. definition hands the catalogue two factories
 * that create the tile's view and its settings page.
 */
#include "widgets/disk/DiskWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/disk/DiskSettingsView.h"
#include "widgets/disk/DiskView.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& DiskWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new DiskView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new DiskSettingsView(instance, chrome); },
    };
    return definition;
}

qint64 DiskWidget::used(const DiskVolume& v)
{
    // Both are outside input: no overflow on absurd counts.
    if (v.total <= 0)
        return 0;
    // Clamped before subtracting, so a hugely negative count can't push the result past the qint64
    // range. With a total of 100, free -5 gives 100 used and free 120 gives 0.
    const qint64 free = std::max<qint64>(v.free, 0);
    return free >= v.total ? 0 : v.total - free;
}

double DiskWidget::usedShare(const DiskVolume& v)
{
    if (v.total < 1)
        return 0;
    if (v.free < 0)
        return 1; // more used than the volume holds
    return double(used(v)) / double(v.total);
}

bool DiskWidget::isCritical(const DiskVolume& v)
{
    // The total is tested first to guard the division. The limit is strict: 10 free of 100 is not
    // critical, 9 is, and so is a negative count.
    return v.total >= 1 && double(v.free) / double(v.total) < 0.1;
}

QColor DiskWidget::color(const DiskVolume& v)
{
    const QColor green = QColor::fromRgbF(0.36f, 0.80f, 0.55f);
    if (v.total < 1)
        return green;
    // Red is decided before orange because a nearly full volume passes the quarter test too: 62 GB
    // free of 1000 is 0.062, below both limits.
    if (usedShare(v) >= 1 || isCritical(v))
        return QColor::fromRgbF(0.95f, 0.30f, 0.30f);
    if (double(v.free) / double(v.total) < 0.25)
        return QColor::fromRgbF(0.96f, 0.70f, 0.25f);
    return green;
}

bool DiskWidget::offersEject(const DiskVolume& v)
{
    return v.isEjectable && v.path != QLatin1String("/");
}

QList<DiskVolume> DiskWidget::visible(const QList<DiskVolume>& volumes, const QString& mode)
{
    // "startup" takes the first entry without looking at its path, so the caller's order decides
    // which volume stays.
    if (mode == QLatin1String("startup") && volumes.size() >= 2)
        return volumes.mid(0, 1);
    return volumes;
}

QList<DiskVolume> DiskWidget::withoutEjected(const QList<DiskVolume>& volumes, const QString& ejected)
{
    if (ejected.isEmpty())
        return volumes;
    QList<DiskVolume> kept;
    for (const DiskVolume& v : volumes)
        if (v.path != ejected)
            kept << v;
    return kept;
}

bool DiskWidget::pulses(bool critical, double fps, bool reduceMotion, bool sample)
{
    return critical && fps > 0 && !reduceMotion && !sample;
}

QString DiskWidget::bytes(qint64 count, const QLocale& locale)
{
    return Formatters::fileSize(count, locale);
}

QString DiskWidget::bytes(qint64 count)
{
    return Formatters::fileSize(count);
}

QString DiskWidget::plainName(const QString& name, int longest)
{
    QString plain;
    plain.reserve(name.size());
    // Tested per UTF-16 unit. Surrogate halves and zero-width joiners belong to other categories,
    // so emoji stay whole.
    for (const QChar c : name) {
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            continue;
        plain += c;
    }
    // Cut between whole characters (an emoji is one), keeping both ends.
    QList<int> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, plain);
    for (int at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        breaks << at;
    // Below 3 there is no room for a character on both sides of the ellipsis, and a head of 0
    // would index before the first break.
    if (breaks.size() <= longest || longest < 3)
        return plain;
    // With 50 characters and longest 40, head is 19 and tail 20. The cut runs from the end of
    // character 19 to the end of character 30, leaving 19 + 1 + 20 = 40.
    const int head = (longest - 1) / 2, tail = longest - 1 - head;
    const int headEnd = breaks[head - 1];
    const int tailStart = breaks[breaks.size() - tail - 1];
    return plain.left(headEnd) + QChar(0x2026) + plain.mid(tailStart);
}

QString DiskWidget::symbol(const DiskVolume& v)
{
    // Tested before isInternal, so an ejectable internal volume gets the external symbol.
    if (offersEject(v))
        return QStringLiteral("externaldrive.fill");
    if (v.isInternal)
        return QStringLiteral("internaldrive.fill");
    return QStringLiteral("externaldrive.connected.to.line.below.fill");
}

const QList<DiskVolume>& DiskWidget::demoVolumes()
{
    static const QList<DiskVolume> volumes = [] {
        DiskVolume main{QStringLiteral("/"), L(QStringLiteral("disk.demo.main"), QStringLiteral("Main Disk")),
                        994662584320, 412000000000, 362270000000, true, false};
        DiskVolume backup{QStringLiteral("/media/Backup"), QStringLiteral("Backup"), 2000000000000, 1340000000000,
                          1340000000000, false, true};
        DiskVolume photos{QStringLiteral("/media/Photos"), QStringLiteral("Photos SSD"), 1000000000000, 62000000000,
                          62000000000, false, true};
        return QList<DiskVolume>{main, backup, photos};
    }();
    return volumes;
}

} // namespace qv
