/*
 * Draws the parked files as a tile and turns drops, drags, hover and double clicks into changes or
 * uses of the stored list. relayout is the centre: it reads the environment and the stored items,
 * fills a DropZoneLayout, runs it and keeps the drawn items in m_shown. placeAreas then puts real
 * child widgets over the drawn cells, and these report back by position in m_shown. accept and
 * remove write to the grid store and leave m_shown alone until the next relayout. live() decides
 * whether the stored files may be touched at all.
 */
#include "widgets/dropzone/DropZoneView.h"
#include "kit/Symbol3D.h"

#include "kit/AnimatedValue.h"
#include "kit/IsolatedText.h"

#include "kit/View.h"
#include "model/GridStore.h"
#include "parts/DragPassthrough.h"
#include "widgets/common/FileTypeIcon.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/TileTheme.h"
#include "platform/FileManager.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/dropzone/DropZoneOptions.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace qv {

// Counts only, never a name: the live check reads them.
Q_LOGGING_CATEGORY(lcDropZone, "quorvane.widgets.dropzone", QtWarningMsg)

using namespace kit;

namespace {

// One cell's own events: hover, a drag of its file out, a double click.
class CellArea : public QWidget {
public:
    // The index is a position in m_shown and not tied to one item. After a relayout the same area
    // can stand for another file, so nothing about the file is kept here.
    CellArea(DropZoneView* tile, int index)
        : QWidget(tile)
        , m_tile(tile)
        , m_index(index)
    {
        setObjectName(QStringLiteral("cell.") + QString::number(index));
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent*) override { m_tile->hoverCell(m_index); }
    void leaveEvent(QEvent*) override
    {
        // Onto the cell's own remove button: still hovered.
        const QWidget* under = m_tile->childAt(m_tile->mapFromGlobal(QCursor::pos()));
        if (under && under->objectName() == QLatin1String("remove"))
            return;
        // Clears the hover only while it is still this cell's. If a neighbour has already claimed
        // it, a late leave must not wipe the neighbour's hover.
        if (m_tile->hoveredCell() == m_index)
            m_tile->hoverCell(std::nullopt);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Kept in the cell's own coordinates, the same ones the move handler compares with.
        m_pressAt = e->position().toPoint();
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Small jitter during a click is not a drag. With a start distance of 10, a move of 6
        // across and 3 down sums to 9 and does nothing, while 6 and 4 begins the drag.
        if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // Asked for at the moment of the drag, so a sample, or a file that has gone since the last
        // layout, starts none.
        const std::optional<QUrl> url = m_tile->dragURL(m_index);
        if (!url)
            return;
        // The file itself travels; the item stays parked where it is.
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({*url});
        drag->setMimeData(data);
        // Only copy and link are offered, never move, in keeping with the item staying parked. The
        // call returns once the drag has ended.
        drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        m_tile->reveal(m_index);
        e->accept();
    }

private:
    DropZoneView* m_tile;
    int m_index;
    QPoint m_pressAt;
};

// Everything one layout pass needs, filled in by relayout so that the view builders below ask the
// tile for nothing. cells and files run in parallel: files must hold one entry for each cell,
// since icon and cell index both with the same number.
struct DropZoneLayout {
    WidgetSize size = WidgetSize::wide;
    DropZoneWidget::Plan plan;
    Theme theme;
    bool keepPicked = false;
    bool preview = true;
    bool targeted = false;
    // The whole list's length, which can be larger than the number of cells.
    int count = 0;
    QString header;
    QList<DropZoneItem> cells;
    QList<std::optional<QString>> files; // each cell's file, when live
    std::optional<int> hovered;
    // The bookmark of the cell being lifted in the demo, empty when there is none.
    QString lifted;
    // In the interaction demo a lifted cell fades (0.2 s) and a new cell
    // fades in (0.25 s); elsewhere they change at once.
    kit::Motion* motion = nullptr;
    bool demo = false;
    // Bookmarks of the items that are new in this pass and start from nothing.
    QSet<QString> appearing;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }

