/*
 * Checks the advertising, lock screen and theme pictures in two ways. Layout tables, clip paths,
 * measures and captions are computed and compared directly, without drawing a full scene. The rest
 * goes through the capture functions, which need the widget views registered and a scene installed
 * first, and write a picture whose size is the canvas times the scale. Those tests run in a
 * private temporary folder and then search it for files left behind. Scenes are installed for the
 * whole process, so a test that installs one ends by putting an empty one in its place.
 */
#include "look/GlassStyle.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/WidgetRegistry.h"
#include "support/TestEnv.h"
#include "tools/CaptureStores.h"
#include "tools/CatalogCounts.h"
#include "tools/PromoCaptures.h"
#include "tools/PromoScenes.h"
#include "tools/promo/AdScenes.h"
#include "tools/promo/LockShot.h"
#include "tools/promo/StoreShots.h"
#include "tools/promo/ThemesShot.h"
#include "widgets/WidgetViews.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <clocale>
#include <gtest/gtest.h>

using namespace qv;
using AdScenes::Variant;

namespace {

// The grid, diagonal and seam tests loop over this list, so a variant that is not in it goes
// unchecked there without any failure.
const Variant kAdVariants[] = {Variant::wide,     Variant::square,      Variant::portrait,       Variant::split,
                             Variant::deckWork, Variant::deckAmbient, Variant::deckEverything, Variant::deckTools};

// Every "qvn-" file or folder under `root`.
QStringList adLeftovers(const QString& root)
{
    // The name pattern limits what is returned, not which folders are entered, so a match inside a
    // folder of another name is found too.
    QStringList out;
    QDirIterator it(root, {QStringLiteral("qvn-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// A private temporary folder for the scope, so other programs' files never count.
class AdTemp {
public:
    AdTemp()
        : m_old(qgetenv("TMPDIR"))
    {
        // Qt and the standard library look up TMPDIR at each use, so temporary folders made from
        // here on land inside m_dir.
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    // The variable is put back before the members are destroyed, so nothing is pointed at the
    // folder while it is being removed.
    ~AdTemp() { qputenv("TMPDIR", m_old); }
    QString path() const { return m_dir.path(); }

private:
    // Declared before m_old and built before the constructor body runs, so this folder itself is
    // made under the previous TMPDIR.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace

TEST(AdScenes, EveryTableFillsItsGridOnceAndRainsOnItsWeather)
{
    for (const Variant v : kAdVariants) {
        const AdScenes::Geometry g = AdScenes::geometry(v);
        // Counts how many tiles cover each cell, indexed by column and then row. A count of 0 is a
        // gap and 2 is an overlap.
        std::vector<std::vector<int>> cells(g.columns, std::vector<int>(g.rows, 0));
        const QList<AdScenes::Tile> first = AdScenes::tiles(v), second = AdScenes::tiles(v);
        for (const AdScenes::Tile& t : first) {
            for (int c = 0; c < columns(t.size); ++c)
                for (int r = 0; r < rows(t.size); ++r) {
                    // Fatal checks, because the increment after them would write outside the
                    // vectors if a tile reached over the edge.
                    ASSERT_LT(t.col + c, g.columns) << int(v) << " " << t.kind.toStdString();
                    ASSERT_LT(t.row + r, g.rows) << int(v) << " " << t.kind.toStdString();
                    ++cells[t.col + c][t.row + r];
                }
            // Only weather tiles carry settings, and those must ask for rain. A weather tile
            // without settings fails here as well.
            EXPECT_EQ(t.settings.has_value(), t.kind == "weather") << int(v) << " " << t.kind.toStdString();
            if (t.settings) {
                EXPECT_EQ(t.settings->value("condition"), "rain");
            }
        }
        for (int c = 0; c < g.columns; ++c)
            for (int r = 0; r < g.rows; ++r) {
                // The split layout leaves the fifth column empty from the third row down; in the
                // other layouts each cell must be covered exactly once.
                const bool hole = v == Variant::split && c == 4 && r >= 2;
                EXPECT_EQ(cells[c][r], hole ? 0 : 1) << int(v) << " cell " << c << "," << r;
            }
        // Each build makes new tiles: the two board copies never share an id.
        QSet<QUuid> ids;
        for (const AdScenes::Tile& t : first + second)
            ids.insert(t.id);
        // Two builds of n tiles must give 2n different ids, so an id repeated within one build
        // fails too.
        EXPECT_EQ(ids.size(), first.size() * 2) << int(v);
    }
}

TEST(AdScenes, LayoutsBoardsAndVariantNumbers)
{
    struct Case {
        Variant v;
        QSizeF canvas, drawn;
        // The last flag, leading, is the value expected of sideBySide.
        bool inset, facts, leading;
    };
    for (const Case& c : {Case{Variant::wide, {1600, 900}, {1226.88, 449.28}, true, false, false},
                          Case{Variant::square, {1200, 1200}, {651, 651}, false, false, false},
                          Case{Variant::portrait, {1200, 1500}, {856.8, 856.8}, false, false, false},
                          Case{Variant::split, {1600, 900}, {707.52, 562.8}, true, false, true},
                          Case{Variant::deckEverything, {1600, 900}, {1226.88, 449.28}, true, true, false},
                          Case{Variant::deckTools, {1600, 900}, {1226.88, 449.28}, true, false, false}}) {
        const AdScenes::Geometry g = AdScenes::geometry(c.v);
        EXPECT_EQ(g.canvas, c.canvas) << int(c.v);
        // The drawn sizes have fractional parts, so they are compared with a tolerance that
        // absorbs floating-point rounding.
        EXPECT_NEAR(g.drawnBoard().width(), c.drawn.width(), 1e-9) << int(c.v);
        EXPECT_NEAR(g.drawnBoard().height(), c.drawn.height(), 1e-9) << int(c.v);
        EXPECT_EQ(g.inset, c.inset) << int(c.v);
        EXPECT_EQ(g.facts, c.facts) << int(c.v);
        EXPECT_EQ(g.sideBySide, c.leading) << int(c.v);
    }
    // 8 is one past the last variant, -1 lies below the first, and the third number does not fit
    // in 32 bits, so the range has to be checked on the full 64-bit value.
    for (const qint64 raw : {8LL, -1LL, 99999999999LL})
        EXPECT_FALSE(AdScenes::variantOf(raw)) << raw;
    EXPECT_EQ(AdScenes::variantOf(7), Variant::deckTools);
}

TEST(AdScenes, DiagonalHalvesCoverTheBoardAndMeetOnTheLine)
{
    // The board does not start at the origin, so a path that forgets to add the rectangle's left
    // or top edge fails.
    const QRectF r(10, 20, 852, 312);
    for (const Variant v : kAdVariants) {
        const AdScenes::Geometry g = AdScenes::geometry(v);
        // Both ends of the diagonal are given as fractions of the board: x is where it crosses the
        // top or bottom edge, y is 0 at the top and 1 at the bottom.
        const QPointF top(g.top, 0), bottom(g.bottom, 1);
        const QPainterPath left = AdScenes::DiagonalHalf{top, bottom, true}.path(r);
        const QPainterPath right = AdScenes::DiagonalHalf{top, bottom, false}.path(r);
        for (double fy : {0.05, 0.5, 0.95}) {
            // Interpolates the crossing point for this height. With a top of 0.6 and a bottom of
            // 0.4, half way down would give 10 + 0.5 × 852 = 436.
            const double lineX = r.left() + (g.top + (g.bottom - g.top) * fy) * r.width();
            const double y = r.top() + fy * r.height();
            // Just either side of the line, at the board's edges, and one width beyond them.
            for (const auto& [x, inLeft] : {std::pair{lineX - 1.5, true}, {lineX + 1.5, false}, {r.left() + 1, true}, {r.right() - 1, false},
                                            {r.left() - r.width() + 1, true}, {r.right() + r.width() - 1, false}}) {
                // The two halves must give opposite answers at each point, so a gap between them
                // or an overlap fails just as a misplaced line does. The outermost points are x =
                // -841 and x = 1713, so the halves also have to reach far past the board on both
                // sides.
                EXPECT_EQ(left.contains(QPointF(x, y)), inLeft) << int(v) << " " << x << "," << y;
                EXPECT_EQ(right.contains(QPointF(x, y)), !inLeft) << int(v) << " " << x << "," << y;
            }
        }
        const QPainterPath line = AdScenes::DiagonalLine{top, bottom}.path(r);
        // Element 0 is the starting point and element 1 the end of the line, so the direction from
        // top to bottom is fixed as well.
        EXPECT_EQ(line.elementAt(0), QPointF(r.left() + g.top * r.width(), r.top()));
        EXPECT_EQ(line.elementAt(1), QPointF(r.left() + g.bottom * r.width(), r.bottom()));
    }
}

// A flat stand-in for the tiles: the frosted side red, the clear side blue,
// each covering the whole board, so only the clipping decides what shows.
TEST(AdScenes, PixelsEitherSideOfEachSeamShowTheirOwnLook)
{
    for (const Variant v : kAdVariants) {
        const AdScenes::Geometry g = AdScenes::geometry(v);
        const QSizeF b = g.board();
        QImage picture(b.toSize(), QImage::Format_ARGB32);
        // Black is neither of the two looks, so a pixel that no half paints is caught by the
        // colour checks below.
        picture.fill(Qt::black);
        QPainter p(&picture);
        // Side 0 paints red and has to end up right of the seam. Each fill starts one board width
        // to the left and is three widths wide, so its own edges never fall inside the board.
        AdScenes::paintHalves(p, QRectF(QPointF(), b), g, [&b](QPainter& painter, int side) {
            painter.fillRect(QRectF(QPointF(-b.width(), 0), QSizeF(b.width() * 3, b.height())), side == 0 ? Qt::red : Qt::blue);
        });
        p.end();
        for (const double fy : {0.02, 0.5, 0.98}) {
            // The samples keep a few pixels away from the seam, where smoothing may blend both
            // colours. For a seam at x = 400.7 they are taken at 397 and 404.
            const double x = (g.top + (g.bottom - g.top) * fy) * b.width();
            // Scaled by the height less one, so that the row stays inside the picture.
            const int y = int(fy * (b.height() - 1));
            EXPECT_EQ(picture.pixelColor(int(x) - 3, y), QColor(Qt::blue)) << int(v) << " left at " << fy;
            EXPECT_EQ(picture.pixelColor(int(x) + 4, y), QColor(Qt::red)) << int(v) << " right at " << fy;
        }
        // Opposite corners: the seam must not be so slanted that it cuts either of them off.
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::blue)) << int(v);
        EXPECT_EQ(picture.pixelColor(int(b.width()) - 1, int(b.height()) - 1), QColor(Qt::red)) << int(v);
    }
}

TEST(AdScenes, BrandMarkMeasures)
{
    struct Case {
        double side, gap, cell, corner, shadow, drop;
    };
    // All measures follow from the side. For 58 the gap is 0.09 × 58 = 5.22, the two cells share
    // the rest, (58 - 5.22) / 2 = 26.39, and the corner is 0.29 of a cell, 7.6531. The shadow
    // radius is 0.14 and its offset 0.05 of the side.
    for (const Case& c : {Case{58, 5.22, 26.39, 7.6531, 8.12, 2.9}, Case{54, 4.86, 24.57, 7.1253, 7.56, 2.7}}) {
        const AdScenes::BrandMarkMetrics m = AdScenes::brandMark(c.side);
        EXPECT_NEAR(m.gap, c.gap, 1e-9) << c.side;
        EXPECT_NEAR(m.cell, c.cell, 1e-9) << c.side;
        EXPECT_NEAR(m.corner, c.corner, 1e-9) << c.side;
        EXPECT_NEAR(m.shadowRadius, c.shadow, 1e-9) << c.side;
        EXPECT_NEAR(m.shadowY, c.drop, 1e-9) << c.side;
    }
}

TEST(AdScenes, CaptionsPrintTheProgramsOwnCounts)
{
    // The expected numbers come from the registry and not from constants, so adding a widget needs
    // no change here, while a count typed into a caption would fail.
    const int widgets = int(WidgetRegistry::all().size());
    int most = 0;
    for (const WidgetDefinitionPtr& d : WidgetRegistry::all())
        most = std::max(most, int(d->metadata.allowedSizes.size()));
    // An empty registry would leave the maximum at 0, and "Up to 1 sizes" would not be a sensible
    // caption.
    ASSERT_GT(most, 1);
    const QStringList tagline = AdScenes::tagline().split('\n');
    ASSERT_EQ(tagline.size(), 2);
    EXPECT_EQ(tagline[0], QStringLiteral("%1 widgets in Liquid glass,").arg(widgets));
    const QList<AdScenes::Fact> left = AdScenes::leftFacts(), right = AdScenes::rightFacts();
    ASSERT_EQ(left.size(), 3);
    ASSERT_EQ(right.size(), 4);
    EXPECT_EQ(left[0].caption, QStringLiteral("%1 widgets").arg(widgets));
    EXPECT_EQ(left[1].caption, QStringLiteral("%1 themes").arg(CatalogCounts::themes()));
    EXPECT_EQ(left[2].caption, QStringLiteral("Up to %1 sizes per widget").arg(most));
    EXPECT_EQ(right[3].caption, "English, German & French");
    EXPECT_EQ(PromoScenes::webAddress, "quorvane.example");

    const ThemesShot::Copy en = ThemesShot::copy(false), de = ThemesShot::copy(true);
    EXPECT_EQ(en.chips[1], QStringLiteral("%1 Curated Themes").arg(CatalogCounts::themes()));
    EXPECT_TRUE(de.body.contains(QStringLiteral("mit %1 kuratierten").arg(CatalogCounts::themes()))) << de.body.toStdString();
    // The kicker is the same text in both languages, unlike the body.
    EXPECT_EQ(en.kicker, de.kicker);
    // Only exactly "de" is German.
    for (const auto& [lang, german] : {std::pair{"de", true}, {"DE", false}, {"de-CH", false}, {"", false}, {"en", false}})
        EXPECT_EQ(StoreShots::german(QString::fromLatin1(lang)), german) << lang;
}

TEST(AdScenes, DrawnThroughTheCaptureAtEachCanvas)
{
    test::ScopedDataHome home;
    // Must come before the QTemporaryDir below, so that the output folder is also made inside the
    // private one and removed before it.
    AdTemp temp;
    registerBuiltInWidgetViews();
    AdScenes::install();
    QTemporaryDir dir;
    // At scale 0.5 a canvas of 1600 × 900 becomes 800 × 450, and 1200 × 1500 becomes 600 × 750.
    // The number 9 lies above the last variant, 7, and still has to give a picture of 800 × 450
    // instead of a refusal.
    for (const auto& [variant, size] : {std::pair{0LL, QSize(800, 450)}, {1LL, QSize(600, 600)}, {2LL, QSize(600, 750)},
                                        {3LL, QSize(800, 450)}, {6LL, QSize(800, 450)}, {9LL, QSize(800, 450)}}) {
        const QString path = dir.filePath(QStringLiteral("a%1.png").arg(variant));
        const CaptureResult r = PromoCaptures::renderAd(path, variant, std::nullopt, 0.5);
        ASSERT_TRUE(r.ok) << variant << " " << r.reason.toStdString();
        const QImage picture(path);
        EXPECT_EQ(picture.size(), size) << variant;
        EXPECT_FALSE(picture.hasAlphaChannel());
    }
    EXPECT_EQ(adLeftovers(temp.path()), QStringList());
    PromoScenes::install(PromoScenes::Scene::ad, {});
}

TEST(LockShot, PositionsAreWrittenInTheCLocaleWhateverTheProcessLocale)
{
    // Copied into a string, because the next call to setlocale may overwrite the text it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, so a position formatted with the process locale would come
    // out as 0,2500. The call returns null if the locale is missing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not generated on this machine";
    const QLocale qtBefore;
    // Qt keeps a default locale of its own, apart from the C one, so both are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QList<WidgetInstance> asked;
    for (const auto& [kind, size] : {std::pair{"weather", WidgetSize::large}, {"worldclock", WidgetSize::wideTall}, {"system", WidgetSize::wideTall},
                                     {"battery", WidgetSize::wide}, {"network", WidgetSize::wide}, {"clock", WidgetSize::small}})
        asked.append(WidgetInstance(QUuid::createUuid(), QString::fromLatin1(kind), size));
    WidgetInstance hidden(QUuid::createUuid(), QStringLiteral("timer"), WidgetSize::small);
    hidden.setSetting(QStringLiteral("lockScreen"), QStringLiteral("hide"));
    asked.append(hidden);
    const QList<WidgetInstance> placed = LockShot::arrange(asked, QSizeF(1512, 982));
    const QList<WidgetInstance>& shot = LockShot::arranged();

    // Both locales are restored before the first check on the results, because a fatal check
    // leaves the test at once and would otherwise leave later tests running in German.
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(qtBefore);

    // One digit, a point and exactly four decimals. The pattern alone would let 1.5000 through,
    // which the range check below rejects.
    const QRegularExpression fourDecimals(QStringLiteral("^[01]\\.\\d{4}$"));
    ASSERT_EQ(placed.size(), 6); // the hidden one is left out
    EXPECT_EQ(shot.size(), 7);
    for (const WidgetInstance& i : placed + shot) {
        EXPECT_NE(i.id, hidden.id);
        for (const char* key : {"lockX", "lockY"}) {
            // Missing settings or a missing key give an empty string, which the pattern refuses,
            // so each widget must carry both positions.
            const QString value = i.settings.value_or(WidgetSettings()).value(QString::fromLatin1(key));
            EXPECT_TRUE(fourDecimals.match(value).hasMatch()) << i.kind.toStdString() << " " << key << "=" << value.toStdString();
            const double v = value.toDouble();
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 1);
        }
    }
    EXPECT_EQ(shot.first().settings->value("condition"), "rain");
}

TEST(LockShot, ArrangedOncePerProcessAndDrawnAtTheScale)
{
    test::ScopedDataHome home;
    AdTemp temp;
    registerBuiltInWidgetViews();
    LockShot::install();
    // The ids are copied out before anything is drawn, so a later rearrangement would show up as
    // different ids.
    const QList<QUuid> ids = [] {
        QList<QUuid> out;
        for (const WidgetInstance& i : LockShot::arranged())
            out << i.id;
        return out;
    }();
    QTemporaryDir dir;
    for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
        const QString path = dir.filePath(lang + ".png");
        const CaptureResult r = PromoCaptures::renderLockShot(path, lang, 1);
        ASSERT_TRUE(r.ok) << r.reason.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(1600, 1000));
    }
    // Two pictures and several calls to arranged() still count as one arrangement for the process.
    EXPECT_EQ(LockShot::timesArranged(), 1);
    ASSERT_EQ(LockShot::arranged().size(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(LockShot::arranged()[i].id, ids[i]);
    EXPECT_EQ(adLeftovers(temp.path()), QStringList());
    PromoScenes::install(PromoScenes::Scene::lockshot, {});
}

TEST(ThemesShot, PaletteStoresLiveBesideTheCaptureAndGoWithIt)
{
    test::ScopedDataHome home;
    AdTemp temp;
    registerBuiltInWidgetViews();

    // One store: its palette, the capture's glass and a file of its own name.
    {
        // Declared before the store, so the store is destroyed first and its folder afterwards.
        QTemporaryDir folder;
        const std::unique_ptr<ThemeStore> aurora = ThemesShot::palette(QStringLiteral("aurora"), folder.path());
        EXPECT_EQ(aurora->current().id, "aurora");
        EXPECT_DOUBLE_EQ(aurora->glassStrength(), 0.7);
        EXPECT_EQ(aurora->glassTint(), GlassTint::automatic);
        EXPECT_FALSE(aurora->persistsPreferences());
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("qvn-palette-aurora-*.json")}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        // The 36 characters are a UUID without braces: 32 lower-case hex digits and four hyphens.
        // It keeps the files of two stores for the same palette apart.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^qvn-palette-aurora-[0-9a-f-]{36}\\.json$")).match(files[0]).hasMatch())
            << files[0].toStdString();
        // A folder that cannot take the file (a plain file stands in its way): the palette is still shown.
        QFile blocker(folder.filePath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // No folder can be made beneath a plain file, so the store has nowhere to write and must
        // still hold the palette.
        EXPECT_EQ(ThemesShot::palette(QStringLiteral("sakura"), folder.filePath("blocker/deeper"))->current().id, "sakura");
        for (const char* id : {"aurora", "glacier", "cyber", "emerald_city", "sunset", "sakura"})
            EXPECT_TRUE(Theme::builtIn(QString::fromLatin1(id))) << id;
    }

    // The showcase makes its six stores once, in the capture's folder, whatever the layout passes.
    {
        std::optional<CaptureStores> stores = CaptureStores::make({});
        ASSERT_TRUE(stores);
        // Holds plain pointers into stores, which must therefore outlive everything built from
        // these inputs.
        PromoScenes::Inputs in;
        in.theme = stores->theme.get();
        in.clock = stores->clock.get();
        // Copied now, because the folder object is gone when the path is checked at the end.
        const QString capture = stores->folder->path();
        auto owner = std::make_unique<QWidget>();
        ThemesShot::showcase(in, false, *owner);
        const QStringList made = QDir(capture).entryList({QStringLiteral("qvn-palette-*.json")}, QDir::Files);
        EXPECT_EQ(made.size(), 6);
        EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), 6);
        EXPECT_EQ(owner->findChildren<QWidget*>().size(), 0); // nothing the picture writer would draw twice
        // The owner goes first, while the theme, the clock and the folder still exist; resetting
        // the stores then removes the folder with its contents.
        owner.reset();
        stores.reset();
        EXPECT_FALSE(QDir(capture).exists());
    }

    // Through the capture, in both languages; nothing is left behind.
    StoreShots::install();
    QTemporaryDir dir;
    for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
        const QString path = dir.filePath(lang + ".png");
        // The size expected below, 800 × 500 at scale 0.5, means a canvas of 1600 × 1000, the same
        // as the lock screen picture.
        const CaptureResult r = PromoCaptures::renderStoreShot(path, QStringLiteral("themes"), lang, 0.5);
        ASSERT_TRUE(r.ok) << r.reason.toStdString();
        EXPECT_EQ(QImage(path).size(), QSize(800, 500));
    }
    EXPECT_EQ(adLeftovers(temp.path()), QStringList());
    PromoScenes::install(PromoScenes::Scene::store, {});
}
