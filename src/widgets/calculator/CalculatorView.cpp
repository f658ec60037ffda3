/*
 * Draws the calculator tile and turns clicks and wheel steps on it into changes of an engine. The
 * keys and tape lines are only drawn; separate button areas are laid over them and found by shared
 * names. A change of state ends in relayout(), which builds a CalculatorLayout from the current
 * state, runs it, moves the areas to the frames it produced and asks for a repaint. There are two
 * engines: m_own takes the user's keys, while m_film, rebuilt from a text of keys, is what an
 * interaction demo shows.
 */
#include "widgets/calculator/CalculatorView.h"

#include "host/FilmState.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "ui/kit/BadgeArtParts.h"
#include "widgets/calculator/CalculatorOptions.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace qv {

using namespace kit;

namespace {

// These names tie drawing to input: the layout gives them to its parts as ids, placeAreas() looks
// up frames by them, and the film's anchors spell the "key-" names out. A changed name has to
// change in all these places.
const QString kKey = QStringLiteral("key-");
const QString kLine = QStringLiteral("line.");
const QString kTape = QStringLiteral("tape");
const QString kTapeBody = QStringLiteral("tape.body");
const QString kClearTape = QStringLiteral("clearTape");

struct Metrics {
    double columnSpacing, keyGap, captionFont, captionRow, numberFont, tapeWidth, tapeResultFont;
};

Metrics metricsFor(WidgetSize size)
{
    // Large has no tape, so its tape width and font are 0; showsTape() refuses the tape at that
    // size as well.
    if (size == WidgetSize::large)
        return {5, 4, 9, 11, 26, 0, 0};
    // Every larger size takes the spacings of huge and grand.
    return {7, 6, 11, 13, 34, size == WidgetSize::grand ? 158.0 : 104.0, size == WidgetSize::grand ? 14.0 : 12.5};
}

// A raised plate (shadow and depth 1) or a recessed one (0), as the tile's parts are drawn.
void paintPlate(QPainter& p, const QRectF& r, const InsettableShape& shape, const QColor& fill, bool raised)
{
    PlateMaterial{shape, QBrush(fill), raised, raised ? 1.0 : 0.0, raised ? 1.0 : 0.0, p.device()->devicePixelRatioF()}.paintIn(p, r);
}

QString keyName(const CalculatorKey& key) { return kKey + key.label(); }

// Picks out the keys that get the stronger tint, 0.22 against the 0.13 of digits and the decimal
// key.
bool isFunctionKey(const CalculatorKey& k)
{
    using K = CalculatorKey::Kind;
    return k.kind == K::clear || k.kind == K::negate || k.kind == K::percent || k.kind == K::backspace;
}

QString accessibleLabel(const CalculatorKey& key)
{
    // This key's label is a pictogram's name, which would make no sense read aloud.
    if (key.kind == CalculatorKey::Kind::backspace)
        return L(QStringLiteral("controls.backspace"), QStringLiteral("Delete last digit"));
    return key.label();
}

// The state of one layout pass, filled by relayout() and dropped when that returns. The engine and
// motion pointers are borrowed from the view, so what is built here should copy the values it
// needs later and not hold on to this struct.
struct CalculatorLayout {
    WidgetSize size = WidgetSize::large;
    Metrics m{};
    Theme theme;
    bool keepPicked = false;
    QColor errorRed;
    const CalculatorEngine* engine = nullptr;
    std::optional<CalculatorKey> flash;
    bool tape = false;
    FilmState film; // a film presses the key it clicks
    kit::Motion* motion = nullptr;
    bool snapshot = false;
    // Counted from the newest line: 0 shows the newest at the bottom, 2 has moved the column down
    // by two lines.
    int scrollLines = 0;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }

    View display() const
    {
        const bool error = engine->isError();
        // Hidden explicitly on an error, because a percentage that overflows leaves its operation
        // pending and would otherwise still show it. The row keeps its fixed height when empty, so
        // the number below does not jump.
        const QString caption = error ? QString() : engine->caption();
        return VStack({Text(caption)
                           .font(Font::system(m.captionFont, Weight::Medium).monospacedDigit())
                           .foreground(secondary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.6)
                           .frame({.height = m.captionRow, .maxWidth = kInfinity, .alignment = Alignment::Trailing})
                           .id(QStringLiteral("caption")),
                       Text(engine->displayText())
                           .font(Font::system(m.numberFont, Weight::Semibold, Design::Rounded).monospacedDigit())
                           .foreground(error ? errorRed : primary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.35)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::Trailing})
                           .id(QStringLiteral("number"))})
            .spacing(0)
            .alignment(HAlign::Trailing)
            .padding(Edge::Horizontal, 8)
            .padding(Edge::Vertical, 3)
            .background(Canvas([](QPainter& p, const QRectF& r) {
                paintPlate(p, r, InsettableShape::rounded(9), QColor::fromRgbF(0, 0, 0, 0.12f), false);
            }))
            .id(QStringLiteral("display"));
    }

    View key(const CalculatorKey& k) const
    {
        QColor fill, ink;
        QFont::Weight weight = QFont::Medium;
        // "=" counts as an operation here and gets the accent too.
        if (k.isOperation()) {
            // The accent, or the darker control fill on the dark chrome.
            fill = theme.prominentFill(false, false).toQColor();
            ink = theme.prominentLabel().toQColor();
            weight = QFont::DemiBold;
        } else {
            fill = TileTheme::withOpacity(secondary(), isFunctionKey(k) ? 0.22 : 0.13);
            ink = primary();
        }
        // Marks the operation that waits for its second number. The kind is tested as well because
        // other keys carry add as their unused op and would light up during an addition.
        const bool pendingBorder = k.kind == CalculatorKey::Kind::op && engine->pending == k.op;
        const bool flashed = flash && *flash == k;
        const QString label = k.label();
        const bool backspace = k.kind == CalculatorKey::Kind::backspace;
        // The closure uses only local copies and nothing of this layout, which is a local variable
        // of relayout().
        const View key = Canvas([=](QPainter& p, const QRectF& r) {
                   const double w = std::max(r.width(), 1.0), h = std::max(r.height(), 1.0);
                   // The corners follow the shorter side: a key of 40 by 30 gets a radius of 9.
                   const InsettableShape shape = InsettableShape::rounded(std::min(w, h) * 0.3);
                   paintPlate(p, r, shape, fill, true);
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   if (pendingBorder) {
                       p.setPen(QPen(TileTheme::withOpacity(ink, 0.8), 1.5));
                       p.setBrush(Qt::NoBrush);
                       // Inset by half the 1.5 pen width, so the stroke stays inside the plate.
                       p.drawPath(shape.path(r, 0.75));
                   }
                   // Filled after the plate but before the label, which therefore keeps its full
                   // ink during the flash.
                   if (flashed)
                       p.fillPath(shape.path(r), QColor::fromRgbF(1, 1, 1, 0.25f));
                   p.restore();
                   if (backspace) {
                       // The pictogram grows with the key up to 15 points: a height of 30 gives
                       // 10.2 points in a box of 12.24, centred on the key.
                       const double points = std::min(h * 0.34, 15.0), s = points * 1.2;
                       Symbol3DPictures::paint(p, QStringLiteral("delete.left"), points,
                                               QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), QBrush(ink));
                   } else {
                       const auto kw = weight == QFont::DemiBold ? Weight::Semibold : Weight::Medium;
                       badgeart::drawText(p, label, Font::system(std::min(h * 0.44, 20.0), kw, Design::Rounded), ink, r, 0.5);
                   }
               })
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        return film.pressable(motion, keyName(k), key.id(keyName(k)));
    }

    // Reads the pad row by row, so row 1, column 3 is index 7, the × key. The rows and keys have
    // no fixed size and share what the display leaves free.
    View keypad() const
    {
        Views rows;
        const auto& pad = CalculatorEngine::pad();
        for (int row = 0; row < 5; ++row) {
            Views keys;
            for (int col = 0; col < 4; ++col)
                keys.push_back(key(pad[size_t(row * 4 + col)]));
            rows.push_back(HStack(keys).spacing(m.keyGap));
        }
        return VStack(rows).spacing(m.keyGap).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View column() const { return VStack({display(), keypad()}).spacing(m.columnSpacing); }

    View tapeLine(int i, const QString& line, bool newest) const
    {
        // Splits the stored line again so that the expression and the result can have their own
        // fonts and rows. A line without " = " gets the expression row only.
        const auto [expression, result] = CalculatorEngine::tapeParts(line);
        Views texts{Text(expression)
                        .font(Font::system(9.5, Weight::Medium).monospacedDigit())
                        .foreground(secondary())
                        .lineLimit(1)
                        .minimumScaleFactor(0.6)};
        if (result)
            texts.push_back(Text(QStringLiteral("= ") + *result)
                                .font(Font::system(m.tapeResultFont, Weight::Semibold, Design::Rounded).monospacedDigit())
                                // Older results quieter, all reading on the tape's panel.
                                .foreground(TileTheme::inkOn(theme, TileTheme::withOpacity(primary(), newest ? 1.0 : 0.78),
                                                             TileTheme::withOpacity(primary(), 0.045), keepPicked))
                                .lineLimit(1)
                                .minimumScaleFactor(0.6));
        Views parts;
        // The hairline goes above each line but the first, so none hangs over the top of the
        // column.
        if (i > 0)
            parts.push_back(Color(TileTheme::withOpacity(theme.separator.toQColor(), 0.35)).frame({.height = 0.5}));
        // The name goes on the texts and not on the stack with the hairline, so the clickable
        // frame covers the texts and their padding alone.
        parts.push_back(VStack(texts)
                            .spacing(0)
                            .alignment(HAlign::Trailing)
                            .padding(Edge::Vertical, 4)
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::Trailing})
                            .id(kLine + QString::number(i)));
        return VStack(parts).spacing(0);
    }

    View tapePanel() const
    {
        const QStringList& lines = engine->tape;
        Views header{Text(L(QStringLiteral("calculator.tape"), QStringLiteral("Tape")).toUpper())
                         .font(Font::system(9, Weight::Semibold).tracking(0.6))
                         .foreground(secondary())
                         .lineLimit(1),
                     Spacer(2)};
        // An empty tape has no trash symbol and so no frame of that name, which leaves the clear
        // button's area without a place.
        if (!lines.isEmpty())
            header.push_back(Symbol3D(QStringLiteral("trash"), 9).foreground(secondary()).frame(22, 20).id(kClearTape));
        View body;
        // The empty state does not carry the tape.body name; placeAreas() then finds no body and
        // hides the scroll area.
        if (lines.isEmpty()) {
            const QColor ink = theme.labelInk(theme.accent, keepPicked).toQColor();
            body = VStack({Symbol(QStringLiteral("list.number")).font(Font::system(16, Weight::Medium)).foreground(ink),
                           Text(L(QStringLiteral("calculator.tape.empty"), QStringLiteral("Your results appear here.")))
                               .font(Font::system(11))
                               .foreground(secondary())
                               .multilineTextAlignment(TextAlign::Center)
                               .id(QStringLiteral("tape.empty"))})
                       .spacing(6)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        } else {
            // One scrolled line moves the column by lineStep(): 8 of padding, 9.5 × 1.2 and 12.5 ×
            // 1.2 of text and 0.5 of hairline, 34.9 in all at huge. A change to the padding or
            // fonts in tapeLine() has to be carried over there. Snapshots ignore the scroll
            // position and show the newest lines.
            Views rows;
            for (int i = 0; i < lines.size(); ++i)
                rows.push_back(tapeLine(i, lines.at(i), i == lines.size() - 1));
            // Oldest at the top, the newest at the bottom; scrolling moves the
            // column down by whole lines.
            body = VStack(rows)
                       .spacing(0)
                       .alignment(HAlign::Trailing)
                       .fixedSize(Axes::Vertical)
                       .offset(0, snapshot ? 0 : scrollLines * lineStep())
                       .frame({.maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity, .alignment = Alignment::Bottom})
                       .clipped()
                       .id(kTapeBody);
        }
        // tapeLine() passes this same tint to inkOn() as the ground of its results, so the two
        // values belong together.
        const QColor panelFill = TileTheme::withOpacity(primary(), 0.045);
        const QColor panelEdge = TileTheme::withOpacity(secondary(), 0.22);
        return VStack({HStack(header).padding(Edge::Bottom, 5), body})
            .spacing(0)
            .alignment(HAlign::Leading)
            .padding(8)
            .frame({.width = m.tapeWidth, .maxHeight = kInfinity})
            .background(Canvas([panelFill, panelEdge](QPainter& p, const QRectF& r) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                const QPainterPath outline = InsettableShape::rounded(9).path(r);
                p.fillPath(outline, panelFill);
                p.setPen(QPen(panelEdge, 0.6));
                p.setBrush(Qt::NoBrush);
                // Inset by half the 0.6 pen width, which keeps the edge within the filled outline.
                p.drawPath(InsettableShape::rounded(9).path(r, 0.3));
                p.restore();
            }))
            .id(kTape);
    }

    // The height of a tape line with its result, for whole-line scrolling.
    double lineStep() const { return 8 + 9.5 * 1.2 + m.tapeResultFont * 1.2 + 0.5; }

    // The tape has a fixed width and stands on the left; the display and keypad take the rest, or
    // the whole tile without a tape.
    View body() const
    {
        if (!tape)
            return column();
        return HStack({tapePanel(), column()}).spacing(10).alignment(VAlign::Top);
    }
};

