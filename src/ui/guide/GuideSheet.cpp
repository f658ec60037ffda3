#include "GuideSheet.h"

#include "GuideFrames.h"
#include "GuideMotion.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "host/AccessibleControls.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcGuide, "quorvane.ui")

namespace qv {

namespace {

long long& frameCount()
{
    static long long count = 0;
    return count;
}

QColor onOpacity(QColor c, qreal a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// The "More options" panel: the surface a little lifted, in a hairline frame.
class GuideOptionsPanel : public QWidget {
public:
    GuideOptionsPanel(QColor surface, QColor line, QWidget* parent)
        : QWidget(parent)
        , m_surface(surface.lighter(118))
        , m_line(line)
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_line, 1));
        p.setBrush(m_surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QColor m_surface;
    QColor m_line;
};

// The round close button: an "xmark" in a faint white circle.
class GuideCloseButton : public QAbstractButton {
public:
    GuideCloseButton(QColor ink, QWidget* parent) : QAbstractButton(parent), m_ink(ink)
    {
        setFixedSize(28, 28);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(L(QStringLiteral("menu.close"), QStringLiteral("Close")));
        setToolTip(accessibleName());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, isDown() ? 0.16f : 0.08f));
        p.drawEllipse(rect());
        SymbolLibrary::instance().draw(p, QStringLiteral("xmark"), QRectF(QPointF(14 - 6.6, 14 - 6.6), QSizeF(13.2, 13.2)), m_ink);
    }

private:
    QColor m_ink;
};

