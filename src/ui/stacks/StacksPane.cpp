/*
 * Builds the stacks page as one column: header, hero, step cards and rule cards, with a card of
 * member buttons slipped in under the header when a stack is focused. The constructor lays out the
 * fixed parts once; only the member card is rebuilt, each time the model reports a change. The
 * small widgets at the top paint themselves from values given at construction. The hero stacks
 * three layers, a cached wallpaper, the demonstration and an overlay, and places the upper two
 * itself instead of using a layout. A click on a member button goes out through the onOpenMember
 * callback.
 */
#include "StacksPane.h"

#include "StackDemoLoop.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/PreviewWallpaper.h"
#include "model/GridStore.h"
#include "settings/LocalizedStringCache.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStacksPane, "quorvane.ui")

namespace qv {

namespace {

QString text(const char* key, const char* english)
{
    return LocalizedStringCache::string(QString::fromLatin1(key), QString::fromUtf8(english));
}

// A card of the page: fills its grid cell, so two cards of a row match heights.
class StacksCard : public QWidget {
public:
    StacksCard(const Theme& chrome, QWidget* parent = nullptr) : QWidget(parent), m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole line
        // inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke from
        // 0 to 100.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = kit::continuousRoundedRect(r, 11);
        p.fillPath(shape, UI::color(m_chrome.textSecondary, 0.08));
        p.strokePath(shape, QPen(UI::color(m_chrome.textSecondary, 0.14), 1));
    }

private:
    Theme m_chrome;
};

// A symbol on a 34-point tinted square.
class StacksBadge : public QWidget {
public:
    StacksBadge(QString symbol, QColor color, QWidget* parent = nullptr)
        : QWidget(parent), m_symbol(std::move(symbol)), m_color(color)
    {
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 9), UI::withAlpha(m_color, 0.16));
        const double side = 15 * SymbolLibrary::kBoxPerPoint;
        // The literal 17 is the centre of the fixed 34-point square, so it has to change together
        // with setFixedSize above.
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(17 - side / 2, 17 - side / 2, side, side), m_color);
    }

private:
    QString m_symbol;
    QColor m_color;
};

// The step number on a disc of the step's colour.
class StepNumber : public QWidget {
public:
    StepNumber(int number, QColor color, QWidget* parent = nullptr) : QWidget(parent), m_number(number), m_color(color)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // No pen for the disc, or it would get an outline; the white pen set afterwards is for the
        // digit alone.
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
        p.setPen(Qt::white);
        p.setFont(UI::font(10, QFont::Black));
        // QLocale writes the number in the digits of the user's locale, which need not be 0 to 9.
        p.drawText(QRectF(rect()), Qt::AlignCenter, QLocale().toString(m_number));
    }

private:
    int m_number;
    QColor m_color;
};

// The hero's top layer: the caption capsule and the thin border.
class HeroOverlay : public QWidget {
public:
    // The overlay covers the whole hero, so without this attribute it would take the mouse events
    // meant for the widgets below it.
    explicit HeroOverlay(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QString caption = text("stacks.hero.caption", "Drag one widget onto another");
        const QFont font = UI::font(11.5, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // The capsule grows with the translated caption: 12 points of room at each side and 5
        // above and below. A caption 180 wide and 14 high gives 204 by 24, and the corner radius
        // of half the height, 12, makes the ends round.
        const QRectF capsule(12, 12, metrics.horizontalAdvance(caption) + 24, metrics.height() + 10);
        p.fillPath(kit::continuousRoundedRect(capsule, capsule.height() / 2), QColor::fromRgbF(0, 0, 0, 0.45f));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(capsule, Qt::AlignCenter, caption);
        p.strokePath(kit::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14),
                     QPen(QColor::fromRgbF(1, 1, 1, 0.10f), 1));
    }
};

