/*
 * Draws the terminal tile and keeps its transcript in step with a session. setState() and
 * setSession() both end in sessionChanged(), which also runs whenever the session signals a
 * change; it picks the entries to show and hands them to the transcript, which edits its document
 * in place where it can. relayout() computes the places of header, control and prompt, and
 * paintEvent() paints them there, with child widgets on top for typing and clicks. What the user
 * does in the prompt leaves through callbacks such as onSubmit. Film and demo tiles show sample
 * entries instead of the session's.
 */
#include "widgets/terminal/TerminalScreen.h"

#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "parts/TurningWheel.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/terminal/TerminalWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <utility>
#include <QTextCursor>

namespace qv {

// What a tile shows, by counts and places only, for the live check; never a
// command, an output or a folder.
Q_LOGGING_CATEGORY(lcTerminal, "quorvane.widgets.terminal", QtWarningMsg)

namespace {

constexpr double headerHeight = 22;
constexpr double gap = 6;
// wheelRect() and the right edge of the title are measured from this too, so widening the control
// moves both to the left.
constexpr double controlWidth = 24;

QFont monospaced(double pixels, QFont::Weight weight)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    // Rounded to whole pixels and kept at 1 or more, because setPixelSize() does not accept zero.
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setWeight(weight);
    return f;
}

// A click on it begins typing in the prompt.
class PromptCatcher : public QWidget {
public:
    PromptCatcher(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("terminal.catcher"));
        setCursor(Qt::IBeamCursor);
        ReceivesOwnClicks::receivesOwnClicks(this, true);
    }

protected:
    // Only the left button begins typing, but a press of any button is accepted, so it does not
    // travel on to the parent widget.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onClick)
            m_onClick();
        event->accept();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// ---- transcript

TerminalTranscript::TerminalTranscript(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("terminal.transcript"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hidden, yet the bar still holds the range and position that scrollLines() and show() work
    // with.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Streaming output edits the document again and again; without this each edit would be kept
    // for undo.
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    document()->setDocumentMargin(0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // Wheel steps on the desktop move by whole lines.
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { scrollLines(3 * steps); });
    // Once per turn of the loop: an entry arrives in several pieces, each a change.
    const auto later = [this] {
        // exchange() returns the old flag: if a call is already queued, this change is covered by
        // it.
        if (std::exchange(m_wholeLinesDue, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the work, so a change that happens during it can queue another
                // call.
                m_wholeLinesDue = false;
                keepWholeLines();
            },
            Qt::QueuedConnection);
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    connect(document(), &QTextDocument::contentsChanged, this, later);
}

void TerminalTranscript::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    keepWholeLines();
}

int TerminalTranscript::wholeLinesBottom() const
{
    const int h = viewport()->height();
    const QPointF offset = contentOffset();
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
        // Block geometry is in content coordinates; the offset turns it into viewport coordinates,
        // which h is in.
        const QRectF g = blockBoundingGeometry(b).translated(offset);
        if (g.top() >= h)
            break;
        const QTextLayout* layout = b.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double top = g.top() + line.y();
            if (top >= h)
                return h;
            // Half a pixel of overhang is tolerated, so rounding of line heights does not hide a
            // line that fits. The max() covers a line that starts above the viewport and still
            // runs past its bottom.
            if (top + line.height() > h + 0.5)
                return std::max(0, int(std::floor(top)));
        }
    }
    return h;
}

// Hides a line cut by the bottom edge with a mask. The viewport keeps its size, so wrapping and
// the scroll range do not change, which shrinking it would cause.
void TerminalTranscript::keepWholeLines()
{
    const int bottom = wholeLinesBottom();
    if (bottom < viewport()->height())
        viewport()->setMask(QRegion(0, 0, viewport()->width(), bottom));
    else if (!viewport()->mask().isEmpty())
        viewport()->clearMask();
}

// The vertical bar of a QPlainTextEdit counts lines, not pixels, and setValue() clamps to the
// range, so no bounds check is needed.
void TerminalTranscript::scrollLines(int lines)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