// The tick row: the whole row toggles the box.
class GuideLoginRow : public QAbstractButton {
public:
    GuideLoginRow(const Theme& palette, std::function<bool()> ticked, QWidget* parent)
        : QAbstractButton(parent), m_palette(palette), m_ticked(std::move(ticked))
    {
        setFocusPolicy(Qt::NoFocus);
        setText(L(QStringLiteral("guide.startAtLogin"), QStringLiteral("Start when I log in, so my widgets are there")));
        setAccessibleName(text());
        setCheckable(false);
        setMinimumHeight(20);
    }
    QSize sizeHint() const override { return {400, 20}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = m_ticked();
        const QRectF box(4.75, height() / 2.0 - 7.25, 14.5, 14.5);
        const QColor accent = m_palette.accent.toQColor();
        p.setPen(QPen(on ? accent : onOpacity(m_palette.textSecondary.toQColor(), 0.5), 1.5));
        p.setBrush(on ? accent : QColor(Qt::transparent));
        p.drawRoundedRect(box, 3.25, 3.25);
        if (on) {
            QPen tick(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(tick);
            const QPointF o(4, height() / 2.0 - 8);
            p.drawPolyline(QPolygonF{o + QPointF(4, 8), o + QPointF(6.6, 10.6), o + QPointF(12, 5)});
        }
        p.setFont(UI::font(11.5));
        p.setPen(m_palette.textSecondary.toQColor());
        p.drawText(QRectF(4 + 16 + 8, 0, width() - 28 - 4, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }

private:
    Theme m_palette;
    std::function<bool()> m_ticked;
};

// The six dots: the current one a wider accent capsule.
// One capsule a step, the current one long in the accent; a change of step
// springs there (0.3 s, damping 0.8), at once under reduce motion.
class GuideDots : public QWidget {
public:
    static constexpr double response = 0.3;
    static constexpr double damping = 0.8;

    GuideDots(const Theme& palette, std::function<int()> step, bool animated, QWidget* parent)
        : QWidget(parent), m_palette(palette), m_step(std::move(step)), m_animated(animated)
    {
        setFixedSize(18 + 5 * 6 + 5 * 6, 10);
        m_shown = m_step();
        m_ease = new UI::Tween([this] { update(); }, this, 1);
    }
    // How far the move to the current step has come (it overshoots a little).
    double progress() const { return m_ease->value(); }
    void follow()
    {
        const int now = m_step();
        if (now == m_shown)
            return;
        m_from = m_shown;
        m_shown = now;
        m_ease->jumpTo(0);
        m_ease->setTarget(1, UI::Curve::spring(response, damping), m_animated && isVisible());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double u = m_ease->value();
        const QColor accent = m_palette.accent.toQColor();
        const QColor dim = onOpacity(m_palette.textSecondary.toQColor(), 0.3);
        qreal x = 0;
        for (int i = 0; i < GuideFlow::stepCount; ++i) {
            // Each capsule between 6 and 18 wide: the old step's shrinking, the new one's growing.
            const double on = i == m_shown ? u : (i == m_from && u < 1 ? 1 - u : 0);
            const qreal w = std::max(6.0, 6 + 12 * on);
            p.setBrush(UI::mix(dim, accent, std::clamp(on, 0.0, 1.0)));
            p.drawRoundedRect(QRectF(x, 2, w, 6), 3, 3);
            x += w + 6;
        }
    }

private:
    Theme m_palette;
    std::function<int()> m_step;
    bool m_animated;
    int m_shown = 0;
    int m_from = 0;
    UI::Tween* m_ease;
};

// The step's title and text. A change of step crosses them: the new ones
// come in with a fade from 36 points to the side the step comes from, the old
// ones leave to the other side, with the page's spring; at once under reduce
// motion. The title is a heading to screen readers, named by its words.
class GuideTextBlock : public QWidget {
public:
    static constexpr double shift = 36;

    GuideTextBlock(const Theme& palette, bool animated, QWidget* parent)
        : QWidget(parent), m_palette(palette), m_animated(animated)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        make(m_title, m_body);
        m_title->setObjectName(QStringLiteral("GuideTitle"));
        accessible::markHeading(m_title);
        m_cross = new UI::Tween([this] { place(); }, this, 1);
    }

    QLabel* title() const { return m_title; }
    QLabel* body() const { return m_body; }
    bool isCrossing() const { return m_cross->isMoving(); }

    void setTexts(const QString& title, const QString& body, int direction, bool cross)
    {
        if (title == m_title->text() && body == m_body->text())
            return;
        const bool animate = cross && m_animated && isVisible() && !m_title->text().isEmpty();
        delete m_oldTitle;
        delete m_oldBody;
        if (animate) {
            make(m_oldTitle, m_oldBody);
            m_oldTitle->setText(m_title->text());
            m_oldBody->setText(m_body->text());
            m_oldTitle->show();
            m_oldBody->show();
        }
        m_direction = direction >= 0 ? 1 : -1;
        m_title->setText(title);
        m_body->setText(body);
        updateGeometry();
        m_cross->jumpTo(0);
        m_cross->setTarget(1, UI::Curve::spring(0.42, 0.85), animate);
        place();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        int h = textHeight(m_title, m_body, w);
        if (m_oldTitle && m_cross->isMoving())
            h = std::max(h, textHeight(m_oldTitle, m_oldBody, w));
        return h;
    }
    QSize sizeHint() const override { return {596, heightForWidth(596)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 596)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void make(QPointer<QLabel>& title, QPointer<QLabel>& body)
    {
        title = UI::label(QString(), UI::roundedFont(29), m_palette.textPrimary.toQColor(), this);
        body = UI::label(QString(), UI::font(13), m_palette.textSecondary.toQColor(), this, true);
    }

    static int textHeight(const QLabel* title, const QLabel* body, int w)
    {
        return title->sizeHint().height() + 6 + body->heightForWidth(w);
    }

    void lay(QLabel* title, QLabel* body, double dx, double opacity)
    {
        const int x = int(std::lround(dx));
        const int th = title->sizeHint().height();
        title->setGeometry(x, 0, width(), th);
        body->setGeometry(x, th + 6, width(), body->heightForWidth(width()));
        UI::fadeTo(title, opacity);
        UI::fadeTo(body, opacity);
    }

    void place()
    {
        const double u = m_cross->value();
        lay(m_title, m_body, m_direction * shift * (1 - u), std::clamp(u, 0.0, 1.0));
        if (m_oldTitle) {
            if (!m_cross->isMoving()) {
                delete m_oldTitle;
                delete m_oldBody;
                updateGeometry();
            } else {
                lay(m_oldTitle, m_oldBody, -m_direction * shift * u, std::clamp(1 - u, 0.0, 1.0));
            }
        }
    }

    Theme m_palette;
    bool m_animated;
    int m_direction = 1;
    QPointer<QLabel> m_title, m_body;
    QPointer<QLabel> m_oldTitle, m_oldBody;
    UI::Tween* m_cross;
};

} // namespace

// The stage: the scene of the current step inside a rounded, outlined frame.
class GuideStageView : public QWidget {
public:
    explicit GuideStageView(GuideSheet* sheet) : QWidget(sheet), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("GuideStage"));
        setFixedSize(int(GuideStage::width), int(GuideStage::height));
    }