// The 270-point hero: the preview wallpaper, the demonstration over it and
// the caption on top, clipped to a rounded rectangle.
class StacksHero : public QWidget {
public:
    StacksHero(ThemeStore* theme, TickCoordinator* ticker, bool still, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("stacksHero"));
        setFixedHeight(StacksPane::heroHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Creation order is stacking order among siblings: the overlay is made after the
        // demonstration and so lies above it.
        m_demo = new StackDemoLoop(StacksPane::demoScale, theme, ticker, still, this);
        m_overlay = new HeroOverlay(this);
    }
    StackDemoLoop* demo() const { return m_demo; }
    QSize sizeHint() const override { return {480, StacksPane::heroHeight}; }

protected:
    // The children sit in no layout, so their geometry and the mask must be set again at each new
    // size. The demonstration starts 14 points down, which leaves it 256 of the hero's 270; the
    // overlay covers everything.
    void resizeEvent(QResizeEvent*) override
    {
        m_demo->setGeometry(rect().adjusted(0, 14, 0, 0));
        m_overlay->setGeometry(rect());
        QPainterPath clip = kit::continuousRoundedRect(QRectF(rect()), 14);
        // The mask also cuts the child widgets to the rounded shape, which a clip path in
        // paintEvent could not do. It works in whole pixels, without antialiasing.
        setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent*) override
    {
        // The demonstration redraws over this many times a second: the
        // wallpaper is painted once per size and kept.
        const qreal ratio = devicePixelRatioF();
        // The cache is compared in device pixels, so a move to a screen with another ratio renews
        // it as well as a resize does. At 480 by 270 points and a ratio of 1.5 the pixmap is 720
        // by 405.
        if (m_backdrop.isNull() || m_backdrop.size() != (QSizeF(size()) * ratio).toSize()) {
            m_backdrop = QPixmap((QSizeF(size()) * ratio).toSize());
            // Set before the painter opens, so that the drawing below can use the widget's logical
            // coordinates.
            m_backdrop.setDevicePixelRatio(ratio);
            // A new pixmap starts with undefined content; the corners outside the clip are never
            // painted and must be cleared here.
            m_backdrop.fill(Qt::transparent);
            QPainter w(&m_backdrop);
            w.setRenderHint(QPainter::Antialiasing);
            w.setClipPath(kit::continuousRoundedRect(QRectF(rect()), 14));
            PreviewWallpaper::paint(w, QSizeF(size()));
        }
        QPainter p(this);
        p.drawPixmap(0, 0, m_backdrop);
    }

private:
    StackDemoLoop* m_demo;
    QPixmap m_backdrop;
    HeroOverlay* m_overlay;
};

} // namespace

// The setup is moved into m_setup first, and the model and everything below read it from there, so
// m_setup must stay declared before m_model.
StacksPane::StacksPane(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_model(new StacksModel(m_setup.grid, m_setup.focusedStack, this))
{
    setObjectName(QStringLiteral("stacksPane"));
    UI::applyChrome(this, m_setup.chrome);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("stacksPage"));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(18);
    m_column->addWidget(new PaneHeader(text("stacks.title", "Widget Stacks"), std::nullopt, std::nullopt, std::nullopt,
                                       m_setup.chrome, page));
    auto* hero = new StacksHero(m_setup.theme, m_setup.ticker, m_setup.still, page);
    m_hero = hero;
    m_demo = hero->demo();
    m_column->addWidget(hero);
    m_column->addWidget(new SectionHeader(text("stacks.how", "How it works"), m_setup.chrome, page));
    auto* stepsGrid = new QGridLayout;
    stepsGrid->setSpacing(10);
    const QList<Step> all = steps();
    // Two cards to a row, filled left to right: the third step, i = 2, lands in row 1, column 0.
    for (int i = 0; i < all.size(); ++i)
        stepsGrid->addWidget(stepCard(all[i], true), i / 2, i % 2);
    m_column->addLayout(stepsGrid);
    m_column->addWidget(new SectionHeader(text("stacks.rules", "Rules"), m_setup.chrome, page));
    auto* rulesGrid = new QGridLayout;
    rulesGrid->setSpacing(10);
    const QList<Step> fixed = rules();
    for (int i = 0; i < fixed.size(); ++i)
        rulesGrid->addWidget(stepCard(fixed[i], false), 0, i);
    m_column->addLayout(rulesGrid);
    // Takes up spare height, so the cards keep their natural size at the top of a tall window.
    m_column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PaneScroll(m_setup.embedInScroll, page, this));
    // Runs only now because it inserts into m_column at a fixed place, which needs the header to
    // be there already.
    rebuildMembers();
    connect(m_model, &StacksModel::membersChanged, this, &StacksPane::rebuildMembers);
}

QList<QAbstractButton*> StacksPane::memberButtons() const { return m_memberButtons; }

// Wraps content in a card with even margins. Content stays at the top and the stretch takes the
// rest when a taller neighbour sets the row height. The card has no parent yet: the caller must
// add it to a layout, which then gives it one.
QWidget* StacksPane::card(QWidget* content)
{
    auto* c = new StacksCard(m_setup.chrome);
    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(content, 0, Qt::AlignTop);
    layout->addStretch(1);
    return c;
}