QTextCharFormat TerminalTranscript::outputFormat(bool failed) const
{
    QTextCharFormat f;
    f.setFont(m_look.font);
    f.setForeground(failed ? m_look.failed : m_look.output);
    return f;
}

// Writes one entry at the end and records the block it starts at. With one-line outputs in shell
// mode, the first entry fills blocks 0 and 1; the second has its gap in block 2, command in 3 and
// output in 4, and its firstBlock is 2, the gap. Line breaks in an output make further blocks, so
// numbers are read from the document instead of being computed.
void TerminalTranscript::append(const TerminalSession::Entry& entry)
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    Rendered r{entry, document()->blockCount() - 1};
    if (!m_rendered.isEmpty()) {
        // The gap between entries: an empty line of a small font.
        QTextCharFormat small;
        QFont f = m_look.font;
        f.setPixelSize(std::max(1, m_look.font.pixelSize() / 2));
        small.setFont(f);
        c.insertBlock(QTextBlockFormat(), small);
        r.firstBlock = document()->blockCount() - 1;
    }
    bool wroteLine = false;
    if (!m_look.monitor) {
        if (!m_rendered.isEmpty())
            c.insertBlock();
        QFont bold = m_look.font;
        bold.setWeight(QFont::DemiBold);
        QTextCharFormat folder, sign, command;
        folder.setFont(bold);
        folder.setForeground(m_look.folder);
        sign.setFont(bold);
        sign.setForeground(m_look.sign);
        command.setFont(bold);
        command.setForeground(m_look.command);
        c.insertText(entry.folder + QLatin1Char(' '), folder);
        c.insertText(QStringLiteral("% "), sign);
        // Joined by no-break spaces, the command wraps whole onto a line of
        // its own rather than at a space ("git" / "status -s"); copied, they
        // are plain spaces again.
        c.insertText(QString(entry.command).replace(QLatin1Char(' '), QChar::Nbsp), command);
        wroteLine = true;
    }
    if (!entry.output.isEmpty()) {
        // The first entry in monitor mode has written nothing yet, so its output goes straight
        // into the empty block a cleared document starts with. In the other cases the current
        // block is in use, as a command line or a gap.
        if (wroteLine || !m_rendered.isEmpty())
            c.insertBlock();
        c.insertText(entry.output, outputFormat(entry.failed));
    }
    m_rendered.append(r);
}

// Removes the entry at index and all after it. The index must be below the number of rendered
// entries.
void TerminalTranscript::removeFrom(int index)
{
    // The first entry has no block before it to cut back to, so the whole document is cleared.
    if (index <= 0) {
        document()->clear();
        m_rendered.clear();
        return;
    }
    // The cut starts at the end of the block before the gap, so the line break leading into the
    // gap goes too and no empty line is left behind.
    QTextCursor c(document()->findBlockByNumber(m_rendered[index].firstBlock - 1));
    c.movePosition(QTextCursor::EndOfBlock);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    m_rendered.erase(m_rendered.begin() + index, m_rendered.end());
}

