#include "ui/kit/LiveAnimationCard.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "model/NoticeHub.h"
#include "platform/MotionPreference.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "settings/Localization.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace qv {

namespace {

// Lines in a band of the border: its two sides, antialiased, stay under the
// 96 spans a fill may have before Qt hands it to its threads.
constexpr int edgeBandRows = 12;
// Lines in a band of the turning border's colouring.
constexpr int kEdgeBandRows = 24;

// A symbol drawn in a square box, optionally on the card's gradient circle.
class LiveCardSymbol : public QWidget {
public:
    LiveCardSymbol(std::function<QString()> symbol, qreal points, QColor ink, qreal box, bool circle,
               std::function<bool()> glowing, QWidget* parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_points(points)
        , m_ink(ink)
        , m_circle(circle)
        , m_glowing(std::move(glowing))
    {
        setFixedSize(int(std::ceil(box)), int(std::ceil(box)));
    }
    void setInk(const QColor& ink)
    {
        m_ink = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        if (m_circle) {
            QPainterPath circle;
            circle.addEllipse(r.adjusted(2, 2, -2, -2));
            const bool on = m_glowing && m_glowing();
            UI::shadow(p, circle, UI::withAlpha(LiveAnimationCard::violet(), on ? 0.5 : 0.2), on ? 8 : 3, QPointF());
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, LiveAnimationCard::violet());
            g.setColorAt(1, LiveAnimationCard::gold());
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(circle);
        }
        const qreal box = m_points * SymbolLibrary::kBoxPerPoint;
        SymbolLibrary::instance().draw(p, m_symbol(), QRectF(r.center() - QPointF(box / 2, box / 2), QSizeF(box, box)),
                                       m_ink);
    }

private:
    std::function<QString()> m_symbol;
    qreal m_points;
    QColor m_ink;
    bool m_circle;
    std::function<bool()> m_glowing;
};

// The flat "Energy settings" button.
class LiveCardLink : public QAbstractButton {
public:
    LiveCardLink(const QString& text, QColor ink, QWidget* parent)
        : QAbstractButton(parent)
        , m_ink(ink)
    {
        setText(text);
        setFont(UI::font(10, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }
    void setInk(const QColor& ink)
    {
        m_ink = ink;
        update();
    }
    QSize sizeHint() const override { return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2, 2); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(isDown() ? UI::withAlpha(m_ink, 0.6) : m_ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_ink;
};

} // namespace

LiveAnimationCard::LiveAnimationCard(Binding<bool> on, const QString& detail, bool prominent, AppSettings& settings,
                                     const Theme& chrome, QWidget* extras, QWidget* parent)
    : QWidget(parent)
    , m_isOn(std::move(on))
    , m_prominent(prominent)
    , m_settings(settings)
    , m_chrome(chrome)
{
    const qreal pad = prominent ? 16 : 12;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(pad), int(pad), int(pad), int(pad));
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_icon = new LiveCardSymbol([this] { return isOn() ? QStringLiteral("sparkles") : QStringLiteral("sparkle"); },
                            prominent ? 18 : 15, Qt::white, prominent ? 44 : 36, true, [this] { return isOn(); }, this);
    header->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString title = L(QStringLiteral("live.card.title"), QStringLiteral("Live Animation"));
    texts->addWidget(UI::label(title, UI::roundedFont(prominent ? 16 : 13.5), UI::ink(chrome, &Theme::textPrimary), this));
    texts->addWidget(UI::label(detail, UI::font(prominent ? 12 : 10.5), UI::ink(chrome, &Theme::textSecondary), this, true));
    header->addLayout(texts, 1);
    header->addSpacing(8);
    Binding<bool> toggleBinding{[this] { return isOn(); },
                                [this](const bool& on) {
                                    if (m_isOn.set)
                                        m_isOn.set(on);
                                    m_icon->update();
                                    update();
                                }};
    m_toggle = new SettingsToggle(toggleBinding, title, violet(), chrome, this);
    header->addWidget(m_toggle);
    column->addLayout(header);

    auto* energy = new QHBoxLayout;
    energy->setContentsMargins(prominent ? 56 : 48, 0, 0, 0);
    energy->setSpacing(6);
    m_energyIcon = new LiveCardSymbol([this] { return EnergyModes::symbol(m_settings.energyMode()); }, 9.5,
                                  UI::color(chrome.textSecondary), 12, false, {}, this);
    energy->addWidget(m_energyIcon, 0, Qt::AlignVCenter);
    m_energyText = UI::label(QString(), UI::font(10), UI::ink(chrome, &Theme::textSecondary), this, true);
    m_energyText->setMaximumHeight(QFontMetrics(UI::font(10)).lineSpacing() * 2 + 2);
    energy->addWidget(m_energyText, 1);
    // It stands at the card's golden end.
    m_energyButton = new LiveCardLink(
        L(QStringLiteral("live.card.energy.open"), QStringLiteral("Energy settings")),
        UI::accentInk(chrome, UI::over(UI::color(chrome.surfaceElevated), UI::withAlpha(gold(), prominent ? 0.14 : 0.06))),
        this);
    auto* energyLink = static_cast<LiveCardLink*>(m_energyButton);
    auto* energyIcon = static_cast<LiveCardSymbol*>(m_energyIcon);
    UI::followChrome(this, m_chrome, [this, energyLink, energyIcon, prominent] {
        energyIcon->setInk(UI::color(m_chrome.textSecondary));
        energyLink->setInk(UI::accentInk(
            m_chrome, UI::over(UI::color(m_chrome.surfaceElevated), UI::withAlpha(gold(), prominent ? 0.14 : 0.06))));
    });
    connect(m_energyButton, &QAbstractButton::clicked, this,
            [] { NoticeHub::shared().post(Notices::openPane, {{QStringLiteral("pane"), QStringLiteral("energy")}}); });
    energy->addWidget(m_energyButton, 0, Qt::AlignVCenter);
    column->addLayout(energy);
    connect(&m_settings, &AppSettings::energyModeChanged, this, &LiveAnimationCard::showEnergy);
    showEnergy();

    if (extras) {
        auto* line = new QWidget(this);
        line->setFixedHeight(13);
        auto* lineBox = new QVBoxLayout(line);
        lineBox->setContentsMargins(0, 6, 0, 6);
        auto* rule = new QWidget(line);
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        const auto paintRule = [rule](const Theme& chrome) {
            QPalette rp = rule->palette();
            rp.setColor(QPalette::Window, UI::color(chrome.separator, 0.5));
            rule->setPalette(rp);
        };
        paintRule(chrome);
        UI::followChrome(rule, [paintRule](const UI::ChromeChangeEvent& change) { paintRule(change.to()); });
        lineBox->addWidget(rule);
        column->addWidget(line);
        extras->setParent(this);
        column->addWidget(extras);
    }

    // A turn of six seconds moves the border a few degrees in a step: stepped
    // eight times a second rather than at the display's rate, and drawn again
    // along the border alone, the card costs little while it shows.
    connect(&m_spin, &PacedClock::nowChanged, this, &LiveAnimationCard::stepTurn);
    connect(&platform::MotionPreference::current(), &platform::MotionPreference::reduceMotionChanged, this,
            &LiveAnimationCard::updateTurning);
    // A sheet opening over the window, or closing, moves the focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &LiveAnimationCard::updateTurning);
}

void LiveAnimationCard::updateTurning()
{
    // Under a sheet the turning waits for it to close.
    QWidget* sheet = UI::behindSheet(this) ? QApplication::activeModalWidget() : nullptr;
    if (sheet != m_sheet) {
        if (m_sheet)
            m_sheet->removeEventFilter(this);
        m_sheet = sheet;
        if (sheet)
            sheet->installEventFilter(this);
    }
    const QWindow* shown = window()->windowHandle();
    const bool turns = m_prominent && isVisible() && UI::animates() && !sheet
        && !(shown && (shown->visibility() == QWindow::Minimized || shown->visibility() == QWindow::Hidden));
    if (!turns) {
        if (m_spin.isRunning()) {
            m_spin.stop();
            // Asked for less motion, the border goes back to its rest position.
            if (!UI::animates())
                update(QRegion(rect()).subtracted(QRegion(rect().adjusted(4, 4, -4, -4))));
        }
        return;
    }
    if (!m_turning.isValid())
        m_turning.start();
    m_spin.run(turnFrameMs / 1000.0, false);
}

bool LiveAnimationCard::eventFilter(QObject* watched, QEvent* event)
{
    // Once the sheet has gone (the next turn of the loop), the card turns again.
    if (watched == m_sheet && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        QTimer::singleShot(0, this, &LiveAnimationCard::updateTurning);
    return QWidget::eventFilter(watched, event);
}

void LiveAnimationCard::stepTurn()
{
    // A sheet opened over the window without taking the focus from it.
    if (UI::behindSheet(this)) {
        updateTurning();
        return;
    }
    // At the step the time has reached (the nearest, as a timer may fire a
    // little early), so a turn stands at the same positions every time and
    // their colours are kept.
    const qint64 step = (m_turning.elapsed() + turnFrameMs / 2) / turnFrameMs % turnSteps;
    const qreal turn = stillTurn + qreal(step) / turnSteps;
    if (turn == m_turn)
        return;
    m_turn = turn;
    const QRect outer = rect();
    update(QRegion(outer).subtracted(QRegion(outer.adjusted(4, 4, -4, -4))));
}

bool LiveAnimationCard::isOn() const { return m_isOn.get && m_isOn.get(); }

void LiveAnimationCard::showEnergy()
{
    const EnergyMode mode = m_settings.energyMode();
    m_energyText->setText(L(QStringLiteral("live.card.energy"), QStringLiteral("Energy mode: %@"),
                            EnergyModes::title(mode))
                          + QStringLiteral(". ") + EnergyModes::subtitle(mode) + QStringLiteral("."));
    m_energyIcon->update();
}

void LiveAnimationCard::showEvent(QShowEvent*)
{
    if (QWindow* shown = window()->windowHandle())
        connect(shown, &QWindow::visibilityChanged, this, &LiveAnimationCard::updateTurning, Qt::UniqueConnection);
    updateTurning();
}

void LiveAnimationCard::hideEvent(QHideEvent*)
{
    m_spin.stop();
    m_turning.invalidate();
    m_turn = stillTurn;
    m_rings = {};
    m_keptCard = QImage();
}

void LiveAnimationCard::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_prominent ? 14 : 12;
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPainterPath card = kit::continuousRoundedRect(r, radius);
    const qreal inset = m_prominent ? 0.9 : 0.6;
    const QPainterPath edge = kit::continuousRoundedRect(r.adjusted(inset, inset, -inset, -inset), radius - inset);
    // The card itself changes with its size and switch alone: a kept picture.
    // The border's steps repaint a thin ring, in bands of lines so that its
    // tall sides are not handed to Qt's painting threads: an antialiased side
    // is a few spans a line, so its bands are shorter than the card's.
    const QString key = QStringLiteral("liveAnimationCard|%1|%2|%3|%4x%5")
                            .arg(int(m_prominent))
                            .arg(int(isOn()))
                            .arg(UI::color(m_chrome.surfaceElevated).rgba())
                            .arg(width())
                            .arg(height());
    // A step of the border repaints only its ring, where the card's picture
    // has been kept since the card was first painted: laid down once, it is
    // copied in bands of its own. Cut into bands here as well, each band of
    // the ring would pass over every band of the picture.
    const QRect outer = rect();
    if (m_prominent && QRegion(outer.adjusted(4, 4, -4, -4)).intersected(event->region()).isEmpty())
        paintKeptCard(p, key, r, card);
    else
        kit::paintInBands(
            p, [&] { kit::drawKept(p, key, QRectF(outer), [&](QPainter& q) { paintCard(q, r, card); }); }, 24);
    const QTransform device = p.deviceTransform();
    if (m_prominent && device.type() <= QTransform::TxScale && device.m11() == device.m22())
        paintTurningEdge(p, r, edge);
    else
        kit::paintInBands(p, [&] { paintEdge(p, r, edge); }, edgeBandRows);
}

void LiveAnimationCard::paintKeptCard(QPainter& p, const QString& key, const QRectF& r, const QPainterPath& card)
{
    // The picture drawKept keeps (at the device's pixels, through the
    // painter's transform less its whole-pixel offset), copied one to one,
    // band by band of the ring.
    const QTransform device = p.deviceTransform();
    const QRect pixels = device.mapRect(QRectF(rect())).toAlignedRect();
    const QTransform toPicture = device * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    if (m_keptCard.isNull() || m_keptCardKey != key || m_keptCardTransform != toPicture
        || m_keptCard.size() != pixels.size()) {
        m_keptCard = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        m_keptCard.fill(Qt::transparent);
        QPainter cp(&m_keptCard);
        cp.setRenderHints(p.renderHints());
        cp.setTransform(toPicture);
        // Onto clear pixels through the same transform: a copy of the picture
        // drawKept keeps since the card was first painted.
        kit::drawKept(cp, key, QRectF(rect()), [&](QPainter& q) { paintCard(q, r, card); });
        cp.end();
        m_keptCardKey = key;
        m_keptCardTransform = toPicture;
    }
    const QTransform base = p.worldTransform().inverted() * device;
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(pixels.x(), pixels.y()) * base.inverted());
    kit::paintInBands(p, [&] { p.drawImage(QPointF(), m_keptCard); }, 24);
    p.restore();
}

void LiveAnimationCard::paintTurningEdge(QPainter& p, const QRectF& r, const QPainterPath& edge)
{
    // Stroking the whole border again in each band of its ring cost most of
    // a step. Its coverage stays with the card's size: kept, and each step
    // colours it with the turned gradient (source-in, the coverage as alpha),
    // which is what a stroke with that gradient lays down.
    // The scale the painter lays pixels down at (a picture of the card may
    // be drawn at another ratio than the screen's).
    const qreal dpr = p.deviceTransform().m11() > 0 ? p.deviceTransform().m11() : 1;
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_edgeCoverage.size() != pixels || m_edgeCoverage.devicePixelRatio() != dpr) {
        m_edgeCoverage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_edgeCoverage.setDevicePixelRatio(dpr);
        m_edgeCoverage.fill(Qt::transparent);
        QPainter cp(&m_edgeCoverage);
        cp.setRenderHint(QPainter::Antialiasing);
        cp.setBrush(Qt::NoBrush);
        cp.setPen(QPen(Qt::white, 1.8));
        kit::paintInBands(cp, QRegion(m_edgeCoverage.rect()), [&] { cp.drawPath(edge); }, edgeBandRows);
        cp.end();
        m_edgeColoured = m_edgeCoverage;
        // The runs of each line the border covers; elsewhere both pictures stay transparent.
        m_edgePixels = QRegion();
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(m_edgeCoverage.constScanLine(y));
            for (int x = 0; x < pixels.width();) {
                if (!qAlpha(line[x])) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < pixels.width() && qAlpha(line[x]))
                    ++x;
                m_edgePixels += QRect(start, y, x - start, 1);
            }
        }
        m_edgeBands.clear();
        for (int top = 0; top < pixels.height(); top += kEdgeBandRows)
            if (const QRegion band = m_edgePixels & QRect(0, top, pixels.width(), kEdgeBandRows); !band.isEmpty())
                m_edgeBands.append(band);
        m_rings.clear();
    }
    const QRegion& ring = m_edgePixels;
    const qreal turn = UI::animates() ? m_turn : stillTurn;
    const auto known = std::find_if(m_rings.begin(), m_rings.end(), [&](const ColouredRing& c) { return c.turn == turn; });
    // Runs the ring's pixels, line by line, in one order for keeping and laying down.
    const auto eachRun = [&](const auto& run) {
        qsizetype at = 0;
        for (const QRect& piece : ring)
            for (int y = piece.top(); y <= piece.bottom(); ++y) {
                run(reinterpret_cast<QRgb*>(m_edgeColoured.scanLine(y)) + piece.left(), piece.width(), at);
                at += piece.width();
            }
    };
    if (known != m_rings.end()) {
        eachRun([&](QRgb* line, int n, qsizetype at) { std::copy_n(known->pixels.data() + at, n, line); });
        kit::paintInBands(p, [&] { p.drawImage(QPointF(), m_edgeColoured); }, 24);
        return;
    }
    for (const QRect& piece : ring)
        for (int y = piece.top(); y <= piece.bottom(); ++y)
            std::copy_n(m_edgeCoverage.constScanLine(y) + 4 * piece.left(), 4 * piece.width(),
                        m_edgeColoured.scanLine(y) + 4 * piece.left());
    {
        QPainter cp(&m_edgeColoured);
        cp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QBrush colours = turningBorder(r);
        // One fill a band of lines, clipped to the border's runs in it: a few
        // spans a line, under the 96 a fill may have before Qt hands it to
        // its threads, and no call for each run.
        const QTransform unscaled = QTransform::fromScale(1 / dpr, 1 / dpr);
        for (const QRegion& band : std::as_const(m_edgeBands)) {
            cp.setTransform(unscaled);
            cp.setClipRegion(band);
            cp.resetTransform();
            cp.fillRect(QRectF(QPointF(), QSizeF(size())), colours);
        }
    }
    if (m_rings.size() <= size_t(turnSteps)) {
        qsizetype count = 0;
        for (const QRect& piece : ring)
            count += qsizetype(piece.width()) * piece.height();
        ColouredRing coloured{turn, std::vector<QRgb>(size_t(count))};
        eachRun([&](QRgb* line, int n, qsizetype at) { std::copy_n(line, n, coloured.pixels.data() + at); });
        m_rings.push_back(std::move(coloured));
    }
    kit::paintInBands(p, [&] { p.drawImage(QPointF(), m_edgeColoured); }, 24);
}

