/*
 * Draws the reading queue as a tile and turns clicks and drops into changes to it. Nearly
 * everything passes through relayout(): it asks links() what to show, builds a view tree for the
 * tile's size, runs the layout, then lets placeButtons() put real buttons over the parts that were
 * given ids. Live changes go through the grid store rather than into the view, so links() reads
 * the stored queue afresh on each pass. Films and the gallery take sample links instead, and the
 * m_env flags decide which source applies and whether actions have any effect.
 */
#include "widgets/readinglist/ReadingListView.h"

#include "host/FilmState.h"
#include "kit/Drawing.h"
#include "kit/Font.h"
#include "model/GridStore.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/readinglist/ReadingListOptions.h"
#include "widgets/readinglist/ReadingListWidget.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace qv {

// What the tile shows, for the live check; off unless QT_LOGGING_RULES asks. Never an address.
Q_LOGGING_CATEGORY(lcReadingList, "quorvane.widgets.readinglist", QtWarningMsg)

using namespace kit;

namespace readinglistview {

// These ids tie the two halves together: relayout() tags parts with them and placeButtons() looks
// the frames up by the same strings. Rows add their index, so the second link is "row.1".
const QString kOpen = QStringLiteral("open");
const QString kCard = QStringLiteral("card");
const QString kDone = QStringLiteral("done");
const QString kRow = QStringLiteral("row.");

// Looks only at which formats are offered, which is enough while a drag hovers; dropEvent() does
// the parsing. Null data offers nothing.
bool offersLinks(const QMimeData* data)
{
    return data && (data->hasUrls() || data->hasText() || data->hasFormat(QStringLiteral("text/x-moz-url")));
}

// The empty state's border: a rounded rectangle dashed 3 on, 3 off.
View dashedBox(const QColor& colour)
{
    return Canvas([colour](QPainter& p, const QRectF& r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // Dash lengths count in pen widths, so 3 means 3 pixels only while the width is 1.
        QPen pen(colour, 1);
        pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Half a pixel in on each side keeps the 1-pixel stroke inside the rectangle: over a width
        // of 100 its centre line runs from 0.5 to 99.5.
        p.drawPath(kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
        p.restore();
    });
}

} // namespace readinglistview

// Shared by all tiles; while empty, open() uses QDesktopServices.
ReadingListView::Opener ReadingListView::s_opener;

void ReadingListView::setOpenerForTesting(Opener opener)
{
    s_opener = std::move(opener);
}

ReadingListView::ReadingListView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_feedbackTimer.setSingleShot(true);
    // Clears the text directly instead of through showFeedback(), as the single-shot timer has
    // already stopped, then lays out again so the name returns to the header.
    connect(&m_feedbackTimer, &QTimer::timeout, this, [this] {
        m_feedback.reset();
        relayout();
    });
    relayout();
}

void ReadingListView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    relayout();
}

// True only during a film, so a seed left in an instance's settings has no effect on an ordinary
// tile.
bool ReadingListView::seeded(const WidgetOption& seed) const
{
    if (!filmPlays())
        return false;
    const auto v = seed.stored(instance());
    return v && !v->isEmpty();
}

// The order of the cases matters: a film wins over the gallery, and both win over the stored
// queue.
QList<ReadingLink> ReadingListView::links() const
{
    const QList<ReadingLink>& samples = ReadingListWidget::examples();
    if (filmPlays()) {
        // Two samples, or three with the added seed; the read seed then takes the first away. With
        // both set, samples 2 and 3 remain.
        QList<ReadingLink> shown = samples.mid(0, seeded(ReadingListOptions::addedSeed()) ? 3 : 2);
        if (seeded(ReadingListOptions::readSeed()) && !shown.isEmpty())
            shown.removeFirst();
        return shown;
    }
    // m_exampleIndex counts the samples already ticked off. With three samples, index 1 leaves
    // two, and index 3 leaves an empty list and so the empty state.
    if (m_env.showsDemoContent)
        return samples.mid(m_exampleIndex);
    return ReadingList::links(instance());
}