    View headerView() const
    {
        return HStack({Symbol3D(QStringLiteral("tray.full"), 10).foreground(accent()),
                       Text(header).font(Font::system(10, Weight::Semibold)).foreground(secondary()).lineLimit(1), Spacer(0)})
            .spacing(6)
            .id(QStringLiteral("header"));
    }

    View emptyState() const
    {
        Views parts{Symbol3D(QStringLiteral("arrow.down.doc"), plan.emptyGlyph).foreground(TileTheme::withOpacity(secondary(), 0.7)),
                    Text(L(QStringLiteral("dropzone.empty"), QStringLiteral("Drag files here")))
                        .font(Font::system(10.5, Weight::Medium))
                        .foreground(TileTheme::withOpacity(secondary(), 0.85))};
        if (plan.emptySecondLine)
            parts.push_back(Text(L(QStringLiteral("dropzone.empty.sub"), QStringLiteral("Then drag them out wherever you need them")))
                                .font(Font::system(9))
                                .foreground(TileTheme::withOpacity(secondary(), 0.6))
                                .multilineTextAlignment(TextAlign::Center));
        const QColor dash = TileTheme::withOpacity(secondary(), targeted ? 0.55 : 0.22);
        return VStack(parts)
            .spacing(6)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .overlay(Canvas([dash](QPainter& p, const QRectF& r) {
                QPen pen(dash, 1.2);
                // Qt measures dashes in pen widths, so dividing by 1.2 gives dashes of 4 and gaps
                // of 3 in drawing units.
                pen.setDashPattern({4 / 1.2, 3 / 1.2});
                // A square cap would lengthen each dash by a pen width, turning 4 and 3 into 5.2
                // and 1.8.
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // Moved in by half the pen width, so the outer edge of the stroke stays within the
                // rectangle.
                p.drawPath(Shape::roundedRect(10).path(r.adjusted(0.6, 0.6, -0.6, -0.6)));
            }))
            .id(QStringLiteral("empty"));
    }

    // Picks by how much is known of the file: a plain symbol for a sample, the file's own icon
    // while it can be found, and for a missing file a faded icon guessed from its name or, failing
    // that, a dashed question mark.
    View icon(int i) const
    {
        const DropZoneItem& item = cells.at(i);
        const bool compact = plan.compact;
        if (preview) {
            const double side = compact ? 25 : 30;
            return Symbol(DropZoneWidget::previewSymbol(item.name))
                .font(Font::system(compact ? 14 : 17, Weight::Medium))
                .foreground(ink())
                .frame(side, side)
                .background(RoundedRect(6).fill(TileTheme::withOpacity(accent(), 0.14)))
                .overlay(RoundedRect(6).strokeBorder(TileTheme::withOpacity(ink(), 0.34), 0.7));
        }
        const double side = compact ? 26 : 32;
        const std::optional<QString>& file = files.at(i);
        if (file) {
            // No icon for an existing file is not the same as no file, so the fallback is the
            // full-strength symbol and not the missing mark.
            if (const auto image = fileTypeIcon(*file, QFileInfo(*file).isDir(), int(side)))
                return Image(*image).resizable().scaledToFit().frame(side, side);
            return Symbol(DropZoneWidget::previewSymbol(item.name)).font(Font::system(0.6 * side, Weight::Medium)).foreground(ink()).frame(side, side);
        }
        const qsizetype dot = item.name.lastIndexOf(QLatin1Char('.'));
        // The name needs text on both sides of its last dot. "notes.md" passes, while ".profile"
        // and "notes." go on to the question mark.
        if (dot > 0 && dot + 1 < item.name.size())
            if (const auto image = fileTypeIcon(item.name, false, int(side)))
                return Image(*image).resizable().scaledToFit().frame(side, side).opacity(0.55);
        const QColor faded = TileTheme::withOpacity(secondary(), 0.55);
        return Symbol3D(QStringLiteral("questionmark.square.dashed"), compact ? 13 : 16)
            .foreground(faded)
            .frame(side, side)
            .overlay(Canvas([faded](QPainter& p, const QRectF& r) {
                QPen pen(faded, 1.2);
                pen.setDashPattern({2.5, 2});
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(Shape::roundedRect(5).path(r.adjusted(2.5, 2.5, -2.5, -2.5)));
            }))
            .id(QStringLiteral("missing.") + QString::number(i));
    }

