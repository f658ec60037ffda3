/*
 * Draws the compare tile and connects it to a text comparison session, or to sample texts in
 * previews and films. Changes in the session, the environment, the size or the scroll position end
 * in relayout(), which copies the state into a DiffBoard, lays it out and then has placeChildren()
 * put real widgets over the drawn places. Drawn parts and widgets are matched by shared id
 * strings. m_offset holds the row asked for and m_window the rows really shown. attach() has to
 * choose a session before relayout() can do its work.
 */
#include "widgets/textdiff/TextDiffView.h"

#include "host/FilmState.h"
#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TypingCatcher.h"
#include "widgets/textdiff/TextDiffOptions.h"
#include "widgets/textdiff/TextDiffRows.h"
#include "widgets/textdiff/TextDiffWidget.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace qv {

// The threshold is warnings, so the info line from logState() appears only when this category is
// switched on.
Q_LOGGING_CATEGORY(lcTextDiffTile, "quorvane.widgets.textdiff", QtWarningMsg)

using namespace kit;

namespace {

using Side = TextDiff::Side;
using Phase = TextDiffSession::Phase;
using Notice = TextDiffSession::Notice;
using Row = TextDiff::Row;

// These names tie three things together: the id of a drawn part, the frame looked up in the
// layout, and the object name of the clickable area over it. A name changed in one place alone
// leaves a button that is drawn but cannot be clicked.
const QString kLastTwo = QStringLiteral("lastTwo");
// Extra points between lines of a side, in its still text and in its editor alike.
constexpr double kDiffLineSpacing = 1.5;
// Names ending in a dot are prefixes; the side's key is added to tell the two sides apart.
const QString kClear = QStringLiteral("clear.");
const QString kPaste = QStringLiteral("paste.");
const QString kBody = QStringLiteral("body.");
const QString kNoticeClose = QStringLiteral("notice.close");
const QString kPrevious = QStringLiteral("previous");
const QString kNext = QStringLiteral("next");
const QString kCopy = QStringLiteral("copy");
const QString kRows = QStringLiteral("rows");
const QString kResultBody = QStringLiteral("resultBody");
const QString kState = QStringLiteral("state");

QString diffSideKey(Side side) { return TextDiff::rawValue(side); }

// A shape drawn as a plate: raised buttons, the sunken panes, the flat result panel.
View diffPlate(const InsettableShape& shape, const QColor& fill, bool raised)
{
    // The shape and colours are captured by value, since the canvas draws after this function has
    // returned.
    return Canvas([shape, fill, raised](QPainter& p, const QRectF& r) {
        PlateMaterial{shape, QBrush(fill), raised, raised ? 1.0 : 0.0, raised ? 1.0 : 0.0, p.device()->devicePixelRatioF()}
            .paintIn(p, r);
    });
}

// A side's text as a still: wrapped lines from the top, clipped where the area ends.
View stillText(const QString& text, const Font& font, const QColor& ink)
{
    // Only what a pane can show is laid out: a few thousand characters at most.
    const QString shown = text.left(4000);
    return Canvas([shown, font, ink](QPainter& p, const QRectF& r) {
        const ResolvedFont rf = resolveFont(font);
        if (!rf.valid || r.width() <= 0 || r.height() <= 0)
            return;
        p.save();
        p.setClipRect(r);
        p.translate(r.topLeft());
        p.scale(rf.scale, rf.scale);
        p.setFont(*rf.font);
        p.setPen(ink);
        // The painter is scaled to the font, so the area is converted into the font's units before
        // wrapping and comparing heights.
        const double width = r.width() / rf.scale, bottom = r.height() / rf.scale;
        // The extra spacing is divided by the scale as well, so it comes out as 1.5 tile points,
        // the same as in the editor.
        const double pitch = rf.metrics->height() + kDiffLineSpacing / rf.scale;
        double y = 0;
        // Lines of the text are laid out one by one, with `y` carrying on from one to the next.
        for (const QString& paragraph : TextDiff::lines(shown)) {
            QTextLayout layout(paragraph, *rf.font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            bool any = false;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, y));
                y += pitch;
                any = true;
            }
            layout.endLayout();
            layout.draw(&p, QPointF(0, 0)); // drawn as plain text: no markup is read
            // An empty line may produce no layout line at all. It still moves down by one pitch,
            // so blank lines stay visible.
            if (!any)
                y += pitch;
            // Lines below the clip would not be seen, so the work stops here.
            if (y >= bottom)
                break;
        }
        p.restore();
    });
}

