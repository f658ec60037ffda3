/*
 * Runs the editable text surface of a note and keeps it in step with its host in both directions.
 * Text from the host arrives through setBoundText, and text typed by the user leaves through the
 * edited signal. Both kinds of change fire textChanged, so m_settingText marks the editor's own
 * changes and textChangedByUser drops them; without it the host would get its own text back as an
 * edit. Focus runs separately: a new token fills m_pending, and tryCaret works on it until the
 * window is ready, the tries run out or a blur token clears it.
 */
#include "widgets/stickynote/StickyTextEditor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

StickyTextEditor::StickyTextEditor(const FocusRequest& focus, int blurToken, QWidget* parent)
    : QTextEdit(parent)
    , m_lastFocus(focus.token)
    , m_lastBlur(blurToken)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar shows only while the text overflows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Lines break as the still picture breaks them.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // With no margin, typed text starts at the viewport's corner, where paintEvent also starts the
    // placeholder.
    document()->setDocumentMargin(0);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    setPalette(p);
    connect(this, &QTextEdit::textChanged, this, &StickyTextEditor::textChangedByUser);
}

void StickyTextEditor::setBoundText(const QString& text)
{
    if (toPlainText() == text)
        return; // typing never resets the caret
    // The caret is read before setPlainText, which moves it to the start. characterCount includes
    // the closing paragraph mark, so the last valid position is one less: for "abc" it is 3, and a
    // caret that stood at 7 lands there.
    const int at = textCursor().position();
    m_settingText = true;
    setPlainText(text);
    // setPlainText builds fresh blocks without the line distance, so it has to be applied again
    // here.
    applyLineSpacing();
    QTextCursor c = textCursor();
    c.setPosition(std::min(at, int(document()->characterCount()) - 1));
    setTextCursor(c);
    m_settingText = false;
    viewport()->update();
}

void StickyTextEditor::setLook(const QFont& font, const QFont& placeholderFont, const QColor& ink, const QString& placeholder)
{
    if (this->font() != font)
        setFont(font);
    // The selection is the ink at 22 % with the text on it still in full ink, so all three colours
    // change together.
    if (palette().color(QPalette::Text) != ink) {
        QPalette p = palette();
        p.setColor(QPalette::Text, ink);
        QColor selection = ink;
        selection.setAlphaF(0.22f);
        p.setColor(QPalette::Highlight, selection);
        p.setColor(QPalette::HighlightedText, ink);
        setPalette(p);
    }
    if (m_placeholderFont != placeholderFont || m_ink != ink || m_placeholder != placeholder) {
        m_placeholderFont = placeholderFont;
        m_ink = ink;
        m_placeholder = placeholder;
        viewport()->update();
    }
}

void StickyTextEditor::setLineSpacing(double points)
{
    // NaN, infinite and negative values become 0, so -3 gives ordinary line spacing. It also keeps
    // NaN out of the comparison below, which it would never pass as equal.
    const double spacing = std::isfinite(points) ? std::max(points, 0.0) : 0.0;
    if (spacing == m_lineSpacing)
        return;
    m_lineSpacing = spacing;
    applyLineSpacing();
}

void StickyTextEditor::applyLineSpacing()
{
    // A new paragraph takes its format from the one it splits, so setting every block once holds.
    const bool setting = std::exchange(m_settingText, true);
    // Kept out of the undo history: Undo never takes the spacing away.
    const bool undoes = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(undoes);
    m_settingText = setting;
}

void StickyTextEditor::setFocusRequest(const FocusRequest& request)
{
    if (request.token == m_lastFocus)
        return;
    m_lastFocus = request.token;
    // A new request replaces one still waiting and starts with the full number of tries.
    m_pending = Pending{request.point, retries};
    tryCaret();
}

void StickyTextEditor::setBlurToken(int token)
{
    if (token == m_lastBlur)
        return;
    m_lastBlur = token;
    // Dropping the pending request first keeps a later retry from taking the focus back.
    m_pending.reset();
    if (hasFocus())
        clearFocus();
}

bool StickyTextEditor::ready() const
{
    const QWidget* w = window();
    if (!w || !w->windowHandle() || !isVisible())
        return false;
    return !m_waitsForKey || w->isActiveWindow();
}

void StickyTextEditor::tryCaret()
{
    if (!m_pending)
        return;
    if (ready()) {
        // Copied out because the reset destroys the stored request, whose point is still needed
        // below.
        const Pending request = *m_pending;
        m_pending.reset();
        setFocus(Qt::MouseFocusReason);
        const int n = int(document()->characterCount()) - 1;
        // Without a point, or in an empty note, the caret goes to the end of the text.
        int at = n;
        if (request.point && n > 0)
            at = std::clamp(cursorForPosition(request.point->toPoint()).position(), 0, n);
        QTextCursor c = textCursor();
        c.setPosition(at);
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    // Twelve retries at 28 ms give the window about 336 ms. After that the editor still takes the
    // focus if a native window exists, but the caret stays where it was.
    if (m_pending->triesLeft < 1) {
        m_pending.reset();
        if (window() && window()->windowHandle())
            setFocus(Qt::OtherFocusReason);
        return;
    }
    --m_pending->triesLeft;
    // The editor as context: a retry never reaches an editor that has gone.
    QTimer::singleShot(retryMilliseconds, this, [this] { tryCaret(); });
}

void StickyTextEditor::textChangedByUser()
{
    if (m_settingText)
        return;
    if (m_maxCharacters >= 0 && document()->characterCount() - 1 > m_maxCharacters) {
        int end = m_maxCharacters;
        const QString text = toPlainText();
        // The limit counts UTF-16 units. With a limit of 5 and a surrogate pair at indexes 4 and
        // 5, the cut moves back to 4 so that no half character is left.
        if (end > 0 && text.at(end - 1).isHighSurrogate())
            --end;
        QTextCursor c(document());
        c.setPosition(end);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText(); // changes the text again: this runs once more and hands it back
        return;
    }
    viewport()->update(); // the placeholder shows or hides at once
    emit edited(toPlainText());
}

void StickyTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool StickyTextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void StickyTextEditor::insertFromMimeData(const QMimeData* source)
{
    // Plain text in the editor's own font and colour, whatever was copied.
    if (source && source->hasText())
        insertPlainText(source->text());
}

void StickyTextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    if (!menu)
        return;
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (extendMenu)
        extendMenu(*menu);
    menu->popup(event->globalPos());
    event->accept();
}

void StickyTextEditor::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (!document()->isEmpty() || m_placeholder.isEmpty())
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = m_placeholderFont;
    f.setItalic(true);
    p.setFont(f);
    QColor c = m_ink;
    c.setAlphaF(float(c.alphaF() * 0.45));
    p.setPen(c);
    p.drawText(QRectF(viewport()->rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
}

} // namespace qv