    View cell(int i) const
    {
        const DropZoneItem& item = cells.at(i);
        const bool missing = !preview && !files.at(i);
        // Only the hovered cell of a live tile gets the button, so the id "remove" occurs at most
        // once and placeAreas can look it up without an index. The offset given here has to match
        // the shift placeAreas applies.
        Views parts{icon(i).overlay(hovered == i && !preview ? Symbol(QStringLiteral("xmark.circle.fill"))
                                                                    .font(Font::system(11))
                                                                    .foreground(TileTheme::withOpacity(Qt::black, 0.55))
                                                                    .frame(18, 18)
                                                                    .background(Circle().fill(Qt::white).frame(12, 12))
                                                                    .offset(4, -4)
                                                                    .id(QStringLiteral("remove"))
                                                              : View(),
                                    Alignment::TopTrailing)};
        if (!plan.compact)
            parts.push_back(Text(kit::isolatedName(item.name))
                                .font(Font::system(8.5, Weight::Medium))
                                .foreground(TileTheme::withOpacity(primary(), missing ? 0.55 : 0.92))
                                .lineLimit(1)
                                .truncationMode(Truncation::Middle));
        View body = VStack(parts).spacing(3).padding(Edge::Vertical, plan.compact ? 2 : 4).frame({.minWidth = 10, .maxWidth = kInfinity});
        if (!plan.compact) {
            const QColor fill = TileTheme::withOpacity(primary(), hovered == i ? 0.10 : 0.06);
            body = body.background(Canvas([fill](QPainter& p, const QRectF& r) {
                PlateMaterial{InsettableShape::rounded(8), QBrush(fill), true, 1, 1, p.device()->devicePixelRatioF()}.paintIn(p, r);
            }));
        }
        // Nothing lifted leaves every cell at full opacity, even one whose stored bookmark is
        // empty.
        const double opacity = !lifted.isEmpty() && item.bookmark == lifted ? 0.35 : 1;
        // Keyed by bookmark and not by position, so a fade stays with its item when older ones
        // drop out and the cells move up.
        const QString fade = QStringLiteral("fade.") + item.bookmark;
        // A new item is first put at 0 with no duration. The fade below then has somewhere to
        // start from.
        if (motion && appearing.contains(item.bookmark))
            kit::AnimatedValue::to(motion, fade, 0, ValueMotion::ease(0));
        const bool arrives = appearing.contains(item.bookmark);
        body = Faded(motion, fade, opacity, ValueMotion::ease(demo ? (arrives ? 0.25 : 0.2) : 0), std::move(body));
        // placeAreas finds the cell by its "cell." id, so the two spellings must stay the same.
        return body.id(QStringLiteral("cell.") + QString::number(i)).id(QStringLiteral("item-") + QString::number(i));
    }

    View gridView() const
    {
        // With zero columns the row loop would never advance, as row * n would stay 0.
        const int n = std::max(1, plan.columns);
        Views rows;
        for (int row = 0; row * n < cells.size(); ++row) {
            Views line;
            for (int col = 0; col < n; ++col) {
                const int i = row * n + col;
                // The last row is filled up with transparent cells so its files keep to the
                // columns above. Five cells in three columns give a second row of two files and
                // one filler, which is only 1 high and so adds no height.
                line.push_back(i < cells.size() ? cell(i) : Color(Qt::transparent).frame({.minWidth = 10, .maxWidth = kInfinity}).frame({.height = 1}));
            }
            rows.push_back(HStack(line).spacing(6).alignment(VAlign::Top));
        }
        return VStack(rows).spacing(6);
    }