// What one redraw lays out, read from the view once.
struct DiffBoard {
    // The board is a plain copy of the view's state, so its methods build the layout without
    // touching the session. relayout() fills it anew for each redraw, and may lay it out twice
    // with different result bodies.
    WidgetSize size = WidgetSize::grand;
    Theme theme;
    bool keepPicked = false;
    TextDiffTones tones;
    bool preview = true;
    bool live = false;      // the session is on show
    bool typing = false;    // the panel takes typing
    bool catches = false;   // typing is possible but not taken
    FilmState film; // a film's seeds, for the pressed button
    // Slot 0 is the original and slot 1 the changed text. The methods below count on that order,
    // so index(), with which relayout() fills the slots, has to agree.
    std::array<QString, 2> texts;
    std::array<bool, 2> oversized{};
    Phase phase;
    // noticeRow() dereferences this unchecked, so it may be called only when a notice is set;
    // result() makes sure of that.
    std::optional<Notice> notice;
    bool copied = false;
    TextDiff::Options options;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor accentInk() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }

    // The wide layout passes false because it puts the button at the foot of its left column
    // instead.
    View titleRow(bool withButton) const
    {
        Views items{Symbol3D(QStringLiteral("plus.forwardslash.minus"), 11.5).foreground(accent()),
                    Text(L(QStringLiteral("widget.textdiff.name"), QStringLiteral("Text Compare")))
                        .font(Font::system(11.5, Weight::Semibold))
                        .foreground(secondary())
                        .lineLimit(1),
                    Spacer(4)};
        // The hint about the escape key shows only while the tile takes typing, which is when that
        // key does something here.
        if (typing)
            items.push_back(Text(L(QStringLiteral("sticky.hint.editing"), QStringLiteral("esc when done")))
                                .font(Font::system(9, Weight::Semibold))
                                .foreground(TileTheme::quietInk(theme, secondary(), 0.8, keepPicked))
                                .lineLimit(1)
                                .id(QStringLiteral("hint")));
        if (withButton)
            items.push_back(lastTwoButton(false));
        return HStack(items).spacing(6).frame({.height = 22, .maxWidth = kInfinity});
    }

    // The wide form stretches to the width of its column. The narrow one keeps its natural width,
    // so the title row cannot squeeze it.
    View lastTwoButton(bool wide) const
    {
        const QColor ink = theme.prominentLabel().toQColor();
        View face = HStack({Symbol(QStringLiteral("clock.arrow.circlepath")).font(Font::system(9.5, Weight::Bold)),
                            Text(L(QStringLiteral("textdiff.lastTwo"), QStringLiteral("Compare the last two copies")))
                                .font(Font::system(10.5, Weight::Semibold))
                                .lineLimit(1)
                                .minimumScaleFactor(0.8)})
                        .spacing(5)
                        .foreground(ink)
                        .padding(Edge::Horizontal, 10)
                        .frame({.height = 22, .maxWidth = wide ? kInfinity : std::optional<qreal>()})
                        .background(diffPlate(InsettableShape::capsule(), theme.prominentFill(false, false).toQColor(), true));
        if (!wide)
            face = face.fixedSize(Axes::Horizontal);
        // kLastTwo goes in together with the face; it is the name under which placeChildren()
        // looks for this button's frame.
        return film.pressable(nullptr, kLastTwo, face);
    }

    // The line count is optional so that input() can offer the header with and without it and let
    // the available width decide.
    View header(Side side, bool withCount) const
    {
        const int i = side == Side::original ? 0 : 1;
        Views items{Text(TextDiffWidget::sideName(side))
                        .font(Font::system(10.5, Weight::Semibold))
                        .foreground(primary())
                        .lineLimit(1)
                        .layoutPriority(1)};
        if (withCount && !texts[i].isEmpty())
            items.push_back(Text(TextDiffWidget::lineCount(TextDiff::lineCount(texts[i])))
                                .font(Font::system(9.5))
                                .foreground(TileTheme::quietInk(theme, secondary(), 0.85, keepPicked))
                                .lineLimit(1)
                                .fixedSize());
        items.push_back(Spacer(2));
        // An oversized side can have an empty text, as inputBody() shows, so the text alone does
        // not tell whether there is something to clear. A preview shows the cross in either case.
        if (preview || !texts[i].isEmpty() || oversized[i])
            items.push_back(Symbol(QStringLiteral("xmark"))
                                .font(Font::system(8, Weight::Bold))
                                .foreground(secondary())
                                .frame(18, 18)
                                .background(diffPlate(InsettableShape::circle(), TileTheme::withOpacity(primary(), 0.1), true))
                                .id(kClear + diffSideKey(side)));
        items.push_back(accentCapsule(QStringLiteral("doc.on.clipboard"), Weight::Semibold,
                                      L(QStringLiteral("textdiff.paste"), QStringLiteral("Paste")), kPaste + diffSideKey(side)));
        return HStack(items).spacing(5);
    }

    // With a session on show this mostly reserves the place for the real editor, which
    // placeEditor() lays over the frame with this id. Without one, the text or its placeholder is
    // painted as a still.
    View inputBody(Side side, bool wide) const
    {
        const int i = side == Side::original ? 0 : 1;
        const double fontSize = wide ? 11 : 10;
        const QString placeholder = side == Side::original
            ? L(QStringLiteral("textdiff.placeholder.original"), QStringLiteral("Paste or type the original text"))
            : L(QStringLiteral("textdiff.placeholder.changed"), QStringLiteral("Paste or type the changed text"));
        const FrameSpec fill{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading};
        if (live) {
            // Here the message takes the editor's place. placeEditor() tests the same two
            // conditions and removes the editor, so the two must stay in step.
            if (texts[i].isEmpty() && oversized[i])
                return Text(L(QStringLiteral("textdiff.tooLong.side"), QStringLiteral("This text is too long to compare.")))
                    .font(Font::system(10))
                    .foreground(secondary())
                    .frame(fill)
                    .id(kBody + diffSideKey(side));
            // The editor is laid over this place.
            return Color(Qt::transparent).frame(fill).id(kBody + diffSideKey(side));
        }
        const bool empty = texts[i].isEmpty();
        // The font sizes, 11 wide and 10 otherwise, match those placeEditor() gives the editor, so
        // a preview looks like the live tile.
        return stillText(empty ? placeholder : texts[i], Font::system(fontSize, Weight::Regular, Design::Monospaced),
                         empty ? secondary() : primary())
            .frame(fill)
            .id(kBody + diffSideKey(side));
    }

    View input(Side side, bool wide) const
    {
        // The header with the line count is tried first, and the one without it is used when the
        // pane is too narrow.
        return VStack({FirstThatFits({header(side, true), header(side, false)}, Axes::Horizontal), inputBody(side, wide)})
            .spacing(4)
            .alignment(HAlign::Leading)
            .padding(7)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
            .background(diffPlate(InsettableShape::rounded(9), TileTheme::withOpacity(primary(), 0.07), false))
            .id(QStringLiteral("input.") + diffSideKey(side));
    }

    View noticeRow() const
    {
        return HStack({Symbol(QStringLiteral("info.circle.fill")).font(Font::system(10.5, Weight::Semibold)).foreground(accentInk()),
                       Text(TextDiffSession::text(*notice))
                           .font(Font::system(10.5, Weight::Medium))
                           .foreground(primary())
                           .lineLimit(4)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}),
                       Symbol(QStringLiteral("xmark"))
                           .font(Font::system(8, Weight::Bold))
                           .foreground(secondary())
                           .frame(18, 18)
                           .id(kNoticeClose)})
            .spacing(6)
            .alignment(VAlign::Top)
            .padding(Edge::Horizontal, 8)
            .padding(Edge::Vertical, 6)
            .background(RoundedRect(7).fill(TileTheme::withOpacity(accent(), 0.16)))
            .id(QStringLiteral("notice"));
    }

    // The title carries the id kState, through which logState() reads back the words that were
    // laid out.
    View state(const QString& symbol, const QString& title, const std::optional<QString>& subtitle) const
    {
        Views items{Symbol(symbol).font(Font::system(20, Weight::Medium)).foreground(accentInk()),
                    Text(title)
                        .font(Font::system(12.5, Weight::Semibold))
                        .foreground(primary())
                        .multilineTextAlignment(TextAlign::Center)
                        .lineLimit(2)
                        .id(kState)};
        if (subtitle)
            items.push_back(Text(*subtitle)
                                .font(Font::system(10.5))
                                .foreground(secondary())
                                .multilineTextAlignment(TextAlign::Center)
                                .lineLimit(3)
                                .id(QStringLiteral("state.sub")));
        return VStack(items)
            .spacing(5)
            .padding(Edge::Horizontal, 10)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // The message for every phase but a result with changes.
    View stateFor() const
    {
        const QString needsSub = L(QStringLiteral("textdiff.needs.sub"),
                                   QStringLiteral("The differences appear as soon as both sides have text."));
        // A finished comparison leaves the switch and gets the message below it. relayout() calls
        // this for that phase only when there is no list of changes to show.
        switch (phase.kind) {
        case Phase::Kind::empty:
            return state(QStringLiteral("text.badge.plus"),
                         L(QStringLiteral("textdiff.empty.title"), QStringLiteral("Paste two texts to compare them")),
                         L(QStringLiteral("textdiff.empty.sub"), QStringLiteral("Or click into a field and type.")));
        case Phase::Kind::needs:
            return state(QStringLiteral("arrow.up.doc"),
                         phase.side == Side::original
                             ? L(QStringLiteral("textdiff.needs.original"), QStringLiteral("Now add the original text"))
                             : L(QStringLiteral("textdiff.needs.changed"), QStringLiteral("Now add the changed text")),
                         needsSub);
        case Phase::Kind::comparing:
            return state(QStringLiteral("ellipsis"), L(QStringLiteral("textdiff.comparing"), QStringLiteral("Comparing…")),
                         std::nullopt);
        case Phase::Kind::tooLong:
            return state(QStringLiteral("exclamationmark.triangle"),
                         L(QStringLiteral("textdiff.tooLong.title"), QStringLiteral("%@ is too long"),
                           TextDiffWidget::sideName(phase.side)),
                         L(QStringLiteral("textdiff.tooLong.sub"),
                           QStringLiteral("A side can hold up to %1$@ lines and %2$@ characters."),
                           Formatters::decimal(TextDiff::maxLines, 0, true),
                           Formatters::decimal(double(TextDiff::maxUnits), 0, true)));
        case Phase::Kind::done:
            break;
        }
        // When case or trailing spaces are ignored, the texts may still differ in them, so the
        // message says "apart from" instead of claiming that they are the same.
        const bool ignoring = options.ignoreCase || options.ignoreTrailingSpaces;
        return state(QStringLiteral("checkmark.circle"), L(QStringLiteral("textdiff.identical.title"), QStringLiteral("No differences")),
                     ignoring ? L(QStringLiteral("textdiff.identical.sub.options"),
                                  QStringLiteral("Both texts are the same apart from what your settings ignore."))
                              : L(QStringLiteral("textdiff.identical.sub"), QStringLiteral("Both texts are the same.")));
    }

    View count(const QString& sign, int number, const QColor& tone) const
    {
        // The chip is a little stronger than a row's tint: 0.20 with light text and 0.16 with
        // dark. The ink is then chosen to suit this fill, so the fill has to be known first.
        const QColor fill = TileTheme::chipFill(theme, tone, tones.rowOpacity + 0.03, keepPicked);
        return Text(sign + QString::number(number))
            .font(Font::system(11, Weight::Bold, Design::Monospaced))
            .foreground(TileTheme::inkOn(theme, tone, fill, keepPicked))
            .lineLimit(1)
            .fixedSize()
            .padding(Edge::Horizontal, 7)
            .frame({.height = 18})
            .background(Capsule().fill(fill));
    }

    // Only the look of the button changes here. A disabled one is also kept from being clicked, by
    // placeChildren(), which gives it no area.
    View step(const QString& symbol, bool enabled, const QString& id) const
    {
        return Symbol(symbol)
            .font(Font::system(8.5, Weight::Bold))
            .foreground(TileTheme::withOpacity(primary(), enabled ? 0.9 : 0.3))
            .frame(20, 18)
            .background(diffPlate(InsettableShape::capsule(), TileTheme::withOpacity(primary(), 0.1), true))
            .id(id);
    }

    // The small accent buttons: Paste and Copy.
    View accentCapsule(const QString& symbol, Weight symbolWeight, const QString& label, const QString& id) const
    {
        // The fill is worked out before the label's colour, since inkOn() picks the ink for that
        // fill.
        const QColor fill = TileTheme::chipFill(theme, accent(), 0.18, keepPicked);
        return HStack({Symbol(symbol).font(Font::system(8.5, symbolWeight)),
                       Text(label).font(Font::system(10, Weight::Semibold)).lineLimit(1)})
            .spacing(4)
            .foreground(TileTheme::inkOn(theme, accentInk(), fill, keepPicked))
            .padding(Edge::Horizontal, 8)
            .frame({.height = 18})
            .background(diffPlate(InsettableShape::capsule(), fill, true))
            .fixedSize()
            .id(id);
    }

    View copyButton() const
    {
        // A preview keeps the plain Copy label whatever its session says.
        const bool shownCopied = copied && !preview;
        return accentCapsule(shownCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), Weight::Bold,
                             shownCopied ? L(QStringLiteral("common.copied"), QStringLiteral("Copied"))
                                         : L(QStringLiteral("common.copy"), QStringLiteral("Copy")),
                             kCopy);
    }

    View list(const TextDiff::Result& result, const QList<Row>& rows, const QList<int>& starts, const TextDiffList::Window& w,
              const TextDiffList& metrics, const QSizeF& room) const
    {
        Views head{count(QStringLiteral("+"), result.added, tones.added),
                   count(QString(QChar(0x2212)), result.removed, tones.removed), Spacer(2)};
        // The step buttons appear only when the list can scroll. If everything fits, `last` is 0
        // and there is nowhere to step to.
        if (w.last >= 1) {
            head.push_back(step(QStringLiteral("chevron.up"), TextDiffList::previousChange(starts, w.start).has_value(), kPrevious));
            head.push_back(step(QStringLiteral("chevron.down"), TextDiffList::nextChange(starts, w.start, w.last).has_value(), kNext));
        }
        head.push_back(copyButton());

        // The slice runs to `end`, one row further than those that fit, so that a partly visible
        // row fills the bottom of the area and can fade out.
        const QList<Row> shown = rows.mid(w.start, w.end - w.start);
        const double area = w.areaHeight;
        // A share of 0 leaves the mask out, so the bottom stays solid once the last row is in
        // view.
        const double fade = w.fades ? TextDiffList::fadeShare(area) : 0;
        const TextDiffTones t = tones;
        const Theme th = theme;
        const View rowsView = Canvas([shown, t, th, metrics, fade](QPainter& p, const QRectF& r) {
                                  if (r.width() <= 0 || r.height() <= 0)
                                      return;
                                  // The rows as one layer, so the fade takes them alone.
                                  const double dpr = p.device()->devicePixelRatioF();
                                  // The layer has as many pixels as the screen needs, so at a
                                  // ratio of 2 an area of 300 by 160 becomes 600 by 320. An image
                                  // that cannot be made is null, and then nothing is drawn.
                                  QImage layer((r.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
                                  if (layer.isNull())
                                      return;
                                  // With the ratio set, the layer's painter works in tile points
                                  // again, and the rows need no scaling of their own.
                                  layer.setDevicePixelRatio(dpr);
                                  layer.fill(Qt::transparent);
                                  {
                                      QPainter lp(&layer);
                                      double y = 0;
                                      for (const Row& row : shown) {
                                          // A row's drawn height can exceed its predicted one, so
                                          // the real position decides when to stop.
                                          if (y > r.height())
                                              break;
                                          // The 2 points are the space between rows. A compact
                                          // one-line row is 13 + 3 high and moves the next one
                                          // down by 18, the cost the window was computed with.
                                          y += TextDiffRows::paint(&lp, row, QPointF(0, y), r.width(), t, th, metrics) + 2;
                                      }
                                      if (fade > 0) {
                                          // The mask is opaque down to the fade and transparent at
                                          // the bottom. In an area 160 high the share is 0.1, so
                                          // rows start to fade at 144.
                                          QLinearGradient mask(0, 0, 0, r.height());
                                          mask.setColorAt(0, Qt::black);
                                          mask.setColorAt(1 - fade, Qt::black);
                                          mask.setColorAt(1, Qt::transparent);
                                          // DestinationIn keeps the pixels already there in
                                          // proportion to the mask's opacity. Applied straight to
                                          // the tile it would also eat into the background, hence
                                          // the separate layer.
                                          lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                                          lp.fillRect(QRectF(QPointF(0, 0), r.size()), mask);
                                      }
                                  }
                                  // Drawn after the inner block has ended, because the layer's
                                  // painter must be finished before the image is used.
                                  p.drawImage(r.topLeft(), layer);
                              })
                                  .frame({.height = area, .maxWidth = kInfinity})
                                  .id(kRows);
        Views body{rowsView};
        // The position indicator follows the same rule as the step buttons and is left out when
        // everything fits.
        if (w.last > 0) {
            const TextDiffList::Thumb thumb = TextDiffList::thumb(w.start, w.shown, int(rows.size()), area);
            body.push_back(ZStack({Color(Qt::transparent).frame(3, area),
                                   Capsule()
                                       .fill(TileTheme::withOpacity(primary(), 0.28))
                                       .frame(3, thumb.height)
                                       .offset(0, thumb.offset)})
                               .alignment(Alignment::Top)
                               .frame(3, area, Alignment::Top)
                               .id(QStringLiteral("position")));
        }
        // The header's 20 points and the spacing of 5 are the 25 that TextDiffList::window() takes
        // off the height. Changing either here means changing it there too.
        return VStack({HStack(head).spacing(5).frame({.height = 20}), HStack(body).spacing(3).alignment(VAlign::Top)})
            .spacing(5)
            .alignment(HAlign::Leading)
            .frame(room.width(), room.height(), Alignment::TopLeading);
    }

    View result(const View& body) const
    {
        Views items;
        if (!preview && notice)
            items.push_back(noticeRow());
        // relayout() asks the probe layout for the frame with this id to learn how much room the
        // body has. A notice above it takes its share first, so the room shrinks while one is
        // shown.
        items.push_back(body.id(kResultBody));
        return VStack(items)
            .spacing(5)
            .alignment(HAlign::Leading)
            .padding(7)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
            .background(diffPlate(InsettableShape::rounded(9), TileTheme::withOpacity(primary(), 0.07), false))
            .id(QStringLiteral("result"));
    }

    View tile(const QSizeF& room, const View& resultBody) const
    {
        // Takes off the padding of 2 on both sides, so the proportions below are those of the
        // inner area.
        const double w = std::max(room.width() - 4, 0.0), h = std::max(room.height() - 4, 0.0);
        View content;
        // The same test as isWide(), which picks the list metrics and the editor's font size. Both
        // have to give the same answer, or the text would be laid out for the wrong arrangement.
        if (size == WidgetSize::extraLarge && w >= 500) {
            // The left column takes 34.5 percent of the width up to 230 points: 172.5 at a width
            // of 500, with the cap reached from about 667.
            const View left = VStack({titleRow(false), input(Side::original, true), input(Side::changed, true), lastTwoButton(true)})
                                  .spacing(7)
                                  .alignment(HAlign::Leading)
                                  .frame({.width = std::min(0.345 * w, 230.0), .maxHeight = kInfinity});
            content = HStack({left, result(resultBody)}).spacing(8).alignment(VAlign::Top);
        } else {
            // The inputs get 30 percent of the height, kept between 74 and 118. An inner height of
            // 200 would give 60 and gets 74, 300 gives 90, and 400 would give 120 and gets 118.
            const View inputs = HStack({input(Side::original, false), input(Side::changed, false)})
                                    .spacing(6)
                                    .alignment(VAlign::Top)
                                    .frame({.height = std::min(std::max(0.3 * h, 74.0), 118.0)});
            content = VStack({titleRow(true), inputs, result(resultBody)}).spacing(6).alignment(HAlign::Leading);
        }
        return content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading})
            .padding(2)
            .frame(room.width(), room.height(), Alignment::TopLeading);
    }
};

} // namespace