bool ReadingListView::mayAct() const
{
    return m_env.isLiveSurface && m_env.fetchesLiveData && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// Adds to mayAct() that there must be an instance to hold the links.
bool ReadingListView::acceptsDrops() const
{
    return mayAct() && instance() != nullptr;
}

void ReadingListView::open(const ReadingLink& link)
{
    if (!mayAct())
        return;
    // Strict parsing rejects a malformed address where Qt's default mode would try to repair it.
    const QUrl url(link.address, QUrl::StrictMode);
    // Only a web address ever leaves the tile, checked again as it goes.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    const bool accepted = s_opener ? s_opener(url) : QDesktopServices::openUrl(url);
    // Reached when the opener reports failure; an address refused above returns without a message.
    if (!accepted)
        showFeedback(L(QStringLiteral("reading.openFailed"), QStringLiteral("Couldn’t open the link")));
}

void ReadingListView::finish(const ReadingLink& link)
{
    // The gallery has no queue to change, so it steps through the samples. The cap at the sample
    // count keeps the index at 3 however often this runs with three samples.
    if (m_env.showsDemoContent) {
        m_exampleIndex = std::min(int(ReadingListWidget::examples().size()), m_exampleIndex + 1);
        relayout();
        return;
    }
    // The same conditions as mayAct(), the demo case being settled above, plus an instance and a
    // store to write to. Unlike the gallery branch, this one asks for no relayout itself.
    const WidgetInstance* i = instance();
    if (!m_env.isLiveSurface || !m_env.fetchesLiveData || m_env.snapshotMode || !i || !m_env.gridStore)
        return;
    m_env.gridStore->updateInstance(i->id, [&link](WidgetInstance& w) { ReadingList::finish(link, w); });
}

void ReadingListView::dropItems(const QList<ReadingList::DroppedItem>& items)
{
    const WidgetInstance* i = instance();
    if (!acceptsDrops() || !m_env.gridStore || items.isEmpty())
        return;
    // Copied out so that nothing below needs the instance pointer once the store starts changing.
    const QUuid id = i->id;
    const QList<ReadingLink> dropped = ReadingList::droppedLinks(items);
    // Stays empty unless the store runs the callback, which is how a vanished instance is told
    // from a refused link. The callback holds references to locals, so it has to run before
    // updateInstance() returns.
    std::optional<ReadingList::Result> result;
    m_env.gridStore->updateInstance(id, [&](WidgetInstance& w) { result = ReadingList::append(dropped, w); });
    // No message when the tile's instance has gone meanwhile.
    if (result)
        showFeedback(ReadingList::message(*result));
}

// Shows a text in the header for 4 s; no value takes it down at once. Once the timer has cleared
// m_feedback, the same text counts as new and shows again.
void ReadingListView::showFeedback(const std::optional<QString>& text)
{
    if (text == m_feedback)
        return; // the same text again does not restart its 4 s
    m_feedback = text;
    if (text)
        m_feedbackTimer.start(feedbackMilliseconds);
    else
        m_feedbackTimer.stop();
    relayout();
}

// Rebuilds the whole tile from the current state, so whoever changes the size, the environment,
// the feedback or the drag state calls this afterwards. The layout must run before the buttons are
// placed and the log line is made, as both read frames from it.
void ReadingListView::relayout()
{
    using namespace readinglistview;
    const Theme theme = TileTheme::resolve(m_env);
    const QColor primary = theme.textPrimary.toQColor();
    const QColor secondary = theme.textSecondary.toQColor();
    const QColor accent = theme.accent.toQColor();
    const QColor accentInk = theme.labelInk(theme.accent, TileTheme::keepsPickedColors(m_env)).toQColor();
    const bool compact = m_size == WidgetSize::small || m_size == WidgetSize::wide;
    const bool full = !compact;
    const QList<ReadingLink> shown = links();
    const FilmState film = FilmState::of(m_env);
    const auto pressed = [&film](View v, const QString& name) { return film.pressable(nullptr, name, std::move(v)); };

    // Feedback takes the place of the widget's name. The small size has no room for the name, so
    // its header carries text only while there is feedback. The spacer pushes the count to the far
    // end.
    Views header{Symbol(QStringLiteral("books.vertical.fill")).foreground(Fill(accentInk))};
    if (m_feedback)
        header.push_back(Text(*m_feedback).lineLimit(1).minimumScaleFactor(0.8).id(QStringLiteral("header")));
    else if (m_size != WidgetSize::small)
        header.push_back(Text(L(QStringLiteral("widget.readinglist.name"), QStringLiteral("Reading List"))).lineLimit(1).id(QStringLiteral("header")));
    header.push_back(Spacer(0));
    if (!shown.isEmpty())
        header.push_back(Text(QString::number(shown.size())).font(Font::system(10, Weight::Semibold).monospacedDigit()).id(QStringLiteral("count")));
    Views column{HStack(header).spacing(5).font(Font::system(10, Weight::Semibold)).foreground(Fill(secondary))};

    // The glyph follows the button's edge: the small tile asks for 25 and gets 17 points, a card
    // row asks for 32 and gets 20.
    const auto doneButton = [&](double edge) {
        return pressed(Symbol(QStringLiteral("checkmark.circle"))
                           .font(Font::system(edge < 30 ? 17 : 20, Weight::Medium))
                           .foreground(Fill(accentInk))
                           .frame(edge, edge)
                           .id(kDone),
                       QStringLiteral("done"));
    };
    // The card stretches over the width left beside the check button, and its id covers title and
    // host together, so a click anywhere on it opens the link.
    const auto cardRow = [&](const ReadingLink& link) {
        const View title = Text(link.title())
                               .font(Font::system(full ? 17 : 14, Weight::Semibold))
                               .lineLimit(full ? 2 : 1)
                               .id(QStringLiteral("title"));
        const View card = VStack({HStack({title, Symbol(QStringLiteral("arrow.up.right"))
                                                     .font(Font::system(9, Weight::Bold))
                                                     .foreground(Fill(accentInk))})
                                      .spacing(4),
                                  Text(link.host()).font(Font::system(10)).foreground(Fill(secondary)).lineLimit(1).id(QStringLiteral("host"))})
                              .spacing(2)
                              .alignment(HAlign::Leading)
                              .frame({.maxWidth = kInfinity, .minHeight = 30, .alignment = Alignment::Leading})
                              .id(kCard);
        return HStack({pressed(card, QStringLiteral("open")), doneButton(32)}).spacing(4);
    };

    if (shown.isEmpty()) {
        const double points = m_size == WidgetSize::small ? 10 : m_size == WidgetSize::wide ? 12 : 14;
        column.push_back(Text(L(QStringLiteral("reading.drop"), QStringLiteral("Drop a link here")))
                             .font(Font::system(points, Weight::Medium))
                             .multilineTextAlignment(TextAlign::Center)
                             .id(QStringLiteral("empty"))
                             .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                             .overlay(dashedBox(TileTheme::withOpacity(secondary, 0.32))));
    } else if (m_size == WidgetSize::small) {
        // On this size only the arrow carries an opening id; the title is plain text and not
        // clickable.
        const ReadingLink& link = shown.first();
        column.push_back(Text(link.title()).font(Font::system(11, Weight::Semibold)).lineLimit(2).id(QStringLiteral("title")));
        column.push_back(Spacer(0));
        column.push_back(HStack({pressed(Symbol(QStringLiteral("arrow.up.right"))
                                             .font(Font::system(14, Weight::Semibold))
                                             .foreground(Fill(accentInk))
                                             .frame(25, 25)
                                             .id(kOpen),
                                         QStringLiteral("open")),
                                 Spacer(0), doneButton(25)}));
    } else if (m_size == WidgetSize::wide) {
        column.push_back(Spacer(0));
        column.push_back(cardRow(shown.first()));
        column.push_back(Spacer(0));
    } else {
        column.push_back(cardRow(shown.first()));
        if (shown.size() > 1) {
            column.push_back(Divider());
            Views rows;
            // Starts at 1 because link 0 is the card above, and stops after two rows: five links
            // give rows 1 and 2, two links give row 1. placeButtons() repeats these bounds, so
            // change both together.
            for (int r = 1; r < std::min<qsizetype>(shown.size(), 3); ++r) {
                const ReadingLink& link = shown.at(r);
                Views row{Symbol(QStringLiteral("bookmark")).font(Font::system(10)).foreground(Fill(accentInk)),
                          Text(link.title()).lineLimit(1).id(kRow + QString::number(r) + QStringLiteral(".title")), Spacer(0)};
                if (m_size == WidgetSize::wideTall)
                    row.push_back(Text(link.host()).lineLimit(1).foreground(Fill(secondary)));
                rows.push_back(HStack(row).spacing(6).font(Font::system(11)).frame({.minHeight = 22}).id(kRow + QString::number(r)));
            }
            column.push_back(VStack(rows).spacing(1));
        }
        column.push_back(Spacer(0));
        column.push_back(HStack({Symbol(QStringLiteral("link")), Text(L(QStringLiteral("reading.drop"), QStringLiteral("Drop a link here")))})
                             .spacing(4)
                             .font(Font::system(10, Weight::Medium))
                             .foreground(Fill(secondary))
                             .id(QStringLiteral("dropHint")));
    }
    View body = VStack(column)
                    .spacing(compact ? 3 : 9)
                    .alignment(HAlign::Leading)
                    .foreground(Fill(primary))
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    if (m_targeted || seeded(ReadingListOptions::overSeed()))
        body = body.overlay(RoundedRect(10).strokeBorder(Fill(accent), 2));
    // Clamped so that the layout is not handed a negative size.
    m_layout.run(body.frame(std::max(0, width()), std::max(0, height())), size());
    // Set on every pass, since a new environment can turn a live tile into a picture or the
    // reverse.
    setAcceptDrops(acceptsDrops());
    placeButtons(shown);
    update();
    // Layout runs often, so the line is built only when info logging is on and the tile is
    // visible, and written only when it differs from the last one.
    if (lcReadingList().isInfoEnabled() && isVisible()) {
        QString line = QStringLiteral("Reading list tile shows %1 links").arg(shown.size());
        if (const auto done = m_layout.frame(kDone)) {
            const QPoint at = mapTo(window(), done->center().toPoint());
            line += QStringLiteral(", its check button at %1,%2 of its window").arg(at.x()).arg(at.y());
        }
        if (line != m_logged) {
            m_logged = line;
            qCInfo(lcReadingList, "%s", qPrintable(line));
        }
    }
}

void ReadingListView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // Passes made while the tile was hidden skipped the log line; this one can write it.
    relayout();
}

