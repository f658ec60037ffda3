/*
 * Draws the clipboard tile and turns clicks on its rows into copies. Construction and each new
 * environment first attach the tile to the history and the clock, then lay it out. On a live tile,
 * clock ticks poll the history, and its change signal leads to a new layout. Each layout takes the
 * entries to draw, runs the view tree, and then places a click area over each row's frame. Row
 * indexes tie the drawn entries, the frames, the click areas and the hover state together, so they
 * all have to come from the same layout.
 */
#include "widgets/clipboard/ClipboardView.h"

#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/TickCoordinator.h"
#include "widgets/clipboard/ClipboardOptions.h"
#include "widgets/clipboard/ClipboardWidget.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace qv {

using namespace kit;

namespace {

// Shared by the layout ids, the click areas and the frame lookups: row 2 is "row.2" in all three,
// so they must change together.
const QString kRow = QStringLiteral("row.");

// Everything one layout needs, filled in by relayout() and dropped when it returns. Only the
// borrowed motion outlives it, which lets a fade begun in one layout carry on in the next.
struct ClipboardLayout {
    WidgetSize size = WidgetSize::tall;
    double width = 0; // the tile's, in points
    Theme theme;
    bool keepPicked = false;
    QList<ClipboardEntry> entries;
    bool enabled = false;
    std::optional<int> hovered;
    std::optional<QUuid> copied;
    kit::Motion* motion = nullptr;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }

    View header(const ClipboardWidget::Rows& r) const
    {
        Views parts{Symbol3D(QStringLiteral("doc.on.clipboard"), 11.5).foreground(theme.accent.toQColor())};
        if (r.title)
            parts.push_back(Text(L(QStringLiteral("clipboard.title"), QStringLiteral("Clipboard")))
                                .font(Font::system(11.5, Weight::Semibold))
                                .foreground(secondary())
                                .lineLimit(1)
                                .minimumScaleFactor(0.75)
                                .id(QStringLiteral("title")));
        parts.push_back(Spacer(0));
        return HStack(parts).spacing(6);
    }

    View emptyState() const
    {
        Views parts{Text(L(QStringLiteral("clipboard.empty"), QStringLiteral("Nothing copied yet")))
                        .font(Font::system(11, Weight::Medium))
                        .foreground(TileTheme::withOpacity(secondary(), 0.9))
                        .id(QStringLiteral("empty"))};
        if (size != WidgetSize::small)
            parts.push_back(Text(L(QStringLiteral("clipboard.empty.sub"), QStringLiteral("Copy something and it shows up here.")))
                                .font(Font::system(9.5))
                                .foreground(TileTheme::withOpacity(secondary(), 0.65))
                                .id(QStringLiteral("emptySub")));
        return VStack(parts)
            .spacing(3)
            .alignment(HAlign::Leading)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .padding(Edge::Top, 4);
    }

