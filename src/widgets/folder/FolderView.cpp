/*
 * Draws a folder tile, either as a board of pinned folders or as the contents of one watched
 * folder, and turns clicks on it into open requests. Entries run from the watcher through
 * refilter(), which keeps the shown list and its count, to relayout(), which copies all that
 * drawing needs into a FolderLayout, lays it out and sets the click areas over the result.
 * Drawing, hit testing and scrolling meet through string ids such as "row.3" or "scroll", so an id
 * has to change on both sides at once. New data or settings need refilter() before relayout(); a
 * new size or scroll position needs relayout() alone.
 */
#include "widgets/folder/FolderView.h"

#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "model/NoticeHub.h"
#include "model/WidgetInstance.h"
#include "widgets/common/FileTypeIcon.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/TileTheme.h"
#include "platform/FileManager.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/folder/FolderOptions.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// Clicks on the list or grid, told apart by where they land.
class EntryArea : public QWidget {
public:
    EntryArea(QWidget* parent, std::function<void(QPointF)> click)
        : QWidget(parent)
        , m_click(std::move(click))
    {
        setObjectName(QStringLiteral("entries"));
        ReceivesOwnClicks::receivesOwnClicks(this, true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Acts on the press, not on the release.
        if (event->button() == Qt::LeftButton && m_click) {
            // The handler may end up replacing or deleting this widget. Calling a local copy keeps
            // the function alive until it returns.
            const auto click = m_click;
            // entryAt() compares the point with frames in the tile's coordinates, so the position
            // is moved out of this area's own. A press at (10, 5) in an area placed at (8, 40) is
            // passed on as (18, 45).
            click(mapToParent(event->position()));
        }
        // Accepted for the other buttons too, so a press on the entries does not travel on to the
        // tile below.
        event->accept();
    }

private:
    std::function<void(QPointF)> m_click;
};

// Holds the values one layout pass draws from. relayout() fills it once and may build the view
// tree from it up to three times, changing just the scroll offset or the whole-row height in
// between. The builders are const and take what they need from here, so a setting missing from
// this struct cannot reach the drawing.
struct FolderLayout {
    WidgetSize size = WidgetSize::wideTall;
    FolderWidget::Plan plan;
    Theme theme;
    bool keepPicked = false;
    bool snapshot = false;
    bool demo = false;     // entries are samples
    bool pinsDemo = false; // pins are samples
    bool header = true;
    FolderWidget::Style style = FolderWidget::Style::list;
    // No value means that entries of every kind are shown.
    std::optional<FolderKind> filter;
    QString title;
    QString summaryName;
    QString message;
    QString chooseLabel; // a button under the message, when there is one
    QString count;
    QString compactCount;
    QList<FolderEntry> entries;
    QStringList pins;
    std::optional<int> picked;
    double scroll = 0;
    // The height of the rows that fit whole, when the box would cut one.
    double wholeRows = 0;
    // The whole tile's size, from which pinsView() works out how large an icon can be.
    QSizeF area;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    // Cut in the middle, a name keeps its extension in sight.
    Truncation cut() const { return plan.middleCut ? Truncation::Middle : Truncation::Tail; }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }

    View messageView() const
    {
        View text = Text(message).font(Font::system(11)).foreground(secondary()).multilineTextAlignment(TextAlign::Center);
        // Without a button there is no "choose" frame, so placeAreas() has nothing to put its
        // click area over.
        if (chooseLabel.isEmpty())
            return text.padding(8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).id(QStringLiteral("message"));
        View button = Text(chooseLabel)
                          .font(Font::system(11, Weight::Semibold))
                          .foreground(ink())
                          .lineLimit(1)
                          .minimumScaleFactor(0.8)
                          .padding(Edge::Horizontal, 10)
                          .padding(Edge::Vertical, 4)
                          .background(Capsule().fill(TileTheme::withOpacity(accent(), 0.18)))
                          .id(QStringLiteral("choose"));
        // The text and the button carry separate ids, so the click area covers the button alone
        // and not the message above it.
        return VStack({text.id(QStringLiteral("message")), button})
            .spacing(8)
            .padding(8)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View entryIcon(const FolderEntry& e, double side) const
    {
        // Samples stand for no file on disk, so they go straight to the drawn symbol. A real entry
        // also falls back to it when no icon image is found.
        if (!demo)
            if (const auto image = fileTypeIcon(e.url.toLocalFile(), e.isDirectory, int(side)))
                return Image(*image).resizable().scaledToFit().frame(side, side);
        return Symbol3D(FolderWidget::kindSymbol(FolderKinds::of(e)), 0.76 * side).foreground(ink()).frame(side, side);
    }

    View pinIcon(const QString& path, double side) const
    {
        if (pinsDemo)
            return Symbol3D(QStringLiteral("folder.fill"), 0.7 * side)
                .foreground(TileTheme::withOpacity(accent(), 0.85))
                .frame(side, side);
        // The disk is asked about the expanded path, as "~" means nothing to the file system.
        const QString real = FolderWidget::expandedHome(path);
        // A pin stands for a folder: anything else at its path is as good as gone.
        const bool exists = QFileInfo(real).isDir();
        // The plain symbol stands in unless the lookup below yields an image.
        View icon = Symbol(QStringLiteral("folder.fill")).font(Font::system(0.7 * side)).foreground(accent()).frame(side, side);
        if (const auto image = fileTypeIcon(real, true, int(side)))
            icon = Image(*image).resizable().scaledToFit().frame(side, side);
        // A pin whose folder is gone is dimmed, not left out, so the pins after it keep their
        // index and place.
        return icon.opacity(exists ? 1 : 0.4);
    }

    View pinsView() const
    {
        if (pins.isEmpty())
            return messageView();
        const int c = plan.pinColumns, r = plan.pinRows;
        const double side = FolderWidget::pinSide(area.width(), area.height(), c, r);
        Views rows;
        // Runs until the pins are used up: six pins in four columns give rows 0 and 1. shownPins()
        // has already cut the list to columns times rows, so there are never more rows than
        // planned, and zero columns would mean no pins and a return above.
        for (int row = 0; row * c < pins.size(); ++row) {
            Views cells;
            for (int col = 0; col < c; ++col) {
                const int i = row * c + col;
                if (i >= pins.size()) {
                    // Clear cells fill up the last row, so its icons keep the column width of the
                    // rows above instead of spreading out.
                    cells.push_back(Color(Qt::transparent).frame({.minWidth = 10, .maxWidth = kInfinity}).frame({.height = 1}));
                    continue;
                }
                const QString name = FolderWidget::displayName(FolderWidget::lastComponent(pins.at(i)));
                cells.push_back(VStack({pinIcon(pins.at(i), side), Text(name)
                                                                       .font(Font::system(10, Weight::Semibold))
                                                                       .foreground(primary())
                                                                       .lineLimit(1)
                                                                       .minimumScaleFactor(0.7)})
                                    .spacing(3)
                                    .frame({.minWidth = 10, .maxWidth = kInfinity})
                                    .id(QStringLiteral("pin.") + QString::number(i)));
            }
            rows.push_back(HStack(cells).spacing(8));
        }
        return VStack(rows).spacing(8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // The id "header" marks the strip that opens the folder when clicked.
    View headerView() const
    {
        Views parts{Symbol3D(FolderWidget::kindSymbol(filter), 11).foreground(ink()),
                    Text(title).font(Font::system(12, Weight::Bold, Design::Rounded)).foreground(primary()).lineLimit(1).truncationMode(cut()).id(QStringLiteral("title"))};
        // Some sizes have no room for the count, and it is empty when the folder cannot be read.
        if (plan.counts && !count.isEmpty()) {
            parts.push_back(Spacer(4));
            // The count keeps its width; a long title gives way.
            parts.push_back(Text(count)
                                .font(Font::system(10, Weight::Semibold).monospacedDigit())
                                .foreground(secondary())
                                .lineLimit(1)
                                .fixedSize(Axes::Horizontal)
                                .id(QStringLiteral("count")));
        } else {
            // With no count, the spacer alone keeps the symbol and title at the leading edge.
            parts.push_back(Spacer(0));
        }
        return HStack(parts).spacing(5).frame({.maxWidth = kInfinity}).id(QStringLiteral("header"));
    }

    // Stands in for header and list at sizes planned as a summary. Its id, "summary", lets
    // placeAreas() lay the folder-opening area over the whole of it.
    View summary() const
    {
        return VStack({Symbol3D(FolderWidget::kindSymbol(filter, true), 22).foreground(accent()),
                       Text(compactCount)
                           .font(Font::system(30, Weight::Semibold, Design::Rounded).monospacedDigit())
                           .foreground(primary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.5)
                           .id(QStringLiteral("count")),
                       Text(FolderWidget::displayName(summaryName.toUpper()))
                           .font(Font::system(8.5, Weight::Bold).tracking(0.9))
                           .foreground(secondary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.6)})
            .spacing(2)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .id(QStringLiteral("summary"));
    }

    View pickedBackground(int i) const
    {
        // An empty optional equals no index, so nothing is marked when no entry is picked.
        if (picked != i)
            return View();
        return RoundedRect(6).fill(TileTheme::withOpacity(accent(), 0.22));
    }

    View listView() const
    {
        Views rows;
        for (int i = 0; i < entries.size(); ++i) {
            const FolderEntry& e = entries.at(i);
            Views parts{entryIcon(e, 17), Text(FolderWidget::displayName(e.name))
                                              .font(Font::system(11, Weight::Medium))
                                              .foreground(primary())
                                              .lineLimit(1)
                                              .minimumScaleFactor(0.9)
                                              .truncationMode(cut())
                                              .id(QStringLiteral("name.") + QString::number(i)),
                        Spacer(1)};
            // The size column is left out where the plan has no room for numbers. It keeps its
            // full width, so a long name is the part that gets cut.
            if (plan.counts)
                parts.push_back(Text(FolderWidget::sizeText(e))
                                    .font(Font::system(9.5, Weight::Medium).monospacedDigit())
                                    .foreground(TileTheme::quietInk(theme, secondary(), 0.85, keepPicked))
                                    .lineLimit(1)
                                    .fixedSize(Axes::Horizontal));
            View row = HStack(parts)
                           .spacing(5)
                           .padding(Edge::Vertical, 3.5)
                           .padding(Edge::Horizontal, 4)
                           .frame({.maxWidth = kInfinity})
                           .overlay(Color(TileTheme::withOpacity(theme.separator.toQColor(), 0.3)).frame({.height = 0.5}),
                                    Alignment::Bottom);
            if (picked == i)
                row = row.background(pickedBackground(i));
            // The number in "row.N" is the position in the shown list. entryAt() returns that same
            // number and openEntry() uses it as an index, so rows must stay in list order.
            // wholeRowsHeight() also measures by this id.
            rows.push_back(row.id(QStringLiteral("row.") + QString::number(i)).id(QStringLiteral("entry-") + QString::number(i)));
        }
        // The fixed height lets the list grow past its box instead of being squeezed into it. What
        // sticks out is the distance it can scroll.
        return VStack(rows).spacing(2).fixedSize(Axes::Vertical).id(QStringLiteral("list"));
    }

    View gridView() const
    {
        // At least one column: with zero, the loop's row * n would stay 0 and never reach the end
        // of the list.
        const int n = std::max(1, plan.gridColumns);
        Views rows;
        for (int row = 0; row * n < entries.size(); ++row) {
            Views cells;
            for (int col = 0; col < n; ++col) {
                const int i = row * n + col;
                if (i >= entries.size()) {
                    // Clear cells keep the last row's columns in line with those above. They get
                    // no id, so a click there opens nothing.
                    cells.push_back(Color(Qt::transparent).frame({.minWidth = 10, .maxWidth = kInfinity}).frame({.height = 1}));
                    continue;
                }
                const FolderEntry& e = entries.at(i);
                View cell = VStack({entryIcon(e, 30), Text(FolderWidget::displayName(e.name))
                                                          .font(Font::system(9, Weight::Medium))
                                                          .foreground(primary())
                                                          .lineLimit(2)
                                                          .truncationMode(cut())
                                                          .multilineTextAlignment(TextAlign::Center)
                                                          .id(QStringLiteral("name.") + QString::number(i))})
                                .spacing(3)
                                .frame({.minWidth = 10, .maxWidth = kInfinity, .alignment = Alignment::Top});
                if (picked == i)
                    cell = cell.background(pickedBackground(i));
                // Grid cells are named "cell.N" and list rows "row.N"; entryAt() picks the prefix
                // by style.
                cells.push_back(cell.id(QStringLiteral("cell.") + QString::number(i)));
            }
            rows.push_back(HStack(cells).spacing(6).alignment(VAlign::Top));
        }
        // Shares the id "list" with listView(), so one piece of scroll code serves both.
        return VStack(rows).spacing(8).padding(Edge::Horizontal, 2).fixedSize(Axes::Vertical).id(QStringLiteral("list"));
    }

    View contentsView() const
    {
        // A message takes the summary's place, so a small tile for a missing or empty folder says
        // what is wrong instead of showing a bare number.
        if (plan.summary && message.isEmpty())
            return summary();
        Views column;
        if (header && !plan.summary)
            column.push_back(headerView());
        if (!message.isEmpty()) {
            column.push_back(messageView());
        } else {
            // The "scroll" frame is the window and the "list" frame inside it the moving content.
            // Code that scrolls or tests hits needs both frames, and neither exists while a
            // message is drawn.
            View body = style == FolderWidget::Style::grid ? gridView() : listView();
            // Pictures lay the list out whole, from the top; elsewhere it scrolls.
            View box = body.offset(0, snapshot ? 0 : -scroll)
                           .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity, .alignment = Alignment::Top})
                           .clipped()
                           .id(QStringLiteral("scroll"));
            // Whole rows only: a row cut to a sliver at the foot reads as a fault.
            if (wholeRows > 0)
                box = box.frame({.height = wholeRows, .alignment = Alignment::Top})
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top});
            column.push_back(box);
        }
        return VStack(column).spacing(6).alignment(HAlign::Leading).frame(
            {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }
};

} // namespace

