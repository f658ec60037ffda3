/*
 * Builds the tile as a view tree and puts clickable areas over the laid-out result. Construction,
 * a new environment, a resize, a click and the end of a mark all lead to relayout(), which picks
 * the layout from the settings, builds the tree, runs it through m_layout and then has
 * placeAreas() read the frames back. A click reaches run() or runItem(), which call the runner,
 * store the outcome as a mark, lay out again and start a timer that clears it. The marks are the
 * state shared between the click handlers and the drawing.
 */
#include "widgets/shortcut/ShortcutsView.h"

#include "host/FilmState.h"
#include "kit/Spring.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "model/WidgetAction.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "parts/ViewTransition.h"
#include "settings/Blanks.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/shortcut/ShortcutsOptions.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

// What a tile shows after a click, for the live check; off unless asked.
Q_LOGGING_CATEGORY(lcShortcutTile, "quorvane.widgets.shortcut", QtWarningMsg)

namespace qv {

using namespace kit;

namespace shortcutview {

const QColor kFailRed = QColor::fromRgbF(0.95f, 0.35f, 0.32f);

// The colours and motion one relayout() draws with, filled anew there each time. The motion is
// borrowed from the view, so it has to be set before iconTile() or pressed() is called.
struct Looks {
    Theme theme;
    bool keepPicked = false;
    QColor failTint;
    FilmState film; // a film's seeds, for its pressed control
    kit::Motion* motion = nullptr;

    QColor accent() const { return theme.accent.toQColor(); }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }

    // The square plate with its symbol, by the button's mark.
    View iconTile(double s, const QString& symbol, ShortcutsView::Mark mark, const QString& id) const
    {
        using Mark = ShortcutsView::Mark;
        // The unmarked plate is a faint wash of the accent, so its glyph colour is worked out
        // against this fill further down; the two marked plates come with a fixed partner colour
        // instead.
        const QColor fill = mark == Mark::ran      ? theme.prominentFill(false, false).toQColor()
                            : mark == Mark::failed ? TileTheme::withOpacity(failTint, 0.85)
                                                   : TileTheme::withOpacity(accent(), 0.18);
        // A mark replaces the user's symbol rather than adding to it, so the outcome shows even at
        // sizes that draw no caption.
        const QString glyph = mark == Mark::ran ? QStringLiteral("checkmark")
                              : mark == Mark::failed ? QStringLiteral("exclamationmark.triangle")
                                                     : symbol;
        // The glyph takes the plate's contrasting ink (symbols read at 3:1).
        const QColor glyphColor = mark == Mark::ran      ? theme.prominentLabel().toQColor()
                                  : mark == Mark::failed ? QColor(Qt::white)
                                                         : TileTheme::inkOn(theme, ink(), fill, keepPicked);
        const double radius = 0.28 * s;
        // Fill and radius are captured by value because painting happens after this method has
        // returned and its locals are gone.
        Views layers{Canvas([fill, radius](QPainter& p, const QRectF& r) {
            PlateMaterial{InsettableShape::rounded(radius), QBrush(fill), true, 1, 1, p.device()->devicePixelRatioF(), true}.paintIn(p, r);
        })};
        // An empty or unknown symbol name draws the plate alone.
        if (!glyph.isEmpty() && SymbolLibrary::instance().contains(glyph))
            layers.push_back(Symbol3D(glyph, 0.45 * s).foreground(glyphColor));
        // A run lights the plate over the spring's (0.3 s, damping 0.7) settling time; it dims again over 0.25 s.
        const TransitionStyle change{.duration = mark == Mark::none ? 0.25 : Spring{0.3, 0.7}.settleTime(),
                                     .curve = QEasingCurve::OutCubic};
        // The mark's number tells the transition which state the plate is in, and the id which
        // plate it is. Each plate in a tile therefore needs its own id, such as "plate.0" and
        // "plate.1", or their changes would mix.
        return ViewTransition::view(motion, id, QString::number(int(mark)), ZStack(layers).frame(s, s), change);
    }

    View pressed(View v, const QString& name) const { return film.pressable(motion, name, std::move(v)); }
};

} // namespace shortcutview

// An empty runner is replaced by the real one here, so run() and runItem() can call m_runner
// without testing it; calling an empty std::function would throw.
ShortcutsView::ShortcutsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent, Runner runner)
    : LaidOutTileView(size, environment, parent)
    , m_runner(runner ? std::move(runner) : Runner(&WidgetAction::runShortcut))
{
    followEnvironment(m_motion, m_env);
    relayout();
}

ShortcutsView::~ShortcutsView() = default;