    // Builds one row from its index and entry. The index names the parts and the animations, while
    // the copied mark is matched by the entry's id, so the mark stays with its text when the entry
    // moves to another row.
    View row(int i, const ClipboardEntry& e, const ClipboardWidget::Rows& r) const
    {
        const QString display = ClipboardWidget::displayText(e.text);
        const std::optional<QString> link = ClipboardWidget::linkText(display);
        const bool isCopied = copied && *copied == e.id;
        // An empty hover compares unequal to any index, so no row lights up when nothing is
        // pointed at.
        const bool hover = enabled && hovered == i;
        const QString n = QString::number(i);
        Views parts;
        if (link)
            parts.push_back(Symbol(QStringLiteral("link")).font(Font::system(9, Weight::Semibold)).foreground(ink()).id(QStringLiteral("link.") + n));
        // Copied texts are drawn as they are: never read as markup.
        parts.push_back(Text(ClipboardWidget::rowText(link.value_or(display), r.lines, width, r.textSize))
                            .font(Font::system(r.textSize))
                            .foreground(primary())
                            .lineLimit(r.lines)
                            // A link is one word: cut short, it keeps its host and its last part.
                            .truncationMode(link ? Truncation::Middle : Truncation::Tail)
                            .multilineTextAlignment(TextAlign::Leading)
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
                            .id(QStringLiteral("text.") + n));
        // The glyph is laid out even when not hovered, at opacity 0, so the text does not change
        // width as the pointer comes and goes. Compact rows leave it out altogether.
        if (enabled && !r.compact)
            parts.push_back(Symbol(QStringLiteral("doc.on.doc")).font(Font::system(9)).foreground(ink()).opacity(hover ? 1 : 0));
        // The copied mark fades in, and the plate eases to the accent and back, over 0.2 s.
        const ValueMotion ease = ValueMotion::ease(0.2, QEasingCurve::OutCubic);
        // The fade belongs to the row's place, not to the entry. Both branches below must use this
        // one id, or the reset would miss the value that the next mark fades in with.
        const QString fadeId = QStringLiteral("copiedFade.") + n;
        if (isCopied) {
            const View mark = HStack({Symbol(QStringLiteral("checkmark")).font(Font::system(9, Weight::Bold)),
                                      Text(L(QStringLiteral("common.copied"), QStringLiteral("Copied"))).font(Font::system(9, Weight::Bold)).lineLimit(1)})
                                  .spacing(3)
                                  .foreground(ink())
                                  .fixedSize(Axes::Horizontal)
                                  .id(QStringLiteral("copied.") + n);
            parts.push_back(Faded(motion, fadeId, 1, ease, mark));
        } else if (motion) {
            // The next mark comes in from nothing.
            motion->part<AnimatedValue>(fadeId)->jumpTo(0);
        }
        const QColor rest = TileTheme::withOpacity(primary(), hover ? 0.13 : 0.06);
        const QColor marked = TileTheme::withOpacity(theme.accent.toQColor(), 0.22);
        // The target is 1 for a copied row and 0 otherwise. The canvas reads the current value
        // each time it paints, so the plate can ease without the row being built again.
        const auto lit = AnimatedValue::to(motion, QStringLiteral("plate.") + n, isCopied ? 1 : 0, ease);
        const double vertical = r.compact ? 3 : r.large ? 6 : 4;
        // The canvas captures its colours and the animated value by copy, as this struct is a
        // local of relayout() and must not be needed when the row is painted.
        View body = HStack(parts)
                        .spacing(5)
                        .padding(Edge::Horizontal, r.large ? 9 : 6)
                        .padding(Edge::Vertical, vertical)
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})
                        .background(Canvas([rest, marked, lit](QPainter& p, const QRectF& rect) {
                                        // The clamp keeps the mix between the two colours: 0 gives
                                        // the resting fill, 0.5 an even blend, and 1 or more the
                                        // marked fill.
                                        const double k = std::clamp(lit->value(), 0.0, 1.0);
                                        const QColor fill = k >= 1 ? marked : k <= 0 ? rest : kit::mix(rest, marked, k);
                                        PlateMaterial{InsettableShape::rounded(6), QBrush(fill), true, 1, 1, p.device()->devicePixelRatioF()}
                                            .paintIn(p, rect);
                                    }).id(QStringLiteral("plate.") + n));
        // Wide rows keep their natural height and body() fills the rest with a spacer. Large rows
        // may stretch, but not beyond 64 points, so a few entries do not become huge plates. Other
        // sizes stretch without a cap.
        if (size == WidgetSize::wide)
            body = body.frame({.maxWidth = kInfinity}).fixedSize(Axes::Vertical);
        else if (r.large)
            body = body.frame({.maxWidth = kInfinity, .maxHeight = 64});
        // The row carries two ids: one for hover and click areas, the other for the film's anchor.
        return body.id(kRow + n).id(QStringLiteral("entry-") + n); // where a film clicks it
    }

    View body() const
    {
        const ClipboardWidget::Rows r = ClipboardWidget::rows(size, int(entries.size()));
        Views column{header(r)};
        if (entries.isEmpty()) {
            column.push_back(emptyState());
        } else {
            Views rows;
            // The index here is also the index into m_shown that a click uses, so rows must be
            // drawn in list order with none skipped.
            for (int i = 0; i < entries.size(); ++i)
                rows.push_back(row(i, entries.at(i), r));
            column.push_back(VStack(rows).spacing(4).frame({.maxWidth = kInfinity}));
        }
        // The empty text and the wide rows do not fill the height themselves; the spacer takes
        // what is left and keeps them at the top.
        if (entries.isEmpty() || size == WidgetSize::wide)
            column.push_back(Spacer(0));
        return VStack(column)
            .spacing(6)
            .alignment(HAlign::Leading)
            .padding(r.outerPadding)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }
};

} // namespace

ClipboardView::ClipboardView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

ClipboardView::~ClipboardView() = default;

// True only for a live tile outside snapshots and demo content that has a history. The pointer is
// guarded, so this turns false by itself if the history is destroyed.
bool ClipboardView::interactive() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && m_history;
}

void ClipboardView::follow()
{
    // Only a placed tile reaches for the history; making it takes the
    // clipboard's count, so what is on the clipboard now is never listed.
    ClipboardHistory* wanted = nullptr;
    if (m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && m_env.services.clipboard)
        wanted = m_env.services.clipboard();
    // An unchanged history keeps its connection. When it changes, the old connection is cut first,
    // so a history left behind no longer triggers layouts here.
    if (wanted != m_history) {
        QObject::disconnect(m_changes);
        m_history = wanted;
        if (m_history)
            m_changes = connect(m_history, &ClipboardHistory::entriesChanged, this, [this] { relayout(); });
    }
    // Renewed on each call, since a new environment may bring another clock. Without the
    // disconnect, repeated calls would add subscriptions and one tick would poll several times.
    QObject::disconnect(m_tick);
    // The clock's ticks drive the polls: a tile without a clock never polls.
    if (m_history && m_env.tickerReference)
        m_tick = m_env.tickerReference->subscribe(this, [this](const QDateTime& now) {
            // Checked at each tick rather than at subscription, because the tile can be hidden or
            // its history destroyed in between; such ticks do nothing. An invalid tick time is
            // replaced by the current UTC time.
            if (interactive() && isVisible())
                m_history->poll(now.isValid() ? now : QDateTime::currentDateTimeUtc());
        });
}

