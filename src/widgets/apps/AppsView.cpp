/*
 * Draws the app launcher tile and opens, marks and collects its apps. resolveApps() turns the
 * stored paths, or the examples, into m_shown; relayout() copies the view's state into an
 * AppsLayout, lays out the style it picks and then calls placeCells(), which puts click areas over
 * the drawn cells. Changes of hover and running state become visible through a new relayout().
 * followRunning() keeps this view's watch on the running-apps service in step with visibility and
 * settings. Drops go into the grid store rather than into the view, which picks them up when its
 * environment is set again.
 */
#include "widgets/apps/AppsView.h"
#include "kit/Symbol3D.h"

#include "kit/AnimatedValue.h"
#include "kit/IsolatedText.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "platform/AppIconCache.h"
#include "platform/DesktopEntries.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/RunningApplications.h"
#include "services/sound/WidgetSound.h"
#include "settings/Localization.h"
#include "widgets/apps/AppsOptions.h"
#include "widgets/apps/AppsPreview.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LauncherExamples.h"
#include "widgets/common/TileMotion.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// The layouts name a cell with this prefix and its index, and placeCells() asks for its frame by
// the same name.
const QString kCell = QStringLiteral("app.");

// The .desktop files of a drop, in drop order.
QStringList droppedEntries(const QMimeData* mime)
{
    QStringList out;
    if (!mime)
        return out;
    for (const QUrl& url : mime->urls()) {
        // Links to anything but local files are passed over, since entries are stored as paths.
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (AppsWidget::looksLikeEntry(path))
            out << path;
    }
    return out;
}

