/*
 * Shows the wish bar: a field in a turning border, the assistants' names, three step chips, a row
 * of ideas or the result, and a message line. Input goes to the model, which emits changed, and
 * sync() brings the whole bar up to date from it. Motion has its own path: focus, hover, building
 * and the energy mode meet in syncPace(), which pauses or runs the border and the typed examples
 * together. In snapshot mode there is no text field, nothing is watched and the step chips stand
 * still. The bar asks the port to watch just while it is shown.
 */
#include "CustomAIWishBar.h"

#include "CustomAIWishParts.h"
#include "CustomAIWishResultPanel.h"
#include "kit/SymbolLibrary.h"
#include "look/ThemeColor.h"
#include "parts/TurningGradientEdge.h"
#include "scene/TypedExamples.h"
#include "settings/AppSettings.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/FirstFitLayout.h"
#include "ui/kit/SymbolMark.h"

#include <QEnterEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

// Declared here and used for the log lines below; the category itself has to be defined in exactly
// one source file.
Q_DECLARE_LOGGING_CATEGORY(lcWishBar)

namespace qv {

using namespace CustomAIWishParts;

namespace {

using WishModel = CustomAIWishBarModel;

// An assistant's name chip in the chrome's colours.
WishChip::Look nameLook(WishChip::Look look, const Theme& chrome)
{
    // Replaces the two colours and keeps the rest, so it serves both a new chip and one that is
    // recoloured after a change of the chrome.
    look.ink = chrome.textSecondary.toQColor();
    look.fill = faded(chrome.textPrimary, 0.06);
    return look;
}

// One of the three build steps: done, current (with a turning spinner) or pending.
class WishStepChip : public QWidget {
public:
    enum class State { done, current, pending };
    WishStepChip(QString title, const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_title(std::move(title))
        , m_chrome(chrome)
    {
        // No callback is needed: paintEvent() reads m_chrome afresh each time.
        UI::followChrome(this, m_chrome);
        setObjectName(QStringLiteral("wishStep"));
        setFont(wishFont(11.5, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_blend.setDuration(250);
        m_blend.setStartValue(0.0);
        m_blend.setEndValue(1.0);
        m_blend.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_progress = v.toDouble();
            update();
        });
        // A step of 30 degrees every 80 ms makes 12 steps a turn, a little under a second.
        m_spin.setInterval(80);
        connect(&m_spin, &QTimer::timeout, this, [this] {
            m_turn = (m_turn + 30) % 360;
            update();
        });
    }
    // sync() calls this with an unchanged state most of the time. The spinner is handled before
    // the early return because still can change while the state does not.
    void setState(State state, bool still)
    {
        const bool spin = state == State::current && !still;
        if (spin != m_spin.isActive())
            spin ? m_spin.start() : m_spin.stop();
        if (state == m_state)
            return;
        // The new look eases in over 0.25 s; at once under reduce motion or in a picture.
        m_from = m_state;
        // The old state was saved in m_from just before; paintEvent() blends from its colours to
        // those of the new one.
        m_state = state;
        // A blend that is still running has to stop first, or its next value would overwrite the
        // progress set below.
        m_blend.stop();
        if (still) {
            m_progress = 1;
        } else {
            m_progress = 0;
            m_blend.start();
        }
        // Exposes the state as a property, readable from outside without knowing this class, which
        // is private to the file.
        setProperty("qvState", state == State::done ? "done" : state == State::current ? "current" : "pending");
        update();
    }
    State state() const { return m_state; }
    const QString& title() const { return m_title; }
    QSize sizeHint() const override
    {
        // The parts match paintEvent(): 10 before the mark, 12 for the mark, 5 between, the text,
        // and 10 after it. A title 60.2 wide gives 97.2, rounded up to 98 so that the last letter
        // is not cut.
        const QFontMetricsF fm(font());
        return {int(std::ceil(fm.horizontalAdvance(m_title) + 12 + 5 + 20)), int(std::ceil(fm.height() + 10))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        const QColor green = WishModel::green();
        const QColor violet = WishModel::violet();
        // Gives the fill, border and ink of one state. It is called for the new and for the old
        // state, and the two sets are then mixed.
        auto colours = [&](State s, QColor& fill, QColor& border, QColor& ink) {
            switch (s) {
            case State::done:
                fill = faded(green, 0.14);
                border = faded(green, 0.55);
                ink = m_chrome.textPrimary.toQColor();
                break;
            case State::current:
                fill = faded(violet, 0.2);
                border = faded(violet, 0.6);
                ink = m_chrome.textPrimary.toQColor();
                break;
            case State::pending:
                fill = faded(m_chrome.textPrimary, 0.05);
                border = faded(m_chrome.textPrimary, 0.1);
                ink = m_chrome.textSecondary.toQColor();
                break;
            }
        };
        QColor fill, border, ink, fromFill, fromBorder, fromInk;
        colours(m_state, fill, border, ink);
        colours(m_from, fromFill, fromBorder, fromInk);
        auto blend = [this](const QColor& a, const QColor& b) {
            // Each channel, alpha included, moves in a straight line: from 0.2 to 0.6 at a quarter
            // of the way it stands at 0.3. At progress 1 the result is the new state's colour.
            const qreal t = std::clamp(m_progress, 0.0, 1.0);
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                    float(a.blueF() + (b.blueF() - a.blueF()) * t),
                                    float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
        };
        fill = blend(fromFill, fill);
        border = blend(fromBorder, border);
        ink = blend(fromInk, ink);
        QPainterPath path;
        // A radius of half the height rounds the ends completely at any font size.
        path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
        p.fillPath(path, fill);
        p.strokePath(path, QPen(border, 1));
        // The mark changes shape at once; just the colours ease.
        const QRectF mark(10, (r.height() - 12) / 2, 12, 12);
        if (m_state == State::done) {
            SymbolLibrary::instance().draw(p, QStringLiteral("checkmark"), mark.adjusted(1, 1, -1, -1), green);
        } else if (m_state == State::current) {
            p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree and counter-clockwise. The negative start
            // makes a growing m_turn run clockwise: 30 degrees becomes -480. The arc spans 270
            // degrees, and the open quarter makes the turning visible.
            p.drawArc(mark.adjusted(1, 1, -1, -1), -m_turn * 16, 270 * 16);
        } else {
            p.setBrush(faded(m_chrome.textSecondary, 0.5));
            p.setPen(Qt::NoPen);
            p.drawEllipse(mark.center(), 2.5, 2.5);
        }
        p.setPen(ink);
        p.setFont(font());
        // Starts at 27, which is the mark's right edge at 22 plus the gap of 5.
        p.drawText(QRectF(mark.right() + 5, 0, r.width() - mark.right() - 5, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_title);
    }

private:
    QString m_title;
    Theme m_chrome;
    State m_state = State::pending;
    State m_from = State::pending;
    // 1 means at rest, so a chip that never changed paints its plain pending look.
    qreal m_progress = 1;
    QVariantAnimation m_blend;
    QTimer m_spin;
    int m_turn = 0;
};

// "Surprise me" and the idea chips of the first candidate set that fits on
// one line beside it; chips are measured by their size hints.
class WishIdeaRow : public QWidget {
public:
    WishIdeaRow(WishModel* model, const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_chrome(chrome)
    {
        // Recolours the idea chips in place. "Surprise me" is left out because its gradient and
        // white label do not depend on the chrome.
        UI::followChrome(this, m_chrome, [this] {
            for (WishChip* chip : std::as_const(m_chips))
                chip->setLook(ideaLook(chip->look()));
        });
        setObjectName(QStringLiteral("wishIdeas"));
        // Ignored lets the row take any width it is given. The chips adapt to the width, and a
        // long set of ideas cannot stretch the bar.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        WishChip::Look look;
        look.symbol = QStringLiteral("dice.fill");
        look.points = 11.5;
        look.weight = QFont::DemiBold;
        look.ink = Qt::white;
        QLinearGradient g(0, 0, 1, 0);
        // In object mode the coordinates 0 to 1 span the painted shape, so the gradient fits
        // whatever width the translated label needs.
        g.setCoordinateMode(QGradient::ObjectMode);
        // Pink to violet, deepened so that the white label reads at 4.5:1.
        g.setColorAt(0, ThemeColor::mix(WishModel::pink(), Qt::black, 0.3));
        g.setColorAt(1, ThemeColor::mix(WishModel::violet(), Qt::black, 0.3));
        look.fill = QBrush(g);
        look.padX = 10;
        look.padY = 5;
        m_surprise = new WishChip(L(QStringLiteral("custom.idea.surprise"), QStringLiteral("Surprise me")), look, this);
        m_surprise->setObjectName(QStringLiteral("wishSurprise"));
        QPointer<WishModel> guard(model);
        connect(m_surprise, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                guard->surpriseMe();
        });
        // Comes after m_surprise is made, because refresh() and the layout it triggers both use
        // that chip.
        refresh();
    }

    // New chips only when the ideas changed; enabled state always.
    void refresh()
    {
        // The row does not own the model and may outlive it for a moment during destruction.
        if (!m_model)
            return;
        const QList<WishModel::Idea> recent = m_model->recentIdeas();
        const QList<WishModel::Idea> ideas = m_model->port().ideas();
        // The comparison matters because sync() calls this at every typed character; building all
        // chips again each time would be wasted work.
        if (recent != m_recent || ideas != m_builtIn) {
            m_recent = recent;
            m_builtIn = ideas;
            // m_shown still holds the deleted chips until relayout() clears it, so nothing in
            // between may use that list.
            qDeleteAll(m_chips);
            m_chips.clear();
            // The user's recent ideas come before the built-in ones.
            for (const WishModel::Idea& idea : recent + ideas) {
                WishChip::Look look;
                look.symbol = idea.symbol;
                look.points = 11.5;
                look.weight = QFont::Medium;
                look.padX = 9;
                look.padY = 5;
                look = ideaLook(look);
                auto* chip = new WishChip(idea.title, look, this);
                chip->setObjectName(QStringLiteral("wishIdea"));
                chip->setToolTip(idea.wish);
                chip->setProperty("qvIdea", idea.id);
                QPointer<WishModel> guard(m_model.data());
                // The idea is captured by value, so the click does not depend on the lists in the
                // row, which refresh() replaces.
                connect(chip, &QAbstractButton::clicked, this, [guard, idea] {
                    if (guard)
                        guard->pickIdea(idea);
                });
                // The key is how relayout() finds the chip of an idea again, so both must build it
                // with measureKey().
                m_chips.insert(WishModel::measureKey(idea), chip);
            }
            // Called directly because new chips do not change the row's own size, and no resize
            // event would follow.
            relayout();
        }
        // No new wish can be picked while a build runs.
        const bool enabled = !m_model->building();
        m_surprise->setEnabled(enabled);
        for (WishChip* chip : std::as_const(m_chips))
            chip->setEnabled(enabled);
    }

    QList<WishChip*> shownChips() const
    {
        QList<WishChip*> out;
        for (WishChip* c : m_shown)
            out << c;
        return out;
    }
    int fitting() const { return m_fitting; }

    // Just "Surprise me" counts for the size, since it is the one part that is shown at any width.
    // The minimum width of 0 lets the window become narrower than that.
    QSize sizeHint() const override { return {m_surprise->sizeHint().width(), m_surprise->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, m_surprise->sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    WishChip::Look ideaLook(WishChip::Look look) const
    {
        look.ink = faded(m_chrome.textPrimary, 0.85);
        look.fill = faded(m_chrome.textPrimary, 0.06);
        look.border = faded(m_chrome.textPrimary, 0.1);
        return look;
    }

    // Measures the chips of each candidate set, asks fittingRow() which set to use, then hides all
    // chips and places those of the chosen set by hand. No QLayout is involved, so it has to run
    // again after a resize and after new chips.
    void relayout()
    {
        const QList<QList<WishModel::Idea>> rows = WishModel::chipRows(m_recent, m_builtIn);
        QList<QList<qreal>> widths;
        for (const auto& row : rows) {
            QList<qreal> w;
            for (const auto& idea : row) {
                if (WishChip* c = m_chips.value(WishModel::measureKey(idea)))
                    w << c->sizeHint().width();
            }
            widths << w;
        }
        const qreal surprise = m_surprise->sizeHint().width();
        // The room is what "Surprise me" and one gap leave over: a row 400 wide with a chip of 110
        // leaves 284.
        m_fitting = WishModel::fittingRow(widths, 6, width() - surprise - 6);
        // Chips of the former set would otherwise stay visible under the new ones.
        for (WishChip* c : std::as_const(m_chips))
            c->hide();
        m_shown.clear();
        const int h = height();
        m_surprise->setGeometry(0, (h - m_surprise->sizeHint().height()) / 2, int(surprise), m_surprise->sizeHint().height());
        int x = int(surprise) + 6;
        // An index outside the list means that no set is used, and "Surprise me" stands alone.
        if (m_fitting >= 0 && m_fitting < rows.size()) {
            for (const auto& idea : rows.at(m_fitting)) {
                WishChip* c = m_chips.value(WishModel::measureKey(idea));
                if (!c)
                    continue;
                const QSize s = c->sizeHint();
                c->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
                c->show();
                m_shown << c;
                // Continues the example: the first chip starts at 116, and if it is 80 wide the
                // next starts at 202.
                x += s.width() + 6;
            }
        }
    }

    QPointer<WishModel> m_model;
    Theme m_chrome;
    WishChip* m_surprise = nullptr;
    QList<WishModel::Idea> m_recent;
    QList<WishModel::Idea> m_builtIn;
    QHash<QString, WishChip*> m_chips;
    QList<WishChip*> m_shown;
    int m_fitting = 0;
};

// The field's dark ground inside the turning border.
class WishFieldGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // 15 is the shell's outer radius of 17 less the 2 points of border, so both curves share a
        // centre.
        path.addRoundedRect(QRectF(rect()), 15, 15);
        p.fillPath(path, QColor::fromRgbF(0.07f, 0.06f, 0.16f, 0.94f));
    }
};

// The border's shell: the turning gradient fills it, the ground lies 2 points inside.
class WishFieldShell : public QWidget {
public:
    // The shell starts without parts. Until setParts() is called the size hints fall back to fixed
    // values and resizing does nothing.
    WishFieldShell(QWidget* parent)
        : QWidget(parent)
    {
    }
    void setParts(QWidget* edge, QWidget* ground)
    {
        m_edge = edge;
        m_ground = ground;
    }
    QSize sizeHint() const override
    {
        const QSize g = m_ground ? m_ground->sizeHint() : QSize(200, 54);
        // The 4 are the border's 2 points on both sides. A ground of 300 by 46 is raised to 54 and
        // gives 304 by 58.
        return {g.width() + 4, std::max(54, g.height()) + 4};
    }
    QSize minimumSizeHint() const override
    {
        const QSize g = m_ground ? m_ground->minimumSizeHint() : QSize(100, 54);
        return {g.width() + 4, std::max(54, g.height()) + 4};
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // No layout manages the ground, so this is the place where it gets its geometry. The inset
        // must equal the border's width in the mask below.
        if (m_ground)
            m_ground->setGeometry(rect().adjusted(2, 2, -2, -2));
        if (m_edge) {
            // The border lies over the ground, masked to its ring: a frame of
            // the turning border repaints the ring, not the field inside it.
            m_edge->setGeometry(rect());
            QPainterPath outer;
            outer.addRoundedRect(QRectF(rect()), 17, 17);
            QPainterPath inner;
            inner.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 15, 15);
            // The outer rounded shape less the inner one leaves a ring 2 wide. Outside its mask a
            // widget gets no mouse events either, so clicks inside the ring still reach the field
            // although the border lies on top.
            m_edge->setMask(QRegion(outer.toFillPolygon().toPolygon()).subtracted(QRegion(inner.toFillPolygon().toPolygon())));
            m_edge->raise();
        }
    }

private:
    QWidget* m_edge = nullptr;
    QWidget* m_ground = nullptr;
};

} // namespace

QStringList CustomAIWishBar::examples()
{
    // These are typed out in the empty field as placeholders.
    return {L(QStringLiteral("custom.wish.ex1"), QStringLiteral("A tea timer with four minutes")),
            L(QStringLiteral("custom.wish.ex2"), QStringLiteral("The time in Tokyo and New York")),
            L(QStringLiteral("custom.wish.ex3"), QStringLiteral("Bitcoin in euros with the change today")),
            L(QStringLiteral("custom.wish.ex4"), QStringLiteral("My battery as a ring")),
            L(QStringLiteral("custom.wish.ex5"), QStringLiteral("Days until Christmas"))};
}

// The model is a child of the bar. The settings come with the preview host and may be null, which
// the pace and the connection below both check.
CustomAIWishBar::CustomAIWishBar(CustomAIWishBarModel::Options options, const Theme& chrome,
                                 CustomWidgetPreviewBox::Host preview, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
    , m_model(new CustomAIWishBarModel(std::move(options), this))
    , m_settings(preview.settings)
{
    // Registered before the title's follower, which reads m_chrome and relies on it being up to
    // date. The closing sync() recolours the message line, which has no follower of its own.
    UI::followChrome(this, m_chrome, [this] {
        for (WishChip* chip : m_names->findChildren<WishChip*>(Qt::FindDirectChildrenOnly))
            chip->setLook(nameLook(chip->look(), m_chrome));
        sync();
    });
    setObjectName(QStringLiteral("wishBar"));
    const QColor violet = WishModel::violet();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(11);

    // Header: the title group beside the assistant names, else above them.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("wishHeader"));
    auto* title = new QWidget(header);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(7);
    auto* titleText = new QLabel(L(QStringLiteral("custom.wish.title"), QStringLiteral("Create Widgets with AI")), title);
    titleText->setObjectName(QStringLiteral("wishTitle"));
    QFont tf = wishFont(14, QFont::Bold);
    titleText->setFont(tf);
    QPalette tp = titleText->palette();
    // The violet, lightened or deepened until it reads on the hero at 4.5:1.
    auto titleInkOn = [violet](const Theme& on) { return ThemeColor::fromQColor(violet).readableOn(on.surfaceElevated, 4.7).toQColor(); };
    const QColor titleInk = titleInkOn(chrome);
    tp.setColor(QPalette::WindowText, titleInk);
    titleText->setPalette(tp);
    SymbolMark* sparkles = SymbolMark::atPoints(QStringLiteral("sparkles"), titleInk, 13, title);
    titleRow->addWidget(sparkles);
    UI::followChrome(titleText, [this, titleText, sparkles, titleInkOn](const UI::ChromeChangeEvent&) {
        // The bar's chrome has followed already: its own follower was set first.
        const QColor ink = titleInkOn(m_chrome);
        QPalette p = titleText->palette();
        p.setColor(QPalette::WindowText, ink);
        titleText->setPalette(p);
        sparkles->setInk(ink);
    });
    titleRow->addWidget(titleText);
    // The title must be complete here: its width is passed to the layout below as a plain number
    // and is not measured again.
    title->setFixedSize(title->sizeHint());
    m_names = new QWidget(header);
    m_names->setObjectName(QStringLiteral("wishNames"));
    auto* namesRow = new QHBoxLayout(m_names);
    namesRow->setContentsMargins(0, 0, 0, 0);
    namesRow->setSpacing(7);
    auto* fit = new FirstFitLayout(title->sizeHint().width(), 7, 8, header);
    fit->addWidget(title);
    fit->addWidget(m_names);
    // The header needs one line when the names fit beside the title and two when they do not, so
    // its height depends on its width.
    QSizePolicy wrap(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wrap.setHeightForWidth(true);
    header->setSizePolicy(wrap);
    column->addWidget(header);

    // The wish field inside its turning border.
    auto* shell = new WishFieldShell(this);
    shell->setObjectName(QStringLiteral("wishFieldShell"));
    // Kept for paintEvent(), which draws the glow around this widget's geometry.
    m_shell = shell;
    m_edge = new TurningGradientView(shell);
    TurningGradientEdge edge;
    // First and last colour are the same, so there is no visible seam where the ends of the list
    // meet.
    edge.colors = {violet, WishModel::teal(), WishModel::pink(), violet};
    // Has to match the outer radius in the shell's mask and in the glow.
    edge.cornerRadius = 17;
    edge.period = 6;
    edge.stillTurn = 0;
    edge.reduceMotion = m_model->reduceMotion();
    edge.snapshot = m_model->snapshot();
    edge.paused = true; // until the pace says otherwise
    // A copy of the settings is kept because syncPace() changes just the pause in it and applies
    // the whole again.
    m_edgeLook = edge;
    m_edge->configure(edge);
    auto* ground = new WishFieldGround(shell);
    shell->setParts(m_edge, ground);
    auto* fieldRow = new QHBoxLayout(ground);
    fieldRow->setContentsMargins(16, 6, 8, 6);
    fieldRow->setSpacing(10);
    auto* input = new QWidget(ground);
    input->setMinimumHeight(30);
    auto* inputLayout = new QGridLayout(input);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    m_typed = new TypedExamplesLayerView(input);
    m_typed->setObjectName(QStringLiteral("wishPlaceholder"));
    // The examples lie in the same grid cell as the field; without this they could catch clicks
    // meant for it.
    m_typed->setAttribute(Qt::WA_TransparentForMouseEvents);
    TypedExamplesView typed;
    typed.examples = examples();
    typed.font = wishFont(16, QFont::Medium);
    typed.color = QColor::fromRgbF(1, 1, 1, 0.42f);
    typed.caret = QColor::fromRgbF(0.77f, 0.71f, 0.99f);
    typed.step = 0.07;
    typed.hold = 28;
    typed.reduceMotion = m_model->reduceMotion();
    typed.snapshot = m_model->snapshot();
    typed.paused = true;
    m_typedLook = typed;
    m_typed->apply(typed);
    inputLayout->addWidget(m_typed, 0, 0);
    // A picture has no live input. m_field then stays null, and code that uses it has to check.
    if (!m_model->snapshot()) {
        m_field = new QLineEdit(input);
        m_field->setObjectName(QStringLiteral("wishField"));
        m_field->setFrame(false);
        m_field->setMaxLength(CustomAIWishBarModel::longestWish);
        m_field->setFont(wishFont(16, QFont::Medium));
        // White on a transparent background in any chrome: the ground behind is dark regardless of
        // the theme, and the examples beneath must show through.
        m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
        m_field->setAccessibleName(L(QStringLiteral("custom.wish.title"), QStringLiteral("Create Widgets with AI")));
        // Focus events go to the field, not to the bar; eventFilter() picks them up there.
        m_field->installEventFilter(this);
        inputLayout->addWidget(m_field, 0, 0);
        QPointer<CustomAIWishBarModel> guard(m_model);
        // Typing alone is reported, not the setText() calls made by sync().
        connect(m_field, &QLineEdit::textEdited, this, [guard](const QString& text) {
            if (guard)
                guard->setWish(text);
        });
        connect(m_field, &QLineEdit::returnPressed, this, [guard] {
            // Return starts but does not stop; stopping is left to the button.
            if (guard && !guard->building())
                guard->go();
        });
    }
    fieldRow->addWidget(input, 1);

    WishChip::Look mainLook;
    mainLook.points = 13;
    mainLook.weight = QFont::DemiBold;
    mainLook.ink = Qt::white;
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, ThemeColor::mix(violet, Qt::white, 0.15));
    g.setColorAt(1, violet);
    mainLook.fill = QBrush(g);
    mainLook.padX = 14;
    mainLook.padY = 8;
    m_main = new WishChip(QString(), mainLook, ground);
    m_main->setObjectName(QStringLiteral("wishMain"));
    fieldRow->addWidget(m_main, 0, Qt::AlignVCenter);
    QPointer<CustomAIWishBarModel> guard(m_model);
    // Decides by the state at the time of the click, like the label that sync() sets.
    connect(m_main, &QAbstractButton::clicked, this, [guard] {
        if (!guard)
            return;
        if (guard->building())
            guard->stop();
        else
            guard->go();
    });
    WishChip::Look pasteLook;
    pasteLook.symbol = QStringLiteral("doc.on.clipboard");
    pasteLook.points = 12.5;
    pasteLook.weight = QFont::Medium;
    // White at reduced opacity suits the dark ground in any chrome, so this chip needs no
    // follower.
    pasteLook.ink = QColor::fromRgbF(1, 1, 1, 0.9f);
    pasteLook.fill = QColor::fromRgbF(1, 1, 1, 0.1f);
    pasteLook.padX = 11;
    pasteLook.padY = 8;
    m_paste = new WishChip(L(QStringLiteral("custom.ai.paste"), QStringLiteral("Paste answer")), pasteLook, ground);
    m_paste->setObjectName(QStringLiteral("wishPaste"));
    fieldRow->addWidget(m_paste, 0, Qt::AlignVCenter);
    connect(m_paste, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->paste();
    });
    column->addWidget(shell);

    // The three steps.
    auto* steps = new QWidget(this);
    steps->setObjectName(QStringLiteral("wishSteps"));
    auto* stepRow = new QHBoxLayout(steps);
    stepRow->setContentsMargins(0, 0, 0, 0);
    stepRow->setSpacing(6);
    // The order counts: sync() compares a chip's index in m_steps with the model's step position.
    for (const QString& t : {L(QStringLiteral("updatepreview.build224.step1"), QStringLiteral("Reading the wish")),
                             L(QStringLiteral("updatepreview.build224.step2"), QStringLiteral("Checking the sources")),
                             L(QStringLiteral("updatepreview.build224.checkValue"), QStringLiteral("Ready"))}) {
        auto* chip = new WishStepChip(t, chrome, steps);
        stepRow->addWidget(chip);
        m_steps << chip;
    }
    stepRow->addStretch(1);
    column->addWidget(steps);

    m_ideas = new WishIdeaRow(m_model, chrome, this);
    column->addWidget(m_ideas);
    m_panel = new CustomAIWishResultPanel(m_model, chrome, preview, this);
    column->addWidget(m_panel);

    auto* message = new QWidget(this);
    auto* messageRow = new QHBoxLayout(message);
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->setSpacing(6);
    const QColor warn = QColor::fromRgbF(0.95f, 0.55f, 0.25f);
    // Kept apart from the text, since the same line also shows ordinary notes, which have no
    // warning sign.
    m_problemMark = SymbolMark::atPoints(QStringLiteral("exclamationmark.triangle.fill"), warn, 11.5, message);
    messageRow->addWidget(m_problemMark, 0, Qt::AlignTop);
    m_message = new QLabel(message);
    m_message->setObjectName(QStringLiteral("wishMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    messageRow->addWidget(m_message, 1);
    column->addWidget(message);

    // Starting a running timer begins its 300 ms again. A burst of updates therefore ends in one
    // log entry, written when the layout has had time to settle.
    m_placeTimer = new QTimer(this);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(300);
    connect(m_placeTimer, &QTimer::timeout, this, &CustomAIWishBar::logPlaces);
    connect(m_model, &CustomAIWishBarModel::changed, this, &CustomAIWishBar::sync);
    if (m_settings)
        connect(m_settings, &AppSettings::effectiveEnergyModeChanged, this, &CustomAIWishBar::syncPace);
    // The caret goes to the end, so the user can carry on writing after the existing wish.
    connect(m_model, &CustomAIWishBarModel::focusWish, this, [this] {
        if (m_field) {
            m_field->setFocus(Qt::OtherFocusReason);
            m_field->setCursorPosition(int(m_field->text().size()));
        }
    });
    // Last, because it needs the widgets made above; it also supplies the main button's label and
    // the name chips.
    sync();
}


QStringList CustomAIWishBar::stepTitles() const
{
    QStringList out;
    // The cast holds because the constructor puts nothing but step chips into this list.
    for (QWidget* w : m_steps)
        out << static_cast<WishStepChip*>(w)->title();
    return out;
}

void CustomAIWishBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // m_watching pairs each watch(true) with one watch(false), even when hide events arrive
    // without a show before them.
    if (m_watching) {
        m_watching = false;
        m_model->port().watch(false);
    }
}

CustomAIWishBar::~CustomAIWishBar()
{
    // Destroying a visible bar does not reach hideEvent() of this class, as the object is by then
    // a plain QWidget. The pair is closed here, while the model, a child, still exists.
    if (m_watching)
        m_model->port().watch(false);
}

void CustomAIWishBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag matters because a window can send several show events, for example after being
    // minimised.
    if (!m_watching && !m_model->snapshot()) {
        m_watching = true;
        m_model->port().watch(true);
    }
    if (!m_model->snapshot())
        m_placeTimer->start();
    // A picture gets its result from a preset, and just once, as long as none is there. An unset
    // variable is passed as no value, which differs from a variable that is set but empty.
    if (m_model->snapshot() && !m_model->result()) {
        const QByteArray value = qgetenv("QVX_WISH_RESULT");
        m_model->runPicturePreset(qEnvironmentVariableIsSet("QVX_WISH_RESULT") ? std::optional<QString>(QString::fromUtf8(value))
                                                                             : std::nullopt);
    }
}

// Eight outlines, each 2 wide and 2 further out than the last, lie edge to edge and reach about 17
// beyond the shell. Their opacity falls evenly, from 0.1 for the first to 0.0125 for the eighth,
// which looks like a soft blur.
void CustomAIWishBar::paintEvent(QPaintEvent*)
{
    // The field's violet glow, drawn once behind it.
    if (!m_shell)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(m_shell->geometry());
    const QColor violet = WishModel::violet();
    for (int i = 1; i <= 8; ++i) {
        QPainterPath path;
        const qreal grow = i * 2.0;
        // The radius grows with the distance, so the curves stay parallel to the border.
        path.addRoundedRect(r.adjusted(-grow, -grow, grow, grow), 17 + grow, 17 + grow);
        p.strokePath(path, QPen(faded(violet, 0.45 * (1.0 - i / 9.0) / 4), 2));
    }
}

void CustomAIWishBar::syncNames()
{
    const QStringList names = m_model->assistantNames();
    // A control character as separator keeps lists apart that would look equal with a space: "a b"
    // as one name and "a", "b" as two.
    const QString from = names.join(QChar(0x1));
    // sync() comes here at every change of the model, and the chips are rebuilt just when the
    // names differ.
    if (from == m_namesFrom)
        return;
    m_namesFrom = from;
    auto* row = static_cast<QHBoxLayout*>(m_names->layout());
    // takeAt() hands over the layout item but not its widget, so both are deleted. It returns null
    // when the row is empty, which ends the loop.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& name : names) {
        WishChip::Look look;
        look.points = 10.5;
        look.weight = QFont::DemiBold;
        look.padX = 8;
        look.padY = 3;
        auto* chip = new WishChip(name, nameLook(look, m_chrome), m_names);
        chip->setObjectName(QStringLiteral("wishName"));
        // The names are ornaments made from a button class: no focus, no clicks and the ordinary
        // arrow.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->setCursor(Qt::ArrowCursor);
        row->addWidget(chip);
    }
    // The fixed size has to be taken after the new chips are in. The header is then told, so that
    // it decides again whether the names fit beside the title.
    m_names->setFixedSize(m_names->sizeHint());
    m_names->parentWidget()->updateGeometry();
}

void CustomAIWishBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    syncPace();
}

void CustomAIWishBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    syncPace();
}