// The first layout runs before anything is watched, since the watcher starts in showEvent(). The
// open handlers are kept as function objects, and the methods using them test for an empty one
// first.
FolderView::FolderView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_open([](const QUrl& url) { platform::FileManager::openItem(url.toLocalFile()); })
    , m_openFolder([](const QUrl& url) { platform::FileManager::openFolder(url.toLocalFile()); })
{
    // The listing changed, so the cached entries are renewed first; relayout() reads that cache
    // and not the watcher's list.
    connect(&m_watcher, &FolderWatcher::changed, this, [this] {
        refilter();
        relayout();
    });
    m_header = new DrawnButtonArea(this, QStringLiteral("header"), [this] { openFolder(); });
    m_header->setToolTip(L(QStringLiteral("folder.open"), QStringLiteral("Open folder")));
    m_choose = new DrawnButtonArea(this, QStringLiteral("choose"), [this] { chooseFolder(); });
    // One area covers the entire list, and the entry is looked up from the click position.
    // Scrolling therefore needs no areas moved row by row.
    m_entries = new EntryArea(this, [this](QPointF at) {
        if (const auto i = entryAt(at))
            openEntry(*i);
    });
    refilter();
    relayout();
}

FolderView::~FolderView() = default;

bool FolderView::live() const
{
    // Still pictures and demos open nothing: the click handlers ask this first, and placeAreas()
    // sets no areas for them.
    return !m_env.snapshotMode && !m_env.showsDemoContent;
}

