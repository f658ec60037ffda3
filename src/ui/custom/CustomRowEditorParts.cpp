/*
 * Supplies the small painted controls and the colour and font helpers that the form's cards are
 * built from. The text controls measure in sizeHint what paintEvent later draws, so the two have
 * to change together. EditorSlot serves parts whose controls come and go: it compares a shape key,
 * rebuilds when the key differs, then runs the registered syncs to pull in current values.
 * CustomConditionLine sits on such a slot, reads through its spec's read callback, writes through
 * edit, and keeps no copy of the condition itself.
 */
#include "CustomRowEditorParts.h"

#include "CustomWidgetEditorModel.h"
#include "EditorField.h"
#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"
#include "ui/kit/InlineMenu.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

namespace qv {

// The palette service is optional and may also answer with nothing for a word; both cases end at
// the last line. The model is dereferenced without a check, so it has to be set before a card asks
// for a colour.
QColor CustomEditorContext::colorOf(const std::optional<QString>& word) const
{
    const CustomEditorServices& s = model->services();
    if (s.paletteColor)
        if (const std::optional<QColor> c = s.paletteColor(word, model->accentColor(chrome), chrome))
            return *c;
    return chrome.textPrimary.toQColor();
}

// Without a label service the raw word itself is shown, so a menu entry still has a text.
QString CustomEditorContext::colorLabel(const QString& word) const
{
    const CustomEditorServices& s = model->services();
    return s.paletteLabel ? s.paletteLabel(word) : word;
}

QColor CustomEditorContext::ink(const ThemeColor& c, qreal alpha) const
{
    QColor q = c.toQColor();
    q.setAlphaF(float(q.alphaF() * alpha));
    return q;
}

QFont editorFont(qreal points, QFont::Weight weight, bool mono)
{
    QFont f = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

QLabel* editorCaption(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent, bool wrap)
{
    auto* l = new QLabel(text, parent);
    l->setFont(editorFont(points, weight));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setWordWrap(wrap);
    // Plain text is forced because QLabel otherwise guesses the format, and a caption holding
    // something like a tag would be rendered as markup instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// ---- Glyph ----

EditorGlyph::EditorGlyph(const QString& symbol, qreal points, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    // Rounded up so the fixed box is never smaller than the symbol's scaled size. The glyph lets
    // mouse events through, so a click on it reaches the widget underneath.
    const int side = int(std::ceil(points * SymbolLibrary::kBoxPerPoint));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EditorGlyph::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void EditorGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    SymbolLibrary::instance().draw(p, m_symbol, QRectF(rect()), m_color);
}

// ---- Text button ----

EditorTextButton::EditorTextButton(const QString& symbol, const QString& text, qreal points, QFont::Weight weight,
                                   const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_points(points)
    , m_weight(weight)
    , m_color(color)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab focus alone means that a click does not take the keyboard focus, so a field being typed
    // in keeps it while the button is pressed.
    setFocusPolicy(Qt::TabFocus);
}

void EditorTextButton::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void EditorTextButton::setLabel(const QString& text)
{
    // Syncs may call this with the same text again and again; returning early spares the repaint
    // and the new layout pass.
    if (text == this->text())
        return;
    setText(text);
    updateGeometry();
}

void EditorTextButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

// A set box wins over the content. Otherwise the width is text plus glyph, with a gap of 4 only
// when both are there, rounded up with 1 spare pixel. A text of 30.2 and a glyph of 12 give 46.2,
// so 47 + 1 = 48.
QSize EditorTextButton::sizeHint() const
{
    if (!box.isEmpty())
        return box;
    const QFontMetricsF fm(editorFont(m_points, m_weight));
    const qreal glyph = m_symbol.isEmpty() ? 0 : m_points * SymbolLibrary::kBoxPerPoint;
    qreal w = fm.horizontalAdvance(text()) + glyph + (!m_symbol.isEmpty() && !text().isEmpty() ? 4 : 0);
    const qreal h = std::max(fm.height(), glyph);
    return QSizeF(std::ceil(w) + 1, std::ceil(h)).toSize();
}

void EditorTextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
    }
    // A disabled button is faded to 35% of its alpha. The symbol gets the same treatment below on
    // its own, since it may have a separate ink.
    QColor c = m_color;
    if (!isEnabled())
        c.setAlphaF(c.alphaF() * 0.35f);
    const QFont f = editorFont(m_points, m_weight);
    const QFontMetricsF fm(f);
    const qreal glyph = m_symbol.isEmpty() ? 0 : m_points * SymbolLibrary::kBoxPerPoint;
    const qreal gap = !m_symbol.isEmpty() && !text().isEmpty() ? 4 : 0;
    const qreal contentW = fm.horizontalAdvance(text()) + glyph + gap;
    // With a fixed box the glyph and text are centred as one group; at natural size they start at
    // the left edge, because the widget is as wide as its content.
    qreal x = box.isEmpty() ? 0 : (r.width() - contentW) / 2;
    if (!m_symbol.isEmpty()) {
        QColor s = symbolInk.isValid() ? symbolInk : c;
        if (!isEnabled())
            s.setAlphaF(s.alphaF() * 0.35f);
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, r.center().y() - glyph / 2, glyph, glyph), s);
        x += glyph + gap;
    }
    if (!text().isEmpty()) {
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

// ---- Chip ----

EditorChip::EditorChip(const QString& title, const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_chrome(chrome)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void EditorChip::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QSize EditorChip::sizeHint() const
{
    // Measured in bold, the font of the on state, although an off chip is drawn in medium. The
    // hint therefore stays the same when the chip is toggled, and its neighbours don't shift.
    const QFontMetricsF fm(editorFont(9.5, QFont::Bold));
    return QSizeF(std::ceil(fm.horizontalAdvance(text())) + 12 + 1, std::ceil(fm.height()) + 5).toSize();
}

void EditorChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QColor fill = m_on ? m_chrome.accent.toQColor() : m_chrome.textPrimary.toQColor();
    if (!m_on)
        fill.setAlphaF(0.06f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(editorFont(9.5, m_on ? QFont::Bold : QFont::Medium));
    p.setPen(m_on ? QColor(Qt::white) : m_chrome.textSecondary.toQColor());
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- Menu label ----

EditorMenuLabel::EditorMenuLabel(qreal points, QFont::Weight weight, QWidget* parent)
    : QWidget(parent)
    , m_points(points)
    , m_weight(weight)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EditorMenuLabel::setContent(const QString& symbol, const QString& text, const QColor& color)
{
    if (symbol == m_symbol && text == m_text && color == m_color)
        return;
    // Swapping one symbol for another keeps the glyph box, so a new size is announced only when a
    // symbol appears or vanishes or the text changes. The parent is told as well, because its own
    // size may follow from this label.
    const bool resized = symbol.isEmpty() != m_symbol.isEmpty() || text != m_text;
    m_symbol = symbol;
    m_text = text;
    m_color = color;
    if (resized) {
        updateGeometry();
        if (parentWidget())
            parentWidget()->updateGeometry();
    }
    update();
}

QSize EditorMenuLabel::sizeHint() const
{
    const QFontMetricsF fm(editorFont(m_points, m_weight));
    // A symbolPoints of 0 falls back to the text's size. paintEvent repeats this expression and
    // the gaps of 3, so an edit to one without the other would cut off or misplace the chevron.
    const qreal glyph = m_symbol.isEmpty() ? 0 : (symbolPoints > 0 ? symbolPoints : m_points) * SymbolLibrary::kBoxPerPoint;
    qreal w = fm.horizontalAdvance(m_text);
    if (glyph > 0)
        w += glyph + (m_text.isEmpty() ? 0 : 3);
    if (chevron)
        w += 3 + 6.5 * SymbolLibrary::kBoxPerPoint;
    return QSizeF(std::ceil(w) + 1, std::ceil(std::max(fm.height(), glyph))).toSize();
}

void EditorMenuLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QFont f = editorFont(m_points, m_weight);
    const QFontMetricsF fm(f);
    qreal x = 0;
    const qreal glyph = m_symbol.isEmpty() ? 0 : (symbolPoints > 0 ? symbolPoints : m_points) * SymbolLibrary::kBoxPerPoint;
    if (glyph > 0) {
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(x, r.center().y() - glyph / 2, glyph, glyph), m_color);
        x += glyph + (m_text.isEmpty() ? 0 : 3);
    }
    p.setFont(f);
    p.setPen(m_color);
    const qreal tw = fm.horizontalAdvance(m_text);
    // The text rectangle is 1 wider than the measured advance, so rounding can't clip the last
    // letter; the chevron is still placed from the exact advance.
    p.drawText(QRectF(x, 0, tw + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    x += tw;
    if (chevron) {
        const qreal c = 6.5 * SymbolLibrary::kBoxPerPoint;
        SymbolLibrary::instance().draw(p, QStringLiteral("chevron.down"), QRectF(x + 3, r.center().y() - c / 2, c, c), m_color);
    }
}

// ---- Dot ----

EditorDot::EditorDot(const QColor& border, QWidget* parent)
    : QWidget(parent)
    , m_border(border)
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EditorDot::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void EditorDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle spans 1.5 to 14.5 in the 16-pixel box. The 1-pixel pen straddles that edge, so
    // the ring covers 1 to 15 and stays inside the widget.
    const QRectF r(1.5, 1.5, 13, 13);
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_color);
    p.drawEllipse(r);
}

// ---- Slot ----

EditorSlot::EditorSlot(std::function<QByteArray()> shape, Build build, Qt::Orientation orientation, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_shape(std::move(shape))
    , m_build(std::move(build))
{
    m_layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                             : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The first build runs inside the constructor, before the caller has its pointer to the slot.
    // A build function must therefore use the slot passed to it, as the condition line does, and
    // not a member that is assigned from this constructor.
    sync();
}

// The syncs run after a rebuild too, so a build function may create its controls empty and leave
// the filling to addSync. They run in the order in which they were added.
void EditorSlot::sync()
{
    const QByteArray shape = m_shape ? m_shape() : QByteArray();
    if (!m_built || shape != m_last) {
        rebuild();
        m_last = shape;
    }
    for (const auto& s : m_syncs)
        s();
}

void EditorSlot::rebuild()
{
    // Cleared before the widgets go, since the old syncs hold bare pointers to them. The build
    // function below registers new ones.
    m_syncs.clear();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deleted later: the click that asked for this may come from inside it.
            w->hide();
            // Detaching takes the old control out of the slot at once, so a lookup by object name
            // finds the new one while the old one still waits for deletion. A stretch has no
            // widget and needs only its item deleted.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    m_build(this, m_layout);
    // The first build isn't counted, so rebuilds() tells how often a shape change replaced the
    // controls after creation.
    if (m_built)
        ++m_rebuilds;
    m_built = true;
}

// ---- Condition line ----

CustomConditionLine::CustomConditionLine(Spec spec, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_chrome(chrome)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_slot = new EditorSlot(
        [this] {
            // Three shapes exist: no condition, a condition without a comparison text, and one
            // with it. Moving between two comparisons that both need a text keeps the shape, so
            // the fields stay and typing isn't interrupted.
            const std::optional<CustomCondition> c = m_spec.read();
            if (!c)
                return QByteArray("none");
            return QByteArray(CustomCondition::needsComparison(c->when) ? "than" : "plain");
        },
        [this](EditorSlot* slot, QBoxLayout* into) {
            // Reset first, because the old controls are on their way to deletion. After the build
            // the accessors return null for whatever the current shape doesn't hold.
            m_value = nullptr;
            m_than = nullptr;
            m_add = nullptr;
            m_menu = nullptr;
            const QColor secondary = m_chrome.textSecondary.toQColor();
            const std::optional<CustomCondition> c = m_spec.read();
            if (!c) {
                QAbstractButton* add = nullptr;
                if (m_spec.addAsChip)
                    add = new EditorChip(m_spec.addTitle, m_chrome, slot);
                else
                    add = new EditorTextButton(m_spec.addSymbol, m_spec.addTitle, 10.5, QFont::Medium, m_chrome.accent.toQColor(), slot);
                add->setObjectName(QStringLiteral("conditionAdd"));
                // The starting condition is asked for at the click, not at build time, so it
                // reflects the state of the document at that moment.
                QObject::connect(add, &QAbstractButton::clicked, slot, [this] {
                    const CustomCondition start = m_spec.start();
                    m_spec.edit([start](std::optional<CustomCondition>& cond) { cond = start; });
                });
                m_add = add;
                into->addWidget(add);
                into->addStretch(1);
                return;
            }
            into->setSpacing(6);
            into->addWidget(new EditorGlyph(m_spec.symbol, 9.5, secondary, slot));
            // The field reads the condition anew each time instead of capturing it. Emptied text
            // is stored as an empty, non-null string; the condition itself is dropped only by the
            // remove button.
            auto* value = new EditorField(
                {[this] {
                     const auto cond = m_spec.read();
                     return cond ? cond->value : QString();
                 },
                 [this](const QString& t) {
                     m_spec.edit([t](std::optional<CustomCondition>& cond) {
                         if (cond)
                             cond->value = t.isNull() ? QString(QLatin1String("")) : t;
                     });
                 }},
                m_spec.valuePlaceholder, true, m_chrome, slot);
            value->setObjectName(QStringLiteral("conditionValue"));
            m_value = value;
            into->addWidget(value, 1);
            slot->addSync([value] { value->sync(); });
            auto* label = new EditorMenuLabel(10, QFont::DemiBold, nullptr);
            QList<InlineMenuItem> items;
            for (const CustomCondition::When when :
                 {CustomCondition::When::above, CustomCondition::When::below, CustomCondition::When::equals,
                  CustomCondition::When::notEquals, CustomCondition::When::empty, CustomCondition::When::notEmpty}) {
                InlineMenuItem item;
                item.title = CustomCondition::title(when);
                item.action = [this, when] {
                    m_spec.edit([when](std::optional<CustomCondition>& cond) {
                        if (cond)
                            cond->when = when;
                    });
                };
                items << item;
            }
            auto* menu = new InlineMenu(items, 130, label, m_chrome, slot);
            menu->setObjectName(QStringLiteral("conditionMenu"));
            m_menu = menu;
            into->addWidget(menu);
            QColor ink = m_chrome.textPrimary.toQColor();
            ink.setAlphaF(ink.alphaF() * 0.85f);
            // The title is set here and not at build time, since choosing another comparison may
            // leave the shape, and so the label, in place. The bare label pointer holds because a
            // rebuild clears the syncs first.
            slot->addSync([this, label, ink] {
                const auto cond = m_spec.read();
                if (cond)
                    label->setContent(QString(), CustomCondition::title(cond->when), ink);
            });
            if (CustomCondition::needsComparison(c->when)) {
                auto* than = new EditorField(
                    {[this] {
                         const auto cond = m_spec.read();
                         return cond ? cond->than.value_or(QString()) : QString();
                     },
                     [this](const QString& t) {
                         m_spec.edit([t](std::optional<CustomCondition>& cond) {
                             if (cond)
                                 cond->than = t.isNull() ? QString(QLatin1String("")) : t;
                         });
                     }},
                    m_spec.thanPlaceholder, false, m_chrome, slot);
                than->setObjectName(QStringLiteral("conditionThan"));
                than->setFixedWidth(m_spec.thanWidth);
                m_than = than;
                into->addWidget(than);
                slot->addSync([than] { than->sync(); });
            }
            auto* remove = new EditorTextButton(QStringLiteral("xmark.circle.fill"), QString(), 10, QFont::Normal, secondary, slot);
            remove->setObjectName(QStringLiteral("conditionRemove"));
            // Dropping the condition changes the shape, so a sync that follows from this edit
            // replaces the very button being clicked; the slot's delayed deletion makes that
            // possible.
            QObject::connect(remove, &QAbstractButton::clicked, slot,
                             [this] { m_spec.edit([](std::optional<CustomCondition>& cond) { cond.reset(); }); });
            into->addWidget(remove);
        },
        Qt::Horizontal, 6, this);
    row->addWidget(m_slot, 1);
}

void CustomConditionLine::sync()
{
    m_slot->sync();
}

} // namespace qv