// The interaction demo is tested first because it needs the "_top" seed applied to the samples.
// Other tiles that are not interactive get the plain samples, and only past that test is the
// history known to be non-null.
QList<ClipboardEntry> ClipboardView::shownEntries() const
{
    QList<ClipboardEntry> list;
    if (m_env.interactionDemo)
        list = ClipboardWidget::mockEntries(ClipboardOptions::topSeed().wholeNumber(instance()));
    else if (!interactive())
        list = ClipboardWidget::mockEntries();
    else
        list = m_history->entries();
    // Cuts the list to what this size can show, from the front: with room for 4, a history of 10
    // gives entries 0 to 3. A shorter list passes unchanged.
    return list.mid(0, ClipboardWidget::maxShown(m_size));
}

// The order matters: follow() reads the new environment to choose the history, and relayout() then
// reads entries from that choice. Laying out first would draw the previous source.
void ClipboardView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

void ClipboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Moves the hover to another row, or to none, and returns early if nothing changes, which spares a
// layout for repeated events.
void ClipboardView::hoverRow(std::optional<int> row)
{
    if (row == m_hovered)
        return;
    // Joins the frames of the row left and the row entered before the new layout replaces them.
    // Going from row 1 to row 2 covers both, with a margin of 2 on each side for the plates'
    // edges.
    QRectF dirty;
    for (const auto& r : {m_hovered, row})
        if (r)
            if (const auto f = m_layout.frame(kRow + QString::number(*r)))
                dirty |= *f;
    m_hovered = row;
    relayout();
    if (!dirty.isEmpty())
        update(dirty.toAlignedRect().adjusted(-2, -2, 2, 2));
}

// The index is checked against the entries last drawn, not the history's present list, so a click
// copies the text that was seen in that row. Samples are never copied, as the tile is not
// interactive then.
void ClipboardView::copyBack(int row)
{
    if (!interactive() || row < 0 || row >= m_shown.size())
        return;
    m_history->copyBack(m_shown.at(row));
}

bool ClipboardView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // The cast pointer is only compared, never dereferenced, so other watched objects are
        // harmless here: they are not in the list and give -1.
        const int row = int(m_rows.indexOf(static_cast<DrawnButtonArea*>(watched)));
        if (row >= 0) {
            if (event->type() == QEvent::Enter)
                hoverRow(row);
            else if (m_hovered == row)
                hoverRow(std::nullopt);
        }
    }
    return LaidOutTileView::eventFilter(watched, event);
}

// Rebuilds the whole picture from the current state: environment, size, entries and hover.
// Anything that changes one of these calls it, so no part of the drawing is patched separately.
void ClipboardView::relayout()
{
    ClipboardLayout l;
    l.size = m_size;
    l.width = width();
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.entries = shownEntries();
    l.enabled = interactive();
    l.hovered = m_hovered;
    l.motion = &m_motion;
    // Only the demo can show a copied mark. The seed must lie within the four samples: 2 takes the
    // third sample's id, while a missing seed, -1 or 4 leaves every row unmarked.
    if (m_env.interactionDemo)
        if (const auto i = ClipboardOptions::copiedSeed().wholeNumber(instance()); i && *i >= 0 && *i < 4)
            l.copied = ClipboardWidget::mockEntries().at(int(*i)).id;
    // Has to be set before placeRows(), which sizes the click areas by it, and so that a click
    // finds the entries of this layout.
    m_shown = l.entries;
    // The frame is held at zero or more, so a tile without a real size yet still gives a valid
    // layout.
    m_layout.run(l.body().frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    placeRows();
    update();
}

// Puts a click area over each drawn row, using the frames of the layout that has just run; called
// earlier, it would place them by the previous one.
void ClipboardView::placeRows()
{
    const bool live = interactive();
    // Areas are added when needed and kept for reuse. Each one captures its index for good, so the
    // list must never be reordered.
    while (m_rows.size() < m_shown.size()) {
        const int index = int(m_rows.size());
        auto* area = new DrawnButtonArea(this, kRow + QString::number(index), [this, index] { copyBack(index); });
        area->setToolTip(L(QStringLiteral("clipboard.helpCopy"), QStringLiteral("Click to copy again")));
        area->installEventFilter(this);
        m_rows << area;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool shown = live && i < m_shown.size();
        // Areas without a live row get an empty rectangle instead of being deleted: with 4 areas
        // and 2 entries, areas 2 and 3 are emptied. On a tile that is not interactive this applies
        // to all of them.
        m_rows[i]->place(shown ? m_layout.frame(kRow + QString::number(i)).value_or(QRectF()) : QRectF());
        if (shown)
            m_rows[i]->setAccessibleName(ClipboardWidget::displayText(m_shown.at(i).text));
    }
    if (!live && m_hovered)
        m_hovered.reset();
}

} // namespace qv