// Creates the clickable areas once; later redraws only move or hide them. The inert session stands
// in wherever the tile has none of its own, so the rest of the class has a session to read.
TextDiffView::TextDiffView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_inert(TextDiffSession::inert())
{
    const auto button = [this](const QString& name, std::function<void()> action, const QString& label) {
        // The name is the id of the drawn part the area belongs to, and the tile is its parent and
        // owner. It stays hidden until placeChildren() finds a frame for it.
        auto* area = new DrawnButtonArea(this, name, std::move(action));
        area->setAccessibleName(label);
        // Qt shows a tooltip that looks like markup as rich text, so the label is escaped to
        // appear literally.
        area->setToolTip(label.toHtmlEscaped());
        area->hide();
        m_buttons << area;
    };
    const QString original = TextDiffWidget::sideName(Side::original), changed = TextDiffWidget::sideName(Side::changed);
    button(kLastTwo, [this] { compareLastTwo(); },
           L(QStringLiteral("textdiff.lastTwo.help"), QStringLiteral("Takes the two newest entries of the Clipboard widget")));
    button(kClear + diffSideKey(Side::original), [this] { clearSide(Side::original); },
           L(QStringLiteral("textdiff.clearSide"), QStringLiteral("Clear %@"), original));
    button(kClear + diffSideKey(Side::changed), [this] { clearSide(Side::changed); },
           L(QStringLiteral("textdiff.clearSide"), QStringLiteral("Clear %@"), changed));
    button(kPaste + diffSideKey(Side::original), [this] { pasteInto(Side::original); },
           L(QStringLiteral("textdiff.pasteInto"), QStringLiteral("Paste into %@"), original));
    button(kPaste + diffSideKey(Side::changed), [this] { pasteInto(Side::changed); },
           L(QStringLiteral("textdiff.pasteInto"), QStringLiteral("Paste into %@"), changed));
    button(kNoticeClose, [this] { closeNotice(); }, L(QStringLiteral("textdiff.notice.close"), QStringLiteral("Close this note")));
    button(kPrevious, [this] { stepToPrevious(); }, L(QStringLiteral("textdiff.previous"), QStringLiteral("Previous change")));
    button(kNext, [this] { stepToNext(); }, L(QStringLiteral("textdiff.next"), QStringLiteral("Next change")));
    button(kCopy, [this] { copyResult(); }, L(QStringLiteral("textdiff.copy.help"), QStringLiteral("Copy the result as plain text")));
    // The paste button's spoken label names the side; it has no tooltip.
    for (DrawnButtonArea* area : m_buttons)
        if (area->objectName().startsWith(kPaste))
            area->setToolTip(QString());

    // A widget without drawing of its own that lies over the painted rows. It receives the scroll
    // steps and carries the description a screen reader reads.
    m_rowArea = new QWidget(this);
    m_rowArea->setObjectName(QStringLiteral("textdiff.rows"));
    m_rowArea->hide();
    ScrollStepReceiver::onScrollSteps(m_rowArea, [this](int steps) { scrollRows(steps); });
    // The session has to be chosen first, as relayout() returns at once without one.
    attach();
    relayout();
}

