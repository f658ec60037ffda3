/*
 * Draws a sticky note tile and, on a live tile that is not small, lets the user write in it.
 * relayout() is the centre: it builds a view tree from the stored settings and the environment,
 * runs the layout, and then placeChildren() puts real widgets (tab areas, editor, click catcher)
 * on the resulting frames. Static notes are painted instead, through fit() and a canvas. Edits
 * leave through persist() and live tab choices through selectTab(), both into the grid store.
 * Focus is steered by m_focus, m_blur and m_escaped, which must be updated before relayout() reads
 * them.
 */
#include "widgets/stickynote/StickyNoteView.h"

#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"
#include "kit/Font.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/StickyNotes.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/TileTheme.h"
#include "parts/ViewTransition.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/common/TypingCatcher.h"
#include "widgets/stickynote/StickyNoteOptions.h"

#include <QAction>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <memory>

namespace qv {

// The default level is warning, so the qCInfo() line in addTileItems() stays silent until a
// logging rule enables info messages for this category.
Q_LOGGING_CATEGORY(lcStickyNote, "quorvane.widgets.stickynote", QtWarningMsg)

using namespace kit;

namespace stickyview {

// relayout() tags views with these ids and placeChildren() looks up their frames by the same
// strings. Tabs append a zero-based index, so the second tab is "tab.1".
const QString kEditor = QStringLiteral("editor");
const QString kNote = QStringLiteral("note");
const QString kTab = QStringLiteral("tab.");
const QString kHint = QStringLiteral("hint");
// A note shows at most thirteen lines: the rest of a long text never needs laying out.
constexpr qsizetype kShownCharacters = 4000;
// Extra points between lines, in the still note and in its editor alike.
constexpr double kNoteLineSpacing = 2;

// The lines a note shows in a rectangle: shrunk down to `minScale` to fit
// within `lineLimit` lines, then cut at the tail with an ellipsis.
struct Fitted {
    QFont font;
    QStringList lines;
    // The distance from one baseline to the next, extra spacing included.
    double lineHeight = 0;
    double ascent = 0;
};

// Breaks text into at most maxLines lines and sets more when something is left over. An empty
// paragraph keeps a line of its own, so "a", a blank line and "b" take three. The last permitted
// line can be wider than the rectangle, so the caller has to elide it.
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines, bool* more)
{
    QStringList out;
    *more = false;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& para = paragraphs.at(p);
        if (para.isEmpty()) {
            if (out.size() >= maxLines) {
                *more = true;
                return out;
            }
            out << QString();
            continue;
        }
        QTextLayout layout(para, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Asking for one line beyond the limit is how leftover text is noticed: with maxLines 3, a
        // fourth valid line sets more, while a paragraph that ends on the third does not.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (out.size() >= maxLines) {
                *more = true;
                layout.endLayout();
                return out;
            }
            // The last line carries the rest of the paragraph, for the ellipsis.
            out << (out.size() + 1 == maxLines ? para.mid(line.textStart()) : para.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // The limit can be reached exactly at a paragraph's end. Whatever paragraph follows then
        // counts as leftover, even the empty one after a final newline.
        if (out.size() >= maxLines && p + 1 < paragraphs.size()) {
            *more = true;
            return out;
        }
    }
    return out;
}

// Tries the full size first and shrinks in steps of 0.05 until nothing overflows or minScale is
// reached. std::max pins the scale to exactly minScale, which ends the loop for text that does not
// fit at any size.
Fitted fit(const QString& whole, QFont base, double size, const QSizeF& room, int lineLimit, double minScale, double spacing)
{
    // Cut text counts as overflowing at every scale, so such a note goes down to minScale and is
    // treated as having more to show, even where the kept part would fit.
    const bool cut = whole.size() > kShownCharacters;
    const QString text = cut ? whole.left(kShownCharacters) : whole;
    Fitted f;
    for (double scale = 1;; scale = std::max(minScale, scale - 0.05)) {
        // Pixel sizes are whole numbers, so neighbouring steps can coincide: for size 12.5, the
        // scales 0.9 and 0.85 give 11.25 and 10.625, both 11 pixels. The lower bound of 1 is there
        // because Qt wants a pixel size above zero.
        base.setPixelSize(std::max(1, int(std::lround(size * scale))));
        const QFontMetricsF m(base);
        const double lh = m.height() + spacing;
        // A block of n lines needs n × lh − spacing, as no gap follows the last line, so the
        // spacing is added to the room first. With lh 17 and spacing 2, a height of 83 holds (83 +
        // 2) / 17 = 5 lines. One line is tried even in a lower room.
        const int fits = std::max(1, int(std::floor((room.height() + spacing) / lh)));
        const int limit = std::min(lineLimit, fits);
        bool more = false;
        QStringList lines = wrapped(text, base, std::max(room.width(), 1.0), limit, &more);
        bool overflows = more || cut;
        // The last line may carry the whole rest of its paragraph, so its width has to be checked
        // here. The extra 0.5 keeps small differences in measured width from counting as overflow.
        if (!lines.isEmpty() && m.horizontalAdvance(lines.last()) > room.width() + 0.5)
            overflows = true;
        if (!overflows || scale <= minScale) {
            if (overflows && !lines.isEmpty()) {
                const QString last = lines.last();
                const QString ellipsis = QStringLiteral("…");
                // When the leftover lies in later paragraphs, the last line may be short enough to
                // take the ellipsis as it is. elidedText() alone would return such a line
                // unchanged, with no sign of the cut.
                lines.last() = m.horizontalAdvance(last + ellipsis) <= room.width()
                    ? last + ellipsis
                    : m.elidedText(last, Qt::ElideRight, room.width());
            }
            f.font = base;
            f.lines = lines;
            f.lineHeight = lh;
            f.ascent = m.ascent();
            return f;
        }
    }
}

// Draws the static note; what it lays out is kept for the size it was laid out at.
View noteText(const QString& text, const QFont& font, double size, const QColor& ink, int lineLimit, double minScale)
{
    // The lambda cannot change its own copies, so the cache sits behind a shared pointer. The size
    // is its only key: text, font and ink are fixed for one canvas, and each relayout() makes a
    // new canvas with an empty cache.
    auto kept = std::make_shared<std::pair<QSizeF, Fitted>>();
    return Canvas([=](QPainter& p, const QRectF& r) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        // fit() returns at least one line, even for empty text, so an empty list means that
        // nothing has been laid out yet.
        if (kept->first != r.size() || kept->second.lines.isEmpty())
            *kept = {r.size(), fit(text, font, size, r.size(), lineLimit, minScale, kNoteLineSpacing)};
        const Fitted& f = kept->second;
        p.save();
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(f.font);
        p.setPen(ink);
        p.setClipRect(r);
        // drawText() takes a baseline, not a top edge. With an ascent of 12 and a line height of
        // 17, the baselines fall 12, 29 and 46 below the top.
        double y = r.top() + f.ascent;
        for (const QString& line : f.lines) {
            p.drawText(QPointF(r.left(), y), line); // drawn as plain text: no markup is read
            y += f.lineHeight;
        }
        p.restore();
    });
}

