/*
 * Runs the intro dialog: the stage on top, and below it the title, body, page dots and buttons,
 * with m_page as the state they follow. Clicks, Return and Escape end in press(), which calls the
 * owner's callbacks or go(). go() moves the sheet and the stage to the new page, starts the change
 * animation and has refresh() renew the texts and buttons. Meanwhile a paced timeline feeds the
 * stage absolute seconds, unless still mode holds it at 0.
 */
#include "LockIntroSheet.h"

#include "LockIntroScenes.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/stacks/StackDemoPhase.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLockIntro, "quorvane.ui")

namespace qv {

namespace {

// One capsule per page, the current one wider in the accent.
class IntroDots : public QWidget {
public:
    // The dots ask for the page through a callback at each paint and keep no copy, so an update()
    // is enough after a change. The callback reads the sheet, which is also the parent and so
    // outlives the dots.
    IntroDots(const Theme& chrome, std::function<int()> page, QWidget* parent)
        : QWidget(parent), m_chrome(chrome), m_page(std::move(page))
    {
        // Exactly one dot is wide, so the total is the same on each page: 18 + 4 × 6 for the other
        // dots + 4 × 6 for the gaps = 66.
        setFixedSize(18 + (LockIntroPages::count - 1) * 6 + (LockIntroPages::count - 1) * 6, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double x = 0;
        for (int i = 0; i < LockIntroPages::count; ++i) {
            const bool on = i == m_page();
            const double w = on ? 18 : 6;
            p.setBrush(on ? m_chrome.accent.toQColor() : UI::color(m_chrome.textSecondary, 0.3));
            p.drawRoundedRect(QRectF(x, 0, w, 6), 3, 3);
            x += w + 6;
        }
    }

private:
    Theme m_chrome;
    std::function<int()> m_page;
};

QPushButton* plainButton(const QString& text, const Theme& chrome, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setFont(UI::font(12, QFont::DemiBold));
    b->setCursor(Qt::PointingHandCursor);
    // HexArgb keeps the colour's alpha, which the plain name() would drop.
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 6px; }")
                         .arg(chrome.textSecondary.toQColor().name(QColor::HexArgb)));
    // Without focus or auto-default the button cannot take Return for itself, and the key is left
    // to the sheet's keyPressEvent.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

LockIntroSheet::LockIntroSheet(Setup setup, QWidget* parent)
    : QDialog(parent)
    , m_setup(std::move(setup))
    , m_chrome(Theme::appChromeDark())
{
    // Must come before the widgets are built: the stage, dots and buttons are given m_chrome or
    // its accent further down.
    if (m_setup.accent.isValid())
        m_chrome.accent = ThemeColor::fromQColor(m_setup.accent);
    setObjectName(QStringLiteral("LockIntroSheet"));
    setWindowTitle(L(QStringLiteral("lock.title"), QStringLiteral("Lock Screen")));
    setFixedSize(sheetWidth, sheetHeight);
    UI::applyChrome(this, m_chrome);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    LockIntroStage::Setup stage;
    stage.accent = m_chrome.accent.toQColor();
    stage.still = still();
    stage.theme = m_setup.theme;
    stage.ticker = m_setup.ticker;
    m_stage = new LockIntroStage(stage, this);
    column->addWidget(m_stage);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(26, 18, 26, 18);
    text->setSpacing(10);
    m_title = UI::label(QString(), UI::roundedFont(20), UI::ink(m_chrome, &Theme::textPrimary), this, true);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setObjectName(QStringLiteral("lockIntroTitle"));
    m_body = UI::label(QString(), UI::font(12.5), UI::ink(m_chrome, &Theme::textSecondary), this, true);
    m_body->setAlignment(Qt::AlignHCenter);
    text->addWidget(m_title);
    // At most 470 points wide: the block is 528, so 29 more on each side.
    auto* bodyBox = new QVBoxLayout;
    bodyBox->setContentsMargins(29, 0, 29, 0);
    bodyBox->addWidget(m_body);
    text->addLayout(bodyBox);
    // Takes up the spare height, so the dots and buttons stay at the bottom however long the body
    // text is.
    text->addStretch(1);
    m_dots = new IntroDots(m_chrome, [this] { return m_page; }, this);
    text->addWidget(m_dots, 0, Qt::AlignHCenter);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    m_notNow = plainButton(LockIntroPages::label(LockIntroPages::Button::notNow), m_chrome, this);
    m_notNow->setObjectName(QStringLiteral("lockIntroNotNow"));
    m_back = plainButton(LockIntroPages::label(LockIntroPages::Button::back), m_chrome, this);
    m_back->setObjectName(QStringLiteral("lockIntroBack"));
    m_main = new KitButton(LockIntroPages::label(LockIntroPages::Button::next), AccentButtonStyle{AccentButtonStyle::Kind::prominent},
                           m_chrome, this);
    m_main->setObjectName(QStringLiteral("lockIntroMain"));
    m_main->setAutoDefault(false);
    m_main->setFocusPolicy(Qt::NoFocus);
    controls->addWidget(m_notNow);
    controls->addStretch(1);
    controls->addWidget(m_back);
    controls->addWidget(m_main);
    text->addLayout(controls);
    column->addLayout(text, 1);
    connect(m_notNow, &QPushButton::clicked, this, [this] { press(LockIntroPages::Button::notNow); });
    connect(m_back, &QPushButton::clicked, this, [this] { press(LockIntroPages::Button::back); });
    // One button serves as both "next" and the final action, so the choice is made from m_page at
    // the time of the click. keyPressEvent makes the same test, and both must agree with the last
    // entry of LockIntroPages::buttons(), which gives the label.
    connect(m_main, &QPushButton::clicked, this, [this] {
        press(m_page + 1 == LockIntroPages::count ? LockIntroPages::Button::takeALook : LockIntroPages::Button::next);
    });

    // The page change: the new scene grows in from 1.02 and fades in.
    m_change = new QVariantAnimation(this);
    m_change->setDuration(320);
    m_change->setEasingCurve(QEasingCurve::OutCubic);
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    // The texts come in with the scene.
    auto* titleFade = new QGraphicsOpacityEffect(m_title);
    auto* bodyFade = new QGraphicsOpacityEffect(m_body);
    // The effects are switched on only during a change; at rest the labels paint directly.
    titleFade->setEnabled(false);
    bodyFade->setEnabled(false);
    m_title->setGraphicsEffect(titleFade);
    m_body->setGraphicsEffect(bodyFade);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this, titleFade, bodyFade](const QVariant& v) {
        const double progress = v.toDouble();
        m_stage->setTransition(progress);
        for (QGraphicsOpacityEffect* fade : {titleFade, bodyFade}) {
            fade->setEnabled(progress < 1);
            // The texts start at 0.3 instead of vanishing; at progress 0.5 they are at 0.65.
            fade->setOpacity(0.3 + 0.7 * progress);
        }
    });