bool FolderView::folderMode() const
{
    const WidgetInstance* i = instance();
    // A missing instance and an instance without settings both become a null pointer, which leaves
    // the default mode to FolderWidget.
    return FolderWidget::isFolderMode(i && i->settings ? &*i->settings : nullptr);
}

QString FolderView::watchedPath() const
{
    // A still picture has no folder to follow, so the disk plays no part in it.
    if (m_env.snapshotMode)
        return {};
    const WidgetInstance* i = instance();
    const WidgetSettings* s = i && i->settings ? &*i->settings : nullptr;
    // A demo without a path of its own stays empty. Going on would bring in whatever
    // FolderWidget::path() falls back to, and the demo would list a real folder that nobody set
    // for it.
    if (m_env.showsDemoContent && (!s || s->value(QStringLiteral("path")).isEmpty()))
        return {};
    return FolderWidget::path(s);
}

bool FolderView::usesDemo() const
{
    if (m_env.snapshotMode)
        return true;
    if (!m_env.showsDemoContent)
        return false;
    // A demo with a path set shows that folder once the watcher has read at least one entry. Until
    // then, and whenever the folder is empty or unreadable, the samples stay.
    return watchedPath().isEmpty() || !m_watcher.isReadable() || m_watcher.entries().isEmpty();
}