    View body() const
    {
        View column = VStack({headerView(), cells.isEmpty() && count == 0 ? emptyState() : gridView()})
                          .spacing(plan.spacing)
                          .padding(plan.inset)
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top});
        if (targeted)
            column = column.background(RoundedRect(12).fill(TileTheme::withOpacity(accent(), 0.12)));
        return column;
    }
};

} // namespace

DropZoneView::DropZoneView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_reveal([](const QString& path) { platform::FileManager::showItem(path); })
{
    // One button serves all cells: the item is looked up by the hovered position when it is
    // clicked, and the check covers a list that has become shorter meanwhile.
    m_remove = new DrawnButtonArea(this, QStringLiteral("remove"), [this] {
        if (m_hovered && *m_hovered < m_shown.size())
            remove(m_shown.at(*m_hovered));
    });
    // The motion has to know the environment before relayout, which hands it to the cells.
    followEnvironment(m_motion, m_env);
    relayout();
}

DropZoneView::~DropZoneView() = default;

// The gate for stored files: accept, remove, dragURL and the drag handlers' acceptance all depend
// on it, and relayout looks up no file path when it is false.
bool DropZoneView::live() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent;
}

QList<DropZoneItem> DropZoneView::stored() const
{
    return DropZoneStore::decode(DropZoneOptions::items().stored(instance()));
}

// Chooses between three sources: seeded samples in the interaction demo, the stored list when it
// has entries, and otherwise samples, except on a live tile, which stays empty so that its
// invitation to drop shows.
QList<DropZoneItem> DropZoneView::items() const
{
    if (m_env.interactionDemo) {
        const qint64 n = DropZoneOptions::countSeed().wholeNumber(instance()).value_or(2);
        // Clamped while still 64 bits wide, then narrowed. A seed of 7 gives all three samples, a
        // negative one gives none, and no seed gives two.
        return DropZoneWidget::mockItems().mid(0, int(std::clamp<qint64>(n, 0, 3)));
    }
    const QList<DropZoneItem> list = stored();
    if (!list.isEmpty())
        return list;
    return live() ? QList<DropZoneItem>() : DropZoneWidget::mockItems();
}

QList<DropZoneItem> DropZoneView::shownItems() const
{
    const QList<DropZoneItem> all = items();
    // The plan depends on the full count. A wide tile with 8 items shows 5, so the first 3 are
    // left out.
    const int visible = DropZoneWidget::plan(m_size, int(all.size())).maxVisible;
    // The newest: a new drop is always seen.
    return all.size() > visible ? all.mid(all.size() - visible) : all;
}

QString DropZoneView::headerText() const
{
    const qsizetype n = items().size();
    if (n == 0)
        return L(QStringLiteral("widget.dropzone.name"), QStringLiteral("Drop Zone"));
    // Small tiles, and wide ones from four items on, have room for the bare number only.
    if (DropZoneWidget::plan(m_size, int(n)).countOnly)
        return QString::number(n);
    return L(QStringLiteral("dropzone.parked"), QStringLiteral("%d parked"), n);
}

bool DropZoneView::targeted() const
{
    // The demo has no real drag, so its seed stands in for the flag.
    if (m_env.interactionDemo)
        return !DropZoneOptions::overSeed().text(instance()).isEmpty();
    return m_targeted;
}