// One pass of the tile's drawing: relayout() fills it, asks for body() and lets it go. It only
// borrows the apps and the motion. The canvases capture plain values rather than this, because
// painting happens after it is gone.
struct AppsLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    AppsStyle style = AppsStyle::grid;
    bool labels = true;
    AppsWidget::IconSizing sizing;
    bool reduceMotion = false;
    bool uniform = false;
    double width = 0, height = 0;
    const QList<AppsEntry>* apps = nullptr;
    std::function<bool(int)> running;
    std::optional<int> hovered;
    kit::Motion* motion = nullptr;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    bool hot(int i) const { return hovered == i; }

    // A share of the cell's shorter side, held between 16 and the cap. With a factor of 0.8 and a
    // cap of 48, a 70 by 50 cell gives 40, and a 10 by 10 one gives 16.
    double iconSide(double w, double h) const
    {
        return std::max(16.0, std::min(std::min(w, h) * sizing.factor, sizing.cap));
    }

    View dot() const
    {
        return Circle().fill(accent()).frame(4, 4).shadow(TileTheme::withOpacity(accent(), 0.6), 2);
    }

    View icon(int i, double side) const
    {
        const AppsEntry& e = apps->at(i);
        QImage image = e.icon;
        // An entry without an image but with a symbol gets an example picture, asked for at the
        // side rounded up to whole pixels.
        if (image.isNull() && !e.symbol.isEmpty())
            image = LauncherExamples::icon(e.path, int(std::ceil(side)));
        View body;
        if (!image.isNull()) {
            body = Image(image).resizable().scaledToFit().frame(side, side).clipShape(Shape::roundedRect(0.22 * side));
        } else {
            // No icon: the generic glyph; a path that is no application: the missing one.
            const QString symbol = e.missing ? QStringLiteral("questionmark.square.dashed") : QStringLiteral("app.fill");
            body = Symbol(symbol).font(Font::system(side * 0.8)).foreground(TileTheme::withOpacity(secondary(), e.missing ? 0.6 : 0.9))
                       .frame(side, side);
        }
        return body.shadow(QColor(0, 0, 0, 64), 2, 0, 1).id(QStringLiteral("icon.") + QString::number(i));
    }

    // A name not under the pointer rests quieter; dark writing on light
    // glass over a dark desktop has no contrast to spare, so it stays whole
    // there (the cell's growth or the row's fill still shows the hover).
    double restingName(double opacity) const { return TileTheme::writesLight(theme) ? opacity : 1.0; }

    // Shared by grid, tiles and list. shrink is the smallest scale the text may take to fit; the
    // list passes 1.0, so long names there are cut in the middle instead.
    View name(int i, double fontSize, const QColor& colour, double shrink) const
    {
        const AppsEntry& e = apps->at(i);
        return Text(kit::isolatedName(e.name))
            .font(Font::system(fontSize, Weight::Semibold))
            .foreground(e.missing ? TileTheme::withOpacity(colour, 0.55) : colour)
            .lineLimit(1)
            .truncationMode(Truncation::Middle)
            .minimumScaleFactor(shrink)
            .id(QStringLiteral("name.") + QString::number(i));
    }

    View runningDot(int i) const { return dot().id(QStringLiteral("dot.") + QString::number(i)); }

    View gridCell(int i, double side) const
    {
        View top = icon(i, side);
        const bool on = running(i);
        // Without names the dot is an overlay moved 7 points down from the icon's bottom edge, so
        // it takes no room; with names it goes before the text.
        if (on && !labels)
            top = top.overlay(runningDot(i).offset(0, 5 + 2), Alignment::Bottom);
        Views parts{top};
        if (labels) {
            Views line;
            if (on)
                line.push_back(runningDot(i));
            // A quarter of the icon's side, held to 9 to 11 points: side 40 gives 10, side 60
            // gives 11.
            line.push_back(name(i, std::min(std::max(0.25 * side, 9.0), 11.0),
                                TileTheme::withOpacity(primary(), hot(i) ? 1 : restingName(0.88)), 0.75));
            parts.push_back(HStack(line).spacing(3));
        }
        // A hovered cell grows by 6 % on a spring (response 0.28 s, damping 0.7); its frame stays.
        return Scaled(motion, kCell + QString::number(i), hot(i) && !reduceMotion ? 1.06 : 1, ValueMotion::springing(0.28, 0.7),
                      VStack(parts).spacing(3).frame({.maxWidth = kInfinity}))
            .id(QStringLiteral("app-") + QString::number(i)); // where a film clicks it
    }

    // With uniform colours each card takes the accent darkened toward black; otherwise the entry's
    // own tint.
    QColor cardTint(int i) const
    {
        if (uniform)
            return TileTheme::mix(accent(), Qt::black, 0.45);
        return apps->at(i).tint;
    }

    // A card: icon and optional name on a tinted gradient plate that strengthens under the
    // pointer, with the running dot laid over the corner so that it moves nothing.
    View tileCell(int i, double side) const
    {
        Views parts{icon(i, side)};
        const QColor tint = cardTint(i);
        // The name takes the card's contrasting ink: white on a dark card,
        // dark where the card lies on light glass.
        if (labels)
            parts.push_back(name(i, std::min(std::max(0.23 * side, 8.0), 10.5),
                                 TileTheme::inkOn(theme, QColor::fromRgbF(1, 1, 1, 0.92f), TileTheme::withOpacity(tint, 0.38), false),
                                 0.7));
        const bool h = hot(i);
        const double radius = std::max(0.28 * side, 8.0);
        View card = VStack(parts)
                        .spacing(4)
                        .padding(Edge::Vertical, 8)
                        .padding(Edge::Horizontal, 6)
                        .frame({.maxWidth = kInfinity})
                        .background(Canvas([tint, h, radius](QPainter& p, const QRectF& rect) {
                            QLinearGradient g(rect.topLeft(), rect.bottomLeft());
                            g.setColorAt(0, TileTheme::withOpacity(tint, h ? 0.85 : 0.68));
                            g.setColorAt(1, TileTheme::withOpacity(tint, h ? 0.55 : 0.38));
                            PlateMaterial{InsettableShape::rounded(radius), QBrush(g), true, 1, 1, p.device()->devicePixelRatioF()}
                                .paintIn(p, rect);
                            p.setRenderHint(QPainter::Antialiasing);
                            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
                            // Half a point in on each side keeps the 1-wide line inside the card.
                            p.drawPath(InsettableShape::continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
                        }));
        if (running(i))
            card = card.overlay(runningDot(i).padding(6), Alignment::TopTrailing);
        // A hovered card grows by 4 % on a spring (response 0.28 s, damping 0.75).
        return Scaled(motion, kCell + QString::number(i), h && !reduceMotion ? 1.04 : 1, ValueMotion::springing(0.28, 0.75), card)
            .id(QStringLiteral("app-") + QString::number(i)); // where a film clicks it
    }

    View gridLayout(const AppsGridShape& shape, bool tiles) const
    {
        const int count = std::min(int(apps->size()), shape.capacity());
        const double pad = tiles ? 10 : 0;
        const double sp = labels ? 6 : 8;
        // Room per icon after gaps, card padding and the name's 15 points. A 320 by 320 grid of 4
        // by 4 with names gives 77 by 60.5: (320 - 12) / 4 and (320 - 18) / 4 - 15.
        const double cellW = (width - 4 * (shape.columns - 1) - pad * shape.columns) / shape.columns;
        const double cellH = (height - sp * (shape.rows - 1) - pad * shape.rows) / shape.rows - (labels ? 15 : 0);
        double side = iconSide(cellW, cellH);
        if (tiles) {
            // The card's own margins and name take more than the share the
            // formula leaves them: the icon gives way so the cards fit.
            const double rowH = (height - sp * (shape.rows - 1)) / shape.rows;
            // 16 is the card's padding above and below, 17 the room kept for the name. In the same
            // 320-point example a row is 75.5 high, so the icon is at most 42.5.
            side = std::max(16.0, std::min(side, rowH - 16 - (labels ? 17 : 0)));
        }
        Views rows;
        for (int start = 0; start < count; start += shape.columns) {
            Views cells;
            for (int c = 0; c < shape.columns; ++c) {
                const int i = start + c;
                // Clear fillers complete a short last row, so its cells stay as wide as those
                // above: with 4 columns and 5 apps, the second row has one cell and three fillers.
                cells.push_back(i < count ? (tiles ? tileCell(i, side) : gridCell(i, side)) : Color(Qt::transparent).frame({.height = 1, .maxWidth = kInfinity}));
            }
            rows.push_back(HStack(cells).spacing(4).frame({.maxWidth = kInfinity}));
        }
        return VStack(rows).spacing(sp).frame(width, height);
    }

    View dockCell(int i, double side) const
    {
        // A hovered dock icon grows by 22 % from its bottom edge on a spring (response 0.25 s, damping 0.65).
        const View image = Scaled(motion, QStringLiteral("icon.") + QString::number(i), hot(i) && !reduceMotion ? 1.22 : 1,
                                  ValueMotion::springing(0.25, 0.65), icon(i, side), QPointF(0.5, 1.0));
        // A clear spot of the dot's size keeps icons in line whether or not their app runs.
        View mark = running(i) ? runningDot(i) : Color(Qt::transparent).frame(4, 4);
        return VStack({image, mark}).spacing(3).id(kCell + QString::number(i)).id(QStringLiteral("app-") + QString::number(i));
    }

    // Cuts the apps into shelves of shape.columns; a short last shelf simply holds fewer cells.
    // Tall tiles stack the icons of a shelf downward, the others set them side by side.
    View dockLayout() const
    {
        const AppsGridShape shape = AppsGridShape::of(AppsStyle::dock, size);
        const int count = std::min(int(apps->size()), shape.capacity());
        const double shelfH = (height - 16 - 8 * (shape.rows - 1)) / shape.rows;
        const double iconW = (width - 16 - 4 * (shape.columns - 1)) / shape.columns;
        const bool vertical = size == WidgetSize::tall;
        // Each shelf has its own margins and the dot's row under the icons,
        // which the shared formula leaves out: the icon gives way so shelves fit.
        const double shelfRoom = (height - 8 * (shape.rows - 1)) / shape.rows - (vertical ? 14 : 16) - 7;
        // The 7 held back above is the dot with its gap, 4 and 3. One shelf in 100 points of
        // height leaves 100 - 16 - 7 = 77 for the icon.
        const double side = std::max(16.0, std::min(iconSide(iconW, shelfH), shelfRoom));
        Views shelves;
        for (int start = 0; start < count; start += shape.columns) {
            Views cells;
            for (int i = start; i < std::min(count, start + shape.columns); ++i)
                cells.push_back(dockCell(i, side));
            const double radius = 0.36 * side;
            shelves.push_back((vertical ? VStack(cells).spacing(7) : HStack(cells).spacing(7))
                                  .padding(vertical ? 7 : 8)
                                  .background(Canvas([radius](QPainter& p, const QRectF& rect) {
                                      PlateMaterial{InsettableShape::rounded(radius), QBrush(QColor::fromRgbF(1, 1, 1, 0.07f)), false, 0, 0,
                                                    p.device()->devicePixelRatioF()}
                                          .paintIn(p, rect);
                                      p.setRenderHint(QPainter::Antialiasing);
                                      p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.10f), 1));
                                      p.drawPath(InsettableShape::continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
                                  })));
        }
        return VStack(shelves).spacing(8).frame(width, height);
    }

    // Rows of 30 points, 2 apart, that fit the height whole.
    int listRows() const { return std::max(1, int((height + 2) / 32)); }

    // The icon is 20 points whatever the icon size setting, and the name is drawn whatever the
    // label setting.
    View listRow(int i) const
    {
        constexpr double rowHeight = 30;
        const bool h = hot(i);
        Views parts{icon(i, rowHeight - 10), name(i, 11.5, TileTheme::withOpacity(primary(), h ? 1 : restingName(0.85)), 1.0), Spacer(4)};
        if (running(i))
            parts.push_back(runningDot(i));
        const QColor fill = QColor::fromRgbF(1, 1, 1, h ? 0.12f : 0.05f);
        return HStack(parts)
            .spacing(8)
            .padding(Edge::Horizontal, 7)
            .frame({.height = rowHeight, .maxWidth = kInfinity})
            .background(Canvas([fill](QPainter& p, const QRectF& rect) {
                PlateMaterial{InsettableShape::rounded(7), QBrush(fill), true, 2, 1, p.device()->devicePixelRatioF()}.paintIn(p, rect);
            }))
            .id(kCell + QString::number(i));
    }

    View listLayout() const
    {
        // drawn() repeats this width test; if the two differed, click areas and rows would no
        // longer match.
        const int columns = width >= 300 ? 2 : 1;
        // n rows with their gaps take 32n - 2 points: 158 holds 5, 157 only 4.
        const int rows = listRows();
        const int count = std::min(int(apps->size()), columns * rows);
        Views cols;
        // Fills the first column to the bottom before starting the second.
        for (int start = 0; start < count; start += rows) {
            Views column;
            for (int i = start; i < std::min(count, start + rows); ++i)
                column.push_back(listRow(i));
            column.push_back(Spacer(0));
            cols.push_back(VStack(column).spacing(2).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top}));
        }
        // An empty second column keeps the rows at half width when one column holds all apps.
        if (cols.size() == 1 && columns == 2)
            cols.push_back(Color(Qt::transparent).frame({.height = 1, .maxWidth = kInfinity}));
        return HStack(cols).spacing(8).alignment(VAlign::Top).frame(width, height, Alignment::Top);
    }

    View empty() const
    {
        const bool small = size == WidgetSize::small;
        return VStack({Symbol3D(QStringLiteral("square.grid.2x2.fill"), small ? 20 : 26).foreground(secondary()),
                       Text(small ? L(QStringLiteral("apps.empty.short"), QStringLiteral("No apps yet"))
                                  : L(QStringLiteral("apps.empty.long"), QStringLiteral("Drop apps here, or add them in Options")))
                           .font(Font::system(small ? 8.5 : 10.5, Weight::Semibold))
                           .foreground(secondary())
                           .multilineTextAlignment(TextAlign::Center)
                           .lineLimit(2)
                           .minimumScaleFactor(0.7)
                           .id(QStringLiteral("empty"))})
            .spacing(small ? 4 : 6)
            .padding(Edge::Horizontal, 6)
            .frame(width, height);
    }

    // How many apps the layout draws.
    int drawn() const
    {
        const int n = int(apps->size());
        switch (style) {
        case AppsStyle::list: return std::min(n, (width >= 300 ? 2 : 1) * listRows());
        case AppsStyle::grid:
        case AppsStyle::dock:
        case AppsStyle::tiles: break;
        }
        return std::min(n, AppsGridShape::of(style, size).capacity());
    }

    View body() const
    {
        if (apps->isEmpty())
            return empty();
        switch (style) {
        case AppsStyle::tiles: return gridLayout(AppsGridShape::of(AppsStyle::tiles, size), true);
        case AppsStyle::dock: return dockLayout();
        case AppsStyle::list: return listLayout();
        case AppsStyle::grid: break;
        }
        return gridLayout(AppsGridShape::of(AppsStyle::grid, size), false);
    }
};