// Paints from the bottom up: sheet, inner shadow, sheen, tape, outline. An empty tape size, as the
// small tile has, leaves the tape out. The inner save and restore pairs keep the clip and the
// rotation from reaching the later steps.
void paintPaper(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, const QSizeF& tape, double corner)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sheet(r.topLeft(), r.bottomRight());
    sheet.setColorAt(0, top);
    sheet.setColorAt(1, bottom);
    p.fillRect(r, sheet);
    // The sheet's inner shadow: the dark falls in from the edges, a little more from the top.
    {
        p.save();
        p.setClipRect(r);
        // Two nested rectangles under the odd-even rule form a frame with r as its hole. The frame
        // itself lies outside the clip, so just the shadow it throws into the hole is seen.
        QPainterPath ring;
        ring.addRect(r.adjusted(-12, -12, 12, 12));
        ring.addRect(r);
        ring.setFillRule(Qt::OddEvenFill);
        kit::drawShapeShadow(p, ring, QColor::fromRgbF(0, 0, 0, 0.1f), 4, QPointF(0, 1.5), 0);
        p.restore();
    }
    QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.top() + 26));
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.3f));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 26), sheen);
    if (!tape.isEmpty()) {
        p.save();
        // Moving the origin to the tape's centre makes the rotation turn it in place. A tape 12
        // high starts 5 below the top edge, so its centre is at 5 + 6 = 11.
        p.translate(r.center().x(), r.top() + 5 + tape.height() / 2);
        p.rotate(-4);
        const QRectF t(-tape.width() / 2, -tape.height() / 2, tape.width(), tape.height());
        const QPainterPath shape = kit::continuousRoundedRect(t, 2);
        kit::drawShapeShadow(p, shape, QColor::fromRgbF(0, 0, 0, 0.08f), 1.5, QPointF(0, 1), 0);
        p.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.2f));
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.32f), 0.5));
        p.setBrush(Qt::NoBrush);
        // The inset of half the pen width keeps the stroke inside the tape, and the radius shrinks
        // by the same 0.25, from 2 to 1.75. The sheet's outline below does the same with 0.5.
        p.drawPath(kit::continuousRoundedRect(t.adjusted(0.25, 0.25, -0.25, -0.25), 1.75));
        p.restore();
    }
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.06f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, corner - 0.5)));
    p.restore();
}

} // namespace stickyview