QBrush LiveAnimationCard::turningBorder(const QRectF& r) const
{
    // The prominent card's border: violet and gold turning round its centre.
    const QGradientStops stops = {{0, UI::withAlpha(violet(), 0.95)},
                                  {0.25, UI::withAlpha(gold(), 0.9)},
                                  {0.5, UI::withAlpha(violet(), 0.25)},
                                  {0.75, UI::withAlpha(gold(), 0.35)},
                                  {1, UI::withAlpha(violet(), 0.95)}};
    const qreal turn = UI::animates() ? m_turn : stillTurn;
    return QBrush(kit::conicGradient(r.center(), stops, turn * 360));
}

void LiveAnimationCard::paintCard(QPainter& p, const QRectF& r, const QPainterPath& card) const
{
    if (m_prominent)
        UI::shadow(p, card, UI::withAlpha(violet(), 0.3), 14, QPointF(0, 4));
    QLinearGradient fill(r.topLeft(), r.topRight());
    fill.setColorAt(0, UI::withAlpha(violet(), (m_prominent ? 0.08 : 0) + (isOn() ? 0.18 : 0.1)));
    fill.setColorAt(1, UI::withAlpha(gold(), m_prominent ? 0.14 : 0.06));
    // The card lies on the chrome's surface so its tints read the same anywhere.
    p.setPen(Qt::NoPen);
    p.setBrush(UI::color(m_chrome.surfaceElevated));
    p.drawPath(card);
    p.setBrush(fill);
    p.drawPath(card);
}

void LiveAnimationCard::paintEdge(QPainter& p, const QRectF& r, const QPainterPath& edge) const
{
    p.setBrush(Qt::NoBrush);
    if (m_prominent) {
        p.setPen(QPen(turningBorder(r), 1.8));
    } else {
        QLinearGradient gradient(r.topLeft(), r.topRight());
        gradient.setColorAt(0, UI::withAlpha(violet(), 0.7));
        gradient.setColorAt(1, UI::withAlpha(gold(), 0.55));
        p.setPen(QPen(QBrush(gradient), 1.2));
    }
    p.drawPath(edge);
}

} // namespace qv