// What looks for the preview apps away from the main thread: the folders and
// icon themes read here, the files there; nothing without an index.
AppsPreview::Resolve previewLookup(const TileServices& services)
{
    platform::DesktopEntryIndex* index = services.applications ? services.applications() : nullptr;
    // An empty function makes AppsPreview::load() return without marking the look-up as started,
    // so a later tile with an index can still start it.
    if (!index)
        return {};
    // Stored inside the function because it runs on another thread, possibly after this tile is
    // gone.
    return [folders = index->folders(), icons = platform::AppIconCache::lookup()] {
        return AppsWidget::resolvePreview(folders, icons);
    };
}

} // namespace

AppsView::AppsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    followEnvironment(m_motion, m_env);
    connect(&AppsPreview::shared(), &AppsPreview::changed, this, [this] {
        if (!m_env.showsDemoContent || m_env.snapshotMode)
            return;
        // The key is still "examples", so without clearing it resolveApps() would return early and
        // keep the old list.
        m_pathsKey.clear();
        resolveApps();
        relayout();
    });
    resolveApps();
    setAcceptDrops(canAcceptDrops());
    relayout();
}

// The service holds the watch under this pointer, so it has to end before the view does.
AppsView::~AppsView()
{
    if (m_running)
        m_running->unwatch(this);
}