TextDiffView::~TextDiffView()
{
    // Before the inert session goes with the members: nothing of it may reach a half-destroyed tile.
    if (m_session)
        m_session->disconnect(this);
    m_inert->disconnect(this);
}

bool TextDiffView::isPreview() const
{
    // Snapshots and demo content count as previews even on a live surface, so their buttons cannot
    // change a user's texts.
    const bool live = m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent;
    // A live tile without an instance has no session of its own: its buttons change nothing.
    return !live || !instance() || !m_env.services.textCompare;
}

// A film plays with the sample texts and its seeds, so it does not show the session even where the
// tile has one.
bool TextDiffView::showsSession() const { return !isPreview() && !m_env.interactionDemo; }

// Picks the session that belongs to the current environment and listens to it. It is called again
// with each new environment, so it has to cope with being repeated.
void TextDiffView::attach()
{
    TextDiffSession* wanted = m_inert.get();
    if (!isPreview())
        wanted = m_env.services.textCompare()->session(instance()->id);
    // Connecting again to the same session would run relayout() several times per change, so this
    // part is skipped when nothing has changed.
    if (wanted != m_session) {
        // Ends the old session's changes only; its destroyed handler stays connected and checks
        // for itself whether it still matters.
        QObject::disconnect(m_watch);
        m_session = wanted;
        m_watch = connect(wanted, &TextDiffSession::changed, this, [this] { relayout(); });
        // A session dropped with its instance: the tile shows its own until it goes too.
        if (wanted != m_inert.get())
            connect(wanted, &QObject::destroyed, this, [this] {
                // If a session is held at this point, the tile has already moved on to another one
                // and the end of the old one is of no concern.
                if (m_session)
                    return;
                m_session = m_inert.get();
                m_watch = connect(m_inert.get(), &TextDiffSession::changed, this, [this] { relayout(); });
                relayout();
            });
    }
    if (!isPreview())
        m_env.services.textCompare()->follow(m_env.gridStore);
    // Comes last because it compares the instance's settings with those of the session chosen
    // above.
    keepOptionsInStep();
}