StickyNoteView::StickyNoteView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setAttribute(Qt::WA_Hover);
    followEnvironment(m_motion, m_env);
    if (const WidgetInstance* i = instance()) {
        // setEnvironment() compares against these two values. Left unset, its first call would
        // look like a change of instance and drop a tab already chosen in a preview.
        m_shownID = i->id;
        m_storedActive = StickyNotes::activeIndex(i->settings);
    }
    relayout();
}

// Gives nullopt both without an instance and for an instance that has no settings, so the code
// that reads the result has to cope with nullopt.
std::optional<WidgetSettings> StickyNoteView::settings() const
{
    const WidgetInstance* i = instance();
    return i ? i->settings : std::nullopt;
}

bool StickyNoteView::isLive() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// relayout() and placeChildren() both branch on this, so the frame reserved for the editor and the
// editor widget come and go together.
bool StickyNoteView::editsInPlace() const
{
    return isLive() && m_size != WidgetSize::small && !filmPlays();
}

bool StickyNoteView::showsTabs() const
{
    return StickyNotes::count(settings()) >= 2 && m_size != WidgetSize::small && m_size != WidgetSize::wide;
}

int StickyNoteView::shownIndex() const
{
    const auto s = settings();
    // The settings may have lost notes since the tab was chosen: a preview index of 2 with two
    // notes left becomes 1.
    if (!isLive() && m_previewIndex)
        return std::min(*m_previewIndex, StickyNotes::count(s) - 1);
    return StickyNotes::activeIndex(s);
}

QString StickyNoteView::effectiveText() const
{
    const QString sample = L(QStringLiteral("sticky.sample"), QStringLiteral("Buy oat milk • Call mom • Ship the build 🚀"));
    if (filmPlays()) {
        const WidgetInstance* i = instance();
        QString t = StickyNoteOptions::textSeed().stored(i).value_or(QString());
        if (t.isEmpty())
            t = sample;
        // The mark after the text hangs on the same typing seed that focused() reads, so a film
        // shows it together with the focus ring.
        if (const auto typing = StickyNoteOptions::typingSeed().stored(i); typing && !typing->isEmpty())
            t += QChar(0x258F);
        return t;
    }
    const QString stored = StickyNotes::text(settings(), shownIndex());
    if (!isLive() && stored.isEmpty())
        return sample;
    return stored;
}

// Being key is not enough: after Escape the panel can still be key, and m_escaped holds typing off
// until clickEditor() clears it or the panel stops being key.
bool StickyNoteView::takesTyping() const
{
    return editsInPlace() && m_env.widgetKeyboardFocus.isKey && !m_escaped;
}

bool StickyNoteView::focused() const
{
    if (takesTyping())
        return true;
    if (!filmPlays())
        return false;
    const auto typing = StickyNoteOptions::typingSeed().stored(instance());
    return typing && !typing->isEmpty();
}