bool FolderView::pinsUseDemo() const
{
    if (m_env.snapshotMode)
        return true;
    const WidgetInstance* i = instance();
    // Here the stored list alone decides: one pin is enough to replace the samples, even if its
    // folder no longer exists.
    return m_env.showsDemoContent && FolderWidget::pinnedFolders(i && i->settings ? &*i->settings : nullptr).isEmpty();
}

FolderSort FolderView::sort() const
{
    // A stored word that names no known order falls back to sorting by kind.
    return FolderSorts::fromString(FolderOptions::sort().text(instance())).value_or(FolderSort::kind);
}

FolderWidget::Style FolderView::style() const
{
    // Any value other than "grid" gives the list.
    return FolderOptions::style().is(instance(), QStringLiteral("grid")) ? FolderWidget::Style::grid : FolderWidget::Style::list;
}

std::optional<FolderKind> FolderView::filter() const
{
    const QString f = FolderOptions::filter().text(instance());
    // No value means no filtering, which is how "all" reaches the rest of the code.
    return f == QLatin1String("all") ? std::nullopt : FolderKinds::fromString(f);
}

bool FolderView::showsHeader() const
{
    return FolderOptions::header().is(instance(), QStringLiteral("show"));
}

QStringList FolderView::shownPins() const
{
    const WidgetInstance* i = instance();
    const QStringList all = pinsUseDemo() ? FolderWidget::demoPins()
                                          : FolderWidget::pinnedFolders(i && i->settings ? &*i->settings : nullptr);
    const FolderWidget::Plan p = FolderWidget::plan(m_size);
    // Keeps the pins the size has cells for: with three columns and two rows, the first six of
    // eight. Drawing, click areas and openPin() all index this shortened list, so they have to get
    // it from here.
    return all.mid(0, p.pinColumns * p.pinRows);
}

// Gives the text to draw in place of the entries, or an empty string when there is something to
// draw. contentsView() and pinsView() rely on that split.
QString FolderView::message() const
{
    if (folderMode())
        return shownPins().isEmpty()
                   ? L(QStringLiteral("folder.pins.empty"), QStringLiteral("No folders yet. Add some in the widget settings."))
                   : QString();
    // Asked before the unreadable case, because a missing folder is unreadable too and would
    // otherwise get the less exact text.
    if (missing())
        return L(QStringLiteral("folder.missing"), QStringLiteral("This folder doesn't exist"));
    if (!m_watcher.isReadable() && !usesDemo())
        return L(QStringLiteral("folder.unreadable"), QStringLiteral("That folder cannot be read."));
    if (!m_shown.isEmpty())
        return {};
    // With a filter on, the folder may still hold other things, so the text speaks of the kind and
    // not of the folder.
    return filter() ? L(QStringLiteral("folder.empty.filter"), QStringLiteral("Nothing of that kind here."))
                    : L(QStringLiteral("folder.empty"), QStringLiteral("Nothing here."));
}

bool FolderView::missing() const
{
    // A folder that exists but cannot be read is not missing. The difference decides whether the
    // button for choosing another folder is offered.
    return !folderMode() && !m_watcher.isReadable() && m_watcher.isMissing() && !usesDemo();
}

QString FolderView::countText() const
{
    return FolderWidget::countText(m_count, m_cut, filter().has_value());
}

