/*
 * Draws a notice with a mark, texts and an optional button, and lays an invisible child widget
 * over the button to take its clicks. body() builds the one description that both actionFrame()
 * and paintEvent() lay out at the widget's size, so the clickable area matches the drawn button.
 * Layout runs again for painting only when the size differs, and the finished drawing is kept
 * under a key of the notice's own.
 */
#include "parts/WidgetNotice.h"

#include "kit/Drawing.h"
#include "kit/Kit.h"
#include "kit/Symbol3D.h"
#include "host/AccessibleControls.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"

#include <QMouseEvent>
#include <QPainter>

namespace qv {

namespace {
// Names the drawn button in the layout and the child widget over it; actionFrame() looks the
// button up by this id.
const QString kButtonId = QStringLiteral("notice.action");
const QString kMarkId = QStringLiteral("notice.mark");

QString nextKeptKey()
{
    // Counts up for each notice, giving notice#1, notice#2 and so on, so that two notices do not
    // share a kept drawing.
    static quint64 serial = 0;
    return QStringLiteral("notice#%1").arg(++serial);
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}
} // namespace

// The transparent square over the drawn button: on the desktop a click on it
// reaches the button instead of moving the tile, and screen readers meet a
// button named by its title that they can press.
class WidgetNotice::ButtonArea : public QWidget, public accessible::PressSource {
public:
    ButtonArea(WidgetNotice* notice, const QString& title)
        : QWidget(notice)
        , m_notice(notice)
    {
        // Installed before the name: naming a widget makes its accessible object.
        accessible::install();
        setObjectName(kButtonId);
        setAccessibleName(title);
        ReceivesOwnClicks::receivesOwnClicks(this, true);
        setCursor(Qt::PointingHandCursor);
        setUpdatesEnabled(false); // drawn by the notice
    }
    // Runs the action directly, without passing through the mouse handlers.
    void accessiblePress() override { m_notice->m_content.action(); }

protected:
    // An ignored press would go on to the parent, and the release would then not come here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the button cancels the click, as with ordinary buttons.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_notice->m_content.action();
        event->accept();
    }

private:
    WidgetNotice* m_notice;
};

WidgetNotice::WidgetNotice(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_keptKey(nextKeptKey())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(accessibleLabel());
    // The title is dereferenced here, so hasButton() has to be asked first. The notice is the
    // child's parent and deletes it.
    if (hasButton())
        m_button = new ButtonArea(this, *m_content.actionTitle);
}

WidgetNotice::~WidgetNotice() = default;

void WidgetNotice::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rounded outwards so that no edge of the drawn button is left out: 10.4 to 50.2 becomes 10 to
    // 51. Without a frame the area is empty and takes no clicks.
    if (m_button)
        m_button->setGeometry(actionFrame().value_or(QRectF()).toAlignedRect());
}

QColor WidgetNotice::markColor() const
{
    // A tint is used exactly as given; only the fallback colours are faded.
    if (m_content.tint)
        return *m_content.tint;
    const QColor base = m_content.ink ? withOpacity(*m_content.ink, 0.82) : m_content.theme.textSecondary.toQColor();
    // The factors multiply: an opaque ink gives a mark of 0.82 * 0.75 = 0.615 alpha.
    return withOpacity(base, 0.75);
}

QString WidgetNotice::accessibleLabel() const
{
    QStringList parts;
    if (hasTitle())
        parts << *m_content.title;
    if (!m_content.message.isEmpty())
        parts << m_content.message;
    // Only the parts that are present are joined, so a missing title leaves no stray separator.
    return parts.join(QStringLiteral(". "));
}

kit::View WidgetNotice::body() const
{
    using namespace kit;
    const double s = m_content.size;
    const View mark = Symbol3D(m_content.symbol, s).foreground(markColor()).id(kMarkId);
    const QColor primary = m_content.ink ? *m_content.ink : m_content.theme.textPrimary.toQColor();
    const QColor secondary = m_content.ink ? withOpacity(*m_content.ink, 0.82) : m_content.theme.textSecondary.toQColor();
    const View title = hasTitle() ? Text(*m_content.title)
                                        .font(Font::system(titleSize(s), Weight::Semibold))
                                        .foreground(primary)
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.7)
                                  : View();
    // A function because the layouts want different texts: three leading lines in a row, four
    // centred ones in a column.
    auto message = [&](int lines, TextAlign align) {
        return Text(m_content.message)
            .font(Font::system(messageSize(s), Weight::Medium))
            .foreground(secondary)
            .multilineTextAlignment(align)
            .lineLimit(lines)
            .minimumScaleFactor(0.7)
            .fixedSize(Axes::Vertical)
            .id(QStringLiteral("notice.message"));
    };
    View button;
    if (hasButton()) {
        Views label;
        if (m_content.actionSymbol)
            label.push_back(Symbol(*m_content.actionSymbol).font(Font::system(9, Weight::Bold)));
        label.push_back(Text(*m_content.actionTitle).font(Font::system(10.5, Weight::Bold)).lineLimit(1));
        // Captured by value in the canvas below, which is painted from the layout after body() has
        // returned.
        const QColor accent = m_content.theme.accent.toQColor();
        button = HStack(label)
                     .spacing(4)
                     .foreground(QColor(Qt::white))
                     .padding({4.5, 11, 4.5, 11})
                     .background(Canvas([accent](QPainter& p, const QRectF& r) {
                         PlateMaterial{InsettableShape::capsule(), QBrush(accent), true, 1, 1, kit::pictureScale(p)}
                             .paintIn(p, r);
                     }))
                     .id(kButtonId);
    }
    const FrameSpec fill{.maxWidth = kInfinity, .maxHeight = kInfinity};
    switch (m_content.layout) {
    case Layout::symbol:
        // Only the mark is placed here; the title, message and button made above are left out.
        return mark.frame(fill);
    case Layout::row:
        // The spacer takes up the free width and pushes the button to the far end.
        return HStack({mark, VStack({title, message(3, TextAlign::Leading)}).alignment(HAlign::Leading).spacing(2),
                       Spacer(0), button})
            .spacing(rowSpacing(s))
            .padding({6, 10, 6, 10})
            .frame(fill);
    case Layout::column:
        break;
    }
    // The padding goes to a real button only, so a missing one adds no 2 points of its own.
    return VStack({mark, title, message(4, TextAlign::Center), button.isEmpty() ? View() : button.padding(Edge::Top, 2)})
        .spacing(columnSpacing(s))
        .padding(6)
        .frame(fill);
}

std::optional<QRectF> WidgetNotice::actionFrame() const
{
    if (!hasButton())
        return std::nullopt;
    // A layout of its own, because m_layout belongs to painting and has to stay in step with
    // m_laidOutFor.
    kit::Layout layout;
    layout.run(body(), size());
    return layout.frame(kButtonId);
}

QSize WidgetNotice::sizeHint() const
{
    return {160, 96};
}

void WidgetNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This must come before the drawing below, whose callback paints whatever m_layout holds.
    if (m_laidOutFor != size()) {
        m_layout.run(body(), size());
        m_laidOutFor = size();
    }
    // The content never changes: while a scene moves beneath, the notice is
    // copied, not laid out and shaped again on every frame; the first drawing
    // is laid as a picture too, so the button's antialiased edges keep their levels.
    kit::drawKept(painter, m_keptKey, QRectF(rect()), [this](QPainter& p) { m_layout.paint(p); }, true);
}


} // namespace qv