// Serves the paper sheet and the frosted tint. With uniform colours the theme's accent replaces
// the stored paper, and ink() goes to black on the same condition, so the two tests must stay in
// step.
QPair<QColor, QColor> StickyNoteView::paperColors() const
{
    if (m_env.themeStore && m_env.themeStore->uniformColors()) {
        const QColor accent = TileTheme::resolve(m_env).accent.toQColor();
        return {kit::mix(accent, Qt::white, 0.73), kit::mix(accent, Qt::white, 0.52)};
    }
    const StickyPaper paper = StickyNoteWidget::paper(settings());
    return {StickyPapers::top(paper), StickyPapers::bottom(paper)};
}

QColor StickyNoteView::ink() const
{
    if (StickyNoteWidget::look(settings()) != StickyNoteWidget::Look::paper)
        return TileTheme::resolve(m_env).textPrimary.toQColor();
    if (m_env.themeStore && m_env.themeStore->uniformColors())
        return Qt::black;
    return StickyPapers::ink(StickyNoteWidget::paper(settings()));
}

bool StickyNoteView::hintShown() const
{
    return editsInPlace() && m_env.widgetKeyboardFocus.isAvailable && m_hovering && m_size != WidgetSize::small;
}

QString StickyNoteView::hintText() const
{
    return takesTyping() ? L(QStringLiteral("sticky.hint.editing"), QStringLiteral("esc when done"))
                         : L(QStringLiteral("sticky.hint.click"), QStringLiteral("click to write"));
}

void StickyNoteView::setEnvironment(const ViewEnvironment& environment)
{
    // Read before m_env is replaced, since the step from key to not key can be seen only by
    // comparing old with new.
    const bool wasKey = m_env.widgetKeyboardFocus.isKey;
    m_env = environment;
    followEnvironment(m_motion, m_env);
    const WidgetInstance* i = instance();
    const std::optional<QUuid> id = i ? std::optional<QUuid>(i->id) : std::nullopt;
    const int stored = StickyNotes::activeIndex(settings());
    // A preview's tab choice lasts until the instance or its stored note changes.
    if (id != m_shownID || stored != m_storedActive)
        m_previewIndex.reset();
    m_shownID = id;
    m_storedActive = stored;
    if (wasKey && !m_env.widgetKeyboardFocus.isKey) {
        // The panel stopped being the key window: the editor gives the keyboard up.
        ++m_blur;
        // Without this, an Escape from the last round of typing would still block takesTyping()
        // when the panel becomes key again.
        m_escaped = false;
        if (m_editor)
            m_editor->setBlurToken(m_blur);
    }
    relayout();
}

// A live tile stores the choice and does no relayout here, because shownIndex() follows the stored
// value. Elsewhere the choice stays in m_previewIndex and nothing is written. An index out of
// range is ignored.
void StickyNoteView::selectTab(int index)
{
    if (index < 0 || index >= StickyNotes::count(settings()))
        return;
    if (!isLive()) {
        m_previewIndex = index;
        relayout();
        return;
    }
    const WidgetInstance* i = instance();
    if (!i || !i->settings || !m_env.gridStore)
        return;
    m_env.gridStore->updateInstance(i->id, [index](WidgetInstance& w) {
        WidgetSettings s = w.settings.value_or(WidgetSettings());
        s.insert(QStringLiteral("activeNote"), QString::number(index));
        w.settings = std::move(s);
    });
}

void StickyNoteView::clickEditor(const QPointF& point)
{
    if (!editsInPlace())
        return;
    m_env.widgetKeyboardFocus.begin();
    m_escaped = false;
    // The raised token tells a new request from the last one even when the point is the same. The
    // member keeps it for an editor that a later relayout() creates.
    m_focus = StickyTextEditor::FocusRequest{m_focus.token + 1, point};
    if (m_editor)
        m_editor->setFocusRequest(m_focus);
    relayout();
}

void StickyNoteView::pressEscape()
{
    ++m_blur;
    if (m_editor)
        m_editor->setBlurToken(m_blur);
    // Must be set before relayout(), which asks takesTyping() whether to bring the catcher back.
    // The next click then goes through clickEditor() even if the panel stayed key.
    m_escaped = true;
    m_env.widgetKeyboardFocus.end();
    relayout();
}