QString FolderView::title() const
{
    // Without a path to name, the title is the word for the desktop.
    if (m_env.snapshotMode || watchedPath().isEmpty())
        return L(QStringLiteral("folder.defaultCopy"), QStringLiteral("Desktop"));
    const WidgetInstance* i = instance();
    return FolderWidget::lastComponent(FolderWidget::path(i && i->settings ? &*i->settings : nullptr));
}

void FolderView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // A hidden tile does not start watching; showEvent() does that when it appears.
    if (isVisible())
        follow();
    // The new environment may bring another filter, order or mode, so the cached list is rebuilt
    // before it is drawn.
    refilter();
    relayout();
}

// Points the watcher at the current path, or stops it in pin mode. It runs on show and on a new
// environment, so a changed path or mode takes effect without the tile being shown again.
void FolderView::follow()
{
    // The pins never start the watcher.
    if (folderMode())
        m_watcher.stop();
    else
        m_watcher.watch(watchedPath());
}

void FolderView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    follow();
}

void FolderView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    // A tile out of sight watches no folder. showEvent() starts it again through follow().
    m_watcher.stop();
}

void FolderView::refilter()
{
    const bool demo = usesDemo();
    // List and count come from the same source, so a demo never shows sample entries beside a real
    // folder's count.
    const QList<FolderEntry>& source = demo ? FolderWidget::demo() : m_watcher.entries();
    m_shown = FolderWidget::visible(source, filter(), sort());
    m_count = FolderWidget::matching(source, filter());
    // The samples are complete, so a cut listing in the watcher must not affect their count.
    m_cut = !demo && m_watcher.isCut();
}

void FolderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Frames depend on the widget's size, so they are worked out again. The entries do not, so
    // refilter() is not needed.
    relayout();
}

void FolderView::wheelEvent(QWheelEvent* event)
{
    const auto box = m_layout.frame(QStringLiteral("scroll"));
    const auto list = m_layout.frame(QStringLiteral("list"));
    // Outside the list, and where a message or summary is shown instead of it, the wheel is left
    // to the base class. The same goes for still pictures, which show the list from its top.
    if (m_env.snapshotMode || !box || !list || !box->contains(event->position())) {
        LaidOutTileView::wheelEvent(event);
        return;
    }
    // A list shorter than its box gives 0 here, which leaves nothing to scroll.
    const double most = std::max(0.0, list->height() - box->height());
    // A usual wheel notch reports 120, so it moves the list by 30. Turning up gives a positive
    // delta and lowers the offset; the clamp stops it at both ends.
    const double next = std::clamp(m_scroll - event->angleDelta().y() / 4.0, 0.0, most);
    // Accepted even at the end of the list, so the wheel does not start moving whatever lies
    // behind the tile.
    event->accept();
    if (next != m_scroll) {
        m_scroll = next;
        relayout();
    }
}

std::optional<int> FolderView::entryAt(const QPointF& point) const
{
    const auto box = m_layout.frame(QStringLiteral("scroll"));
    // Rows scrolled out of sight keep their frames beyond the box. Without this test a click on
    // the header could hit a row hidden beneath it.
    if (!box || !box->contains(point))
        return std::nullopt;
    const QString prefix = style() == FolderWidget::Style::grid ? QStringLiteral("cell.") : QStringLiteral("row.");
    for (int i = 0; i < m_shown.size(); ++i)
        if (const auto f = m_layout.frame(prefix + QString::number(i)); f && f->contains(point))
            return i;
    // The point is inside the box but in a gap between entries or below the last one.
    return std::nullopt;
}

void FolderView::openEntry(int index)
{
    // The index comes from frames of the last layout, so it is checked against the current list
    // before use.
    if (!live() || index < 0 || index >= m_shown.size() || !m_open)
        return;
    m_open(m_shown.at(index).url);
}