// Puts a button over each laid-out part that acts on a link, reusing buttons by id and address. It
// relies on the frames of the layout just run.
void ReadingListView::placeButtons(const QList<ReadingLink>& shown)
{
    using namespace readinglistview;
    QSet<QString> placed;
    // The actions capture the link by value, because the list it comes from is a local of
    // relayout() and is gone by the time of a click.
    const auto put = [&](const QString& id, const ReadingLink& link, bool opens) {
        const auto frame = m_layout.frame(id);
        // A part absent from this size has no frame and gets no button.
        if (!frame)
            return;
        // A button keeps its action while it stands for the same link.
        DrawnButtonArea* a = m_areas.area(id, link.address, opens ? std::function<void()>([this, link] { open(link); })
                                                                  : std::function<void()>([this, link] { finish(link); }));
        if (opens) {
            a->setAccessibleName(L(QStringLiteral("reading.open"), QStringLiteral("Open %@"), link.title()));
            // Escaped because a tooltip that looks like markup would be rendered as such.
            a->setToolTip(link.address.toHtmlEscaped());
        } else {
            const QString label = L(QStringLiteral("reading.finish"), QStringLiteral("Mark as read"));
            a->setAccessibleName(label);
            a->setToolTip(label.toHtmlEscaped());
        }
        a->place(*frame);
        a->show();
        placed.insert(id);
    };
    if (!shown.isEmpty()) {
        // Both opening ids are tried: the small size lays out kOpen, the others kCard, and
        // whichever is missing is passed over.
        put(kOpen, shown.first(), true);
        put(kCard, shown.first(), true);
        put(kDone, shown.first(), false);
        for (int r = 1; r < std::min<qsizetype>(shown.size(), 3); ++r)
            put(kRow + QString::number(r), shown.at(r), true);
    }
    // Runs for an empty queue as well, with an empty set, so buttons from the previous pass are
    // not counted as placed.
    m_areas.dropOthers(placed);
}

void ReadingListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ReadingListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrops() || !readinglistview::offersLinks(event->mimeData())) {
        event->ignore();
        return;
    }
    // Qt sends the later leave and drop events only to a widget that accepted the enter, so the
    // ring set here is taken down by one of those two.
    event->acceptProposedAction();
    m_targeted = true;
    relayout();
}

void ReadingListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    LaidOutTileView::dragLeaveEvent(event);
    m_targeted = false;
    relayout();
}

void ReadingListView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the ring's flag has to be cleared here too.
    m_targeted = false;
    const QList<ReadingList::DroppedItem> items
        = event->mimeData() ? ReadingList::droppedItems(*event->mimeData()) : QList<ReadingList::DroppedItem>();
    // Asked again because the environment may have changed since the drag entered, and because the
    // offered formats may hold no usable item. The relayout removes the ring.
    if (!acceptsDrops() || items.isEmpty()) {
        event->ignore();
        relayout();
        return;
    }
    event->acceptProposedAction();
    dropItems(items);
    // dropItems() lays out only when the feedback text changes. A second drop with the same
    // outcome within 4 s would otherwise leave the ring drawn.
    relayout();
}

} // namespace qv