    // At most 20 frames a second, none in still mode; the scenes read absolute
    // time, so reopening a page does not restart its cycle.
    m_timeline = new PacedTimelineView(0.05, still(), {}, m_stage, [this](const PacedContext& context) {
        if (still())
            return;
        // A context without a valid date falls back to the current time, so the scenes still get
        // absolute seconds.
        const QDateTime date = context.date.isValid() ? context.date : QDateTime::currentDateTimeUtc();
        m_stage->setTime(StackDemoPhase::referenceSeconds(date));
    });
    if (still())
        m_stage->setTime(0);

    // Set directly because go() would return early for page 0, the starting value, and would play
    // the change animation for other pages. refresh() comes last, as it fills the labels built
    // empty above.
    m_page = LockIntroPages::clamp(m_setup.initialPage);
    m_stage->setPage(m_page);
    refresh();
}

QString LockIntroSheet::titleText() const { return m_title->text(); }

QList<LockIntroPages::Button> LockIntroSheet::shownButtons() const { return LockIntroPages::buttons(m_page); }

void LockIntroSheet::refresh()
{
    const LockIntroPages::Text text = LockIntroPages::text(m_page);
    m_title->setText(text.title);
    m_body->setText(text.body);
    const QList<LockIntroPages::Button> buttons = shownButtons();
    m_back->setVisible(buttons.contains(LockIntroPages::Button::back));
    // The main button is by rule the last in the list, so the list must never be empty here.
    m_main->setText(LockIntroPages::label(buttons.last()));
    // The new label can have another width, and the row has to be laid out again for it.
    m_main->updateGeometry();
    m_dots->update();
    // Pages are counted from 0 inside but read out from 1: page 2 becomes "3 / 5".
    m_dots->setAccessibleName(QStringLiteral("%1 / %2").arg(m_page + 1).arg(LockIntroPages::count));
}

void LockIntroSheet::go(int page)
{
    // Going back from page 0 asks for -1, which clamps to 0 and ends at the next test, with no
    // animation and no log line.
    page = LockIntroPages::clamp(page);
    if (page == m_page)
        return;
    m_page = page;
    m_stage->setPage(page);
    // A snapshot skips the animation, so the stage's transition keeps its starting value of 1 and
    // the new page is complete at once.
    if (!m_setup.snapshot) {
        // start() does nothing on a running animation, so a quick second page change needs the
        // stop() to begin again from 0.
        m_change->stop();
        m_change->start();
    }
    refresh();
    if (!m_setup.snapshot)
        logPage();
}

// What a session test reads: the page, its title and its buttons.
void LockIntroSheet::logPage() const
{
    QStringList labels;
    for (const LockIntroPages::Button b : shownButtons())
        labels << LockIntroPages::label(b);
    // The page is logged counting from 0, unlike the dots' accessible name.
    qCInfo(lcLockIntro, "lock intro shows page %d: %s [%s]", m_page, qPrintable(titleText()),
           qPrintable(labels.join(QStringLiteral(", "))));
}

void LockIntroSheet::press(LockIntroPages::Button button)
{
    // The sheet does not close itself: without onClose or onOpen the matching button does nothing.
    // Escape comes here too, through reject(), so hiding the dialog is up to the callback.
    switch (button) {
    case LockIntroPages::Button::notNow:
        if (m_setup.onClose)
            m_setup.onClose();
        break;
    case LockIntroPages::Button::back: go(m_page - 1); break;
    case LockIntroPages::Button::next: go(m_page + 1); break;
    case LockIntroPages::Button::takeALook:
        if (m_setup.onOpen)
            m_setup.onOpen();
        break;
    }
}

// Escape closes like "Not now".
void LockIntroSheet::reject() { press(LockIntroPages::Button::notNow); }

void LockIntroSheet::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        press(m_page + 1 == LockIntroPages::count ? LockIntroPages::Button::takeALook : LockIntroPages::Button::next);
        return;
    }
    // Other keys go to QDialog, which turns Escape into reject().
    QDialog::keyPressEvent(event);
}

void LockIntroSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_chrome.surface.toQColor());
}

void LockIntroSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The constructor does not pass through go(), so the first page is logged here, and again
    // whenever the sheet is shown anew.
    if (!m_setup.snapshot)
        logPage();
}

} // namespace qv