// Removes the first count entries; at least one must remain, since its position decides the cut.
// If the second entry's gap is block 2, cut is 3 and blocks 0 to 2 go. A third entry that began at
// block 5 then begins at block 2.
void TerminalTranscript::dropFront(int count)
{
    // Up to the first line of the entry that stays first, its gap included.
    const int cut = m_rendered[count].firstBlock + 1;
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    c.setPosition(document()->findBlockByNumber(cut).position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    m_rendered.erase(m_rendered.begin(), m_rendered.begin() + count);
    for (Rendered& r : m_rendered)
        r.firstBlock -= cut;
    // The loop above left this at -1, because the cut lies one block past the gap where the entry
    // began.
    m_rendered.first().firstBlock = 0; // its gap went with the entries before it
}

// Starts over from an empty document. The welcome text is not an entry and leaves m_rendered
// empty, so m_welcome tells show() that it must be cleared before real entries are written.
void TerminalTranscript::rebuild(const QList<TerminalSession::Entry>& entries)
{
    ++m_rebuilds;
    document()->clear();
    m_rendered.clear();
    m_welcome = entries.isEmpty();
    if (m_welcome) {
        QTextCharFormat f;
        f.setFont(m_look.font);
        f.setForeground(m_look.welcome);
        QTextCursor(document()).insertText(m_look.welcomeText, f);
    }
    for (const TerminalSession::Entry& e : entries)
        append(e);
    m_built = true;
}

// Brings the document to the given entries with as few edits as it can, which spares the user's
// selection and scroll position. With A, B, C written and B, C, D given, A is cut from the top, B
// and C are kept and D is appended. A new look rewrites everything, since fonts and colours are
// stored in the text.
void TerminalTranscript::show(const QList<TerminalSession::Entry>& entries, const Look& look, bool follow)
{
    // Has to be compared before m_look is overwritten on the next line.
    const bool lookChanged = !(look == m_look);
    m_look = look;
    if (!m_built || lookChanged || entries.isEmpty() || m_welcome) {
        // When the welcome text already stands in the same look and there are still no entries,
        // nothing is written. Past this branch entries is not empty, which first() and last()
        // below rely on.
        if (!(m_built && !lookChanged && entries.isEmpty() && m_welcome))
            rebuild(entries);
    } else {
        // The oldest entries left the session: cut them from the top.
        int k = 0;
        while (k < m_rendered.size() && m_rendered[k].entry.id != entries.first().id)
            ++k;
        // The oldest entry given is not among those written, so there is nothing to build on.
        if (k == m_rendered.size()) {
            rebuild(entries);
        } else {
            if (k > 0)
                dropFront(k);
            // Counts the leading entries that are equal in full; what follows them is extended,
            // rewritten or appended.
            int same = 0;
            while (same < m_rendered.size() && same < entries.size() && m_rendered[same].entry == entries[same])
                ++same;
            // Streaming output of the newest entry: only the new text is written.
            if (same == m_rendered.size() - 1 && same == entries.size() - 1) {
                Rendered& last = m_rendered.last();
                const TerminalSession::Entry& now = entries.last();
                // The text can be continued only if everything but the output is the same and the
                // new output begins with the old: "ab" growing to "abcd" inserts "cd". An old
                // output that was empty is excluded, because append() made no block for it and the
                // text would land on the command's line.
                if (last.entry.id == now.id && last.entry.command == now.command && last.entry.folder == now.folder
                    && last.entry.failed == now.failed && !last.entry.output.isEmpty()
                    && now.output.startsWith(last.entry.output)) {
                    QTextCursor c(document());
                    c.movePosition(QTextCursor::End);
                    c.insertText(now.output.mid(last.entry.output.size()), outputFormat(now.failed));
                    last.entry = now;
                    // Marks the last entry as up to date, so it is not removed below.
                    same = m_rendered.size();
                }
            }
            // An entry that changed in another way, such as now being marked failed, is taken out
            // with all after it and written again by the loop below.
            if (same < m_rendered.size())
                removeFrom(same);
            for (qsizetype i = m_rendered.size(); i < entries.size(); ++i)
                append(entries[i]);
        }
    }
    if (follow) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        // The scroll range follows the document's layout a turn later.
        QMetaObject::invokeMethod(
            this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }, Qt::QueuedConnection);
    }
}

// ---- prompt

TerminalPrompt::TerminalPrompt(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("terminal.prompt"));
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setAutoFillBackground(false);
    ReceivesOwnClicks::receivesOwnClicks(this, true);
}

