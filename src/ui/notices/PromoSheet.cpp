/*
 * Builds the sheet that offers one of two products and records in the preferences that it was
 * seen. A PromoProduct value picks the name, the preference key and the page address, and the
 * sheet's constructor turns them into the stage, the link pill, the texts and the buttons. A
 * product is pending while it has a page and its key is not set; showing the sheet on screen or
 * pressing either button sets the key. Closing is left to the caller: both buttons end by running
 * onClose, and the sheet does not hide itself.
 */
#include "ui/notices/PromoSheet.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/PreviewWallpaper.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBuild.h"
#include "ui/notices/NoticeButtons.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kStageHeight = 330;
// Shared by the stage and the sheet, so the picture reaches both side edges without a gap. Change
// it here only, or the two widths drift apart.
constexpr int kSheetWidth = 640;

// The picture stage: the preview wallpaper and a soft glow. No pictures of
// the products are shipped, so the stage stays empty above them.
class PromoStage : public QWidget {
public:
    // The glow comes in from outside because it differs by product: opacity and radius shape the
    // fade, and the frame is the ellipse that the fade is clipped to.
    PromoStage(qreal glowOpacity, qreal glowRadius, QSizeF glowFrame, QWidget* parent)
        : QWidget(parent)
        , m_opacity(glowOpacity)
        , m_radius(glowRadius)
        , m_frame(glowFrame)
    {
        setFixedSize(kSheetWidth, kStageHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The wallpaper goes down first over the whole stage, and the glow is blended on top of
        // it.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        PreviewWallpaper::paint(p, size());
        // Centres the frame in the stage. With 560 × 260 in 640 × 330 the offset is (80, 70) / 2,
        // so the ellipse starts at (40, 35).
        const QRectF glow(QPointF(width() - m_frame.width(), height() - m_frame.height()) / 2, m_frame);
        // The fade is circular while the ellipse is wide. At radius 260 in the 560 wide frame it
        // reaches zero 20 short of the left and right ends (280 from the centre), so no edge shows
        // there. Keep the radius below half the frame's width when changing either.
        QRadialGradient g(glow.center(), m_radius);
        g.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(m_opacity)));
        g.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(glow);
    }

private:
    qreal m_opacity, m_radius;
    QSizeF m_frame;
};

