/*
 * Shows one saying with its author and moves to another as time passes or the user clicks.
 * readOptions loads the collection, the cadence and the own lines; choose makes an index from the
 * click count and the time, and for a new line sets the tooltip and may start a cross-fade;
 * relayout builds the drawing from the current line, the leaving line and the fade. Clock ticks,
 * clicks and environment changes all lead to choose, which needs the options read first.
 */
#include "widgets/quote/QuoteView.h"

#include "kit/Font.h"
#include "kit/IsolatedText.h"
#include "kit/View.h"
#include "parts/TileTheme.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/quote/QuoteOptions.h"

#include <QVariantAnimation>
#include <algorithm>

namespace qv {

using namespace kit;

namespace {

// Six lines of the largest text hold far fewer characters than this; the cut
// keeps the layout of a huge own line cheap.
constexpr qsizetype kShownCharacters = 600;

// The qt tag makes Qt treat the tip as rich text, which wraps long lines; escaping keeps a typed <
// or & visible as itself.
QString quoteTip(const QString& text)
{
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace

QuoteView::QuoteView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // Created before the first choose, which writes the tooltip and the accessible name to it.
    m_button = new DrawnButtonArea(this, QStringLiteral("quote.next"), [this] { stepOn(); });
    m_button->setAccessibleDescription(
        L(QStringLiteral("quote.tap"), QStringLiteral("Clicking the widget always steps to the next line.")));
    readOptions();
    TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        choose();
    });
    // Gives the tile a line even if no tick has arrived yet.
    choose();
}

// Cuts on whole graphemes, so a combined character is not split, and marks a cut with an ellipsis:
// 700 characters become the first 600 and the mark.
QString QuoteView::shownText(const QString& text)
{
    const Graphemes::Cut cut = Graphemes::atMost(text, kShownCharacters);
    return isolatedName(cut.cut ? cut.text + QChar(0x2026) : cut.text);
}

void QuoteView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    readOptions();
    choose();
    // choose returns early when the line stays the same, yet the theme may have changed, so the
    // layout is run here too.
    relayout();
}

void QuoteView::readOptions()
{
    const WidgetInstance* i = instance();
    m_collection = QuoteWidget::collection(i);
    m_cadence = QuoteWidget::cadence(i);
    // The parsed own lines are kept while another collection shows, so coming back with the same
    // text needs no new parse.
    if (m_collection != QuoteWidget::Collection::own)
        return;
    // Parsed only when the text changed since the last reading.
    const QString own = QuoteOptions::own().text(i);
    // The flag tells "not read yet" from "read and empty", as the remembered text is empty in both
    // cases.
    if (!m_ownRead || own != m_ownText) {
        m_ownText = own;
        m_own = QuoteWidget::parseOwn(own);
        m_ownRead = true;
        ++m_ownParses;
    }
}

void QuoteView::stepOn()
{
    ++m_nudge;
    choose();
}

void QuoteView::choose()
{
    // With "own" chosen but no lines parsed, the table for that collection is used, so there is a
    // line to index.
    const QList<QuoteWidget::Line>& lines
        = m_collection == QuoteWidget::Collection::own && !m_own.isEmpty() ? m_own : QuoteWidget::table(m_collection);
    // A pinned time wins, then the last tick; the system clock serves until the first tick.
    const QDateTime now = m_env.pinnedTime ? *m_env.pinnedTime : m_now.isValid() ? m_now : SnapshotClock::systemNow();
    const QuoteWidget::Line& line = lines[QuoteWidget::index(m_nudge, QuoteWidget::base(m_cadence, now), lines.size())];
    // Most ticks can end here without a repaint, and so does a click when the own list has a
    // single line.
    if (line == m_line && !m_line.text.isEmpty())
        return;
    const bool first = m_line.text.isEmpty();
    // Must be saved before the new line overwrites it, as the fade draws both.
    m_leaving = m_line;
    m_line = line;
    m_fade = 1;
    const QString tip = QuoteWidget::tooltip({shownText(m_line.text), shownText(m_line.author)});
    m_button->setToolTip(quoteTip(tip));
    m_button->setAccessibleName(tip);
    // Fades only from an earlier line, with motion allowed and the tile visible; otherwise the
    // fade stays at 1 and the new line appears whole.
    if (!first && m_env.allowsMotion() && isVisible()) {
        if (!m_animation) {
            m_animation = new QVariantAnimation(this);
            m_animation->setDuration(280);
            m_animation->setEasingCurve(QEasingCurve::InOutQuad);
            m_animation->setStartValue(0.0);
            m_animation->setEndValue(1.0);
            connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_fade = v.toDouble();
                relayout();
            });
        }
        // A click during a fade starts it over: the line that was arriving becomes the leaving
        // one.
        m_fade = 0;
        m_animation->stop();
        m_animation->start();
    } else if (m_animation) {
        // A fade still running would go on writing m_fade and bring the leaving line back.
        m_animation->stop();
    }
    relayout();
}

void QuoteView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button covers the whole tile, so a click anywhere steps on.
    m_button->place(QRectF(rect()));
    relayout();
}

void QuoteView::relayout()
{
    const Theme theme = TileTheme::resolve(m_env);
    const bool keepPicked = TileTheme::keepsPickedColors(m_env);
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // Of the allowed sizes, wide and banner are one cell high.
    const bool compact = rows(m_size) <= 1;
    const QColor markInk = theme.labelInk(theme.accent, keepPicked).toQColor();

    const auto content = [&](const QuoteWidget::Line& line, bool current) -> View {
        // Both lines are in the tree during a fade; the suffix keeps their ids apart, as in
        // quote.text and quote.text.leaving.
        const QString suffix = current ? QString() : QStringLiteral(".leaving");
        Views block{Text(shownText(line.text))
                        .font(Font::system(compact ? 13 : 17, Weight::Medium))
                        .foreground(theme.textPrimary.toQColor())
                        .lineLimit(compact ? 3 : 6)
                        .minimumScaleFactor(0.82)
                        .multilineTextAlignment(TextAlign::Leading)
                        .id(QStringLiteral("quote.text") + suffix)};
        if (!line.author.isEmpty())
            block.push_back(Text(shownText(line.author))
                                .font(Font::system(compact ? 10 : 11, Weight::Semibold))
                                .foreground(theme.textSecondary.toQColor())
                                .lineLimit(1)
                                .truncationMode(Truncation::Tail)
                                .fixedSize(Axes::Vertical)
                                .id(QStringLiteral("quote.author") + suffix));
        const View text = VStack(std::move(block)).spacing(compact ? 4 : 9).alignment(HAlign::Leading);
        const View mark = Symbol(QStringLiteral("quote.opening"))
                              .font(Font::system(compact ? 12 : 20, Weight::Semibold))
                              .foreground(markInk)
                              .id(QStringLiteral("quote.mark") + suffix);
        // One-row tiles put the mark beside the text to save height; the large tile puts it above.
        const View body = compact ? View(HStack({mark.offset(0, 2), text}).spacing(6).alignment(VAlign::Top))
                                  : View(VStack({mark, text}).spacing(9).alignment(HAlign::Leading));
        return body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading});
    };

    View body;
    // At a fade of 0.25 the leaving line has opacity 0.75 and the new one 0.25; at 1 only the new
    // line is built.
    if (m_fade >= 1 || m_leaving.text.isEmpty())
        body = content(m_line, true);
    else
        body = ZStack({content(m_leaving, false).opacity(1 - m_fade), content(m_line, true).opacity(m_fade)});
    m_layout.run(body.frame(w, h), size());
    updateIfChanged();
}

} // namespace qv