void ShortcutsView::setEnvironment(const ViewEnvironment& environment)
{
    // The environment is stored first because both calls below read m_env.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    relayout();
}

void ShortcutsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Plate, text and gap sizes are computed from the widget's width and height, so a new size
    // needs a new tree and not just a repaint.
    relayout();
}

// Worked out from the settings on each call and not cached, so drawing, click areas and click
// handlers judge by the same current state.
ShortcutsView::Layout ShortcutsView::layoutKind() const
{
    const std::optional<WidgetSettings> settings = instance() ? instance()->settings : std::nullopt;
    const QList<ShortcutsWidget::Item> items = ShortcutsWidget::items(settings);
    const QString name = Blanks::trimmed(ShortcutsOptions::name().text(instance()));
    // items() counts the main shortcut too, so it is taken off when a name is set. A name with two
    // further items gives 3 > 1, a grid; a name alone gives 1 > 1, no grid; one further item
    // without a name gives 1 > 0, a grid of one.
    const bool extras = items.size() > (name.isEmpty() ? 0 : 1);
    // Pictures draw the samples too: a picture of a tile with nothing set up is shown to others.
    if (m_env.interactionDemo || (pictureOrSample() && items.isEmpty()))
        return Layout::demoGrid;
    if (extras)
        return Layout::grid;
    if (!name.isEmpty())
        return Layout::single;
    return Layout::unconfigured;
}

// The position in this list is a button's identity: it forms the part ids, is what runItem()
// receives and is what m_index stores. Items past the capacity are dropped from the end, so a wide
// tile with five shows the first two.
QList<ShortcutsWidget::Item> ShortcutsView::gridItems() const
{
    const int capacity = ShortcutsWidget::grid(m_size).capacity();
    if (layoutKind() == Layout::demoGrid)
        return ShortcutsWidget::demoItems().mid(0, capacity);
    return ShortcutsWidget::items(instance() ? instance()->settings : std::nullopt).mid(0, capacity);
}

// Decides whether placeAreas() puts down click areas; run() and runItem() make their own checks
// before calling the runner.
bool ShortcutsView::acts() const
{
    return m_env.isLiveSurface && !pictureOrSample() && !m_env.interactionDemo;
}

void ShortcutsView::run()
{
    const QString name = Blanks::trimmed(ShortcutsOptions::name().text(instance()));
    if (pictureOrSample() || name.isEmpty())
        return;
    // Set before relayout(), which reads it for the plate as well as for the caption and its
    // colour.
    m_single = m_runner(name) ? Mark::ran : Mark::failed;
    qCInfo(lcShortcutTile, "Shortcuts tile shows %s on its button", m_single == Mark::ran ? "ran" : "failed");
    relayout();
    QTimer::singleShot(markMilliseconds, this, [this] {
        m_single = Mark::none;
        relayout();
    });
}

// The index is checked against the list as it is now, since the settings may have shrunk it after
// the area was placed. Requiring the grid layout also keeps sample items from reaching the runner.
void ShortcutsView::runItem(int index)
{
    const QList<ShortcutsWidget::Item> items = gridItems();
    if (pictureOrSample() || layoutKind() != Layout::grid || index < 0 || index >= items.size())
        return;
    const ShortcutsWidget::Item item = items.at(index);
    if (Blanks::trimmed(item.name).isEmpty())
        return;
    // One index serves the whole grid, so a click on another button takes the mark away from the
    // earlier one at the next layout.
    m_index = index;
    m_indexMark = m_runner(item.name) ? Mark::ran : Mark::failed;
    qCInfo(lcShortcutTile, "Shortcuts tile shows %s on button %d", m_indexMark == Mark::ran ? "ran" : "failed", index);
    const quint64 token = ++m_indexToken;
    relayout();
    // A later click moves the mark; this timer then leaves it alone.
    QTimer::singleShot(markMilliseconds, this, [this, token] {
        // Clicking button 0 takes token 1, and clicking button 2 a second later takes token 2. The
        // first timer finds 1 against 2 and returns, so button 2 keeps its mark for the full time.
        // With the view as the timer's context, nothing fires once the view is destroyed.
        if (token != m_indexToken)
            return;
        m_index.reset();
        m_indexMark = Mark::none;
        relayout();
    });
}