    // Live: paints the next frame off screen, on the pool's thread, and asks
    // to repaint only the blocks of it that differ from the frame shown (the
    // wallpaper, the bar and the dock stay as they are): what is sent to the
    // X server each frame is what moved. Returns that region.
    QRegion advance(bool repaint = true)
    {
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        if (m_next.size() != pixels || m_next.devicePixelRatio() != dpr) {
            m_next = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_next.setDevicePixelRatio(dpr);
        }
        QSemaphore done;
        auto paint = [&] {
            QPainter p(&m_next);
            p.setRenderHint(QPainter::Antialiasing);
            paintStage(p);
            p.end();
            done.release();
        };
        // Where no pool thread is free it is painted here, in bands.
        if (!QThreadPool::globalInstance()->tryStart(paint)) {
            QPainter p(&m_next);
            p.setRenderHint(QPainter::Antialiasing);
            kit::paintAreaInBands(p, QRectF(rect()), [&] { paintStage(p); }, 64);
            p.end();
            done.release();
        }
        done.acquire();
        const QRegion changed = m_frame.size() == m_next.size() ? changedBlocks(m_frame, m_next, dpr) : QRegion(rect());
        std::swap(m_frame, m_next);
        if (repaint && !changed.isEmpty())
            update(changed);
        return changed;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            // Live: the frame painted by `advance`, copied in bands.
            if (m_frame.isNull() || m_frame.size() != (QSizeF(size()) * devicePixelRatioF()).toSize())
                advance(false);
            kit::paintInBands(p, [&] { p.drawImage(QRectF(rect()), m_frame); });
            return;
        }
        paintStage(p);
    }