// Used for both steps and rules. A numbered card gets the disc and object names ending in its id,
// such as stepCard_1 and stepTitle_1; rule cards all share the names ruleCard and ruleTitle, so
// looking one up by name does not tell them apart.
QWidget* StacksPane::stepCard(const Step& step, bool numbered)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new StacksBadge(step.symbol, step.color), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    if (numbered)
        titleLine->addWidget(new StepNumber(step.id, step.color));
    QLabel* title = UI::label(step.title, UI::font(13, QFont::DemiBold), UI::ink(m_setup.chrome, &Theme::textPrimary));
    title->setObjectName(numbered ? QStringLiteral("stepTitle_%1").arg(step.id) : QStringLiteral("ruleTitle"));
    titleLine->addWidget(title);
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    column->addWidget(UI::label(step.text, UI::Text::hint(), UI::ink(m_setup.chrome, &Theme::textSecondary), nullptr, true));
    row->addLayout(column, 1);
    QWidget* c = card(content);
    c->setObjectName(numbered ? QStringLiteral("stepCard_%1").arg(step.id) : QStringLiteral("ruleCard"));
    return c;
}

// Replaces the member card as a whole instead of comparing old and new members. With no members
// the page is left without a card and memberButtons() is empty.
void StacksPane::rebuildMembers()
{
    if (m_memberCard) {
        // deleteLater waits for the event loop, so the old card is hidden at once to give up its
        // room in the column. The delay also keeps a button alive when its own click handler led
        // to this rebuild.
        m_memberCard->hide();
        m_memberCard->deleteLater();
    }
    // These pointers belong to the old card and would dangle once it is deleted. The list's size
    // also numbers the new buttons, so it has to restart at zero.
    m_memberButtons.clear();
    const QList<StacksModel::Member> members = m_model->members();
    if (members.isEmpty())
        return;
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QColor ink = m_setup.chrome.textPrimary.toQColor();
    for (const StacksModel::Member& member : members) {
        auto* button = new QToolButton(list);
        button->setObjectName(QStringLiteral("memberButton_%1").arg(m_memberButtons.size()));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setText(member.name);
        // Drawn at twice the size for sharp icons: 36 by 36 pixels with a ratio of 2 still measure
        // 18 by 18 points.
        QPixmap glyph(QSize(18, 18) * 2);
        glyph.setDevicePixelRatio(2);
        glyph.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the icon.
            QPainter p(&glyph);
            p.setRenderHint(QPainter::Antialiasing);
            SymbolLibrary::instance().draw(p, member.symbol, QRectF(0, 0, 18, 18), ink);
        }
        button->setIcon(QIcon(glyph));
        // A copy, because the click comes long after the loop's list is gone. The button therefore
        // opens the member as it was at the last rebuild.
        const WidgetInstance chosen = member.instance;
        connect(button, &QToolButton::clicked, this, [this, chosen] {
            if (m_setup.onOpenMember)
                m_setup.onOpenMember(chosen);
        });
        column->addWidget(button, 0, Qt::AlignLeft);
        m_memberButtons << button;
    }
    m_memberCard = card(list);
    m_memberCard->setObjectName(QStringLiteral("memberCard"));
    // Index 1 is right below the header and above the hero; a widget added before the header would
    // shift this place.
    m_column->insertWidget(1, m_memberCard);
}

void StacksPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Where the parts stand on the screen once laid out: what a session test reads.
    QPointer<StacksPane> self(this);
    // Global positions are only meaningful after the layout has run and the window is placed,
    // hence the delay. Each show event starts its own timer, and a page that is hidden when it
    // fires logs nothing.
    QTimer::singleShot(300, this, [self] {
        if (!self || !self->isVisible())
            return;
        const QPoint hero = self->m_hero->mapToGlobal(QPoint());
        qCInfo(lcStacksPane, "stacks hero at %d %d size %d %d", hero.x(), hero.y(), self->m_hero->width(),
               self->m_hero->height());
        for (QAbstractButton* button : self->m_memberButtons) {
            const QPoint centre = button->mapToGlobal(button->rect().center());
            qCInfo(lcStacksPane, "stacks control %s at %d %d", qPrintable(button->objectName()), centre.x(), centre.y());
        }
    });
}

} // namespace qv
