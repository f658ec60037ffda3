/*
 * Builds the sticky note's settings panel and keeps it in step with the stored widget instance.
 * The instance is the single source of truth: a handler takes a copy of the settings with
 * current(), changes it and writes it back with store(), and the button handlers then call
 * refresh() to redraw the controls from what was stored. Typing follows the same path without the
 * refresh, and m_loading stops text loaded by refresh() from being stored again. The panel also
 * refreshes when it is shown or its window becomes active, since the note can change elsewhere.
 */
#include "widgets/stickynote/StickyNoteSettingsView.h"

#include "host/TileOptions.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "model/StickyNotes.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/stickynote/StickyNoteOptions.h"
#include "widgets/stickynote/StickyNoteWidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace qv {

namespace stickysettings {

// A plain button of a symbol and a short text in one colour.
class SymbolTextButton : public QAbstractButton {
public:
    // The accessible name is set explicitly because the symbol is painted by hand and tells
    // assistive tools nothing.
    SymbolTextButton(const QString& symbol, const QString& text, const QColor& colour, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_colour(colour)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(UI::font(10, QFont::DemiBold));
        // The text is painted from x = 15, after a 12 pixel symbol and a gap of 3, so 16 covers
        // that offset and one spare pixel. A text 30.2 wide gives 47. Change this together with
        // paintEvent().
        return QSize(int(std::ceil(m.horizontalAdvance(text()) + 16)), 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = m_colour;
        if (isDown())
            c.setAlphaF(float(c.alphaF() * 0.6));
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(0, (height() - 12) / 2.0, 12, 12), c);
        p.setFont(UI::font(10, QFont::DemiBold));
        p.setPen(c);
        p.drawText(QRectF(15, 0, width() - 15, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString m_symbol;
    QColor m_colour;
};

// One note of the switcher: its title on a rounded plate, the active one in the accent.
class NoteTab : public QAbstractButton {
public:
    // Title and active state are fixed at construction. Selecting another note or changing a title
    // therefore needs new tabs, which rebuildTabs() makes.
    NoteTab(const QString& title, bool active, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_active(active)
        , m_chrome(chrome)
    {
        setText(title);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
    }
    bool isActive() const { return m_active; }
    // Shared by sizeHint() and paintEvent(), so the bold title of the active tab is measured in
    // the weight it is drawn in.
    QFont titleFont() const { return UI::font(10.5, m_active ? QFont::Bold : QFont::Medium); }
    QSize sizeHint() const override
    {
        const QFontMetricsF m(titleFont());
        // The 18 is the 9 pixel margin on each side that paintEvent() leaves around the title.
        return QSize(int(std::ceil(m.horizontalAdvance(text()) + 18)), int(std::ceil(m.height() + 10)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the one pixel outline inside the widget; on its edge, half
        // the stroke would be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath plate = kit::continuousRoundedRect(r, 7);
        p.fillPath(plate, m_active ? UI::color(m_chrome.accent, 0.15) : UI::color(m_chrome.textPrimary, 0.05));
        p.setPen(QPen(m_active ? UI::color(m_chrome.accent, 0.5) : UI::color(m_chrome.separator, 0.35), 1));
        p.drawPath(plate);
        p.setFont(titleFont());
        p.setPen(m_active ? UI::color(m_chrome.textPrimary) : UI::color(m_chrome.textSecondary));
        p.drawText(QRectF(rect()).adjusted(9, 0, -9, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    bool m_active;
    Theme m_chrome;
};

// A paper colour: its gradient in a circle, a checkmark when chosen.
class Swatch : public QAbstractButton {
public:
    // Being checkable, the button toggles itself on a click, even when it was already chosen. The
    // refresh() that follows chooseColor() sets the mark again from the stored colour, so exactly
    // that paper ends up checked.
    Swatch(StickyPaper paper, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_paper(paper)
        , m_chrome(chrome)
    {
        setCheckable(true);
        setFixedSize(34, 35);
        setCursor(Qt::PointingHandCursor);
        setToolTip(StickyPapers::displayName(paper).toHtmlEscaped());
        setAccessibleName(StickyPapers::displayName(paper));
        setObjectName(QStringLiteral("swatch.") + StickyPapers::rawValue(paper));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 30 pixel circle in the 34 by 35 widget leaves 2 pixels at each side and 3.5 below,
        // where the shadow falls.
        const QRectF c(2, 1.5, 30, 30);
        QPainterPath circle;
        circle.addEllipse(c);
        UI::shadow(p, circle, QColor::fromRgbF(0, 0, 0, 0.12f), 2, QPointF(0, 1));
        QLinearGradient g(c.topLeft(), c.bottomLeft());
        g.setColorAt(0, StickyPapers::top(m_paper));
        g.setColorAt(1, StickyPapers::bottom(m_paper));
        p.fillPath(circle, g);
        const double line = isChecked() ? 2.5 : 1;
        p.setPen(QPen(isChecked() ? UI::color(m_chrome.accent) : UI::color(m_chrome.separator), line));
        p.setBrush(Qt::NoBrush);
        // Insets by half the pen width so the ring's outer edge stays on the circle. The 2.5 pen
        // moves in 1.25, and the thicker ring grows inwards.
        p.drawEllipse(c.adjusted(line / 2, line / 2, -line / 2, -line / 2));
        if (isChecked())
            SymbolLibrary::instance().draw(p, QStringLiteral("checkmark"), QRectF(c.center().x() - 6.5, c.center().y() - 6.5, 13, 13),
                                           StickyPapers::ink(m_paper));
    }

private:
    StickyPaper m_paper;
    Theme m_chrome;
};

} // namespace stickysettings

// Creates all the controls first and fills them in with the refresh() at the end, which touches
// nearly every member and so can't run earlier.
StickyNoteSettingsView::StickyNoteSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    using namespace stickysettings;
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    headerRow->addWidget(UI::label(L(QStringLiteral("sticky.notes"), QStringLiteral("Notes")), UI::font(11, QFont::DemiBold),
                                   UI::color(chrome.textSecondary), header));
    headerRow->addStretch(1);
    m_add = new SymbolTextButton(QStringLiteral("plus"), L(QStringLiteral("sticky.addNote"), QStringLiteral("Add")),
                                 UI::color(chrome.accent), header);
    m_add->setObjectName(QStringLiteral("sticky.add"));
    m_delete = new SymbolTextButton(QStringLiteral("minus"), L(QStringLiteral("sticky.removeNote"), QStringLiteral("Delete")),
                                    UI::color(chrome.textSecondary), header);
    m_delete->setObjectName(QStringLiteral("sticky.delete"));
    headerRow->addWidget(m_add);
    headerRow->addWidget(m_delete);
    connect(m_add, &QAbstractButton::clicked, this, &StickyNoteSettingsView::addNote);
    connect(m_delete, &QAbstractButton::clicked, this, &StickyNoteSettingsView::removeNote);
    stack->addWidget(header);

    m_tabRow = new QWidget(this);
    auto* tabs = new QHBoxLayout(m_tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(5);
    stack->addWidget(m_tabRow);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("sticky.noteEditor"));
    m_editor->setFont(UI::font(12.5));
    m_editor->setMinimumHeight(92);
    m_editor->setMaximumHeight(132);
    m_editor->setAccessibleName(L(QStringLiteral("sticky.notes"), QStringLiteral("Notes")));
    QColor plate = UI::color(chrome.textPrimary, 0.05);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                                           "padding: 4px 6px; selection-background-color: %4; }")
                                .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb), plate.name(QColor::HexArgb),
                                     UI::color(chrome.separator).name(QColor::HexArgb),
                                     UI::color(chrome.accent, 0.35).name(QColor::HexArgb)));
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Set while refresh() loads text into the editor; that change came from the settings and
        // must not be written back.
        if (m_loading)
            return;
        QString text = m_editor->toPlainText();
        if (text.size() > StickyNotes::maxCharacters) {
            // Cut what was typed or pasted past the cap; this runs again with the kept text.
            QTextCursor c(m_editor->document());
            c.setPosition(int(StickyNotes::capped(text).size()));
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            // Returns without storing, so text over the limit never reaches the settings. Removing
            // the tail emits textChanged again, and that run stores the shortened text.
            return;
        }
        // Starts from the settings as they are now, not from a copy kept by the view, so other
        // options and pages keep their latest values. Only the active page is written.
        WidgetSettings s = current();
        StickyNotes::write(s, StickyNotes::activeIndex(s), text);
        store(s);
    });
    stack->addWidget(m_editor);
    stack->addWidget(optionHint(L(QStringLiteral("sticky.editorNote"),
                                  QStringLiteral("Type your note here. This always works, even when the Desktop tile can't take keyboard focus.")),
                                chrome, this));

    const QStringList looks{QStringLiteral("paper"), QStringLiteral("frosted"), QStringLiteral("clear")};
    const SettingsBinding lookKey = bind(instance, TileOptions::noteLook().key, QStringLiteral("paper"));
    // Wraps the plain key binding so that a new look also runs refresh(): the colour row's
    // visibility and its title both depend on the look.
    Binding<QString> lookBinding{[lookKey] { return lookKey.get(); },
                                 [this, lookKey](const QString& v) {
                                     lookKey.set(v);
                                     refresh();
                                 }};
    m_look = new SegmentedSelector(
        looks,
        [](const QString& raw) {
            // Puts the raw value through the same StickyNoteWidget::look() that refresh() uses, so
            // a segment's title belongs to the look that value really selects.
            return StickyNoteWidget::title(StickyNoteWidget::look(WidgetSettings{{TileOptions::noteLook().key, raw}}));
        },
        lookBinding, chrome);
    m_look->setObjectName(TileOptions::noteLook().key);
    stack->addWidget(new OptionRow(L(QStringLiteral("sticky.look"), QStringLiteral("Look")), m_look, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("sticky.look.note"),
                                  QStringLiteral("Paper is the classic sheet. Frosted puts the note on translucent glass, tinted "
                                                 "with the colour below. Clear shows only the writing on your wallpaper.")),
                                chrome, this));

    m_colorRow = new QWidget(this);
    auto* colorColumn = new QVBoxLayout(m_colorRow);
    colorColumn->setContentsMargins(0, 0, 0, 0);
    colorColumn->setSpacing(8);
    m_colorTitle = UI::label(QString(), UI::Text::row(), UI::color(chrome.textPrimary), m_colorRow);
    colorColumn->addWidget(m_colorTitle);
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(10);
    swatches->setContentsMargins(0, 0, 0, 0);
    // Swatches are appended in the order of StickyPapers::all(). refresh() pairs the two lists by
    // index, so nothing else may be added to m_swatches.
    for (StickyPaper paper : StickyPapers::all()) {
        auto* swatch = new Swatch(paper, chrome, m_colorRow);
        const QString raw = StickyPapers::rawValue(paper);
        connect(swatch, &QAbstractButton::clicked, this, [this, raw] { chooseColor(raw); });
        swatches->addWidget(swatch);
        m_swatches << swatch;
    }
    swatches->addStretch(1);
    colorColumn->addLayout(swatches);
    stack->addWidget(m_colorRow);
    refresh();
}

// An instance without settings gives an empty set, so the handlers can insert into it without a
// special case.
WidgetSettings StickyNoteSettingsView::current() const
{
    return m_instance.get().settings.value_or(WidgetSettings());
}

void StickyNoteSettingsView::store(const WidgetSettings& settings)
{
    // Fetches the whole instance again and replaces only its settings, so its other fields go back
    // unchanged.
    WidgetInstance i = m_instance.get();
    i.settings = settings;
    m_instance.set(i);
}

void StickyNoteSettingsView::addNote()
{
    WidgetSettings s = current();
    // Changes the local copy in place; nothing is kept until store(). This handler doesn't check
    // the limit itself: refresh() hides the Add button once the limit is reached.
    StickyNotes::add(s);
    store(s);
    refresh();
}

void StickyNoteSettingsView::removeNote()
{
    WidgetSettings s = current();
    // The active index comes from the same copy the note is removed from, so both agree on which
    // note is meant.
    StickyNotes::remove(StickyNotes::activeIndex(s), s);
    store(s);
    refresh();
}

// Stores the index as text and does not check its range. It relies on its callers, the tabs, which
// are made for 0 to count - 1.
void StickyNoteSettingsView::selectNote(int index)
{
    WidgetSettings s = current();
    s.insert(QStringLiteral("activeNote"), QString::number(index));
    store(s);
    refresh();
}

void StickyNoteSettingsView::chooseColor(const QString& raw)
{
    WidgetSettings s = current();
    s.insert(StickyNoteOptions::color().key, raw);
    store(s);
    refresh();
}

void StickyNoteSettingsView::rebuildTabs()
{
    const std::optional<WidgetSettings> s = m_instance.get().settings;
    const int n = StickyNotes::count(s);
    const int active = StickyNotes::activeIndex(s);
    // Joins the active index and the titles into a record of what the row shows. Notes "Milk" and
    // "Call" with the second one active give "1|Milk|Call". If that matches the last record, the
    // existing tabs stay.
    QString shown = QString::number(active);
    for (int i = 0; i < n; ++i)
        shown += QLatin1Char('|') + StickyNotes::title(s, i);
    if (shown == m_tabsShown)
        return;
    m_tabsShown = shown;
    // A click on a tab leads here through selectNote() and refresh(), so that tab may still be
    // emitting its signal. deleteLater() keeps it alive until control is back in the event loop,
    // and hide() takes it off the screen meanwhile.
    for (QAbstractButton* b : std::as_const(m_tabButtons)) {
        b->hide();
        b->deleteLater();
    }
    m_tabButtons.clear();
    auto* row = static_cast<QHBoxLayout*>(m_tabRow->layout());
    // takeAt() hands over ownership of the layout item, so it is deleted here. That does not
    // delete the tab widget it held, and it also clears the old trailing stretch.
    while (QLayoutItem* item = row->takeAt(0))
        delete item;
    for (int i = 0; i < n; ++i) {
        auto* tab = new stickysettings::NoteTab(StickyNotes::title(s, i), i == active, m_chrome, m_tabRow);
        tab->setObjectName(QStringLiteral("sticky.tab.") + QString::number(i));
        connect(tab, &QAbstractButton::clicked, this, [this, i] { selectNote(i); });
        row->addWidget(tab);
        m_tabButtons << tab;
    }
    row->addStretch(1);
}

// Brings every control in line with the stored settings. It may be called at any time after
// construction, and it skips rebuilding tabs or reloading text that already match.
void StickyNoteSettingsView::refresh()
{
    const std::optional<WidgetSettings> s = m_instance.get().settings;
    const int n = StickyNotes::count(s);
    // Add disappears once the count reaches maxNotes. Delete and the tab row need at least two
    // notes, so with a single note only Add and the editor remain.
    m_add->setVisible(n <= StickyNotes::maxNotes - 1);
    m_delete->setVisible(n >= 2);
    rebuildTabs();
    m_tabRow->setVisible(n >= 2);
    const QString text = StickyNotes::text(s, StickyNotes::activeIndex(s));
    // Reloads only text that differs, because setPlainText() resets the cursor and the undo
    // history, which would disturb someone still editing.
    if (m_editor->toPlainText() != text) {
        // setPlainText() emits textChanged before it returns, so the flag has to be set around
        // this one call.
        m_loading = true;
        m_editor->setPlainText(text);
        m_loading = false;
    }
    m_look->refresh();
    const StickyNoteWidget::Look look = StickyNoteWidget::look(s);
    // The clear look has no paper to colour, so the row is hidden; the stored colour stays and
    // shows again with another look.
    m_colorRow->setVisible(look != StickyNoteWidget::Look::clear);
    m_colorTitle->setText(look == StickyNoteWidget::Look::frosted ? L(QStringLiteral("sticky.tint"), QStringLiteral("Tint"))
                                                                  : L(QStringLiteral("sticky.paper"), QStringLiteral("Paper")));
    // The fallback has to match the one declared in StickyNoteOptions::color(), or a note without
    // a stored colour would mark the wrong swatch.
    const QString selected = s ? s->value(StickyNoteOptions::color().key, QStringLiteral("yellow")) : QStringLiteral("yellow");
    for (int i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setChecked(StickyPapers::rawValue(StickyPapers::all().at(i)) == selected);
    // Rows may have been shown or hidden above, so the parent layout is told to ask for the size
    // again.
    updateGeometry();
}

// ActivationChange arrives both when the window gains and when it loses activation; the
// isActiveWindow() test keeps only the gain.
void StickyNoteSettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back to the window after typing on the desktop tile shows what was typed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

// Picks up changes stored while the panel was hidden.
void StickyNoteSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

} // namespace qv