// Wheel steps over the tape scroll its lines.
class TapeArea : public QWidget {
public:
    using QWidget::QWidget;
};

} // namespace

// The areas are created once and hidden until placed. All of them, and any demo content, must
// exist before the relayout() at the end, because placeAreas() uses the pointers without testing
// them.
CalculatorView::CalculatorView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    followEnvironment(m_motion, m_env);
    const auto& pad = CalculatorEngine::pad();
    // The areas are appended in pad order, which lets placeAreas() match them by index. Each
    // handler holds its own copy of the key.
    for (const CalculatorKey& k : pad) {
        auto* area = new DrawnButtonArea(this, keyName(k), [this, k] { press(k); });
        area->setAccessibleName(accessibleLabel(k));
        area->hide();
        m_keys << area;
    }
    m_tapeArea = new TapeArea(this);
    m_tapeArea->setObjectName(QStringLiteral("tapeScroll"));
    m_tapeArea->hide();
    ScrollStepReceiver::onScrollSteps(m_tapeArea, [this](int steps) { scrollTape(steps); });
    m_clearTape = new DrawnButtonArea(this, kClearTape, [this] { clearTape(); });
    m_clearTape->setAccessibleName(L(QStringLiteral("controls.clearTape"), QStringLiteral("Clear calculation history")));
    m_clearTape->hide();
    seedDemo();
    relayout();
}