// Passes changed settings on to the session. The preview test comes first because it also
// guarantees an instance, which is dereferenced next.
void TextDiffView::keepOptionsInStep()
{
    if (isPreview())
        return;
    const TextDiff::Options options = TextDiffWidget::options(instance()->settings);
    // Stops here when nothing differs, so a new environment with the same settings does not start
    // another comparison.
    if (options == m_session->options())
        return;
    // The options go in before compare(), so the new comparison runs with them.
    m_session->setOptions(options);
    m_session->compare();
}

void TextDiffView::setEnvironment(const ViewEnvironment& environment)
{
    // Read before m_env is replaced, since losing the key state can only be noticed by comparing
    // old and new.
    const bool wasKey = m_env.widgetKeyboardFocus.isKey;
    m_env = environment;
    if (wasKey && !m_env.widgetKeyboardFocus.isKey) {
        // The panel stopped being the key window: the editors give the keyboard up.
        ++m_blur;
        // Forgets an earlier escape, so typing is taken again as soon as the panel becomes the key
        // window.
        m_escaped = false;
        for (StickyTextEditor* e : m_editors)
            if (e)
                e->setBlurToken(m_blur);
    }
    // Both calls read m_env, so they follow its replacement: first the session, then the layout
    // made from it.
    attach();
    relayout();
}

// Asks for the trait instead of a particular kind, so whichever placed widget records the
// clipboard counts. Without a grid store the answer is no.
bool TextDiffView::clipboardWidgetPlaced() const
{
    if (!m_env.gridStore)
        return false;
    const QList<WidgetInstance>& all = m_env.gridStore->layout().instances;
    return std::any_of(all.begin(), all.end(), [](const WidgetInstance& i) { return WidgetRegistry::traits(i.kind).recordsClipboard; });
}