// Up passes -1 and Down passes 1 to onHistory. These keys and Escape are accepted even with no
// callback set, so they do not reach the parent widget. Return takes the default path, where
// QLineEdit emits returnPressed.
void TerminalPrompt::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // History steps; the cursor stays where it is.
        if (onHistory)
            onHistory(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    case Qt::Key_Escape:
        if (onEscape)
            onEscape();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

// ---- screen

TerminalScreen::TerminalScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("terminal.screen"));
    // The child widgets have this screen as their parent, which deletes them; no destructor has
    // to.
    m_transcript = new TerminalTranscript(this);
    m_field = new TerminalPrompt(this);
    m_field->hide();
    m_field->setPlaceholderText(L(QStringLiteral("terminal.placeholder"), QStringLiteral("command")));
    // The callbacks are looked up when the key is pressed, not now, so the owner may set or
    // replace them after construction.
    m_field->onHistory = [this](int step) {
        if (onHistory)
            onHistory(step);
    };
    m_field->onEscape = [this] {
        if (onEscape)
            onEscape();
    };
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (onSubmit)
            onSubmit();
    });
    m_catcher = new PromptCatcher(this, [this] {
        if (onBegin)
            onBegin();
    });
    m_catcher->hide();
    m_button = new DrawnButtonArea(this, QStringLiteral("terminal.control"), [this] { pressControl(); });
    m_button->hide();
}

QSize TerminalScreen::sizeHint() const
{
    return nominalPoints(m_state.size).toSize();
}

QFont TerminalScreen::textFont(QFont::Weight weight) const
{
    return monospaced(TerminalWidget::textSize(m_state.size), weight);
}

void TerminalScreen::setSession(TerminalSession* session)
{
    if (m_session == session)
        return;
    // Cuts the link to the previous session first, or its changes would keep refreshing this
    // screen.
    disconnect(m_sessionConnection);
    m_session = session;
    if (session)
        m_sessionConnection = connect(session, &TerminalSession::changed, this, &TerminalScreen::sessionChanged);
    // Forgotten so that the new session's output counts as new and the transcript scrolls to its
    // end.
    m_lastOutput.clear();
    sessionChanged();
}

// The order matters: the other calls read m_state, and sessionChanged() places the control button
// in the rectangle that relayout() computes.
void TerminalScreen::setState(const State& state)
{
    m_state = state;
    m_motion.setFrameRate(state.frameRate);
    m_motion.setHeld(!state.animates || !(state.frameRate > 0));
    relayout();
    sessionChanged();
}

// Film and demo are checked first, so they show samples even for a held command. Only the film
// passes its ranSeed; a demo gets the samples without it. A held monitor command shows no entries,
// which makes the transcript display the text that asks for approval.
QList<TerminalSession::Entry> TerminalScreen::shown() const
{
    if (filmOrDemo())
        return TerminalWidget::sampleEntries(m_state.film ? m_state.ranSeed : QString(),
                                             TerminalWidget::roomForLongerSample(m_state.size));
    if (m_state.monitor && m_state.held)
        return {};
    return m_session ? m_session->entries() : QList<TerminalSession::Entry>{};
}

QString TerminalScreen::title() const
{
    if (m_state.monitor)
        return m_state.monitorCommand;
    return m_session && !filmOrDemo() ? m_session->shortFolder() : QStringLiteral("~");
}

// A running command takes precedence, so Stop is offered even when there are entries to clear.
// Clear belongs to shell mode only; a monitor that is not running has no control.
TerminalScreen::Control TerminalScreen::control() const
{
    if (filmOrDemo() || !m_session)
        return Control::none;
    if (m_session->running())
        return Control::stop;
    if (!m_state.monitor && !m_session->entries().isEmpty())
        return Control::clear;
    return Control::none;
}

void TerminalScreen::pressControl()
{
    if (!m_session)
        return;
    // Decided afresh at the press, so the action fits the session's present state and not the one
    // last drawn.
    switch (control()) {
    case Control::stop: m_session->stop(); break;
    case Control::clear: m_session->clear(); break;
    case Control::none: break;
    }
}