// The order matters: the looks come first, then the tree, then the layout run, and last the click
// areas, which need the finished frames.
void ShortcutsView::relayout()
{
    using namespace shortcutview;
    Looks l;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    // Needs l.theme to be resolved already, as the tint is made for that theme; without a store
    // the plain red is used.
    l.failTint = m_env.themeStore ? m_env.themeStore->tint(kFailRed, 0, &l.theme) : kFailRed;
    l.motion = &m_motion;
    l.film = FilmState::of(m_env);
    const double W = std::max(0, width()), H = std::max(0, height());
    const Layout kind = layoutKind();

    View body;
    if (kind == Layout::demoGrid || kind == Layout::grid) {
        const QList<ShortcutsWidget::Item> items = gridItems();
        const ShortcutsWidget::Grid g = ShortcutsWidget::grid(m_size);
        const int n = int(items.size());
        // Rounds up to the rows really needed, so few buttons grow into the free height. With two
        // columns, three items give (3 + 1) / 2 = 2 rows and two items give 1. The lower bound of
        // 1 keeps the division for h valid.
        const int rows = std::clamp((n + g.columns - 1) / g.columns, 1, g.rows);
        // The gaps of 8 lie between columns, one fewer than there are columns: a width of 328 with
        // four columns leaves 304, or 76 for each.
        const double w = (W - 8.0 * (g.columns - 1)) / g.columns;
        const double h = (H - 8.0 * (rows - 1)) / rows;
        // The plate leaves 19 of the cell's height for the spacing and the label below it. A cell
        // 76 wide and 70 high gives min(51, 70) = 51; the lower bound wins in very small cells,
        // even if the plate then outgrows them.
        const double t = std::clamp(std::min(h - 19, w - 6), 22.0, 92.0);
        std::optional<qint64> ran;
        if (m_env.interactionDemo)
            ran = ShortcutsOptions::ranSeed().wholeNumber(instance());
        Views rowViews;
        // The last row may be short: three items in two columns put one cell in the second row.
        for (int r = 0; r * g.columns < n && r < rows; ++r) {
            Views cells;
            for (int c = 0; c < g.columns && r * g.columns + c < n; ++c) {
                const int i = r * g.columns + c;
                const ShortcutsWidget::Item& item = items.at(i);
                const QString at = QString::number(i);
                Mark mark = Mark::none;
                // In the interaction demo the mark comes from the seeded option, so a button can
                // show as run without a click.
                if (m_env.interactionDemo)
                    mark = ran && *ran == i ? Mark::ran : Mark::none;
                else if (m_index && *m_index == i)
                    mark = m_indexMark;
                const QString label = Blanks::trimmed(item.label);
                // Names and labels come from the user's settings: drawn as plain text.
                View cell = VStack({l.iconTile(t, item.icon, mark, QStringLiteral("plate.") + at),
                                    Text(label.isEmpty() ? item.name : label)
                                        .font(Font::system(std::clamp(0.19 * t, 10.0, 13.0), Weight::Semibold))
                                        .foreground(l.primary())
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.7)
                                        .id(QStringLiteral("text.") + at)})
                                .spacing(3)
                                .frame({.width = std::max(0.0, w)})
                                .id(QStringLiteral("item.") + at);
                // The ids with a dot are the ones placeAreas() looks up as frames; the name with a
                // hyphen is only for the pressed look.
                cells.push_back(l.pressed(cell, QStringLiteral("item-") + at));
            }
            // Stretched and aligned to the leading edge so that a short last row starts under the
            // first column.
            rowViews.push_back(HStack(cells).spacing(8).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}));
        }
        body = VStack(rowViews).spacing(8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    } else {
        // Serves both the single and the unconfigured layout; an empty name is what tells them
        // apart below.
        const QString name = Blanks::trimmed(ShortcutsOptions::name().text(instance()));
        const QString storedLabel = Blanks::trimmed(ShortcutsOptions::label().text(instance()));
        const QString label = !storedLabel.isEmpty() ? storedLabel
                              : !name.isEmpty()      ? name
                                                     : L(QStringLiteral("widget.shortcut.name"), QStringLiteral("Shortcut"));
        const QString icon = ShortcutsOptions::icon().text(instance());
        const QString caption = name.isEmpty()               ? L(QStringLiteral("widget.setup.short"), QStringLiteral("Set up in Settings"))
                                : m_single == Mark::ran      ? L(QStringLiteral("shortcut.running"), QStringLiteral("Running…"))
                                : m_single == Mark::failed   ? L(QStringLiteral("shortcut.failed"), QStringLiteral("Could not start"))
                                                             : L(QStringLiteral("shortcut.run"), QStringLiteral("Run shortcut"));
        const QColor captionColor = m_single == Mark::ran      ? l.ink()
                                    : m_single == Mark::failed ? l.failTint
                                                               : l.secondary();
        if (m_size == WidgetSize::wide || m_size == WidgetSize::banner) {
            // Height alone sets the scale here: 100 gives a plate of 62 and a label of about 20.5,
            // while 150 would give 93 and is capped at 72.
            const double s = std::min(0.62 * H, 72.0);
            body = HStack({l.iconTile(s, icon, m_single, QStringLiteral("plate")),
                           VStack({Text(label)
                                       .font(Font::system(std::min(0.33 * s, 22.0), Weight::Bold))
                                       .foreground(l.primary())
                                       .lineLimit(1)
                                       .minimumScaleFactor(0.7)
                                       .id(QStringLiteral("label")),
                                   Text(caption)
                                       .font(Font::system(std::min(0.24 * s, 14.0), Weight::Semibold))
                                       .foreground(captionColor)
                                       .lineLimit(2)
                                       .minimumScaleFactor(0.85)
                                       .id(QStringLiteral("caption"))})
                               .spacing(1)
                               .alignment(HAlign::Leading),
                           Spacer(0)})
                       .spacing(0.28 * s);
        } else {
            // The shorter side sets the scale: 150 by 150 gives a plate of 78, a label capped at
            // 20 and a gap of about 12.5.
            const double s = 0.52 * std::min(W, H);
            Views column{l.iconTile(s, icon, m_single, QStringLiteral("plate")),
                         Text(label)
                             .font(Font::system(std::min(0.3 * s, 20.0), Weight::Semibold))
                             .foreground(l.primary())
                             .lineLimit(2)
                             .multilineTextAlignment(TextAlign::Center)
                             .minimumScaleFactor(0.6)
                             .id(QStringLiteral("label"))};
            if (m_size == WidgetSize::large)
                column.push_back(Text(caption)
                                     .font(Font::system(11, Weight::Semibold))
                                     .foreground(captionColor)
                                     .lineLimit(2)
                                     .multilineTextAlignment(TextAlign::Center)
                                     .minimumScaleFactor(0.85)
                                     .id(QStringLiteral("caption")));
            body = VStack(column).spacing(0.16 * s);
        }
        // The id comes after the stretching frame, so the click area placed on "button" covers the
        // whole tile and not just the symbol and text.
        body = body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).id(QStringLiteral("button"));
    }
    // The empty string removes a hint left from before the tile was set up.
    setToolTip(kind == Layout::unconfigured ? L(QStringLiteral("widget.setup.short"), QStringLiteral("Set up in Settings")) : QString());
    m_layout.run(body.frame(W, H), size());
    placeAreas();
    update();
}