// Gates launching, hovering, drops and the running-apps service: only a live tile showing the
// user's own apps qualifies.
bool AppsView::interactive() const { return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent; }

// A drop needs an instance to change and a store to change it in.
bool AppsView::canAcceptDrops() const { return interactive() && instance() != nullptr && m_env.gridStore != nullptr; }

AppsStyle AppsView::style() const { return AppsWidget::resolveStyle(AppsOptions::style().stored(instance()), m_size); }

// Fills m_shown and skips the work while the key, the mode with the stored text, is unchanged. An
// empty result is worked out again on each call.
void AppsView::resolveApps()
{
    QString key;
    if (m_env.snapshotMode || m_env.showsDemoContent)
        key = QStringLiteral("examples");
    else
        key = QStringLiteral("personal|") + AppsOptions::apps().stored(instance()).value_or(QString());
    if (key == m_pathsKey && !m_shown.isEmpty())
        return;
    m_pathsKey = key;
    if (m_env.snapshotMode) {
        m_shown = AppsWidget::examples();
    } else if (m_env.showsDemoContent) {
        // Only the first load() with a look-up starts one. shown() gives the examples until it
        // ends; the changed signal then brings the tile here again.
        AppsPreview::shared().load(previewLookup(m_env.services));
        m_shown = AppsPreview::shared().shown();
    } else {
        // Kept apart from m_shown because followRunning() watches the user's own apps only.
        m_resolved = AppsWidget::resolve(AppsWidget::parsePaths(AppsOptions::apps().stored(instance())),
                                         m_env.services.appIcons ? m_env.services.appIcons() : nullptr);
        m_shown = m_resolved;
    }
    followRunning();
}