void StickyNoteView::persist(const QString& text)
{
    const WidgetInstance* i = instance();
    if (!isLive() || !i || !m_env.gridStore)
        return;
    const int index = shownIndex();
    // Compared after capping, so a text over the limit whose capped form is already stored causes
    // no write.
    if (StickyNotes::capped(text) == StickyNotes::text(i->settings, index))
        return; // the stored text loaded into the editor, or an outside change taken over
    // The lambda borrows index and text by reference, so it relies on updateInstance() running it
    // before returning. It starts from a copy of the stored settings, which keeps the other
    // entries.
    m_env.gridStore->updateInstance(i->id, [&](WidgetInstance& w) {
        WidgetSettings s = w.settings.value_or(WidgetSettings());
        StickyNotes::write(s, index, text);
        w.settings = std::move(s);
    });
}

// Rebuilds the whole view tree on each call. What has to outlive a rebuild is held in members:
// m_motion for running fades, and m_tabs, m_editor and m_catcher for the widgets.
void StickyNoteView::relayout()
{
    using namespace stickyview;
    const auto s = settings();
    const StickyNoteWidget::Look look = StickyNoteWidget::look(s);
    const StickyNoteWidget::SizeValues v = StickyNoteWidget::values(m_size);
    const EdgeInsets in = StickyNoteWidget::insets(m_size, look);
    const QColor inkColour = ink();
    const auto [top, bottom] = paperColors();
    const double corner = m_env.themeStore ? m_env.themeStore->tileCorner() : 18;
    const StickyFont design = StickyNoteWidget::font(s);

    View background;
    if (look == StickyNoteWidget::Look::paper) {
        const QSizeF tape = v.tape;
        background = Canvas([top, bottom, tape, corner](QPainter& p, const QRectF& r) { paintPaper(p, r, top, bottom, tape, corner); });
    } else if (look == StickyNoteWidget::Look::frosted) {
        QColor a = top, b = bottom;
        a.setAlphaF(0.42f);
        b.setAlphaF(0.28f);
        // The host's glass keeps a 10-point margin: the tint follows its corner inside it.
        const double inner = std::max(0.0, corner - 10);
        background = Canvas([a, b, inner](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, a);
            g.setColorAt(1, b);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(kit::continuousRoundedRect(r, inner), g);
            p.restore();
        });
    } else {
        background = Color(Qt::transparent);
    }

    Views column;
    EdgeInsets noteInsets = in;
    if (showsTabs()) {
        Views tabs;
        const int n = StickyNotes::count(s);
        const int active = shownIndex();
        for (int t = 0; t < n; ++t) {
            const bool on = t == active;
            // The id comes after the padding and the background, so the frame that placeChildren()
            // looks up covers the whole capsule and not just the title.
            tabs.push_back(Text(StickyNotes::title(s, t))
                               .font(Font::system(8.5, on ? Weight::Bold : Weight::Medium))
                               .foreground(TileTheme::withOpacity(inkColour, on ? 0.95 : 0.5))
                               .lineLimit(1)
                               .padding(Edge::Horizontal, 6)
                               .padding(Edge::Vertical, 2.5)
                               .background(Fill(TileTheme::withOpacity(inkColour, on ? 0.13 : 0.05)), Shape::capsule())
                               .id(kTab + QString::number(t)));
        }
        tabs.push_back(Spacer(0));
        // Below the tape, in line with the note; the note then starts just under the tabs.
        column.push_back(HStack(tabs).spacing(4).padding({in.top, in.leading, 0, in.trailing}));
        // The tab row has already used the top inset. On a large paper note that puts 22 above the
        // tabs, and then the column's spacing of 5 between tabs and note.
        noteInsets.top = 0;
    }
    const double fontSize = v.fontSize;
    // Here the tree holds just a transparent block that reserves the editor's place. Its id is set
    // before the padding, so its frame leaves the insets out, while the hint is laid over the
    // padded area.
    if (editsInPlace()) {
        View hint;
        if (hintShown())
            hint = Text(hintText())
                       .font(Font::system(8.5, Weight::Semibold))
                       .foreground(TileTheme::withOpacity(inkColour, 0.42))
                       .lineLimit(1)
                       .padding(Edge::Horizontal, 7)
                       .padding(Edge::Vertical, 3)
                       .id(kHint);
        // The hint fades in and out over the editor's place (0.18 s, as the focus ring).
        column.push_back(Color(Qt::transparent)
                             .id(kEditor)
                             .padding(noteInsets)
                             .overlay(ViewTransition::view(&m_motion, QStringLiteral("hintFade"), hintShown() ? hintText() : QString(),
                                                           hint.frame({.maxWidth = kInfinity, .maxHeight = kInfinity,
                                                                       .alignment = Alignment::BottomTrailing}),
                                                           {.duration = 0.18, .curve = QEasingCurve::OutCubic})));
    } else {
        const QString text = effectiveText();
        View note;
        if (!text.isEmpty()) {
            note = stickyview::noteText(text, StickyFonts::font(design, fontSize, QFont::Medium), fontSize, inkColour,
                                        v.lineLimit, 0.55);
        } else {
            // Reached by a live small tile whose note is empty, since films and tiles that are not
            // live fall back to the sample. The minScale of 1 keeps the placeholder from
            // shrinking.
            QFont italic = StickyFonts::font(design, fontSize, QFont::Normal);
            italic.setItalic(true);
            note = stickyview::noteText(L(QStringLiteral("sticky.placeholder"), QStringLiteral("Write a note…")), italic,
                                        fontSize, TileTheme::withOpacity(inkColour, 0.45), v.lineLimit, 1);
        }
        column.push_back(note.id(kNote).padding(noteInsets));
    }
    // The ring stays in the tree at opacity 0, so that losing focus still has something to fade
    // out.
    const double ringOpacity = focused() ? 0.35 : 0;
    // The focus ring fades with a change of focus over 0.18 s.
    const View ring = Faded(&m_motion, QStringLiteral("ring"), ringOpacity, ValueMotion::ease(0.18, QEasingCurve::OutCubic),
                            RoundedRect(std::max(0.0, look == StickyNoteWidget::Look::paper ? corner : corner - 10))
                                .strokeBorder(Fill(inkColour), 2));
    const View body = ZStack({background, VStack(column).spacing(5).alignment(HAlign::Leading)
                                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading}),
                              ring});
    // placeChildren() reads its frames from m_layout, so the layout has to run first.
    m_layout.run(body.frame(std::max(0, width()), std::max(0, height())), size());
    placeChildren();
    update();
}