CalculatorView::~CalculatorView() = default;

// Seeds only while the own tape is empty, so the calls that follow each change of environment
// neither replace an existing history nor seed twice.
void CalculatorView::seedDemo()
{
    // Galleries and pictures show six calculations and 90.
    if ((m_env.showsDemoContent || m_env.snapshotMode) && m_own.tape.isEmpty())
        m_own = CalculatorEngine::example();
}

// The environment is stored first because the three steps after it read m_env.
void CalculatorView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    seedDemo();
    relayout();
}

// The engine to show. In a demo it is typed anew from the instance's "_keys" text, but only when
// that text has changed, since one relayout asks for it more than once. Without a stored text it
// is an empty calculator showing 0.
const CalculatorEngine& CalculatorView::engine() const
{
    if (!m_env.interactionDemo)
        return m_own;
    const QString keys = CalculatorOptions::keysSeed().stored(instance()).value_or(QString());
    if (m_filmKeys != keys) {
        m_filmKeys = keys;
        m_film = CalculatorEngine::typing(keys);
    }
    return m_film;
}

bool CalculatorView::showsTape() const
{
    return m_size != WidgetSize::large && CalculatorOptions::tape().is(instance(), QStringLiteral("on"));
}

// Where this is false, placeAreas() gives the buttons empty rectangles, so a picture or gallery
// tile cannot be operated.
bool CalculatorView::interactive() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent;
}

void CalculatorView::press(const CalculatorKey& key)
{
    // The own engine, also while a film drives what is shown.
    m_own.apply(key);
    // A new calculation appends at the bottom of the tape, so the view returns there to show it.
    m_tapeScroll = 0;
    m_flash = key;
    // With this view as the timer's context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(flashMilliseconds, this, [this, key] {
        // A later key took the flash over: leave it.
        if (m_flash && *m_flash == key) {
            m_flash.reset();
            relayout();
        }
    });
    relayout();
}

// Works on a copy of the engine shown, since engine() gives only a const reference, and then makes
// that copy the own engine. The index is the tape's, 0 being the oldest line kept; recall()
// ignores one out of range.
void CalculatorView::recallLine(int index)
{
    CalculatorEngine e = engine();
    e.recall(index);
    m_own = std::move(e);
    relayout();
}