// Null means no dots from the service: the tile is not interactive, the setting hides them or no
// service is provided.
platform::RunningApplications* AppsView::runningService() const
{
    if (!interactive() || !AppsWidget::showsRunningDots(AppsOptions::running().stored(instance())) || !m_env.services.runningApps)
        return nullptr;
    return m_env.services.runningApps();
}

void AppsView::followRunning()
{
    // Dots are read only while the tile is shown and has a placed list.
    platform::RunningApplications* wanted = isVisible() ? runningService() : nullptr;
    // The old service is left first, its watch and then its signal, so that it neither keeps nor
    // calls this view after the switch.
    if (m_running && m_running != wanted)
        m_running->unwatch(this);
    if (wanted != m_running) {
        if (m_running)
            disconnect(m_running, nullptr, this, nullptr);
        m_running = wanted;
        if (m_running)
            connect(m_running, &platform::RunningApplications::changed, this, [this] { relayout(); });
    }
    if (!m_running)
        return;
    // The list is handed over again on each call, even to the same service, because the apps may
    // have changed.
    QList<platform::RunningApplications::Wanted> list;
    // Missing entries are left out, and with none left the watch ends.
    for (const AppsEntry& e : std::as_const(m_resolved))
        if (!e.missing)
            list.append({e.path, e.programs});
    if (list.isEmpty())
        m_running->unwatch(this);
    else
        m_running->watch(this, list);
}