void StickyNoteView::placeChildren()
{
    const auto s = settings();
    const int n = showsTabs() ? StickyNotes::count(s) : 0;
    // Areas are added but not removed here: those beyond the current count get an empty rectangle
    // and serve again when notes return. Each area keeps the index it was made with, which equals
    // its place in m_tabs.
    while (m_tabs.size() < n) {
        const int index = int(m_tabs.size());
        m_tabs.append(new DrawnButtonArea(this, stickyview::kTab + QString::number(index), [this, index] { selectTab(index); }));
    }
    for (int t = 0; t < m_tabs.size(); ++t) {
        DrawnButtonArea* area = m_tabs.at(t);
        area->place(t < n ? m_layout.frame(stickyview::kTab + QString::number(t)).value_or(QRectF()) : QRectF());
        if (t < n) {
            area->setAccessibleName(StickyNotes::title(s, t));
            area->setToolTip(StickyNotes::title(s, t).toHtmlEscaped());
            area->setChosen(t == shownIndex());
        }
    }

    const std::optional<QRectF> editorFrame = editsInPlace() ? m_layout.frame(stickyview::kEditor) : std::nullopt;
    if (!editorFrame) {
        if (m_editor) {
            // Escape arrives here from inside the editor's own callback, through pressEscape() and
            // relayout(), so the widget is hidden at once but deleted later by the event loop.
            // Clearing the pointer stops the other methods from using it meanwhile.
            m_editor->hide();
            m_editor->deleteLater();
            m_editor = nullptr;
        }
        if (m_catcher)
            m_catcher->hide();
        return;
    }
    const QRectF inner = *editorFrame; // already inside the note's insets
    const double fontSize = StickyNoteWidget::values(m_size).fontSize;
    const StickyFont design = StickyNoteWidget::font(s);
    if (!m_editor) {
        m_editor = new StickyTextEditor(m_focus, m_blur, this);
        m_editor->setObjectName(QStringLiteral("sticky.editor"));
        m_editor->setMaximumCharacters(StickyNotes::maxCharacters);
        m_editor->onEscape = [this] { pressEscape(); };
        // Dragging selects text in the editor instead of moving the tile.
        ReceivesOwnClicks::receivesOwnDrags(m_editor);
        ReceivesOwnClicks::showsOwnContextMenu(m_editor);
        m_editor->extendMenu = [this](QMenu& menu) { addTileItems(menu); };
        // The text goes in before edited is connected, so this first load cannot reach persist().
        // Later loads in the else branch can, and persist() drops them because they equal the
        // stored text.
        m_editor->setBoundText(StickyNotes::text(s, shownIndex()));
        connect(m_editor, &StickyTextEditor::edited, this, &StickyNoteView::persist);
        m_editor->show();
    } else {
        m_editor->setBoundText(StickyNotes::text(s, shownIndex()));
    }
    m_editor->setWaitsForKeyWindow(m_env.widgetKeyboardFocus.isAvailable);
    m_editor->setLook(StickyFonts::font(design, fontSize, QFont::Medium), StickyFonts::font(design, fontSize, QFont::Normal),
                      ink(), L(QStringLiteral("sticky.placeholder"), QStringLiteral("Write a note…")));
    m_editor->setLineSpacing(stickyview::kNoteLineSpacing);
    // toAlignedRect() rounds outwards to whole pixels: a left edge at 13.5 becomes 13 and a right
    // edge at 113.7 becomes 114.
    m_editor->setGeometry(inner.toAlignedRect());

    // The catcher covers the editor while the panel could take the keyboard but the tile is not
    // typing. A click on it runs clickEditor(), which asks for the keyboard.
    const bool catches = m_env.widgetKeyboardFocus.isAvailable && !takesTyping();
    if (catches && !m_catcher)
        m_catcher = new TypingCatcher(this, QStringLiteral("sticky.catcher"), [this](const QPointF& at) { clickEditor(at); });
    if (m_catcher) {
        // The catcher has the editor's rectangle, so a point in one is the same point in the
        // other. It is raised each time because an editor created after it would otherwise lie on
        // top.
        m_catcher->setGeometry(inner.toAlignedRect());
        m_catcher->setVisible(catches);
        m_catcher->raise();
    }
}