// Lets the energy mode decide about motion, given whether the bar is in use, that is focused,
// hovered or building. Without settings the balanced mode applies.
void CustomAIWishBar::syncPace()
{
    const EnergyMode mode = m_settings ? m_settings->effectiveEnergyMode() : EnergyMode::balanced;
    const bool plays = EnergyModes::windowMotionPlays(mode, m_fieldFocused || m_hovered || m_model->building());
    // Both conditions are needed. The looks start paused whatever m_decorationsPlay says, so the
    // flag alone could skip the first necessary change.
    if (plays == m_decorationsPlay && m_edgeLook.paused == !plays)
        return;
    m_decorationsPlay = plays;
    m_edgeLook.paused = m_typedLook.paused = !plays;
    m_edge->configure(m_edgeLook);
    m_typed->apply(m_typedLook);
}

bool CustomAIWishBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_fieldFocused = event->type() == QEvent::FocusIn;
        // A full sync and not just the pace, since the examples are also hidden while the field
        // has the focus.
        sync();
    }
    // The event is observed, not used up, so the field still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

// Brings all parts up to date from the model. It runs after each model change, focus change and
// change of the chrome, so it must be cheap to repeat and must not cause model changes itself.
void CustomAIWishBar::sync()
{
    const CustomAIWishBarModel& m = *m_model;
    syncNames();
    // Written just on a difference, for example after an idea was picked. During typing the two
    // are equal and the caret stays where it is.
    if (m_field && m_field->text() != m.wish())
        m_field->setText(m.wish());
    if (m_field)
        m_field->setEnabled(!m.building());
    // The examples stand in for a placeholder: they give way to any text and to the focus.
    m_typed->setVisible(m.wish().isEmpty() && !m_fieldFocused);
    syncPace();

    if (m.building())
        m_main->setLabel(QStringLiteral("stop.fill"), L(QStringLiteral("custom.build.stop"), QStringLiteral("Stop")));
    else if (m.ready())
        m_main->setLabel(QStringLiteral("wand.and.stars"), L(QStringLiteral("custom.wish.build"), QStringLiteral("Build")));
    else
        m_main->setLabel(QStringLiteral("doc.on.doc"), L(QStringLiteral("custom.wish.copy"), QStringLiteral("Copy prompt")));
    // Read after setLabel(), so that writing it back does not undo what the label call changed.
    WishChip::Look look = m_main->look();
    const qreal opacity = m.buildDimmed() ? 0.5 : 1.0;
    if (look.labelOpacity != opacity) {
        look.labelOpacity = opacity;
        m_main->setLook(look);
    }
    // Pasting belongs to the way through an outside assistant, which is offered when the model
    // server is not ready.
    m_paste->setVisible(!m.ready());

    const int position = m.stepPosition();
    // One log line for each change of step, not for each sync, and none for pictures.
    if (position != m_loggedStep && !m.snapshot()) {
        m_loggedStep = position;
        qCInfo(lcWishBar, "wish bar step %d", position);
    }
    const bool still = m.snapshot() || m.reduceMotion();
    // With position 1 the first chip is done, the second current and the third pending. A position
    // past the last chip would mark all as done.
    for (int i = 0; i < m_steps.size(); ++i) {
        auto* chip = static_cast<WishStepChip*>(m_steps[i]);
        chip->setState(i < position ? WishStepChip::State::done
                                    : i == position ? WishStepChip::State::current : WishStepChip::State::pending,
                       still);
    }

    const bool hasResult = m.result().has_value();
    static_cast<WishIdeaRow*>(m_ideas)->refresh();
    // Ideas and result share one place: exactly one of them is shown.
    m_ideas->setVisible(!hasResult);
    m_panel->setVisible(hasResult);
    if (hasResult)
        m_panel->sync();

    const bool problem = m.problem().has_value();
    m_problemMark->setVisible(problem);
    // A problem takes precedence over the note. Colour and font are chosen by the same flag below,
    // so text and style cannot disagree.
    m_message->setText(problem ? *m.problem() : m.note());
    QPalette pal = m_message->palette();
    pal.setColor(QPalette::WindowText, problem ? QColor::fromRgbF(0.95f, 0.55f, 0.25f) : m_chrome.textSecondary.toQColor());
    m_message->setPalette(pal);
    m_message->setFont(problem ? wishFont(11.5, QFont::Medium) : wishFont(11, QFont::Normal));
    // The places may have moved with the new content, so they are logged again.
    if (isVisible() && !m.snapshot())
        m_placeTimer->start();
}