// Positions refer to m_shown. A demo takes its dots from the seed setting, so "0,4" marks the
// first and fifth app without asking the service.
bool AppsView::isRunning(int index) const
{
    if (index < 0 || index >= m_shown.size())
        return false;
    if (m_env.interactionDemo)
        return AppsWidget::seededRunning(AppsOptions::runningSeed().stored(instance())).contains(index);
    if (!m_running)
        return false;
    return m_running->isRunning(m_shown.at(index).path);
}

void AppsView::launch(int index)
{
    if (!interactive() || index < 0 || index >= m_shown.size())
        return;
    const AppsEntry& e = m_shown.at(index);
    // Nothing opens for a missing entry, an example or while sound is silenced.
    if (e.missing || e.path.startsWith(QLatin1String("example:")) || WidgetSound::silenced())
        return;
    // Read again at the click: only what is an application entry now runs.
    const auto entry = platform::DesktopEntries::entryAtPath(e.path);
    qint64 pid = 0;
    // With the dots switched off m_running is null; the app still opens, only the report of its
    // pid is skipped.
    if (entry && platform::DesktopEntries::launch(*entry, &pid) && m_running)
        m_running->launched(pid);
}

// Adds paths to the stored list, not to m_shown, which changes when resolveApps() next runs.
void AppsView::append(const QStringList& paths)
{
    const WidgetInstance* i = instance();
    if (paths.isEmpty() || !canAcceptDrops() || !i)
        return;
    // The merge runs on the instance as the store holds it now, so a change
    // made meanwhile (in the settings) is kept.
    m_env.gridStore->updateInstance(i->id, [&paths](WidgetInstance& w) {
        WidgetSettings settings = w.settings.value_or(WidgetSettings());
        const auto stored = settings.contains(QStringLiteral("apps")) ? std::optional(settings.value(QStringLiteral("apps"))) : std::nullopt;
        settings.insert(QStringLiteral("apps"), AppsWidget::joinPaths(AppsWidget::appended(AppsWidget::parsePaths(stored), paths)));
        w.settings = settings;
    });
}

// Resolves the apps before the watch and the layout, which both read the result.
void AppsView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    resolveApps();
    // Called here as well, because resolveApps() returns before its own call when the list is
    // unchanged, yet visibility or the dots setting may differ.
    followRunning();
    setAcceptDrops(canAcceptDrops());
    // A highlight left from a drag under way would otherwise stay on a tile that takes no drops.
    if (!canAcceptDrops())
        m_dropTargeted = false;
    relayout();
}

void AppsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AppsView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    followRunning();
}

void AppsView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    // Ends the watch but keeps m_running, so the change signal stays connected and showEvent()
    // only has to watch again.
    if (m_running)
        m_running->unwatch(this);
}

void AppsView::hover(std::optional<int> index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    relayout();
}