// The rounded pill with the product page's host.
class LinkPill : public QAbstractButton {
public:
    LinkPill(const QString& text, QColor accent, QWidget* parent)
        : QAbstractButton(parent)
        , m_accent(accent)
    {
        setText(text);
        setFont(UI::font(11, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }
    // The width must agree with the fixed places in paintEvent. The text is drawn in the width
    // less 26 on the left and 24 on the right, 50 in all, and the hint adds 52. A text 60 wide
    // gives a pill of 112 and a text area of 62, so it is not cut.
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        // Rounded up before the padding is added, since a fraction lost here would come off the
        // text.
        return QSizeF(std::ceil(fm.horizontalAdvance(text())) + 20 + 2 * 16, std::ceil(fm.height()) + 10).toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 0.8 pen, so the outline's outer half stays inside the widget instead
        // of being clipped.
        const QRectF r = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
        p.setBrush(UI::withAlpha(m_accent, 0.14));
        p.setPen(QPen(UI::withAlpha(m_accent, 0.3), 0.8));
        // A corner radius of half the height makes the ends full half circles at whatever height
        // the font gives.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // The left symbol covers 10 to 22, which leaves a gap of 4 before the text at 26. The
        // arrow further down is placed from the right edge instead, so it moves with the width.
        SymbolLibrary::instance().draw(p, QStringLiteral("safari"), QRectF(10, (height() - 12) / 2.0, 12, 12), m_accent);
        p.setPen(m_accent);
        p.setFont(font());
        p.drawText(QRectF(26, 0, width() - 26 - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        SymbolLibrary::instance().draw(p, QStringLiteral("arrow.up.right"), QRectF(width() - 20, (height() - 10) / 2.0, 10, 10),
                                       m_accent);
    }

private:
    QColor m_accent;
};

// One fact chip: a symbol and a short text on a faint capsule.
QWidget* factChip(const QString& symbol, const QString& text, const Theme& theme, QWidget* parent)
{
    // A local class without Q_OBJECT: it overrides painting only and declares no signals or slots,
    // so it needs no moc step.
    class Chip : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
            p.setBrush(QColor::fromRgbF(1, 1, 1, 0.06f));
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 0.8));
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
    };
    // The chip belongs to `parent`, and its layout and labels belong to the chip, so the caller
    // has nothing to delete.
    auto* chip = new Chip(parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(9, 5, 9, 5);
    row->setSpacing(5);
    row->addWidget(noticeSymbol(symbol, UI::color(theme.accent), QSize(13, 13), 10, chip), 0, Qt::AlignVCenter);
    row->addWidget(UI::label(text, UI::font(11, QFont::Medium), UI::withAlpha(UI::color(theme.textPrimary), 0.85), chip));
    // Fixed in both directions, so the chip keeps the size of its symbol and text, and the stretch
    // at the end of the facts row takes the spare width.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

} // namespace

// Product names do not go through L(), so they read the same in every language.
QString PromoProduct::name() const { return which == Which::brimlet ? QStringLiteral("Brimlet") : QStringLiteral("Halyard"); }

// One key for each product, so seeing one sheet leaves the other pending. The strings are stored
// on users' machines: renaming one would make its sheet pending again for people who have already
// seen it.
QString PromoProduct::seenKey() const
{
    return which == Which::brimlet ? QStringLiteral("quorvane.brimletPromo.seen") : QStringLiteral("quorvane.halyardPromo.seen");
}

std::optional<QUrl> PromoProduct::url() const
{
    return NoticeBuild::httpsUrl(which == Which::brimlet ? NoticeBuild::brimletAddress() : NoticeBuild::halyardAddress());
}

// The page is checked first, so without one the answer is false and the preference is not read. A
// product that gains a page in a later build is therefore still pending if its sheet was never
// seen.
bool PromoProduct::isPending(Preferences& p) const { return url() && !p.boolValue(seenKey()); }
bool PromoProduct::isPending() const { return isPending(Preferences::standard()); }

// Setting the key again stores the same value, so repeated calls are harmless. The sheet relies on
// this, as it marks on show and again on a button.
void PromoProduct::markSeen(Preferences& p) const
{
    p.setValue(seenKey(), true);
    p.sync();
}

bool BrimletPromo::isPending() { return PromoProduct::brimlet().isPending(); }
bool HalyardPromo::isPending() { return PromoProduct::halyard().isPending(); }

// `onClose` may be empty, and the handlers test it before the call. Both it and `page` are
// captured by value, because the lambdas run long after the constructor's locals are gone.
PromoSheet::PromoSheet(PromoProduct product, QColor accent, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_product(product)
    , m_theme(Theme::appChromeDark())
{
    // The accent must be in the theme before anything below is built: the pill, the chips and the
    // buttons are all handed m_theme or a colour from it.
    m_theme.accent = ThemeColor::fromQColor(accent);
    const bool brimlet = product.which == PromoProduct::Which::brimlet;
    setFixedWidth(kSheetWidth);
    UI::applyChrome(this, m_theme);
    auto* column = new QVBoxLayout(this);
    // No margins on the outer column, so the stage touches the sheet's edges; the text gets its
    // margins from the inner layout.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(brimlet ? new PromoStage(0.28, 260, QSizeF(560, 260), this) : new PromoStage(0.22, 220, QSizeF(480, 260), this));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(26, 12, 26, 20);
    content->setSpacing(11);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addSpacing(76); // clear of the product's icon
    nameRow->addWidget(UI::label(product.name(), UI::roundedFont(13), UI::color(m_theme.textSecondary), this));
    nameRow->addStretch(1);
    // Read once and shared by the pill and the open button, so both lead to the same page.
    const std::optional<QUrl> page = product.url();
    // Without a page there is no pill, but the rest of the sheet is built as usual.
    if (page) {
        auto* pill = new LinkPill(page->host(), UI::color(m_theme.accent), this);
        if (brimlet)
            pill->setToolTip(page->toString().toHtmlEscaped());
        // The pill only opens the page. The sheet stays up, unlike with the open button.
        connect(pill, &QAbstractButton::clicked, this, [page] { QDesktopServices::openUrl(*page); });
        nameRow->addWidget(pill);
    }
    content->addLayout(nameRow);
    content->addSpacing(6);
    const QString title = brimlet ? L(QStringLiteral("updatepreview.brimlet222"), QStringLiteral("Widgets now in your notch too"))
                                  : L(QStringLiteral("updatepreview.halyardTitle"), QStringLiteral("Your Mac, live in the menu bar"));
    content->addWidget(UI::label(title, UI::roundedFont(22), UI::color(m_theme.textPrimary), this, true));
    const QString body =
        brimlet ? L(QStringLiteral("updatepreview.brimlet222.body"),
                    QStringLiteral("Brimlet is my second widget app, made for the notch of your MacBook. Weather, calendar, "
                                   "music, system and 50 more widgets open right under the notch when you point at it, in "
                                   "the same glass looks."))
                : L(QStringLiteral("updatepreview.halyard222"),
                    QStringLiteral("Also by me: CPU, GPU, memory, battery and fans, live in your menu bar. Pay once, no "
                                   "subscription."));
    content->addWidget(UI::label(body, UI::font(12.5), UI::color(m_theme.textSecondary), this, true));
    // The second product has no facts row, so its sheet comes out shorter; only the width is
    // fixed.
    if (brimlet) {
        auto* facts = new QHBoxLayout;
        facts->setSpacing(8);
        facts->addWidget(factChip(QStringLiteral("square.grid.2x2"), L(QStringLiteral("brimlet.fact.widgets"), QStringLiteral("55 widgets")), m_theme, this));
        facts->addWidget(factChip(QStringLiteral("checkmark.seal"), L(QStringLiteral("brimlet.fact.once"), QStringLiteral("Pay once")), m_theme, this));
        facts->addWidget(factChip(QStringLiteral("globe"), L(QStringLiteral("brimlet.fact.languages"), QStringLiteral("8 languages")), m_theme, this));
        facts->addWidget(factChip(QStringLiteral("laptopcomputer"), L(QStringLiteral("brimlet.fact.mac"), QStringLiteral("macOS 15, Apple Silicon")), m_theme, this));
        facts->addStretch(1);
        content->addLayout(facts);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_later = new KitButton(L(QStringLiteral("campaign.later"), QStringLiteral("Maybe later")),
                            AccentButtonStyle{AccentButtonStyle::Kind::glass}, m_theme, this);
    m_open = new KitButton(brimlet ? L(QStringLiteral("updatepreview.openBrimlet222"), QStringLiteral("Take a look at Brimlet"))
                                   : L(QStringLiteral("updatepreview.openHalyard"), QStringLiteral("Take a look at Halyard")),
                           AccentButtonStyle{AccentButtonStyle::Kind::prominent}, m_theme, this);
    buttons->addWidget(m_later);
    buttons->addWidget(m_open);
    content->addLayout(buttons);
    column->addLayout(content);

    // The seen mark is stored before onClose runs, so a caller that asks isPending() from there
    // gets false and does not offer this sheet again.
    connect(m_later, &QAbstractButton::clicked, this, [this, onClose] {
        markSeen();
        if (onClose)
            onClose();
    });
    // With no page this button acts like "Maybe later": it marks the product and closes.
    connect(m_open, &QAbstractButton::clicked, this, [this, onClose, page] {
        if (page)
            QDesktopServices::openUrl(*page);
        markSeen();
        if (onClose)
            onClose();
    });
    // The keys go through click(), so they run the same handlers as the mouse. A QShortcut works
    // across its window by default, so it does not matter which child has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_later, &QAbstractButton::click);
    // Qt reports the main Return key and the keypad's Enter as two keys, so each gets its own
    // shortcut.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* ret = new QShortcut(QKeySequence(key), this);
        connect(ret, &QShortcut::activated, m_open, &QAbstractButton::click);
    }
}

void PromoSheet::markSeen() { m_product.markSeen(Preferences::standard()); }

// Paints the ground behind the texts; the stage is a child and draws over its own part.
void PromoSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), UI::color(m_theme.surface));
}

// A widget may be shown more than once, for example after its window was minimised; marking again
// changes nothing.
void PromoSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Seen once shown on screen; a capture draws it without showing it.
    if (!window()->testAttribute(Qt::WA_DontShowOnScreen))
        markSeen();
}

} // namespace qv