void FolderView::openPin(int index)
{
    const QStringList pins = shownPins();
    // The index counts the pins that are shown, not all those stored. An area whose pin has gone
    // since the last layout ends here.
    if (!live() || index < 0 || index >= pins.size() || !m_openFolder)
        return;
    // Only a folder goes to the file manager: a pin whose path now holds a
    // file (a script, a launcher) would otherwise open or run it.
    const QString path = FolderWidget::expandedHome(pins.at(index));
    if (!QFileInfo(path).isDir())
        return;
    m_openFolder(QUrl::fromLocalFile(path));
}

void FolderView::chooseFolder()
{
    if (!live() || !m_env.widgetInstance || !m_env.services.notices)
        return;
    // No chooser opens from here. A notice carrying the instance's id and the widget kind is
    // posted, and acting on it is up to whoever listens.
    m_env.services.notices->post(Notices::editWidget, {{QStringLiteral("id"), uuidText(m_env.widgetInstance->id)},
                                                       {QStringLiteral("kind"), FolderWidget::kind}});
}

void FolderView::openFolder()
{
    if (!live() || !m_openFolder)
        return;
    const WidgetInstance* i = instance();
    const QString path = FolderWidget::expandedHome(FolderWidget::path(i && i->settings ? &*i->settings : nullptr));
    // The folder is checked at the moment of the click, as it may have gone since the last
    // listing. In that case the click does nothing.
    if (!path.isEmpty() && QFileInfo(path).isDir())
        m_openFolder(QUrl::fromLocalFile(path));
}