// True means the drop was passed to the store, not that something was added: URLs that adding
// skips still count as taken.
bool DropZoneView::accept(const QList<QUrl>& urls)
{
    const WidgetInstance* i = instance();
    if (!live() || !i || urls.isEmpty() || !m_env.gridStore)
        return false;
    // Merged into the stored instance itself, so drops that land together all stay.
    m_env.gridStore->updateInstance(i->id, [&urls](WidgetInstance& w) {
        WidgetSettings s = w.settings.value_or(WidgetSettings());
        // A missing key is passed on as no text, which decode turns into an empty list, so the
        // first drop needs no special case.
        const auto now = s.contains(QStringLiteral("items")) ? std::optional<QString>(s.value(QStringLiteral("items"))) : std::nullopt;
        s.insert(QStringLiteral("items"), DropZoneStore::encode(DropZoneStore::adding(urls, DropZoneStore::decode(now))));
        w.settings = s;
    });
    return true;
}

void DropZoneView::remove(const DropZoneItem& item)
{
    const WidgetInstance* i = instance();
    if (!live() || !i || !m_env.gridStore)
        return;
    // The item may be a reference into m_shown, which relayout replaces. The copy stays valid
    // whatever the update sets off.
    const QString bookmark = item.bookmark;
    m_env.gridStore->updateInstance(i->id, [&bookmark](WidgetInstance& w) {
        WidgetSettings s = w.settings.value_or(WidgetSettings());
        const auto now = s.contains(QStringLiteral("items")) ? std::optional<QString>(s.value(QStringLiteral("items"))) : std::nullopt;
        QList<DropZoneItem> list = DropZoneStore::decode(now);
        // The list is decoded afresh, so the entry is found by bookmark and not by its position on
        // screen. Entries sharing the bookmark go together, whatever their names.
        list.removeIf([&](const DropZoneItem& e) { return e.bookmark == bookmark; });
        s.insert(QStringLiteral("items"), DropZoneStore::encode(list));
        w.settings = s;
    });
}

// The cell counts within the shown items, not the stored list. The reference is resolved on each
// call, so the answer reflects the disk now and not at the last layout.
std::optional<QUrl> DropZoneView::dragURL(int cell) const
{
    if (!live() || cell < 0 || cell >= m_shown.size())
        return std::nullopt;
    const std::optional<QString> file = m_shown.at(cell).filePath();
    return file ? std::optional<QUrl>(QUrl::fromLocalFile(*file)) : std::nullopt;
}

void DropZoneView::reveal(int cell)
{
    // Going through dragURL gives this the same checks as a drag; a missing file simply does
    // nothing.
    if (const auto url = dragURL(cell); url && m_reveal) {
        qCInfo(lcDropZone, "a parked file is shown in the file manager");
        m_reveal(url->toLocalFile());
    }
}

void DropZoneView::hoverCell(std::optional<int> cell)
{
    // Coming back to a cell from its remove button reports the same index again and needs no new
    // layout.
    if (cell == m_hovered)
        return;
    m_hovered = cell;
    relayout();
}

void DropZoneView::setEnvironment(const ViewEnvironment& environment)
{
    // Stored first, because both calls below read m_env.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    relayout();
}

void DropZoneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DropZoneView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!live() || !event->mimeData() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Qt delivers the later leave or drop only to a widget that accepted the enter.
    event->acceptProposedAction();
    m_targeted = true;
    relayout();
}

void DropZoneView::dragLeaveEvent(QDragLeaveEvent* event)
{
    LaidOutTileView::dragLeaveEvent(event);
    m_targeted = false;
    relayout();
}

void DropZoneView::dropEvent(QDropEvent* event)
{
    // A drag ends in either a leave or a drop, so both handlers must clear the highlight.
    m_targeted = false;
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (accept(urls))
        event->acceptProposedAction();
    else
        event->ignore();
    // Needed after a refused drop as well, or the highlight would stay drawn.
    relayout();
}