void CustomAIWishBar::logPlaces()
{
    // The bar may have been hidden during the timer's 300 ms, and positions would then mean
    // nothing.
    if (!isVisible())
        return;
    const CustomAIWishBarModel& m = *m_model;
    auto place = [](const char* name, const QWidget* w) {
        // Accepts null, as m_field can be, and leaves out controls that are not on screen.
        if (!w || !w->isVisible())
            return;
        // The centre in global coordinates, so the logged point lies on the control wherever the
        // window stands.
        const QPoint c = w->mapToGlobal(w->rect().center());
        qCInfo(lcWishBar, "wish control %s at %d %d", name, c.x(), c.y());
    };
    place("wishField", m_field);
    place("wishMain", m_main);
    place("wishPaste", m_paste);
    place("wishAdd", m_panel->addButton());
    place("wishDiscard", m_panel->startOverButton());
    place("wishChangeButton", m_panel->changeButton());
    const char* problem = "none";
    if (m.problem()) {
        const QString retry = L(QStringLiteral("custom.ai.retry"),
                                QStringLiteral("Ask the assistant for the widget as one JSON code block and copy all of it."));
        // The log names the kind of problem, not its text. The extra 1 allows for a separating
        // character: with a retry sentence of 80, a message of 80 is "retry", and one of 121, made
        // of 40, a space and the sentence, is "importer and retry".
        problem = m.problem()->endsWith(retry) ? (m.problem()->size() > retry.size() + 1 ? "importer and retry" : "retry")
                                                : "other";
    }
    const QStringList names = m.assistantNames();
    // The wish itself is not written out, just whether there is one. value(0) gives an empty
    // string when there are no names, where at(0) would be out of range, and the panel's preview
    // and button are asked for only with a result.
    qCInfo(lcWishBar, "wish bar shows %s%s, field %s, step %d, %s, %lld names first %s, main %s, change %s, problem %s",
           m.result() ? "a result" : "the ideas",
           m.result() ? (m_panel->preview()->drawsLiveTile() ? " as a live tile" : " as a picture") : "",
           m.wish().isEmpty() ? "empty" : "holding a wish", m.stepPosition(), m.building() ? "building" : "idle",
           qint64(names.size()), qPrintable(names.value(0)), qPrintable(m_main->text()),
           m.result() ? qPrintable(m_panel->changeButton()->text()) : "-", problem);
}

} // namespace qv
