/*
 * Draws the parts that notice views share: the look derived from a notice, the capsule button, the
 * row of action buttons and the code box. NoticeButtons makes one NoticeCapsule per action and
 * sends its click to NoticeService::perform(). A capsule measures and paints itself from the same
 * markSide(), so the room it asks for and what it draws agree. NoticeCode copies its text to the
 * clipboard itself, without the service.
 */
#include "ui/notices/NoticeButtons.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "parts/TurningWheel.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeService.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace qv {

namespace NoticeLook {

QColor defaultAccent() { return QColor::fromRgbF(0.45f, 0.56f, 0.98f); }

QColor accent(const Notice& notice) { return notice.accentColor().value_or(defaultAccent()); }

QString icon(const Notice& notice)
{
    // An unknown name falls back, as an absent one does.
    if (notice.symbol && SymbolLibrary::instance().contains(*notice.symbol))
        return *notice.symbol;
    return QStringLiteral("megaphone.fill");
}

// The language is looked up at each call, but a widget that has taken the text keeps it until it
// is built again.
QString title(const Notice& notice) { return Notice::localized(notice.title, Localization::language()); }
QString body(const Notice& notice) { return Notice::localized(notice.body, Localization::language()); }

} // namespace NoticeLook

SymbolMark* noticeSymbol(const QString& name, const QColor& color, QSize frame, qreal points, QWidget* parent)
{
    auto* mark = new SymbolMark(name, color, frame, points, parent);
    mark->setAttribute(Qt::WA_TranslucentBackground);
    return mark;
}

NoticeCapsule::NoticeCapsule(const QString& text, Look look, QColor accent, QFont font, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_accent(accent)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the capsule, while a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

namespace {

constexpr qreal kMarkGap = 6;
// The key under which m_motion keeps the wheel; setBusy(), wheelTurns() and paintEvent() must all
// use the same one to find it.
const QString kWheel = QStringLiteral("wheel");

} // namespace

qreal NoticeCapsule::markSide() const
{
    // Zero means no mark and no gap. A symbol and the wheel get the same side, so a capsule that
    // has a symbol keeps its width when it turns busy.
    return m_symbol.isEmpty() && !m_busy ? 0 : QFontInfo(font()).pixelSize() * SymbolLibrary::kBoxPerPoint;
}

void NoticeCapsule::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    // sizeHint() depends on whether there is a mark, so the layout has to ask again; a repaint
    // alone would squeeze the caption.
    updateGeometry();
    update();
}

void NoticeCapsule::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // The motion is made at the first busy state only, so a capsule that is never busy carries
    // none. As a child of the capsule it is deleted along with it.
    if (!m_motion && busy) {
        m_motion = new kit::Motion([this] { update(); }, this);
        m_motion->setFrameRate(30);
    }
    if (m_motion) {
        // Read again at each change of state, so a changed motion preference takes effect the next
        // time the capsule turns busy or idle.
        m_motion->setHeld(!UI::animates());
        TurningWheel::in(m_motion, kWheel, busy);
    }
    updateGeometry();
    update();
}

bool NoticeCapsule::wheelTurns() const
{
    const auto wheel = m_motion ? std::dynamic_pointer_cast<TurningWheel>(m_motion->existing(kWheel)) : nullptr;
    // Being busy is not enough: under reduced motion the wheel may be drawn standing still, which
    // is not turning.
    return m_busy && wheel && m_motion->isDriving();
}

QSize NoticeCapsule::sizeHint() const
{
    const QFontMetricsF fm(font());
    const qreal mark = markSide();
    const QSizeF caption(fm.horizontalAdvance(text()) + (mark > 0 ? mark + kMarkGap : 0), fm.height());
    if (m_look == Look::link)
        return QSizeF(std::ceil(caption.width()) + 2, std::ceil(caption.height()) + 2).toSize();
    // Leaves 12 at each side and 6 above and below. A caption measuring 50.3 by 15 without a mark
    // gives 51 + 24 by 15 + 12, so 75 by 27. A link gets just 2 more each way, having no shape to
    // fill.
    return QSizeF(std::ceil(caption.width()) + 24, std::ceil(caption.height()) + 12).toSize();
}

void NoticeCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QColor label = m_accent;
    if (m_look != Look::link) {
        QColor fill = m_look == Look::filled ? m_accent : UI::withAlpha(m_accent, 0.14);
        label = m_look == Look::filled ? m_label : m_accent;
        // Disabled colours come from the palette's text colour and replace the accent altogether,
        // for filled and tinted capsules alike.
        if (!isEnabled()) {
            const QColor ink = palette().color(QPalette::WindowText);
            fill = UI::withAlpha(ink, 0.08);
            label = UI::withAlpha(ink, 0.55);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? fill.darker(112) : fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    } else if (isDown()) {
        label = UI::withAlpha(m_accent, 0.6);
    }
    p.setPen(label);
    p.setFont(font());
    const qreal mark = markSide();
    if (mark <= 0) {
        p.drawText(r, Qt::AlignCenter, text());
        return;
    }
    const qreal caption = QFontMetricsF(font()).horizontalAdvance(text());
    // Centres mark, gap and caption as one group. With a width of 120, a mark of 14 and a caption
    // of 60, left is (120 - 14 - 6 - 60) / 2 = 20, so the mark spans 20 to 34 and the caption
    // starts at 40.
    const qreal left = (r.width() - mark - kMarkGap - caption) / 2;
    const QRectF box(left, (r.height() - mark) / 2, mark, mark);
    if (m_busy) {
        // Three quarters of a ring, turning clockwise.
        const auto wheel = m_motion ? std::dynamic_pointer_cast<TurningWheel>(m_motion->existing(kWheel)) : nullptr;
        const double turned = wheel ? wheel->angle() : 0;
        p.setPen(QPen(label, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. At turned
        // = 0 the arc starts at 90, the top; at turned = 90 it starts at 0, a quarter further
        // clockwise. The negative span draws clockwise too.
        p.drawArc(box.adjusted(2, 2, -2, -2), int(std::lround((90 - turned) * 16)), -270 * 16);
        // The arc's thick pen must not stay set for the caption below.
        p.setPen(label);
    } else {
        SymbolLibrary::instance().draw(p, m_symbol, box, label);
    }
    p.drawText(QRectF(box.right() + kMarkGap, 0, caption + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QList<Notice::Action> NoticeButtons::actions(const Notice& notice)
{
    QList<Notice::Action> out;
    for (const Notice::Action& a : notice.actions)
        if (a.kind != Notice::Action::Kind::dismiss)
            out << a;
    return out;
}

NoticeButtons::NoticeButtons(const Notice& notice, NoticeService* service, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QColor accent = NoticeLook::accent(notice);
    const QList<Notice::Action> list = actions(notice);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Notice::Action action = list[i];
        auto* button = new NoticeCapsule(NoticeService::label(action),
                                         i == 0 ? NoticeCapsule::Look::filled : NoticeCapsule::Look::tinted, accent,
                                         UI::font(12, QFont::DemiBold), this);
        // The service may be null or be destroyed before the row is; a click then skips perform()
        // but still reaches onDone. Action and notice are captured by value because the
        // constructor's arguments are gone by the time of a click.
        QPointer<NoticeService> guard(service);
        connect(button, &QAbstractButton::clicked, this, [guard, action, notice, onDone] {
            if (guard)
                guard->perform(action, notice);
            // Copying leaves the notice in place, so its code can still be read; perform()
            // likewise does not dismiss on a copy.
            if (action.kind != Notice::Action::Kind::copy && onDone)
                onDone();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons << button;
    }
    // Without buttons the row would still be a widget in its host's layout, so it is pinned to no
    // size.
    if (list.isEmpty())
        setFixedSize(0, 0);
}

NoticeCode::NoticeCode(const QString& code, QColor accent, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_code(code)
    , m_accent(accent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(8);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(UI::font(13).pointSizeF());
    mono.setWeight(QFont::Bold);
    row->addWidget(UI::label(code, mono, UI::ink(chrome, &Theme::textPrimary), this), 0, Qt::AlignVCenter);

    auto* copy = new QToolButton(this);
    copy->setAutoRaise(true);
    copy->setCursor(Qt::PointingHandCursor);
    // Qt tooltips render text that looks like HTML as rich text; escaping keeps a translation
    // literal.
    copy->setToolTip(L(QStringLiteral("notice.action.copy"), QStringLiteral("Copy code")).toHtmlEscaped());
    copy->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    copy->setFixedSize(18, 18);
    m_symbol = noticeSymbol(QStringLiteral("doc.on.doc"), accent, QSize(18, 18), 11, copy);
    // The symbol covers the whole tool button, so without this it would take the clicks meant for
    // the button beneath.
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_copy = copy;
    connect(copy, &QAbstractButton::clicked, this, [this] {
        if (auto* clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(m_code);
        }
        m_copied = true;
        m_symbol->setName(QStringLiteral("checkmark"));
    });
    row->addWidget(copy, 0, Qt::AlignVCenter);
    // Keeps the tinted box at the size of its content instead of letting a layout stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString NoticeCode::copyButtonSymbol() const { return m_symbol->name(); }

void NoticeCode::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::continuousRoundedRect(rect(), 8), UI::withAlpha(m_accent, 0.12));
}

} // namespace qv