bool AppsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // The cast is used only to compare pointers; anything not in m_cells gives -1.
        const int index = int(m_cells.indexOf(static_cast<DrawnButtonArea*>(watched)));
        if (index >= 0) {
            // A Leave counts only for the cell still hovered, so one arriving after the next
            // cell's Enter does not clear the new hover.
            if (event->type() == QEvent::Enter)
                hover(index);
            else if (m_hovered == index)
                hover(std::nullopt);
        }
    }
    return LaidOutTileView::eventFilter(watched, event);
}

void AppsView::relayout()
{
    AppsLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.style = style();
    l.labels = AppsWidget::showsLabels(l.style, m_size, AppsOptions::labels().stored(instance()));
    l.sizing = AppsWidget::iconSizing(AppsOptions::iconSize().stored(instance()));
    l.reduceMotion = m_env.reduceMotion || !m_env.allowsTransitions;
    l.uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    l.width = std::max(double(width()), 0.0);
    l.height = std::max(double(height()), 0.0);
    l.apps = &m_shown;
    l.running = [this](int i) { return isRunning(i); };
    l.hovered = interactive() ? m_hovered : std::nullopt;
    l.motion = &m_motion;
    // Order matters: placeCells() needs both the new count and the frames the next step works out.
    m_drawn = l.drawn();
    m_layout.run(l.body(), size());
    placeCells();
    update();
}

// Click areas are made as needed, reused by position and never removed. Each looks up its app in
// m_shown at the click, so a changed list needs no new areas.
void AppsView::placeCells()
{
    while (m_cells.size() < m_drawn) {
        const int index = int(m_cells.size());
        auto* area = new DrawnButtonArea(this, kCell + QString::number(index), [this, index] { launch(index); });
        area->installEventFilter(this);
        m_cells << area;
    }
    const bool live = interactive();
    for (int i = 0; i < m_cells.size(); ++i) {
        const bool shown = live && i < m_drawn;
        // Surplus areas and cells without a frame get an empty rectangle.
        m_cells[i]->place(shown ? m_layout.frame(kCell + QString::number(i)).value_or(QRectF()) : QRectF());
        if (shown) {
            m_cells[i]->setToolTip(QStringLiteral("<qt>") + m_shown.at(i).name.toHtmlEscaped() + QStringLiteral("</qt>"));
            m_cells[i]->setAccessibleName(m_shown.at(i).name);
        }
    }
    if (!live)
        m_hovered.reset();
}

void AppsView::paintEvent(QPaintEvent* event)
{
    LaidOutTileView::paintEvent(event);
    if (!m_dropTargeted)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = TileTheme::resolve(m_env).accent.toQColor();
    // One point in on each side keeps the 2-wide outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPainterPath shape = InsettableShape::continuousRoundedRect(r, 14);
    PlateMaterial{InsettableShape::rounded(14), QBrush(TileTheme::withOpacity(accent, 0.10)), true, 2, 1, devicePixelRatioF()}.paintIn(p, r);
    QPen pen(TileTheme::withOpacity(accent, 0.85), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths: 2.5 and 2 at width 2 are 5 points drawn and 4 left out.
    pen.setDashPattern({2.5, 2});
    p.setPen(pen);
    p.drawPath(shape);
}

void AppsView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag with URLs is welcomed here; the test for .desktop files waits until the drop.
    if (!canAcceptDrops() || !event->mimeData() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dropTargeted = true;
    update();
}

void AppsView::dragLeaveEvent(QDragLeaveEvent* event)
{
    LaidOutTileView::dragLeaveEvent(event);
    m_dropTargeted = false;
    update();
}

void AppsView::dropEvent(QDropEvent* event)
{
    // Cleared first, so both ways out repaint without the highlight.
    m_dropTargeted = false;
    if (!canAcceptDrops()) {
        event->ignore();
        update();
        return;
    }
    // Accepted whatever it holds; only .desktop files are taken.
    event->acceptProposedAction();
    append(droppedEntries(event->mimeData()));
    update();
}

} // namespace qv