// Rebuilds the drawing from the current state, then the click areas from the drawing. The first
// run gives the frames needed to correct the scroll offset and the whole-row height, and each
// correction costs another run. It does not renew the entries; refilter() has to do that
// beforehand.
void FolderView::relayout()
{
    FolderLayout l;
    l.size = m_size;
    l.plan = FolderWidget::plan(m_size);
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.snapshot = m_env.snapshotMode;
    l.demo = usesDemo();
    l.pinsDemo = pinsUseDemo();
    l.header = showsHeader();
    l.style = style();
    l.filter = filter();
    l.title = FolderWidget::displayName(title());
    // A folder that cannot be read has no count to give.
    l.count = m_watcher.isReadable() || l.demo ? countText() : QString();
    l.compactCount = FolderWidget::countText(m_count, m_cut, l.filter.has_value(), true);
    const WidgetInstance* i = instance();
    // The plain folder name is passed on here because summary() puts it in capitals first and
    // applies displayName() after that.
    l.summaryName = m_env.snapshotMode || watchedPath().isEmpty()
                        ? l.title
                        : FolderWidget::lastComponent(FolderWidget::path(i && i->settings ? &*i->settings : nullptr));
    l.message = message();
    // The button appears only where chooseFolder() could act: on a live tile with a notice hub.
    // Elsewhere the message stands alone.
    if (missing() && live() && m_env.services.notices)
        l.chooseLabel = L(QStringLiteral("folder.missing.choose"), QStringLiteral("Choose a Folder…"));
    l.entries = m_shown;
    l.area = QSizeF(width(), height());
    // The seed counts from 0. A negative number, or one past the end of the shown entries, marks
    // nothing.
    if (m_env.interactionDemo)
        if (const auto p = FolderOptions::pickedSeed().wholeNumber(instance()); p && *p >= 0 && *p < m_shown.size())
            l.picked = int(*p);
    const bool pins = folderMode();
    if (pins)
        l.pins = shownPins();
    // A shorter listing never leaves the list scrolled past its end.
    l.scroll = m_scroll;
    const View body = pins ? l.pinsView() : l.contentsView();
    // A negative size is raised to 0 before it goes into the frame.
    m_layout.run(body.frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    // Heights are known only after a run, so scrolling too far can be noticed only now. A list 300
    // high in a box of 200 scrolls by 100 at most; an offset of 140 left from a longer listing is
    // set back to 100 and the tree is laid out again.
    if (const auto box = m_layout.frame(QStringLiteral("scroll")), list = m_layout.frame(QStringLiteral("list")); box && list) {
        const double most = std::max(0.0, list->height() - box->height());
        if (m_scroll > most) {
            m_scroll = most;
            l.scroll = most;
            m_layout.run(l.contentsView().frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
        }
    }
    // This comes after the scroll correction, so the extra run already uses the corrected offset.
    // Pins do not scroll and skip it.
    if (!pins)
        if (const double whole = wholeRowsHeight(); whole > 0) {
            l.wholeRows = whole;
            m_layout.run(l.contentsView().frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
        }
    // Comes last because the areas take their places from the final frames. Placed earlier, they
    // could sit where a row was before a correction.
    placeAreas();
    update();
}

// Gives the height at which the box ends on a whole row, or 0 when it can stay as it is.
double FolderView::wholeRowsHeight() const
{
    const auto box = m_layout.frame(QStringLiteral("scroll"));
    const auto list = m_layout.frame(QStringLiteral("list"));
    if (!box || !list)
        return 0;
    // Rows below the list's top, at rest: the box shows the list from its top.
    const double room = box->height() + 0.01;
    // Take rows 24 high with gaps of 2, whose bottoms lie at 24, 50, 76 and 102. In a box of 80
    // the third row fits and the fourth, starting at 78, is cut, so the result is 76. In a box of
    // 77 the fourth starts below the edge, nothing is cut and the result is 0.
    double fit = 0;
    bool cut = false;
    for (const kit::Layout::Frame& f : m_layout.frames()) {
        // The layout also holds frames for names, titles and the boxes themselves; only entries
        // count here.
        if (!f.id.startsWith(QLatin1String("row.")) && !f.id.startsWith(QLatin1String("cell.")))
            continue;
        // Measured from the top of the list, so the scroll offset drops out of the result.
        const double top = f.rect.top() - list->top(), bottom = f.rect.bottom() - list->top();
        if (bottom <= room)
            fit = std::max(fit, bottom);
        else if (top < room)
            cut = true;
    }
    // If not even the first row fits, the answer is 0 as well. The box then keeps its height
    // instead of shrinking to nothing.
    return cut && fit > 0 ? fit : 0;
}

void FolderView::placeAreas()
{
    const bool on = live();
    const bool pins = folderMode();
    // Stays empty for pins, pictures and demos. Otherwise it takes the header's frame, or the
    // summary's when no header was drawn, and both open the folder.
    QRectF header;
    if (on && !pins)
        header = m_layout.frame(QStringLiteral("header")).value_or(m_layout.frame(QStringLiteral("summary")).value_or(QRectF()));
    m_header->place(header);
    m_choose->place(on && !pins ? m_layout.frame(QStringLiteral("choose")).value_or(QRectF()) : QRectF());
    // Hidden first and shown again only if this layout has a list, so no area from an earlier
    // layout goes on catching clicks over a message or the pins.
    m_entries->setVisible(false);
    if (on && !pins && !m_shown.isEmpty())
        if (const auto box = m_layout.frame(QStringLiteral("scroll"))) {
            // Rounds outwards to whole pixels, so the area can reach slightly past the box.
            // entryAt() tests against the exact frame again.
            m_entries->setGeometry(box->toAlignedRect());
            m_entries->setVisible(true);
        }
    const QStringList shown = pins ? shownPins() : QStringList();
    // Areas are made when first needed and then reused. After a change from six pins to four, the
    // last two stay in the list and are given an empty rectangle below.
    while (m_pins.size() < shown.size()) {
        // The count before adding is the new area's index. It stays fixed, and openPin() looks up
        // which path it stands for at the moment of the click.
        const int index = int(m_pins.size());
        m_pins << new DrawnButtonArea(this, QStringLiteral("pin.") + QString::number(index), [this, index] { openPin(index); });
    }
    for (int k = 0; k < m_pins.size(); ++k) {
        const bool showPin = on && k < shown.size();
        m_pins[k]->place(showPin ? m_layout.frame(QStringLiteral("pin.") + QString::number(k)).value_or(QRectF()) : QRectF());
        // Set on each pass, because a reused area may stand for a different folder after the list
        // changes.
        if (showPin)
            m_pins[k]->setAccessibleName(FolderWidget::displayName(FolderWidget::lastComponent(shown.at(k))));
    }
}

} // namespace qv