// Collects the ids that should be clickable now and hides the rest. When acts() is false or the
// tile is unconfigured the set stays empty, so no area remains from an earlier layout.
void ShortcutsView::placeAreas()
{
    QSet<QString> placed;
    const auto put = [&](const QString& id, std::function<void()> action, const QString& label) {
        DrawnButtonArea* a = m_areas.area(id, std::move(action));
        a->setAccessibleName(label);
        a->place(m_layout.frame(id).value_or(QRectF()));
        placed.insert(id);
    };
    if (acts()) {
        const Layout kind = layoutKind();
        if (kind == Layout::single) {
            const QString label = Blanks::trimmed(ShortcutsOptions::label().text(instance()));
            put(QStringLiteral("button"), [this] { run(); },
                label.isEmpty() ? Blanks::trimmed(ShortcutsOptions::name().text(instance())) : label);
        } else if (kind == Layout::grid) {
            const QList<ShortcutsWidget::Item> items = gridItems();
            for (int i = 0; i < items.size(); ++i) {
                const QString label = Blanks::trimmed(items.at(i).label);
                put(QStringLiteral("item.") + QString::number(i), [this, i] { runItem(i); },
                    label.isEmpty() ? items.at(i).name : label);
            }
        }
    }
    m_areas.hideOthers(placed);
    QStringList centres;
    if (lcShortcutTile().isInfoEnabled())
        for (const QString& id : std::as_const(placed))
            if (DrawnButtonArea* a = m_areas.value(id); a->isVisible())
                centres << id + u' ' + QString::number(mapTo(window(), a->geometry().center()).x()) + u','
                               + QString::number(mapTo(window(), a->geometry().center()).y());
    // A QSet has no fixed order; without sorting, unchanged places could give a different text and
    // be reported again.
    centres.sort();
    const QString where = centres.join(QStringLiteral("; "));
    if (!where.isEmpty() && where != m_reportedPlaces) {
        m_reportedPlaces = where;
        qCInfo(lcShortcutTile, "Shortcuts tile buttons at %s", qPrintable(where));
    }
}

} // namespace qv