// Refreshes what depends on the session: transcript, prompt, control button, wheel and header. It
// reads m_control, so relayout() must have run for the current size.
void TerminalScreen::sessionChanged()
{
    const Theme& t = m_state.theme;
    TerminalTranscript::Look look{
        .font = textFont(),
        .folder = m_state.accentInk,
        .sign = t.textSecondary.toQColor(),
        .command = t.textPrimary.toQColor(),
        .output = TileTheme::withOpacity(t.textPrimary.toQColor(), 0.88),
        .failed = m_state.errorInk,
        .welcome = t.textSecondary.toQColor(),
        .monitor = m_state.monitor,
        .welcomeText = m_state.monitor && m_state.held
                           ? L(QStringLiteral("terminal.held"),
                               QStringLiteral("This command came with an imported setup. It runs once you allow it in the "
                                              "widget's settings."))
                           : L(QStringLiteral("terminal.welcome"),
                               QStringLiteral("Type a command and press Return. `cd` carries over, ↑ and ↓ walk the history.")),
    };
    const QList<TerminalSession::Entry> entries = shown();
    // The id is part of the comparison, so running a command twice with the same output still
    // counts as something new.
    const QString lastOutput = entries.isEmpty() ? QString() : entries.last().output + entries.last().id.toString();
    // Scrolls to the end only when the newest output changed. A new theme or other state change
    // leaves a user who scrolled up where they are.
    const bool follow = !m_state.still && !filmOrDemo() && lastOutput != m_lastOutput;
    m_lastOutput = lastOutput;
    m_transcript->show(entries, look, follow);
    // Pictures start from the top, whatever position the bar had before.
    if (m_state.still || filmOrDemo())
        m_transcript->verticalScrollBar()->setValue(0);
    const bool running = m_session && m_session->running() && !filmOrDemo();
    // No second command can be submitted until the running one ends.
    m_field->setEnabled(!running);
    const Control c = control();
    m_button->place(c == Control::none ? QRectF() : m_control);
    // The wheel turns while a command runs, and stands once it ends.
    TurningWheel::in(&m_motion, QStringLiteral("wheel"), c == Control::stop);
    m_button->setToolTip(c == Control::clear ? L(QStringLiteral("terminal.clear"), QStringLiteral("Clear")) : QString());
    m_button->setAccessibleName(c == Control::stop    ? L(QStringLiteral("speedtest.stop"), QStringLiteral("Stop"))
                                : c == Control::clear ? L(QStringLiteral("terminal.clear"), QStringLiteral("Clear"))
                                                      : QString());
    // The header is the only part painted by this widget that depends on the session; the children
    // repaint themselves.
    update(m_header.toAlignedRect());
    // The category starts at the warning level, so unless info messages are switched on the report
    // is not even put together.
    if (lcTerminal().isInfoEnabled())
        report(entries);
}