// Chooses among three sources: the session if it is on show, otherwise a film's seeds, otherwise
// the samples.
QString TextDiffView::shownText(Side side) const
{
    if (showsSession())
        return m_session->text(side);
    // The seeds are read only during a film. In an ordinary preview the pointer is null and they
    // count as not set.
    const WidgetInstance* i = m_env.interactionDemo ? instance() : nullptr;
    const auto seed = [i](const WidgetOption& o) {
        const std::optional<QString> v = o.stored(i);
        // An empty value means not set. The film relies on this when it writes "" to "_empty" to
        // let the samples appear.
        return v && !v->isEmpty() ? v : std::nullopt;
    };
    if (seed(TextDiffOptions::emptySeed()))
        return {};
    if (side == Side::changed)
        return TextDiffWidget::sampleChanged();
    QString original = TextDiffWidget::sampleOriginal();
    if (const auto typed = seed(TextDiffOptions::typedSeed())) {
        // The typed text goes to the end of the first line, not of the whole text. With " 2027",
        // an original of "a", newline, "b" becomes "a 2027", newline, "b".
        QStringList lines = original.split(QLatin1Char('\n'));
        lines.first() += *typed;
        original = lines.join(QLatin1Char('\n'));
    }
    return original;
}

TextDiffSession::Phase TextDiffView::shownPhase() const
{
    if (showsSession())
        return m_session->phase();
    // The sample comparison is made once and shared. As its pointer stays the same, relayout() can
    // also keep the rows built from it.
    static const auto sample = std::make_shared<const TextDiff::Result>(TextDiffWidget::sampleResult());
    const WidgetInstance* i = m_env.interactionDemo ? instance() : nullptr;
    const auto seeded = [i](const WidgetOption& o) { return !o.stored(i).value_or(QString()).isEmpty(); };
    if (seeded(TextDiffOptions::emptySeed()))
        return Phase{};
    // Typed text alters the original, so the stored sample result no longer matches it and a real
    // comparison is made. If that yields nothing or is too long, the sample result below is used.
    if (seeded(TextDiffOptions::typedSeed()))
        if (const auto outcome = TextDiff::compare(shownText(Side::original), shownText(Side::changed)); outcome && !outcome->tooLong)
            return Phase::done(outcome->result);
    return Phase{Phase::Kind::done, Side::original, sample};
}

// The 4 points are the tile's padding. An extra-large tile is wide from 504 points on; at 503 it
// is stacked like the smaller one.
bool TextDiffView::isWide() const { return m_size == WidgetSize::extraLarge && width() - 4 >= 500; }

// Being the key window is not enough: after an escape the tile gives up typing until
// beginEditing() or a loss of the key state resets m_escaped.
bool TextDiffView::takesTyping() const
{
    return showsSession() && m_env.widgetKeyboardFocus.isAvailable && m_env.widgetKeyboardFocus.isKey && !m_escaped;
}

void TextDiffView::pasteInto(Side side)
{
    if (!isPreview())
        m_session->paste(side);
    // New text makes the old scroll position meaningless, so the result starts from its first row
    // again.
    m_offset = 0;
    relayout();
}

void TextDiffView::clearSide(Side side)
{
    if (isPreview())
        return;
    // The old notice goes first, then the empty text is stored, then the comparison runs on it.
    // The redraw comes from the session's changed signal, which is why there is no relayout()
    // here.
    m_session->setNotice(std::nullopt);
    m_session->store(QString(), side);
    m_session->compare();
}

void TextDiffView::compareLastTwo()
{
    if (!isPreview())
        m_session->compareLastTwoCopies(clipboardWidgetPlaced());
    m_offset = 0;
    relayout();
}

void TextDiffView::copyResult()
{
    // Whether the button shows its tick is read back from the session's copied() at the next
    // redraw.
    if (!isPreview())
        m_session->copyResult();
}

void TextDiffView::closeNotice()
{
    if (!isPreview())
        m_session->setNotice(std::nullopt);
}

void TextDiffView::stepToPrevious()
{
    // Starts from the row really shown, not from m_offset, which may lie past the end of a list
    // that has become shorter.
    if (const auto target = TextDiffList::previousChange(m_starts, m_window.start)) {
        m_offset = *target;
        relayout();
    }
}

void TextDiffView::stepToNext()
{
    // The target is capped at the last start row, so m_offset stays within the range the window
    // accepts.
    if (const auto target = TextDiffList::nextChange(m_starts, m_window.start, m_window.last)) {
        m_offset = *target;
        relayout();
    }
}

void TextDiffView::scrollRows(int steps)
{
    // Counts from the visible start for the same reason, so a scroll takes effect at once even if
    // m_offset is out of range. From row 3 with a last start of 10, 20 steps lead to 10.
    const int next = std::clamp(m_window.start + steps, 0, m_window.last);
    // Scrolling on at either end changes nothing, and this saves the redraw.
    if (next == m_offset)
        return;
    m_offset = next;
    relayout();
}

// Called by the catcher with the place of the click. It claims the keyboard for the panel and then
// asks the side's editor to take the focus at that point.
void TextDiffView::beginEditing(Side side, const QPointF& point)
{
    if (!showsSession())
        return;
    m_env.widgetKeyboardFocus.begin();
    m_escaped = false;
    StickyTextEditor::FocusRequest& request = m_focus[index(side)];
    // The raised token makes this a new request even when the same spot is clicked twice.
    request = StickyTextEditor::FocusRequest{request.token + 1, point};
    // An existing editor gets the request directly. One created later receives it from m_focus in
    // placeEditor(), so the click is not lost.
    if (StickyTextEditor* e = editor(side))
        e->setFocusRequest(request);
    relayout();
}

// Ends typing in both editors at once, whichever had the cursor. The new blur token tells them to
// let go of the focus.
void TextDiffView::pressEscape()
{
    ++m_blur;
    for (StickyTextEditor* e : m_editors)
        if (e)
            e->setBlurToken(m_blur);
    // Set before relayout(), so that takesTyping() is already false there. The hint then
    // disappears and the catchers come back over the editors.
    m_escaped = true;
    m_env.widgetKeyboardFocus.end();
    relayout();
}

void TextDiffView::edited(Side side, const QString& text)
{
    if (!showsSession())
        return;
    // Loading text into an editor can report an edit, which would otherwise clear the notice and
    // compare again for nothing. An oversized side is let through, because the text it holds may
    // equal the new one although its state still has to change.
    if (text == m_session->text(side) && !m_session->isOversized(side))
        return; // the held text loaded into the editor
    // One redraw for the three changes of an edit.
    const QSignalBlocker hold(m_session.data());
    // With the session's signals held back, these calls do not each lead to a redraw. The text has
    // to be stored before compare() looks at it.
    m_session->setNotice(std::nullopt);
    m_session->store(text, side);
    m_session->compare();
    // Called by hand because the changed signal that would normally bring it about is blocked
    // here.
    relayout();
}

