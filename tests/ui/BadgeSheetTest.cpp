/*
 * Paints contact sheets of badges and saves them as PNG files for a person to look at; the test
 * itself checks only that each file could be saved. A list of cells, each with a label, a badge
 * spec and a moment, goes to sheet, which lays them out in a grid and paints them through
 * IconBadge::paint. One list holds the kinds at a fixed moment and is repeated per size and pixel
 * ratio, the other holds the time-dependent kinds at several moments. Moments are passed in rather
 * than read from the clock, so the pictures stay comparable between runs.
 */
#include "ui/kit/BadgeGlyph.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"

#include "support/TestEnv.h"
#include "model/WidgetCategory.h"

#include <QPainter>

#include <gtest/gtest.h>

using qv::IconBadge;

namespace {

// Every kind the catalogue lists, the art kinds, the sections and the odd names.
QStringList sheetKinds()
{
    QStringList kinds;
    for (qv::WidgetCategory c : qv::WidgetCategories::allCases())
        kinds << qv::WidgetCategories::members().value(c);
    kinds << qv::BadgeGlyph::artBadgeKinds();
    // "Timer" and "timer " differ from the real kind by case and by a trailing space. They survive
    // removeDuplicates, which compares exactly and keeps the first of equal names in its place.
    kinds << QStringList{"analogclock", "digitalrain", "general", "appearance", "layouts", "updates",
                         "about", "lock", "custom", "Timer", "timer ", "", "custom.x"};
    kinds.removeDuplicates();
    return kinds;
}

struct Cell {
    QString label;
    IconBadge::Spec spec;
    QDateTime now;
};

QImage sheet(const QList<Cell>& cells, qreal size, qreal ratio)
{
    const int columns = 10;
    // Small badges still get 96 points across so that their labels fit: size 20 would give only
    // 36, while size 64 gives 115.2.
    const qreal pitchX = std::max<qreal>(size * 1.8, 96), pitchY = size * 1.7 + 16;
    // Rounds up, so that a last row that is not full still has its place: 41 cells give 50 / 10 =
    // 5 rows.
    const int rows = int((cells.size() + columns - 1) / columns);
    const QSizeF logical(columns * pitchX, rows * pitchY);
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that everything below is laid out in points while the image
    // holds ratio times as many pixels each way.
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(236, 238, 242));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    p.setFont(font);
    for (int i = 0; i < cells.size(); ++i) {
        const qreal x = (i % columns) * pitchX, y = (i / columns) * pitchY;
        // Room is left above for what the badge paints outside its square. At size 64 the square
        // ends at 22.4 + 64 = 86.4, the label runs from 102.4 to 116.4, and the next row starts at
        // 124.8.
        const QRectF square(x + (pitchX - size) / 2, y + size * 0.35, size, size);
        IconBadge::paint(p, square, cells[i].spec, cells[i].now);
        // Set anew for each cell, so the label's colour does not depend on the pen the badge left
        // behind.
        p.setPen(QColor(40, 44, 52));
        p.drawText(QRectF(x, square.bottom() + size * 0.25, pitchX, 14), Qt::AlignCenter, cells[i].label);
    }
    return image;
}

} // namespace

// Pictures for a reviewer: every kind at every size and ratio, and the time
// drawings at telling moments.
TEST(BadgeSheet, EveryKindEverySizeAndTheTimeDrawings)
{
    const qv::test::ReviewPictureDir dir("QVX_TEST_PICTURES");
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 41));
    QList<Cell> all;
    // The size 0 is filled in below for each sheet. The symbol shows only where the kind brings
    // neither a symbol nor art of its own.
    for (const QString& kind : sheetKinds())
        all.append({kind.isEmpty() ? QStringLiteral("\"\"") : kind, {QStringLiteral("star.fill"), qv::BadgePalette::color(kind), 0, kind}, now});
    // No kind at all is a different case from the empty name, which sheetKinds also lists.
    all.append({QStringLiteral("(no kind)"), {QStringLiteral("star.fill"), Qt::darkCyan, 0, std::nullopt}, now});
    for (qreal size : {20, 28, 37, 64, 128})
        for (qreal ratio : {1, 2}) {
            QList<Cell> cells = all;
            for (Cell& c : cells)
                c.spec.size = size;
            const QString name = QStringLiteral("badges-%1@%2x.png").arg(size).arg(ratio);
            ASSERT_TRUE(sheet(cells, size, ratio).save(dir.filePath(name))) << qPrintable(name);
        }

    const QStringList timeKinds = {"calendar", "clock", "simpleclock", "yearprogress", "dayprogress", "flipclock", "moon"};
    // Morning, afternoon and just past midnight for the hands and digits; the first and last day
    // of the year for the emptiest and the fullest year pie.
    const QList<std::pair<QString, QDateTime>> moments = {
        {"09:41", QDateTime(QDate(2025, 3, 14), QTime(9, 41))},
        {"13:30", QDateTime(QDate(2025, 3, 14), QTime(13, 30))},
        {"00:30", QDateTime(QDate(2025, 3, 14), QTime(0, 30))},
        {"1 Jan", QDateTime(QDate(2025, 1, 1), QTime(12, 0))},
        {"31 Dec", QDateTime(QDate(2025, 12, 31), QTime(21, 5))},
    };
    QList<Cell> times;
    for (const auto& [label, when] : moments)
        for (const QString& kind : timeKinds)
            times.append({label + QLatin1Char(' ') + kind, {QString(), qv::BadgePalette::color(kind), 64, kind}, when});
    // In UTC, because a phase belongs to an instant: local times would shift the moon with the
    // machine's time zone.
    const QList<std::pair<QString, QDateTime>> moons = {
        {"new", QDateTime(QDate(2024, 1, 11), QTime(11, 57), Qt::UTC)},
        {"crescent", QDateTime(QDate(2024, 1, 14), QTime(12, 0), Qt::UTC)},
        {"first quarter", QDateTime(QDate(2024, 1, 18), QTime(3, 53), Qt::UTC)},
        {"gibbous", QDateTime(QDate(2024, 1, 22), QTime(0, 0), Qt::UTC)},
        {"full", QDateTime(QDate(2024, 1, 25), QTime(17, 54), Qt::UTC)},
        {"waning", QDateTime(QDate(2024, 2, 6), QTime(0, 0), Qt::UTC)},
    };
    for (const auto& [label, when] : moons)
        times.append({label, {QString(), qv::BadgePalette::color("moon"), 64, QStringLiteral("moon")}, when});
    // Seven kinds at five moments and six moons make 41 cells, so the sheet has five rows.
    ASSERT_TRUE(sheet(times, 64, 2).save(dir.filePath(QStringLiteral("badges-time@2x.png"))));
}