// Rebuilds the whole tile from its current state; every change of hover, drag, size or environment
// ends here. The order matters: the items are read, the layout is run, and only then are the areas
// placed on its frames.
void DropZoneView::relayout()
{
    DropZoneLayout l;
    l.size = m_size;
    const QList<DropZoneItem> all = items();
    l.count = int(all.size());
    l.plan = DropZoneWidget::plan(m_size, l.count);
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.preview = !live();
    l.targeted = targeted();
    l.header = headerText();
    l.cells = shownItems();
    int missing = 0;
    for (const DropZoneItem& item : l.cells) {
        // Resolved once for each cell and shared by the icon, the tooltip and the missing count.
        // Samples get no path.
        l.files.append(l.preview ? std::nullopt : item.filePath());
        missing += !l.preview && !l.files.last();
    }
    // The list may have shrunk under the pointer: with index 4 hovered and four cells left, the
    // hover is dropped.
    if (m_hovered && *m_hovered >= l.cells.size())
        m_hovered.reset();
    l.hovered = m_hovered;
    if (m_env.interactionDemo)
        l.lifted = DropZoneOptions::liftSeed().text(instance());
    l.motion = &m_motion;
    l.demo = m_env.interactionDemo;
    // An item without a fade value has not been drawn before. The first pass is left out, so the
    // cells the demo opens with appear at once.
    if (l.demo && m_laidOnce)
        for (const DropZoneItem& item : l.cells)
            if (!m_motion.existing(QStringLiteral("fade.") + item.bookmark))
                l.appearing.insert(item.bookmark);
    m_laidOnce = true;
    // Has to be compared before m_shown is overwritten on the next line.
    const bool changed = l.cells != m_shown;
    m_shown = l.cells;
    m_layout.run(l.body().frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    setAcceptDrops(live());
    placeAreas();
    // Areas are never deleted, so there can be more of them than items; both bounds are needed.
    for (int i = 0; i < m_cells.size() && i < l.files.size(); ++i) {
        const DropZoneItem& item = l.cells.at(i);
        m_cells[i]->setToolTip(l.preview ? item.name
                                         : l.files.at(i) ? kit::isolatedName(*l.files.at(i)).toHtmlEscaped()
                                                         : (kit::isolatedName(item.name) + L(QStringLiteral("dropzone.gone"), QStringLiteral(" (file no longer available)"))).toHtmlEscaped());
        if (l.files.at(i))
            DragPassthrough::mark(m_cells[i]);
    }
    // Logged only when the shown items differ, so hovering and resizing stay quiet.
    if (changed && live())
        qCInfo(lcDropZone, "Drop Zone tile shows %d of %d parked, %d missing", int(l.cells.size()), l.count, missing);
    update();
}

void DropZoneView::placeAreas()
{
    const bool on = live();
    // Areas are added as needed and kept for later, each with its own position as index. Surplus
    // ones are hidden below.
    while (m_cells.size() < m_shown.size())
        m_cells << new CellArea(this, int(m_cells.size()));
    for (int i = 0; i < m_cells.size(); ++i) {
        const auto frame = on && i < m_shown.size() ? m_layout.frame(QStringLiteral("cell.") + QString::number(i)) : std::nullopt;
        m_cells[i]->setVisible(frame.has_value());
        // Rounds outwards, so the area covers the whole drawn cell: edges at 10.4 and 50.2 become
        // 10 and 51.
        if (frame)
            m_cells[i]->setGeometry(frame->toAlignedRect());
    }
    // Where the button is drawn: the layout reports it before its offset.
    auto removeFrame = on ? m_layout.frame(QStringLiteral("remove")) : std::nullopt;
    if (removeFrame)
        removeFrame->translate(4, -4);
    m_remove->place(removeFrame.value_or(QRectF()));
    // Cell areas made after the button lie above it and would take its clicks.
    m_remove->raise();
    if (removeFrame && m_hovered && *m_hovered < m_shown.size())
        m_remove->setAccessibleName(L(QStringLiteral("common.remove"), QStringLiteral("Remove")) + QLatin1Char(' ') + m_shown.at(*m_hovered).name);
}

} // namespace qv