private:
    // The blocks of 32 device pixels that differ between two frames, in view coordinates.
    static QRegion changedBlocks(const QImage& before, const QImage& after, qreal dpr)
    {
        constexpr int kBlock = 32;
        QRegion changed;
        const int w = after.width(), h = after.height();
        for (int top = 0; top < h; top += kBlock) {
            const int rows = std::min(kBlock, h - top);
            int runStart = -1;
            // One step past the last block closes a run that reaches the edge.
            for (int block = 0; block <= (w + kBlock - 1) / kBlock; ++block) {
                const int left = block * kBlock;
                bool differs = false;
                if (left < w) {
                    const size_t bytes = size_t(std::min(kBlock, w - left)) * 4;
                    for (int y = top; y < top + rows && !differs; ++y)
                        differs = std::memcmp(before.constScanLine(y) + left * 4, after.constScanLine(y) + left * 4, bytes) != 0;
                }
                if (differs && runStart < 0)
                    runStart = left;
                if (!differs && runStart >= 0) {
                    const QRectF run(runStart / dpr, top / dpr, (std::min(left, w) - runStart) / dpr, rows / dpr);
                    changed += run.toAlignedRect();
                    runStart = -1;
                }
            }
        }
        return changed;
    }

    // The stage now: live (opaque) on the pool's thread into the next frame,
    // else as one picture painted there and laid down here.
    void paintStage(QPainter& p)
    {
        GuideStage::Input in;
        in.step = m_sheet->m_flow.step();
        in.t = m_sheet->stageTime();
        in.shownFor = m_sheet->m_setup.still ? 1e9 : m_sheet->m_stepStart >= 0 ? m_sheet->clockNow() - m_sheet->m_stepStart : 0;
        in.reduceMotion = m_sheet->m_setup.reduceMotion;
        in.accent = m_sheet->m_palette.accent.toQColor();
        // Live, what holds still between frames is laid down from kept pictures.
        in.keep = !m_sheet->m_setup.still;
        // A new step slides in from the side it comes from while the old one
        // leaves with a fade; under reduce motion (and in pictures) it swaps.
        if (in.step != m_shownStep) {
            if (m_shownStep >= 0 && !in.reduceMotion && !m_sheet->m_setup.still) {
                m_fromStep = m_shownStep;
                m_fromT = m_lastT;
                m_direction = m_sheet->m_flow.direction() >= 0 ? 1 : -1;
                m_swap.start();
            }
            m_shownStep = in.step;
        }
        m_lastT = in.t;
        double u = 1;
        if (m_swap.isValid()) {
            const double seconds = m_swap.elapsed() / 1000.0;
            u = seconds > 1.2 ? 1 : std::clamp(UI::springProgress(seconds, 0.42, 0.85), 0.0, 1.0);
            if (u >= 1)
                m_swap.invalidate();
        }
        // The whole frame is one picture painted on the pool's thread, where
        // Qt does not hand each large fill to its threads again (from here the
        // stage's soft shapes cost hundreds of hand-offs a frame), then laid
        // down in bands. This thread waits for it: what the stage reads stays put.
        // Live, the stage is opaque: the sheet's backdrop at its corners is
        // part of the picture, and the sheet is not painted again under it.
        const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
        const auto frame = [&](QPainter& q) {
            if (opaque && u >= 1 && in.keep) {
                // The scene without a shaped clip (a clip that would make every
                // copy a line at a time), the corners laid over it.
                m_stage.paint(q, in);
                paintCorners(q);
                return;
            }
            if (opaque) {
                q.save();
                q.translate(-QPointF(pos()));
                for (const QRectF& corner : corners())
                    m_sheet->paintBackdrop(q, corner.translated(pos()));
                q.restore();
            }
            paintFrame(q, in, u);
        };
        // Live, this is the pool's thread already.
        if (opaque)
            frame(p);
        else
            kit::paintAsOnePicture(p, QRectF(rect()), frame);
    }

    // The squares the rounded corners lie in.
    QList<QRectF> corners() const
    {
        const qreal c = kCorner + 1, w = width(), h = height();
        return {QRectF(0, 0, c, c), QRectF(w - c, 0, c, c), QRectF(0, h - c, c, c), QRectF(w - c, h - c, c, c)};
    }

    // What the shaped clip and the outline do at the corners, as kept
    // pictures: the sheet's backdrop outside the rounded shape and the
    // outline's arc; the outline's straight sides are lines of pixels.
    void paintCorners(QPainter& p)
    {
        m_corners.beginFrame();
        const QRectF r(rect());
        const QString key = m_sheet->m_palette.accent.toQColor().name(QColor::HexArgb);
        int i = 0;
        for (const QRectF& corner : corners()) {
            m_corners.draw(p, QStringLiteral("guide.corner%1|").arg(i++) + key, corner, [&](QPainter& q) {
                q.save();
                q.setClipRect(corner, Qt::IntersectClip);
                q.save();
                q.translate(-QPointF(pos()));
                m_sheet->paintBackdrop(q, corner.translated(pos()));
                q.restore();
                QPainterPath shape;
                shape.addRoundedRect(r, kCorner, kCorner);
                q.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                q.fillPath(shape, Qt::black);
                q.setCompositionMode(QPainter::CompositionMode_SourceOver);
                paintOutline(q);
                q.restore();
            });
        }
        const QColor line = outlineColour();
        const qreal c = kCorner + 1, w = width(), h = height();
        p.fillRect(QRectF(c, 0, w - 2 * c, 1), line);
        p.fillRect(QRectF(c, h - 1, w - 2 * c, 1), line);
        p.fillRect(QRectF(0, c, 1, h - 2 * c), line);
        p.fillRect(QRectF(w - 1, c, 1, h - 2 * c), line);
    }

    static QColor outlineColour() { return QColor::fromRgbF(1, 1, 1, 0.15f); }

    void paintOutline(QPainter& p) const
    {
        p.setPen(QPen(outlineColour(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner - 0.5, kCorner - 0.5);
    }

    void paintFrame(QPainter& p, const GuideStage::Input& in, double u)
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCorner, kCorner);
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        if (u >= 1) {
            m_stage.paint(p, in);
        } else {
            // A slide moves every piece by a new amount each frame: drawn in place.
            GuideStage::Input back = in;
            back.keep = false;
            back.wallpaper = false;
            GuideStage::Input paper = back;
            paper.wallpaper = true;
            paper.scene = false;
            m_stage.paint(p, paper);
            GuideStage::Input old = back;
            old.step = m_fromStep;
            old.t = m_fromT;
            old.shownFor = 1e9;
            p.save();
            p.translate(-m_direction * width() * u, 0);
            p.setOpacity(1 - u);
            m_stage.paint(p, old);
            p.restore();
            p.save();
            p.translate(m_direction * width() * (1 - u), 0);
            p.setOpacity(u);
            m_stage.paint(p, back);
            p.restore();
        }
        p.restore();
        paintOutline(p);
    }