void CalculatorView::clearTape()
{
    CalculatorEngine e = engine();
    // Both lists are emptied together because recall() pairs them by position. The entry and a
    // pending operation stay, so a calculation under way can go on.
    e.tape.clear();
    e.tapeResults.clear();
    m_own = std::move(e);
    m_tapeScroll = 0;
    relayout();
}

void CalculatorView::scrollTape(int steps)
{
    // A wheel step down (positive) shows newer lines.
    const int lines = int(engine().tape.size());
    // With ten lines the position runs from 0 to 9, where the oldest line is the last one still in
    // view: from 2, three steps up (-3) give 5. The inner max keeps the upper bound at 0 for an
    // empty tape, as clamp needs bounds in order.
    const int next = std::clamp(m_tapeScroll - steps, 0, std::max(lines - 1, 0));
    if (next == m_tapeScroll)
        return;
    m_tapeScroll = next;
    relayout();
}

void CalculatorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The order matters: the state is gathered, the layout is run, and only then can placeAreas() read
// the new frames. A change to the engine, flash, scroll position or environment shows only after
// this has run.
void CalculatorView::relayout()
{
    CalculatorLayout l;
    l.size = m_size;
    l.m = metricsFor(m_size);
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    const QColor red = QColor::fromRgbF(1.0f, 0.23f, 0.19f);
    l.errorRed = TileTheme::withOpacity(m_env.themeStore ? m_env.themeStore->tint(red, 0, &l.theme) : red, 0.9);
    // Points into m_own or m_film, both members of the view, so it stays valid while the layout
    // runs.
    l.engine = &engine();
    l.flash = m_flash;
    l.tape = showsTape();
    // Taken from the environment at each pass, so the drawn press follows the film's current
    // state.
    l.film = FilmState::of(m_env);
    l.motion = &m_motion;
    l.snapshot = m_env.snapshotMode;
    l.scrollLines = m_tapeScroll;
    m_layout.run(l.body().frame(std::max(double(width()), 0.0), std::max(double(height()), 0.0)), size());
    placeAreas();
    update();
}

// Moves the input areas onto what was just drawn. A part that is not live or has no frame gets an
// empty rectangle.
void CalculatorView::placeAreas()
{
    const bool live = interactive();
    const auto& pad = CalculatorEngine::pad();
    for (size_t i = 0; i < pad.size(); ++i)
        m_keys[qsizetype(i)]->place(live ? m_layout.frame(keyName(pad[i])).value_or(QRectF()) : QRectF());
    const bool tape = showsTape();
    m_clearTape->place(live && tape ? m_layout.frame(kClearTape).value_or(QRectF()) : QRectF());
    const std::optional<QRectF> body = live && tape ? m_layout.frame(kTapeBody) : std::nullopt;
    // The line areas are children of this one, so hiding it takes them out of use as well.
    m_tapeArea->setVisible(body.has_value());
    if (body)
        m_tapeArea->setGeometry(body->toAlignedRect());
    const QStringList& lines = engine().tape;
    // Areas are added as the tape grows and then reused, never removed; the tape's limit of 24
    // lines bounds their number. Each is tied to a position and not to a text, so its handler
    // stays right when older lines drop out.
    while (m_lines.size() < lines.size()) {
        const int index = int(m_lines.size());
        auto* area = new DrawnButtonArea(m_tapeArea, kLine + QString::number(index), [this, index] { recallLine(index); });
        area->setToolTip(L(QStringLiteral("calculator.tape.recall"), QStringLiteral("Use this result")));
        m_lines << area;
    }
    for (int i = 0; i < m_lines.size(); ++i) {
        QRectF r;
        // The line's frame is cut to the visible body and then made relative to it, as the areas
        // sit inside m_tapeArea. With a body starting at 30, a line from 20 to 54 becomes 0 to 24.
        // Areas past the end of the tape keep the empty rectangle.
        if (body && i < lines.size())
            if (const auto f = m_layout.frame(kLine + QString::number(i)))
                r = f->intersected(*body).translated(-body->topLeft());
        m_lines[i]->place(r);
        // Set at each pass because the text at a position changes once the full tape drops its
        // oldest line.
        if (i < lines.size()) {
            m_lines[i]->setAccessibleName(lines.at(i));
            m_lines[i]->setAccessibleDescription(L(QStringLiteral("calculator.tape.recall"), QStringLiteral("Use this result")));
        }
    }
}

} // namespace qv