void TerminalScreen::report(const QList<TerminalSession::Entry>& entries)
{
    if (!isVisible())
        return;
    const QString last = entries.isEmpty() ? QString() : entries.last().output;
    // A finished run's new output counts; what streams in meanwhile does not.
    const bool idle = !m_session || !m_session->running();
    // An output that grows from "a" to "abc" during a run is counted once, after the run ends. One
    // equal to the last finished output is not counted again.
    if (idle && !last.isEmpty() && last != m_reportedOutput)
        ++m_outputs;
    m_reportedEntries = int(entries.size());
    if (idle)
        m_reportedOutput = last;
    // Gives the centre of a rectangle in the coordinates of the top-level window, not of this
    // widget.
    const auto at = [this](const QRectF& r) {
        const QPoint p = mapTo(window(), r.center().toPoint());
        return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    };
    const Control c = control();
    const QString line
        = QStringLiteral("Terminal tile shows %1 entries (output %2, %3 characters), %4 mode, the header shows the %5, "
                         "prompt %6 at %7, control %8 at %9 of its window")
              .arg(entries.size())
              .arg(m_outputs)
              .arg(last.size())
              .arg(m_state.monitor ? QStringLiteral("monitor") : QStringLiteral("shell"))
              .arg(m_state.monitor ? QStringLiteral("command") : QStringLiteral("folder"))
              .arg(m_field->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
              .arg(at(m_prompt))
              .arg(c == Control::stop ? QStringLiteral("stop") : c == Control::clear ? QStringLiteral("clear") : QStringLiteral("none"))
              .arg(at(m_control));
    // Written only when the line differs from the last one, since this runs on each refresh.
    if (line != m_reported) {
        m_reported = line;
        qCInfo(lcTerminal).noquote() << line;
    }
}

// Divides the tile from the top into header, transcript and prompt. For a height of 200 and a text
// height of 13, the header ends at 22, the transcript runs from 28 to 171 and the prompt from 177
// to 200. In monitor mode the prompt is an empty rectangle and the transcript reaches the bottom.
void TerminalScreen::relayout()
{
    const QRectF r = rect();
    m_header = QRectF(r.left(), r.top(), r.width(), headerHeight);
    m_control = QRectF(r.right() - controlWidth, r.top(), controlWidth, headerHeight);
    const double promptHeight = m_state.monitor ? 0 : std::ceil(QFontMetricsF(textFont()).height()) + 10;
    m_prompt = m_state.monitor ? QRectF() : QRectF(r.left(), r.bottom() - promptHeight, r.width(), promptHeight);
    const double outputTop = m_header.bottom() + gap;
    const double outputBottom = m_state.monitor ? r.bottom() : m_prompt.top() - gap;
    // On a tile too low for all three parts the height would be negative; it is held at zero.
    m_transcript->setGeometry(QRectF(r.left(), outputTop, r.width(), std::max(0.0, outputBottom - outputTop)).toAlignedRect());
    // The transcript takes drags for selecting only while typing is taken.
    if (m_state.selectable)
        ReceivesOwnClicks::receivesOwnDrags(m_transcript);
    else
        ReceivesOwnClicks::receivesOwnClicks(m_transcript, false);

    // The real input field exists only for a live shell tile. In the other shell cases
    // paintEvent() draws the prompt's text itself.
    const bool live = !m_state.monitor && !m_state.still && !filmOrDemo();
    if (live) {
        const QFont font = textFont();
        m_field->setFont(font);
        QPalette p = m_field->palette();
        p.setColor(QPalette::Text, m_state.theme.textPrimary.toQColor());
        p.setColor(QPalette::PlaceholderText, m_state.theme.textSecondary.toQColor());
        m_field->setPalette(p);
        const double sign = QFontMetricsF(monospaced(TerminalWidget::textSize(m_state.size), QFont::Bold))
                                .horizontalAdvance(QStringLiteral("%"));
        // Begins after the painted "%": 8 of padding, the width of the sign in bold, then 5.
        // paintEvent() uses the same numbers for its drawn text, so change both together.
        const QRectF inner = m_prompt.adjusted(8 + sign + 5, 5, -8, -5);
        m_field->setGeometry(inner.toAlignedRect());
    }
    m_field->setVisible(live);
    m_catcher->setGeometry(m_prompt.toAlignedRect());
    m_catcher->setVisible(live && m_state.needsCatcher);
    // The catcher covers the whole prompt and must lie above the field, or the field would get the
    // click.
    m_catcher->raise();
    update();
}

void TerminalScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    // relayout() only computes the control's new rectangle; this call moves the button into it.
    sessionChanged();
}

// Lies to the left of the control. In a header 300 wide the control begins at 276 and the ring
// spans 258 to 270.
QRectF TerminalScreen::wheelRect() const
{
    return QRectF(m_header.right() - controlWidth - 4 - 14, m_header.center().y() - 6, 12, 12);
}

void TerminalScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Theme& t = m_state.theme;
    const QColor secondary = t.textSecondary.toQColor();

    // Header: symbol, title cut at its head, then Stop (with the progress mark) or Clear.
    SymbolLibrary::instance().draw(p, QStringLiteral("terminal"),
                                   QRectF(m_header.left(), m_header.center().y() - 7, 14, 14), QBrush(m_state.accentInk));
    const Control c = control();
    // The title gives up room only for what is shown: nothing without a control, the control and 4
    // pixels for Clear, and the ring as well for Stop.
    double titleRight = m_header.right() - (c == Control::none ? 0 : controlWidth + 4);
    if (c == Control::stop) {
        // The progress mark: three quarters of a ring, turning clockwise while motion is allowed.
        const QRectF ring = wheelRect();
        // Uses the same name under which sessionChanged() registers the wheel. If there is none,
        // the ring is drawn unturned.
        const auto wheel = std::dynamic_pointer_cast<TurningWheel>(m_motion.existing(QStringLiteral("wheel")));
        const double turned = wheel ? wheel->angle() : 0;
        p.setPen(QPen(secondary, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc thus
        // starts at the top, and a growing angle moves it clockwise: turned by 30 it starts at 60
        // degrees, or 960.
        p.drawArc(ring, int(std::lround((90 - turned) * 16)), -270 * 16);
        titleRight = ring.left() - 4;
        SymbolLibrary::instance().draw(p, QStringLiteral("stop.fill"),
                                       QRectF(m_control.center().x() - 5, m_control.center().y() - 5, 10, 10), QBrush(secondary));
    } else if (c == Control::clear) {
        const double box = 9 * SymbolLibrary::kBoxPerPoint;
        kit::Symbol3DPictures::paint(p, QStringLiteral("trash"), 9,
                                     QRectF(m_control.center().x() - box / 2, m_control.center().y() - box / 2, box, box), QBrush(secondary));
    }
    const QFont titleFont = monospaced(10, QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(secondary);
    // The 19 is the symbol's width of 14 and a space of 5. The width is kept from going negative
    // on a narrow tile.
    const QRectF titleRect(m_header.left() + 19, m_header.top(), std::max(0.0, titleRight - m_header.left() - 19),
                           m_header.height());
    // Cutting on the left keeps the end of a folder path, its innermost part, in view.
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetricsF(titleFont).elidedText(title(), Qt::ElideLeft, titleRect.width()));

    // Empty in monitor mode, where the header is all there is to paint.
    if (m_prompt.isEmpty())
        return;
    p.save();
    if (m_state.film && m_state.pressed) {
        // Moving the origin to the prompt's centre and back makes it shrink around its middle
        // instead of towards the tile's corner. restore() at the end undoes the scaling.
        p.translate(m_prompt.center());
        p.scale(0.9, 0.9);
        p.translate(-m_prompt.center());
    }
    PlateMaterial{InsettableShape::rounded(7), QBrush(TileTheme::withOpacity(t.textPrimary.toQColor(), 0.08)), false, 0, 0,
                  p.device()->devicePixelRatioF()}
        .paintIn(p, m_prompt);
    if (m_state.film && m_state.pressed)
        p.fillPath(InsettableShape::rounded(7).path(m_prompt), QColor(255, 255, 255, 31));
    const QFont bold = monospaced(TerminalWidget::textSize(m_state.size), QFont::Bold);
    p.setFont(bold);
    p.setPen(m_state.promptInk);
    const QRectF inner = m_prompt.adjusted(8, 5, -8, -5);
    // Painted for live tiles too; the input field begins to the right of it and does not contain
    // it.
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("%"));
    if (m_state.still || filmOrDemo()) {
        const double sign = QFontMetricsF(bold).horizontalAdvance(QStringLiteral("%")) + 5;
        const QRectF textRect = inner.adjusted(sign, 0, 0, 0);
        p.setFont(textFont());
        const bool typed = m_state.film && !m_state.typedSeed.isEmpty();
        p.setPen(typed ? t.textPrimary.toQColor() : secondary);
        // The thin block character stands in for the text cursor. Cutting on the left below keeps
        // it visible when the typed text is too long.
        const QString text = typed ? m_state.typedSeed + QChar(0x258F)
                                   : L(QStringLiteral("terminal.placeholder"), QStringLiteral("command"));
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetricsF(textFont()).elidedText(text, Qt::ElideLeft, textRect.width()));
    }
    if (m_state.film && m_state.focusSeed) {
        p.setPen(QPen(TileTheme::withOpacity(t.accent.toQColor(), 0.8), 1.2));
        p.setBrush(Qt::NoBrush);
        // The 0.6 is half the pen's width of 1.2, which keeps the ring's outer edge on the edge of
        // the plate.
        p.drawPath(InsettableShape::rounded(7).path(m_prompt, 0.6));
    }
    p.restore();
}

} // namespace qv