private:
    static constexpr qreal kCorner = 18;
    GuideSheet* m_sheet;
    GuideStage m_stage;
    kit::MovingPictures m_corners;
    int m_shownStep = -1;
    int m_fromStep = 0;
    double m_fromT = 0;
    double m_lastT = 0;
    int m_direction = 1;
    QElapsedTimer m_swap;
    QImage m_frame; // live: the frame on screen
    QImage m_next;
};

GuideSheet::GuideSheet(Setup setup, QWidget* parent)
    : QDialog(parent)
    , m_setup(std::move(setup))
    , m_flow(m_setup.initialStep, m_setup.hooks)
    , m_palette(Theme::appChromeDark())
{
    if (m_setup.accent.isValid())
        m_palette.accent = ThemeColor::fromQColor(m_setup.accent);
    setObjectName(QStringLiteral("GuideSheet"));
    setWindowTitle(L(QStringLiteral("guide.windowTitle"), QStringLiteral("Quorvane Guide")));
    setFixedSize(sheetWidth, sheetHeight);
    const QColor primary = m_palette.textPrimary.toQColor();
    const QColor secondary = m_palette.textSecondary.toQColor();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* glyph = new QLabel(this);
    QPixmap mark(QSize(32, 32) * 2);
    mark.setDevicePixelRatio(2);
    mark.fill(Qt::transparent);
    {
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        SymbolLibrary::instance().draw(p, QStringLiteral("square.grid.2x2.fill"), QRectF(0, 0, 16, 16), primary);
    }
    glyph->setPixmap(mark.copy(0, 0, 32, 32));
    glyph->setFixedSize(16, 16);
    header->addWidget(glyph);
    header->addWidget(UI::label(QStringLiteral("Quorvane"), UI::font(13, QFont::DemiBold), primary, this));
    header->addStretch(1);
    auto* close = new GuideCloseButton(secondary, this);
    connect(close, &QAbstractButton::clicked, this, [this] { m_flow.close(); });
    header->addWidget(close);
    column->addLayout(header);

    m_stage = new GuideStageView(this);
    if (!m_setup.still)
        m_stage->setAttribute(Qt::WA_OpaquePaintEvent);
    column->addWidget(m_stage);

    const bool moves = !m_setup.reduceMotion && !m_setup.still;
    auto* text = new GuideTextBlock(m_palette, moves, this);
    m_text = text;
    m_title = text->title();
    m_body = text->body();
    column->addWidget(text);
    column->addStretch(1);

    auto* loginRow = new GuideLoginRow(m_palette, [this] { return m_flow.startAtLogin(); }, this);
    connect(loginRow, &QAbstractButton::clicked, this, [this] { toggleLoginChoice(); });
    m_loginRow = loginRow;
    column->addWidget(m_loginRow);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 0.09f));
    divider->setPalette(dp);
    column->addWidget(divider);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    m_dots = new GuideDots(m_palette, [this] { return m_flow.step(); }, moves, this);
    bottom->addWidget(m_dots);
    bottom->addStretch(1);
    using Kind = AccentButtonStyle::Kind;
    auto make = [&](const QString& label, Kind kind) {
        auto* b = new KitButton(label, AccentButtonStyle{kind}, m_palette, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    m_back = make(L(QStringLiteral("common.back"), QStringLiteral("Back")), Kind::glass);
    m_next = make(L(QStringLiteral("common.continue"), QStringLiteral("Continue")), Kind::prominent);
    m_more = make(L(QStringLiteral("guide.more"), QStringLiteral("More options")), Kind::glass);
    m_start = make(L(QStringLiteral("glassintro.start"), QStringLiteral("Start with Frosted")), Kind::prominent);
    connect(m_back, &QPushButton::clicked, this, [this] { press(GuideFlow::Button::back); });
    connect(m_next, &QPushButton::clicked, this, [this] { press(GuideFlow::Button::next); });
    connect(m_more, &QPushButton::clicked, this, [this] { press(GuideFlow::Button::moreOptions); });
    connect(m_start, &QPushButton::clicked, this, [this] { press(GuideFlow::Button::startFrosted); });
    column->addLayout(bottom);

    m_timeline = new QTimer(this);
    m_timeline->setInterval(kEnteringFrame);
    m_timeline->setTimerType(Qt::PreciseTimer);
    connect(m_timeline, &QTimer::timeout, this, &GuideSheet::frame);
    // The pointer over the stage plays its loops again.
    m_stage->setMouseTracking(true);
    m_stage->installEventFilter(this);
    refresh();
}

long long GuideSheet::framesRequested() { return frameCount(); }

QRegion GuideSheet::stepStage()
{
    if (m_setup.still)
        return {};
    return static_cast<GuideStageView*>(m_stage)->advance();
}

bool GuideSheet::isAnimating() const { return m_timeline->isActive(); }

double GuideSheet::clockNow() const
{
    if (m_setup.clock)
        return m_setup.clock();
    return m_steady.isValid() ? m_steady.elapsed() / 1000.0 : 0;
}

double GuideSheet::stageTime() const
{
    if (m_setup.reduceMotion)
        return 0;
    if (m_setup.pinnedTime)
        return *m_setup.pinnedTime;
    if (m_stepStart < 0)
        return 0;
    if (m_restedAt)
        return *m_restedAt;
    return std::max(0.0, m_loopBase + clockNow() - m_loopStart);
}

bool GuideSheet::restsNow() const
{
    if (m_stepStart < 0 || m_restedAt)
        return false;
    const double now = clockNow();
    // A step's entrance plays in full.
    if (now - m_stepStart < kEnteringMs / 1000.0)
        return false;
    const EnergyMode mode = m_setup.energyMode ? m_setup.energyMode() : EnergyMode::balanced;
    if (mode == EnergyMode::saver)
        return true;
    if (mode == EnergyMode::high && isActiveWindow())
        return false;
    return now - m_loopStart >= GuideFrames::loopSpan(m_flow.step());
}

void GuideSheet::frame()
{
    ++frameCount();
    if (restsNow()) {
        // The loops end where their time ends (a cycle's start), one last frame drawn there.
        const double t = stageTime(), end = m_loopBase + GuideFrames::loopSpan(m_flow.step());
        m_restedAt = t > end && t - end < 0.5 ? end : t;
        stepStage();
        updateTimeline();
        qCInfo(lcGuide, "guide stage rests on step %d", m_flow.step());
        return;
    }
    stepStage();
    paceTimeline();
}

void GuideSheet::playAgain()
{
    if (!m_restedAt)
        return;
    m_loopBase = *m_restedAt;
    m_loopStart = clockNow();
    m_restedAt.reset();
    updateTimeline();
}

QString GuideSheet::titleText() const { return m_title->text(); }

QList<KitButton*> GuideSheet::visibleButtons() const
{
    QList<KitButton*> list;
    for (KitButton* b : {m_back, m_next, m_more, m_start})
        if (!b->isHidden())
            list << b;
    return list;
}

void GuideSheet::refresh()
{
    const GuideFlow::StepText texts = GuideFlow::text(m_flow.step());
    if (m_title->text() != texts.title && !m_setup.still) {
        qCInfo(lcGuide, "guide shows step %d: %s", m_flow.step(), qPrintable(texts.title));
        // Where its buttons ended up once laid out: the places a session test presses.
        QTimer::singleShot(0, this, [this] {
            for (const KitButton* b : visibleButtons()) {
                const QPoint c = b->mapTo(this, b->rect().center());
                qCInfo(lcGuide, "guide button %s at %d,%d of its window", qPrintable(b->text()), c.x(), c.y());
            }
        });
    }
    static_cast<GuideTextBlock*>(m_text)->setTexts(texts.title, texts.body, m_flow.direction(), true);
    const QList<GuideFlow::Button> buttons = m_flow.buttons();
    m_back->setVisible(buttons.contains(GuideFlow::Button::back));
    m_next->setVisible(buttons.contains(GuideFlow::Button::next));
    m_more->setVisible(buttons.contains(GuideFlow::Button::moreOptions));
    m_start->setVisible(buttons.contains(GuideFlow::Button::startFrosted));
    m_loginRow->setVisible(m_flow.showsLoginChoice());
    m_dots->setAccessibleName(L(QStringLiteral("guide.step"), QStringLiteral("Step %1 of %2"))
                                  .replace(QStringLiteral("%d"), QStringLiteral("%1"))
                                  .arg(m_flow.step() + 1)
                                  .arg(GuideFlow::stepCount));
    if (!m_flow.showsOptions() && m_popup)
        closeOptions();
    m_stage->update();
    static_cast<GuideDots*>(m_dots)->follow();
    m_dots->update();
    m_loginRow->update();
}

bool GuideSheet::isCrossing() const { return static_cast<const GuideTextBlock*>(m_text)->isCrossing(); }

double GuideSheet::dotsProgress() const { return static_cast<const GuideDots*>(m_dots)->progress(); }

void GuideSheet::restartClock()
{
    if (!m_steady.isValid())
        m_steady.start();
    m_stepStart = m_loopStart = clockNow();
    m_loopBase = 0;
    m_restedAt.reset();
    paceTimeline();
    updateTimeline();
}

void GuideSheet::paceTimeline()
{
    // A step slides in and its pieces pop in at 60 frames a second; once they
    // have settled, the slow loops that remain (a pointer's walk) are drawn at
    // 20, a third of what the stage costs while the user reads. The welcome's
    // tiles bob a few points a second (15 are smooth), and the looks only
    // change their pick now and then.
    const int step = m_flow.step();
    // A new look picked springs over most of a second: at the entering rate meanwhile.
    const bool springing = step == GuideFlow::stepCount - 1 && GuideFrames::looksPick(stageTime(), m_setup.reduceMotion).progress < 0.995;
    const bool entering = m_stepStart < 0 || clockNow() - m_stepStart < kEnteringMs / 1000.0 || springing;
    const int settled = step == 0 ? kBobbingFrame : step == GuideFlow::stepCount - 1 ? kPickingFrame : kSettledFrame;
    const int interval = entering ? kEnteringFrame : settled;
    if (m_timeline->interval() != interval)
        m_timeline->setInterval(interval);
}

void GuideSheet::updateTimeline()
{
    // No frames while hidden, for a picture, when the desktop asks for less
    // motion, or while the stage rests.
    const bool run = isVisible() && !m_setup.reduceMotion && !m_setup.still && !m_restedAt;
    if (run && !m_timeline->isActive())
        m_timeline->start();
    else if (!run)
        m_timeline->stop();
}

void GuideSheet::press(GuideFlow::Button button)
{
    switch (button) {
    case GuideFlow::Button::back:
    case GuideFlow::Button::next:
        restartClock();
        m_flow.go(button == GuideFlow::Button::back ? -1 : +1);
        refresh();
        break;
    case GuideFlow::Button::moreOptions:
        toggleOptions();
        break;
    case GuideFlow::Button::startFrosted:
        m_flow.startWithFrosted();
        break;
    }
}

void GuideSheet::pressTryLooks()
{
    if (m_popup)
        closeOptions();
    m_flow.tryLooks();
}

void GuideSheet::toggleLoginChoice()
{
    m_flow.toggleStartAtLogin();
    m_loginRow->update();
}

void GuideSheet::toggleOptions()
{
    if (m_popup) {
        closeOptions();
        return;
    }
    m_flow.setShowsOptions(true);
    // A panel of the guide itself, not a popup window: it opens inside the
    // guide wherever the window manager put it, and a click elsewhere both
    // closes it and does what it pressed.
    auto* popup = new GuideOptionsPanel(m_palette.surface.toQColor(), m_palette.separator.toQColor(), this);
    popup->setObjectName(QStringLiteral("GuideOptions"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* tryLooks = new KitButton(L(QStringLiteral("glassintro.try"), QStringLiteral("Try Clear & Liquid")),
                                   AccentButtonStyle{AccentButtonStyle::Kind::glass}, m_palette, popup);
    tryLooks->setObjectName(QStringLiteral("GuideTryLooks"));
    layout->addWidget(tryLooks);
    connect(tryLooks, &QPushButton::clicked, this, [this] { pressTryLooks(); });
    m_popup = popup;
    popup->adjustSize();
    // Under its button, its right edge at the button's; above it where the
    // guide ends first. Always within the guide.
    constexpr int inset = 8;
    const QRect button(m_more->mapTo(this, QPoint()), m_more->size());
    int y = button.bottom() + 1 + 4;
    if (y + popup->height() > height() - inset)
        y = button.top() - 4 - popup->height();
    const int x = std::clamp(button.right() + 1 - popup->width(), inset, std::max(inset, width() - inset - popup->width()));
    popup->move(x, std::clamp(y, inset, std::max(inset, height() - inset - popup->height())));
    popup->raise();
    popup->show();
    qApp->installEventFilter(this);
    qCInfo(lcGuide, "guide options open at %d,%d, %dx%d, in a guide of %dx%d", popup->x(), popup->y(), popup->width(),
           popup->height(), width(), height());
}

void GuideSheet::closeOptions()
{
    qApp->removeEventFilter(this);
    m_flow.setShowsOptions(false);
    if (QWidget* popup = m_popup) {
        m_popup = nullptr;
        popup->hide();
        popup->deleteLater();
    }
}

bool GuideSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
        playAgain();
    // A press outside the panel and its button closes the panel and is not
    // taken from what it pressed.
    if (m_popup && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool inside = w == m_popup || m_popup->isAncestorOf(w) || w == m_more || m_more->isAncestorOf(w);
        if (!inside)
            closeOptions();
    }
    return QDialog::eventFilter(watched, event);
}

void GuideSheet::reject() { m_flow.close(); }

void GuideSheet::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (m_flow.isLast())
            press(GuideFlow::Button::startFrosted);
        else
            press(GuideFlow::Button::next);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape closes the open options first, then the guide.
        if (m_popup) {
            closeOptions();
            return;
        }
        m_flow.close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GuideSheet::paintBackdrop(QPainter& p, const QRectF& area) const
{
    QLinearGradient wash(QPointF(width(), 0), QPointF(width() / 2.0, height() / 2.0));
    wash.setColorAt(0, onOpacity(m_palette.accent.toQColor(), 0.08));
    wash.setColorAt(1, Qt::transparent);
    p.fillRect(area, m_palette.surface.toQColor());
    p.fillRect(area, wash);
}

void GuideSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // In bands, on this thread: none of it is handed to Qt's painting threads.
    kit::paintInBands(p, [&] { paintBackdrop(p, QRectF(rect())); });
}

void GuideSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_stepStart < 0)
        restartClock();
    refresh();
    updateTimeline();
}

void GuideSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // In high the loops play on while the window is in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_setup.energyMode
        && m_setup.energyMode() == EnergyMode::high)
        playAgain();
}

void GuideSheet::hideEvent(QHideEvent* event)
{
    if (m_popup)
        closeOptions();
    QDialog::hideEvent(event);
    updateTimeline();
}

} // namespace qv