// The one place where the tile's state becomes a layout. It takes a fresh copy of the state, works
// out the visible rows, lays out the tile and then places the child widgets on the result.
void TextDiffView::relayout()
{
    if (!m_session)
        return;
    DiffBoard b;
    b.size = m_size;
    b.theme = TileTheme::resolve(m_env);
    b.keepPicked = TileTheme::keepsPickedColors(m_env);
    b.tones = TextDiffTones::of(b.theme);
    b.preview = isPreview();
    b.live = showsSession();
    b.typing = takesTyping();
    b.catches = b.live && m_env.widgetKeyboardFocus.isAvailable && !b.typing;
    b.film = FilmState::of(m_env);
    for (Side side : {Side::original, Side::changed}) {
        b.texts[index(side)] = shownText(side);
        // Only a session on show can make a side oversized; samples and film texts do not count.
        b.oversized[index(side)] = b.live && m_session->isOversized(side);
    }
    b.phase = shownPhase();
    b.notice = m_session->notice();
    b.copied = m_session->copied();
    b.options = TextDiffWidget::options(instance() ? instance()->settings : std::nullopt);

    const QSizeF tileSize(std::max(0, width()), std::max(0, height()));
    // A finished comparison without changes has no list; it gets a message like the other phases.
    const bool listed = b.phase.kind == Phase::Kind::done && b.phase.result && b.phase.result->hasChanges();
    View resultBody;
    if (listed) {
        // The list needs the room it gets: the frame is laid out once around a stand-in.
        m_probe.run(b.tile(tileSize, Color(Qt::transparent).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})), size());
        // Without a frame the room is empty. The window then has no height, but the code below
        // still works.
        const QSizeF room = m_probe.frame(kResultBody).value_or(QRectF()).size();
        const bool onlyChanges = TextDiffWidget::showsOnlyChanges(instance() ? instance()->settings : std::nullopt);
        // Rows are rebuilt only for another result or another choice of lines, so scrolling and
        // resizing reuse them. Holding the result in m_rowsOf also keeps it alive, so a new one
        // cannot turn up at the same address and pass for the old.
        if (m_rowsOf != b.phase.result || m_rowsOnlyChanges != onlyChanges) {
            m_rowsOf = b.phase.result;
            m_rowsOnlyChanges = onlyChanges;
            m_rows = TextDiff::rows(*b.phase.result, onlyChanges);
            // The starts are positions in m_rows, so both lists have to be made anew together.
            m_starts = TextDiff::changeStarts(m_rows);
        }
        const TextDiffList metrics = isWide() ? TextDiffList::wide() : TextDiffList::compact();
        const std::optional<qint64> seed = m_env.interactionDemo ? TextDiffOptions::offsetSeed().wholeNumber(instance()) : std::nullopt;
        // The limits make the 64-bit seed fit an int. A negative value passes here and becomes 0
        // in window().
        const int wanted = seed ? int(std::clamp<qint64>(*seed, -1, 1 << 30)) : m_offset;
        // The clamped start stays in m_window and is not written back to m_offset. A tile made
        // taller for a moment therefore returns to its former row when it shrinks again.
        m_window = metrics.window(m_rows, room.width(), room.height(), wanted);
        resultBody = b.list(*b.phase.result, m_rows, m_starts, m_window, metrics, room);
    } else {
        // With no list on show, these are emptied so that the step buttons find no target and a
        // later result builds its rows afresh.
        m_rowsOf.reset();
        m_rows.clear();
        m_starts.clear();
        m_window = {};
        resultBody = b.stateFor();
    }
    m_layout.run(b.tile(tileSize, resultBody), size());
    // Reads the frames of the layout just run, so it has to come after it.
    placeChildren();
    update();
    logState();
}

// Moves the real widgets onto the places the layout gave their drawn counterparts. A part that was
// not drawn has no frame, and its area gets an empty rectangle.
void TextDiffView::placeChildren()
{
    const bool preview = isPreview();
    for (DrawnButtonArea* area : m_buttons) {
        const QString& name = area->objectName();
        std::optional<QRectF> frame = m_layout.frame(name);
        // A disabled step button is still drawn, so its frame exists. Dropping the frame here is
        // what keeps it from being clicked.
        if (name == kPrevious && !TextDiffList::previousChange(m_starts, m_window.start))
            frame.reset();
        if (name == kNext && !TextDiffList::nextChange(m_starts, m_window.start, m_window.last))
            frame.reset();
        if (name == kNoticeClose && preview)
            frame.reset();
        area->place(frame.value_or(QRectF()));
    }
    const std::optional<QRectF> rows = m_layout.frame(kRows);
    m_rowArea->setVisible(rows.has_value());
    if (rows) {
        // Rounds outwards to whole pixels, so the widget covers the whole of the drawn area.
        m_rowArea->setGeometry(rows->toAlignedRect());
        QStringList spoken;
        // Reads out the rows that fit and leaves out the extra one drawn at the bottom edge.
        for (int k = m_window.start; k < m_window.start + m_window.shown && k < m_rows.size(); ++k)
            spoken << (m_rows[k].kind == Row::Kind::gap ? TextDiffRows::gapText(m_rows[k].count) : TextDiffRows::spoken(m_rows[k].line));
        m_rowArea->setAccessibleDescription(spoken.join(QLatin1Char('\n')));
        if (m_rowsOf)
            m_rowArea->setAccessibleName(
                L(QStringLiteral("textdiff.added.count"), QStringLiteral("Lines added: %d"), m_rowsOf->added) + QStringLiteral(", ")
                + L(QStringLiteral("textdiff.removed.count"), QStringLiteral("Lines removed: %d"), m_rowsOf->removed));
    }
    placeEditor(Side::original);
    placeEditor(Side::changed);
}