void StickyNoteView::addTileItems(QMenu& menu)
{
    // The text menu replaces the tile's over the text, so it leads to the settings too.
    menu.addSeparator();
    QAction* settings = menu.addAction(L(QStringLiteral("widget.settings"), QStringLiteral("Widget Settings…")));
    settings->setObjectName(QStringLiteral("sticky.widgetSettings"));
    const bool reachable = m_env.widgetInstance && m_env.services.notices;
    settings->setEnabled(reachable);
    if (reachable) {
        // The id is copied as text, so the action does not touch the tile when it is triggered.
        // With notices as the context object, the connection ends if the hub is destroyed.
        const QString id = uuidText(m_env.widgetInstance->id);
        NoticeHub* notices = m_env.services.notices;
        connect(settings, &QAction::triggered, notices, [notices, id] {
            notices->post(Notices::editWidget, {{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("stickynote")}});
        });
    }
    QStringList titles;
    // Drops mnemonic ampersands and the shortcut behind a tab character, so "&Copy", a tab and
    // "Ctrl+C" is logged as "Copy".
    for (const QAction* a : menu.actions())
        if (!a->isSeparator())
            titles << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    qCInfo(lcStickyNote).noquote() << "Sticky note text menu opens:" << titles.join(QStringLiteral(", "));
}

void StickyNoteView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void StickyNoteView::enterEvent(QEnterEvent* event)
{
    LaidOutTileView::enterEvent(event);
    // Recorded even when no hint can show, so that a later relayout() for another reason finds the
    // right hover state.
    m_hovering = true;
    if (editsInPlace() && m_env.widgetKeyboardFocus.isAvailable)
        relayout();
}

void StickyNoteView::leaveEvent(QEvent* event)
{
    LaidOutTileView::leaveEvent(event);
    m_hovering = false;
    if (editsInPlace() && m_env.widgetKeyboardFocus.isAvailable)
        relayout();
}

} // namespace qv