// Creates, updates or removes the editor of one side, together with the catcher that lies over it
// while the tile is not taking typing.
void TextDiffView::placeEditor(Side side)
{
    const int i = index(side);
    const std::optional<QRectF> frame = m_layout.frame(kBody + diffSideKey(side));
    const bool wanted = frame && showsSession() && !(m_session->text(side).isEmpty() && m_session->isOversized(side));
    // References to the stored pointers, so that creating an editor or setting it to null below
    // changes the arrays themselves.
    StickyTextEditor*& e = m_editors[size_t(i)];
    QWidget*& catcher = m_catchers[size_t(i)];
    if (!wanted) {
        if (e) {
            e->hide();
            // Deletion is put off because this can run from within the editor's own edited signal,
            // and the object must outlive that call. The pointer is cleared right away, so the
            // other methods skip it and a new editor is made when one is wanted again.
            e->deleteLater();
            e = nullptr;
        }
        // The catcher is kept for later use, unlike the editor, as it holds no text.
        if (catcher)
            catcher->hide();
        return;
    }
    const Theme theme = TileTheme::resolve(m_env);
    const double fontSize = isWide() ? 11 : 10;
    if (!e) {
        // The current focus request and blur token go in at once, so a click made before the
        // editor existed still counts and an old blur is not taken for a new one.
        e = new StickyTextEditor(m_focus[size_t(i)], m_blur, this);
        e->setObjectName(QStringLiteral("textdiff.editor.") + diffSideKey(side));
        e->onEscape = [this] { pressEscape(); };
        // Dragging selects text instead of moving the tile.
        ReceivesOwnClicks::receivesOwnDrags(e);
        // The text is loaded before the signal is connected, so this first load does not come back
        // as an edit.
        e->setBoundText(m_session->text(side));
        connect(e, &StickyTextEditor::edited, this, [this, side](const QString& text) { edited(side, text); });
        e->show();
    } else {
        // Brings in text changed elsewhere, for example by a paste. If the editor reports it as an
        // edit, edited() recognises the held text and ignores it.
        e->setBoundText(m_session->text(side));
    }
    e->setWaitsForKeyWindow(m_env.widgetKeyboardFocus.isAvailable);
    const ResolvedFont mono = resolveFont(Font::system(fontSize, Weight::Regular, Design::Monospaced));
    const ResolvedFont rounded = resolveFont(Font::system(fontSize, Weight::Regular, Design::Rounded));
    // The look is set only when both fonts resolve; otherwise the editor keeps the one it had.
    if (mono.valid && rounded.valid) {
        const QFont monoFont = *mono.font, roundedFont = *rounded.font;
        e->setLook(monoFont, roundedFont, theme.textPrimary.toQColor(),
                   side == Side::original
                       ? L(QStringLiteral("textdiff.placeholder.original"), QStringLiteral("Paste or type the original text"))
                       : L(QStringLiteral("textdiff.placeholder.changed"), QStringLiteral("Paste or type the changed text")));
    }
    e->setLineSpacing(kDiffLineSpacing);
    e->setGeometry(frame->toAlignedRect());

    // The catcher is wanted when the panel could take the keyboard but the tile is not taking
    // typing at the moment. A click then goes to beginEditing() first.
    const bool catches = m_env.widgetKeyboardFocus.isAvailable && !takesTyping();
    // Created when first needed and then reused, so a side that never needs one has none.
    if (catches && !catcher)
        catcher = new TypingCatcher(this, QStringLiteral("textdiff.catcher.") + diffSideKey(side),
                                    [this, side](const QPointF& at) { beginEditing(side, at); });
    if (catcher) {
        catcher->setGeometry(frame->toAlignedRect());
        catcher->setVisible(catches);
        // An editor created after the catcher would lie on top of it and take the clicks, so the
        // catcher is raised each time.
        catcher->raise();
    }
}

void TextDiffView::logState()
{
    // Building the line takes some work, so it is skipped while the category is off or the tile is
    // hidden.
    if (!lcTextDiffTile().isInfoEnabled() || !isVisible())
        return;
    // Counts, kinds and places only: never a text.
    const Phase phase = shownPhase();
    QString line = QStringLiteral("Text Compare tile shows ");
    switch (phase.kind) {
    case Phase::Kind::empty: line += QStringLiteral("empty"); break;
    case Phase::Kind::needs: line += QStringLiteral("needs ") + diffSideKey(phase.side); break;
    case Phase::Kind::tooLong: line += QStringLiteral("tooLong ") + diffSideKey(phase.side); break;
    case Phase::Kind::comparing: line += QStringLiteral("comparing"); break;
    case Phase::Kind::done:
        line += QStringLiteral("done +%1 -%2").arg(phase.result ? phase.result->added : 0).arg(phase.result ? phase.result->removed : 0);
        break;
    }
    // The title as it was laid out. With a list on show there is no such part, and nothing is
    // added.
    const QStringList state = m_layout.textLines(kState);
    if (!state.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(state.join(QLatin1Char(' ')));
    if (!m_rows.isEmpty()) {
        QStringList rows;
        // Runs to `end`, so the partly visible row is logged too, unlike in the spoken
        // description.
        for (int k = m_window.start; k < m_window.end; ++k) {
            const Row& r = m_rows[k];
            if (r.kind == Row::Kind::gap) {
                rows << QStringLiteral("gap %1").arg(r.count);
                continue;
            }
            const QChar sign = r.line.kind == TextDiff::Line::Kind::same ? QLatin1Char('=')
                : r.line.kind == TextDiff::Line::Kind::added             ? QLatin1Char('+')
                                                                         : QLatin1Char('-');
            int marked = 0;
            if (r.line.spans)
                for (const TextDiff::Span& s : *r.line.spans)
                    marked += s.marked ? 1 : 0;
            // An added line with the number 12 and two marked pieces reads "+12 marked 2". The
            // number from the changed text comes first, then the original's, then 0.
            rows << QStringLiteral("%1%2 marked %3").arg(sign).arg(r.line.newNumber.value_or(r.line.oldNumber.value_or(0))).arg(marked);
        }
        line += QStringLiteral(", rows from %1 of %2: %3").arg(m_window.start).arg(m_rows.size()).arg(rows.join(QStringLiteral(", ")));
    }
    if (const auto notice = m_session->notice())
        line += QStringLiteral(", notice %1").arg(int(*notice));
    if (m_session->copied())
        line += QStringLiteral(", copied");
    for (const QString& id : {kBody + diffSideKey(Side::original), kBody + diffSideKey(Side::changed), kPaste + diffSideKey(Side::original),
                              kPaste + diffSideKey(Side::changed), kLastTwo, kCopy, kRows}) {
        if (const auto f = m_layout.frame(id)) {
            // The centres are converted to the window's coordinates, so they do not depend on
            // where the tile lies in it.
            const QPoint at = mapTo(window(), f->center().toPoint());
            line += QStringLiteral("; %1 at %2,%3").arg(id).arg(at.x()).arg(at.y());
        }
    }
    // Layouts run often without a visible difference, so a line is written only when it differs
    // from the last one.
    if (line != m_logged) {
        m_logged = line;
        qCInfo(lcTextDiffTile, "%s", qPrintable(line));
    }
}

void TextDiffView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The columns, the rows that fit and the choice between the two arrangements depend on the
    // size, so everything is worked out again.
    relayout();
}

void TextDiffView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // logState() passes over a hidden tile, so the state on show is first logged from here.
    relayout();
}

} // namespace qv
