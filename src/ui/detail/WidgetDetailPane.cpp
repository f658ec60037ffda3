/*
 * Builds the settings page of one widget kind and keeps it in line with its model. The constructor
 * makes the lasting parts once; refresh() then runs on each changed signal and reads the model
 * again. Controls write through bindings to the model, which signals back, so they need no state
 * of their own for the edited values. The copy chips are rebuilt on each refresh, while the option
 * view, live card and click rows are replaced only when their copy or content changes, or on a new
 * chrome, so that typing is not interrupted. Leaving the page cancels an open placement.
 */
#include "WidgetDetailPane.h"

#include "WidgetClickChoice.h"
#include "WidgetDetailModel.h"
#include "WidgetInteractionCard.h"
#include "host/InteractionDemoPlayer.h"
#include "model/InteractionDemo.h"
#include "platform/MotionPreference.h"
#include "scene/ReduceMotion.h"
#include "WidgetPreviewStage.h"
#include "model/PlacementPort.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"
#include "look/Theme.h"
#include "look/WidgetTint.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/WidgetRegistry.h"
#include "services/ApplicationTileServices.h"
#include "services/weather/WidgetPrivacyText.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/SettingsDisclosure.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/FirstFitLayout.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/WindowChrome.h"
#include "ui/kit/WidgetPrivacyCard.h"

#include <QAbstractButton>
#include <QAccessible>
#include "host/AccessibleControls.h"
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {

// Where the caret stands in a text field, else -1.
int caretOf(QWidget* field)
{
    // The three editors have no caret interface in common, so each type is tried in turn.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->cursorPosition();
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        return text->textCursor().position();
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return text->textCursor().position();
    return -1;
}

// Counterpart of caretOf(): puts the caret back in a field that was made again. The -1 of a widget
// without a caret changes nothing.
void setCaret(QWidget* field, int position)
{
    if (position < 0)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setCursorPosition(position);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        QTextCursor c = text->textCursor();
        // The document counts its closing paragraph mark as a character, so the last valid
        // position is one less: "abc" counts 4 and allows 0 to 3. QTextCursor refuses a position
        // beyond that, which could occur when the new view holds a shorter text.
        c.setPosition(std::min(position, text->document()->characterCount() - 1));
        text->setTextCursor(c);
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        QTextCursor c = text->textCursor();
        c.setPosition(std::min(position, text->document()->characterCount() - 1));
        text->setTextCursor(c);
    }
}

// The label's limit in pixels; a longer one is elided in the middle, which keeps its start and its
// end readable.
constexpr double kChipLabelWidth = 86;
constexpr double kLimitOpacity = 0.62;
constexpr qreal kBadgeSide = 42;

// A kit button that carries a symbol before its title (or the symbol alone).
class DetailSymbolButton : public KitButton {
public:
    // The base button gets an empty text because paintEvent() draws symbol and title itself. The
    // accessible name therefore has to be set by hand, here and in setContent().
    template <typename Style>
    DetailSymbolButton(const QString& symbol, const QString& title, Style style, const Theme& theme, QWidget* parent)
        : KitButton(QString(), style, theme, parent)
        , m_symbol(symbol)
        , m_title(title)
    {
        setAccessibleName(title);
    }

    // Changes the button in place, so its focus, connections and opacity effect stay. The size
    // hint depends on the title, so the layout has to be told as well as the painter.
    void setContent(const QString& symbol, const QString& title)
    {
        m_symbol = symbol;
        m_title = title;
        setAccessibleName(title);
        updateGeometry();
        update();
    }
    const QString& title() const { return m_title; }

    QSize sizeHint() const override
    {
        const qreal symbolSide = 13 * SymbolLibrary::kBoxPerPoint;
        // The gap of 6 counts only with a title. With a symbol side of 16 and a title 80 wide the
        // button asks for 16 + 86 + 24 = 126. paintEvent() uses the same sums, so a change to one
        // needs the other.
        const qreal text = m_title.isEmpty() ? 0 : 6 + QFontMetricsF(font()).horizontalAdvance(m_title);
        return {int(std::ceil(symbolSide + text + 24)), int(std::ceil(std::max(symbolSide, QFontMetricsF(font()).height()) + 12))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base paints first, and the symbol and title go on top of it.
        KitButton::paintEvent(event);
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QColor ink = currentLook().label;
        const qreal side = 13 * SymbolLibrary::kBoxPerPoint;
        const qreal text = m_title.isEmpty() ? 0 : 6 + QFontMetricsF(font()).horizontalAdvance(m_title);
        // Symbol, gap and title are centred as one group. In the example of 126 this leaves (126 -
        // 16 - 86) / 2 = 12 on each side.
        const qreal left = (width() - side - text) / 2;
        SymbolLibrary::instance().draw(p, m_symbol, QRectF(left, (height() - side) / 2, side, side), ink);
        if (!m_title.isEmpty()) {
            p.setFont(font());
            p.setPen(ink);
            p.drawText(QRectF(left + side + 6, 0, text, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
        }
    }

private:
    QString m_symbol;
    QString m_title;
};

// One copy of the kind: its number and a short label that tells it apart.
class DetailCopyChip : public QAbstractButton, public accessible::PressSource {
public:
    // A chip is made for one state of the copy list and has no setters; refreshCopies() replaces
    // it when the number, the label or the selection may have changed.
    DetailCopyChip(int number, std::optional<QString> label, bool selected, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_number(QString::number(number))
        , m_selected(selected)
        , m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        const QFontMetricsF metrics(UI::font(10.5));
        m_empty = !label;
        m_label = label ? metrics.elidedText(*label, Qt::ElideMiddle, kChipLabelWidth)
                        : L(QStringLiteral("widget.copy.empty"), QStringLiteral("empty"));
        setCheckable(true);
        setChecked(selected);
        setAccessibleName(m_number + QLatin1Char(' ') + m_label);
        accessible::install();
        setCursor(Qt::PointingHandCursor);
        // Number, a gap of 4, label and 10 for the two insets of 5 that paintEvent() leaves. A
        // number 7 wide with a label 40 wide gives 61; very short ones are held at 24.
        const double width =
            QFontMetricsF(number_font()).horizontalAdvance(m_number) + 4 + metrics.horizontalAdvance(m_label) + 10;
        setFixedSize(int(std::ceil(std::max(width, 24.0))), 20);
    }

    const QString& label() const { return m_label; }

    // A press from assistive technology takes the same way as a mouse click, so the clicked
    // handler switches the copy in both cases.
    void accessiblePress() override { click(); }
    // Answers from the state the chip was built with. The check state of the button flips with a
    // click by itself, while the selection moves only when the page builds new chips.
    std::optional<bool> accessibleChosen() const override { return m_selected; }

protected:
    static QFont number_font()
    {
        return UI::font(11, QFont::DemiBold);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The selected chip takes the accent colour for fill and text, the others the secondary
        // text colour, with a fainter fill.
        const ThemeColor& base = m_selected ? m_chrome.accent : m_chrome.textSecondary;
        painter.setPen(Qt::NoPen);
        painter.setBrush(UI::color(base, m_selected ? 0.22 : 0.10));
        painter.drawPath(kit::continuousRoundedRect(QRectF(rect()), 6));
        QRectF r = QRectF(rect()).adjusted(5, 0, -5, 0);
        painter.setFont(number_font());
        painter.setPen(UI::color(base));
        painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, m_number);
        // The label starts after the number and the same gap of 4 that the width was worked out
        // with.
        r.setLeft(r.left() + QFontMetricsF(number_font()).horizontalAdvance(m_number) + 4);
        painter.setFont(UI::font(10.5));
        painter.setPen(UI::color(base, m_empty ? 0.55 : 1));
        painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QString m_number;
    QString m_label;
    bool m_selected = false;
    bool m_empty = false;
    Theme m_chrome;
};

// One colour of the tint row: a filled circle, ringed when chosen.
class DetailSwatch : public QAbstractButton {
public:
    DetailSwatch(WidgetTint tint, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_tint(tint)
        , m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setFixedSize(28, 28);
        setCheckable(true);
        setToolTip(WidgetTints::title(tint));
        setAccessibleName(WidgetTints::title(tint));
        // The raw value doubles as the object name: refresh() compares it with the stored tint to
        // find the swatch to check.
        setObjectName(WidgetTints::rawValue(tint));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(3, 3, 22, 22);
        // A tint without a colour of its own is filled with the chrome's accent and marked with a
        // brush, so it does not pass for a fixed colour.
        const auto color = WidgetTints::color(m_tint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color ? color->toQColor() : UI::color(m_chrome.accent));
        painter.drawEllipse(circle);
        if (!color)
            SymbolLibrary::instance().draw(painter, QStringLiteral("paintbrush.fill"), circle.adjusted(6, 6, -6, -6),
                                           Qt::white);
        painter.setBrush(Qt::NoBrush);
        // The chosen ring lies in the 3 pixel margin outside the circle. The others get only a
        // hairline on the circle's edge, drawn half a pixel inside so that it stays sharp.
        if (isChecked()) {
            painter.setPen(QPen(UI::color(m_chrome.textPrimary), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        } else {
            painter.setPen(QPen(UI::color(m_chrome.separator), 1));
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

    // Only the inner 22 by 22 square takes the mouse. The margin kept for the ring does not, so
    // neighbouring swatches do not react to a click between them.
    bool hitButton(const QPoint& pos) const override { return QRectF(3, 3, 22, 22).contains(pos); }

private:
    WidgetTint m_tint;
    Theme m_chrome;
};

// Ties a control to one settings key. The value is read from the model on each call, so the
// control follows a change of copy without being made again. The model pointer is not guarded: the
// binding must not be called once the model is gone.
Binding<QString> settingBind(WidgetDetailModel* model, const QString& key, const QString& fallback)
{
    return {[model, key, fallback] { return model->setting(key, fallback); },
            [model, key](const QString& value) { model->setSetting(key, value); }};
}

} // namespace

// The order here matters: the model comes first because the builders read it, and the signal is
// connected last because refresh() uses controls that all have to exist by then. Sections are also
// created in the order they are shown, which gives the tab order.
WidgetDetailPane::WidgetDetailPane(const QString& kind, const Context& context, std::function<void()> onShowDesktop,
                                   std::optional<QUuid> focusID, bool embedInScroll, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_onShowDesktop(std::move(onShowDesktop))
    , m_kind(kind)
{
    // The grid is dereferenced right below. The assertion is not compiled into release builds, so
    // passing a grid is a duty of the caller.
    Q_ASSERT(context.grid);
    setObjectName(QStringLiteral("WidgetDetailPane"));
    m_model = new WidgetDetailModel(*context.grid, kind, focusID, this);
    m_model->onPlaced = [this](const WidgetInstance&) { placed(); };

    m_chrome = Theme::windowChrome(context.dark, context.increasedContrast);
    const Theme& chrome = m_chrome;
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(26);
    m_column->addWidget(buildHeader());

    // Left empty here; refreshCopies() fills it once there are two copies to choose from.
    m_copies = new QWidget(content);
    m_copies->setObjectName(QStringLiteral("copyPicker"));
    auto* copies = new QVBoxLayout(m_copies);
    copies->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_copies);

    auto* stageGroup = new QWidget(content);
    auto* stageColumn = new QVBoxLayout(stageGroup);
    stageColumn->setContentsMargins(0, 0, 0, 0);
    stageColumn->setSpacing(16);
    ViewEnvironment base;
    base.themeStore = context.theme;
    base.tickerReference = context.ticker;
    // The preview gets the services meant for previews, the same that the model's binding hands to
    // the option views.
    base.services = ApplicationTileServices::forPreviews();
    base.colorScheme = context.dark ? ColorScheme::dark : ColorScheme::light;
    base.chrome = chrome;
    m_stage = new WidgetPreviewStage(*m_model, base, context.settings, stageGroup);
    stageColumn->addWidget(m_stage);
    stageColumn->addWidget(buildActionBar());
    // The kind's live card stands right under the bar, above how it is used.
    auto* live = new QWidget(stageGroup);
    live->setObjectName(QStringLiteral("liveCardBox"));
    m_liveBox = new QVBoxLayout(live);
    m_liveBox->setContentsMargins(0, 0, 0, 0);
    stageColumn->addWidget(live);
    // Made now and not in the refresh() at the end, so that the card's controls come before those
    // of the sections below.
    refreshLiveCard();
    m_column->addWidget(stageGroup);

    // How the kind is used, and its film played on the stage above.
    m_player = new InteractionDemoPlayer(this);
    m_stage->setDemoPlayer(m_player);
    m_interaction = new WidgetInteractionCard(kind, chrome, [this] { toggleDemo(); }, content);
    // The card exists for a kind without steps too, because the player's signal below calls it in
    // either case. Only its place in the column depends on having steps.
    if (m_interaction->hasSteps())
        stageColumn->addWidget(m_interaction);
    connect(m_player, &InteractionDemoPlayer::changed, this, [this] {
        m_interaction->setState(m_player->state().step, m_player->isPlaying());
    });

    m_column->addWidget(buildStyleGroup());
    auto* options = new SettingsGroup(L(QStringLiteral("widget.card.options"), QStringLiteral("Options")), std::nullopt,
                                      chrome, content);
    auto* optionsContent = new QWidget;
    m_optionsBox = new QVBoxLayout(optionsContent);
    m_optionsBox->setContentsMargins(16, 16, 16, 16);
    options->addRow(optionsContent);
    m_column->addWidget(options);
    refreshOptions(); // now, so that its controls come before the sections below in the tab order
    m_column->addWidget(buildMoreGroup());
    m_column->addWidget(new WidgetPrivacyCard(kind, chrome, WidgetPrivacyText::hosts(Preferences::standard()),
                                              content));
    m_column->addStretch(1);

    // Heard by assistive technology when a copy lands on the desktop.
    m_announcement = new QLabel(content);
    m_announcement->setObjectName(QStringLiteral("announcement"));
    // One pixel is enough: the label is there to carry the accessible alert that placed() sends,
    // not to be read on screen.
    m_announcement->setFixedSize(1, 1);
    m_column->addWidget(m_announcement);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PaneScroll(embedInScroll, content, this));

    // What the page makes later (a copy's options, its click rows) comes in
    // the chrome shown then; the stage draws the tile in the window's scheme.
    UI::followChrome(this, m_chrome, [this] {
        // The context is derived back from the new chrome. Contrast counts as increased only if
        // the chrome equals the increased one of the same scheme; any other theme counts as
        // normal.
        m_context.dark = UI::WindowChrome::isDark(m_chrome);
        m_context.increasedContrast = m_chrome == Theme::windowChrome(m_context.dark, true);
        m_stage->setChrome(m_chrome, m_context.dark);
        // The kind's own views (its options, its live card) are made again
        // from the edited copy in the new chrome; what they show lives in it.
        m_optionsFor.reset();
        m_liveFor.reset();
        // An empty key equals none that refreshClickRows() builds, since those hold an id and two
        // separators. The next refresh therefore makes the rows again.
        m_clickShownKey.clear();
        // A field being typed in keeps the keyboard and its caret in the view
        // made again. Hidden with the keyboard in it, the old view would hand
        // it on and scroll the page to where it went: it lets go first.
        const auto inKindViews = [this](const QWidget* w) {
            return w && ((m_optionsView && m_optionsView->isAncestorOf(w)) || (m_liveCard && m_liveCard->isAncestorOf(w)));
        };
        // The old field is about to go, so only its object name and caret position are kept. A
        // field without an object name could not be found again and is left out.
        std::optional<std::pair<QString, int>> typing;
        if (QWidget* focus = QApplication::focusWidget(); inKindViews(focus) && !focus->objectName().isEmpty())
            typing = std::pair(focus->objectName(), caretOf(focus));
        // The rebuild waits for the event loop, so views are not replaced while the change of
        // chrome is still being handled. With the page as context the call is dropped if the page
        // is destroyed before it runs.
        QMetaObject::invokeMethod(
            this,
            [this, typing, inKindViews] {
                // The focus is looked up again, since it may have moved between the change and
                // this call.
                if (QWidget* focus = QApplication::focusWidget(); inKindViews(focus))
                    focus->clearFocus();
                refresh();
                if (!typing)
                    return;
                // After refresh() both pointers name the new views. The options are searched
                // before the live card, and the first field of that name gets the keyboard.
                for (QWidget* view : {m_optionsView.data(), m_liveCard.data()})
                    if (auto* field = view ? view->findChild<QWidget*>(typing->first) : nullptr) {
                        field->setFocus(Qt::OtherFocusReason);
                        setCaret(field, typing->second);
                        return;
                    }
            },
            Qt::QueuedConnection);
    });
    // Connected only now: an earlier signal would reach refresh() while some of its controls are
    // still missing. The direct call then does the first filling, including the click rows, which
    // no builder makes.
    connect(m_model, &WidgetDetailModel::changed, this, &WidgetDetailPane::refresh);
    refresh();
}

WidgetDetailPane::~WidgetDetailPane()
{
    // The page going ends a placement it may have left open.
    if (PlacementPort* port = PlacementPort::current())
        port->cancel();
}

WidgetSize WidgetDetailPane::previewSize(const QString& kind) { return WidgetDetailModel::previewSize(kind); }

QAbstractButton* WidgetDetailPane::sizeButton(WidgetSize size) const { return m_sizes->button(rawValue(size)); }

QLabel* WidgetDetailPane::appearanceSummary() const { return m_appearance->summaryLabel(); }

QLabel* WidgetDetailPane::clickSummary() const { return m_click->summaryLabel(); }

// A kind the registry does not know still gets a header: no badge, and the kind's own id as its
// title.
QWidget* WidgetDetailPane::buildHeader()
{
    const Theme& chrome = m_chrome;
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(m_kind);
    if (definition) {
        auto* badge = new IconBadge({definition->metadata.symbol, BadgePalette::color(m_kind), kBadgeSide, m_kind}, header);
        badge->setObjectName(QStringLiteral("badge"));
        row->addWidget(badge, 0, Qt::AlignVCenter);
    }
    auto* title = new PaneHeader(definition ? definition->metadata.displayName : m_kind,
                                 L(QStringLiteral("widget.sub.desktop"), QStringLiteral("Desktop Widget")), std::nullopt,
                                 std::nullopt, chrome, header);
    title->setObjectName(QStringLiteral("title"));
    row->addWidget(title, 1, Qt::AlignVCenter);
    return header;
}

// Size on one side, removal and placement on the other, with the placement hint below. The texts
// and states that depend on the number of copies are set by refresh(), not here.
QWidget* WidgetDetailPane::buildActionBar()
{
    const Theme& chrome = m_chrome;
    auto* bar = new QWidget;
    m_bar = bar;
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The size row and the placement row are a box each, so the layout moves them as wholes when
    // the two do not fit side by side. actionBarIsNarrow() asks the same layout.
    auto* controlsBox = new QWidget(bar);
    controlsBox->setObjectName(QStringLiteral("actionControls"));
    m_controls = new FirstFitLayout(-1, 8, 10, controlsBox);
    m_controls->setStackedTrailing(true);
    auto* sizeBox = new QWidget(controlsBox);
    sizeBox->setObjectName(QStringLiteral("sizeRow"));
    auto* sizeRow = new QHBoxLayout(sizeBox);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(8);
    sizeRow->addWidget(UI::label(L(QStringLiteral("widget.size"), QStringLiteral("Size")), UI::font(12, QFont::DemiBold),
                                 UI::ink(chrome, &Theme::textSecondary), sizeBox));
    QStringList sizes;
    for (WidgetSize size : m_model->sizeOptions())
        sizes.append(rawValue(size));
    SegmentedSelector::Style style;
    // Up to five sizes keep the normal segments; a sixth switches to the compact style.
    style.compact = sizes.size() > 5;
    // The selector works on strings and the model on sizes. A raw value that names no size falls
    // back to small.
    auto sizeOf = [](const QString& raw) { return widgetSizeFromRaw(raw).value_or(WidgetSize::small); };
    WidgetDetailModel* model = m_model;
    // The selected segment is read from the model and a click goes to selectSize(), which resizes
    // the placed copy or the draft. The selector is brought up to date by refresh().
    m_sizes = new SegmentedSelector(
        sizes, [sizeOf](const QString& raw) { return spanHint(sizeOf(raw)); },
        {[model] { return rawValue(model->size()); }, [model, sizeOf](const QString& raw) { model->selectSize(sizeOf(raw)); }},
        chrome, style, [sizeOf](const QString& raw) { return label(sizeOf(raw)); }, sizeBox);
    m_sizes->setObjectName(QStringLiteral("sizePicker"));
    sizeRow->addWidget(m_sizes);
    sizeRow->addStretch(1);
    m_controls->addWidget(sizeBox);

    auto* placeBox = new QWidget(controlsBox);
    placeBox->setObjectName(QStringLiteral("placementRow"));
    auto* controls = new QHBoxLayout(placeBox);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    auto* remove = new DetailSymbolButton(QStringLiteral("trash"), QString(), SettingsButtonStyle{false}, chrome, placeBox);
    m_remove = remove;
    m_remove->setObjectName(QStringLiteral("removeFromDesktop"));
    m_remove->setToolTip(L(QStringLiteral("widget.removeFromDesktop"), QStringLiteral("Remove from Desktop")));
    // The button shows only a symbol and was built with an empty title, so its tooltip text also
    // serves as the name for assistive technology.
    m_remove->setAccessibleName(m_remove->toolTip());
    m_remove->setFocusPolicy(Qt::StrongFocus);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // By the time this returns, the model has signalled and refresh() has run. A place button
        // that was disabled at the limit is enabled again with the count below it, so it can take
        // the focus, while the remove button may be hidden.
        m_model->remove();
        // The draft's next step is placing it again.
        m_place->setFocus(Qt::OtherFocusReason);
    });
    controls->addWidget(m_remove);

    m_place = new DetailSymbolButton(QStringLiteral("plus.rectangle.on.rectangle"),
                                     L(QStringLiteral("placement.title"), QStringLiteral("Place on Desktop")),
                                     AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome, placeBox);
    m_place->setObjectName(QStringLiteral("placeOnDesktop"));
    m_place->setFocusPolicy(Qt::StrongFocus);
    // The effect is installed once and stays with the button; refresh() switches it on and off.
    m_place->setGraphicsEffect(new QGraphicsOpacityEffect(m_place));
    connect(m_place, &QPushButton::clicked, this, [this] {
        // Without a theme store a click starts no placement. The model checks the rest: a desktop
        // to place on and room for another copy.
        if (m_context.theme)
            m_model->startPlacement(QCursor::pos(), false);
    });
    controls->addWidget(m_place);
    m_controls->addWidget(placeBox);
    column->addWidget(controlsBox);

    m_hint = UI::label(L(QStringLiteral("placement.hint"),
                         QStringLiteral("Drag to place. Use the arrow keys to adjust, Return to confirm, or Esc to cancel.")),
                       UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), bar, true);
    m_hint->setObjectName(QStringLiteral("placementHint"));
    column->addWidget(m_hint);
    return bar;
}

// The whole row is one button with the symbol, title and chevron laid out inside it. It changes no
// setting of the widget and only asks for another section to be opened.
QWidget* WidgetDetailPane::buildStyleGroup()
{
    const Theme& chrome = m_chrome;
    auto* group = new SettingsGroup(std::nullopt, std::nullopt, chrome);
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("changeStyle"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(L(QStringLiteral("widget.style.change.help"),
                         QStringLiteral("Opens Settings & Design, where Frosted, Solid, Clear and Liquid are.")));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    auto* brush = new SymbolMark(QStringLiteral("paintbrush.pointed.fill"), UI::color(chrome.accent), 16, button);
    // The symbol was given a finished colour and not a rule for finding one, so it needs the new
    // accent on each change of chrome.
    UI::followChrome(brush, [brush](const UI::ChromeChangeEvent& change) { brush->setInk(UI::color(change.to().accent)); });
    row->addWidget(brush);
    QLabel* title = UI::label(L(QStringLiteral("widget.style.change"), QStringLiteral("Change Style")), UI::Text::row(),
                              UI::ink(chrome, &Theme::textPrimary), button);
    QLabel* chevron = UI::label(QStringLiteral("›"), UI::font(13, QFont::DemiBold), UI::ink(chrome, &Theme::textSecondary), button);
    // Inside a button a label would take the button's text colour.
    title->setForegroundRole(QPalette::WindowText);
    chevron->setForegroundRole(QPalette::WindowText);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(chevron);
    // A QPushButton takes its size hint from its own text, which is empty here, and not from the
    // layout inside it. Without this height the row would be too low for its content.
    button->setMinimumHeight(52);
    // The page does not open the other section itself; it posts a notice, so it needs no link to
    // whoever handles it.
    connect(button, &QPushButton::clicked, this, [] { NoticeHub::shared().post(Notices::openGlass); });
    group->addRow(button);
    return group;
}

QWidget* WidgetDetailPane::buildMoreGroup()
{
    const Theme& chrome = m_chrome;
    auto* group = new SettingsGroup(std::nullopt, std::nullopt, chrome);
    m_appearance = new SettingsDisclosure(L(QStringLiteral("widget.group.look"), QStringLiteral("Appearance")),
                                          m_model->appearanceSummary(), true, buildAppearanceRows(), chrome);
    m_appearance->setObjectName(QStringLiteral("appearance"));
    group->addRow(m_appearance);
    auto* clickContent = new QWidget;
    // Stays empty until the first refresh(), where refreshClickRows() puts in the rows that suit
    // the edited copy.
    m_clickBox = new QVBoxLayout(clickContent);
    m_clickBox->setContentsMargins(0, 0, 0, 0);
    m_clickBox->setSpacing(0);
    m_click = new SettingsDisclosure(L(QStringLiteral("widget.card.onClick"), QStringLiteral("On Click")),
                                     WidgetClickChoice::summary(m_kind, m_model->instance().settings), false, clickContent,
                                     chrome);
    m_click->setObjectName(QStringLiteral("onClick"));
    group->addRow(m_click);
    return group;
}

QWidget* WidgetDetailPane::buildAppearanceRows()
{
    const Theme& chrome = m_chrome;
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    WidgetDetailModel* model = m_model;

    // The step of 0.05 is the one WidgetDetailModel::scaleText() rounds to, so slider and stored
    // text use the same spacing. Changing one without the other would make the handle jump after a
    // move.
    SliderModel scale{WidgetInstance::minScale, WidgetInstance::maxScale, 0.05};
    m_scale = new SettingsSliderRow(
        L(QStringLiteral("widget.scale.free"), QStringLiteral("Free scale")),
        L(QStringLiteral("widget.scale.hint"),
          QStringLiteral("The size class sets the shape, this sets how big it is drawn. It still snaps to the grid.")),
        {[model] { return model->scaleReading(); }, [model](const double& v) { model->setScale(v); }}, scale,
        [](double v) { return QString::number(std::lround(v * 100)) + QStringLiteral(" %"); }, true, chrome, rows);
    m_scale->setObjectName(QStringLiteral("tileScale"));
    column->addWidget(m_scale);

    // The switch reads and writes through the model, where locking stores "1" and unlocking
    // removes the key.
    m_lock = new SettingsToggleRow(
        L(QStringLiteral("widget.lock"), QStringLiteral("Lock Position")),
        L(QStringLiteral("widget.lock.hint"),
          QStringLiteral("The widget stays where it is: dragging does nothing until you unlock it.")),
        {[model] { return model->isLocked(); }, [model](const bool& on) { model->setLocked(on); }}, true, chrome, rows);
    m_lock->setObjectName(QStringLiteral("locked"));
    column->addWidget(m_lock);

    auto* swatches = new QWidget;
    auto* swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(4, 5, 0, 5);
    swatchRow->setSpacing(3);
    for (WidgetTint tint : WidgetTints::all()) {
        auto* swatch = new DetailSwatch(tint, chrome, swatches);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, tint] { m_model->setSetting(QStringLiteral("tint"), WidgetTints::rawValue(tint)); });
        swatchRow->addWidget(swatch);
        // Kept in a list because refresh() has to check exactly the swatch of the stored tint and
        // uncheck the others.
        m_swatches.append(swatch);
    }
    swatchRow->addStretch(1);
    column->addWidget(new SettingsBlock(L(QStringLiteral("widget.card.tint"), QStringLiteral("Colour")), std::nullopt, true,
                                        swatches, chrome, rows));

    // These are the values as stored; fontTitle() turns them into words. The fallback "rounded" is
    // the same one appearanceSummary() uses, so picker and summary agree when nothing is stored.
    m_font = new SettingsSegmented({QStringLiteral("rounded"), QStringLiteral("default"), QStringLiteral("mono"),
                                    QStringLiteral("serif")},
                                   &WidgetDetailModel::fontTitle,
                                   settingBind(m_model, QStringLiteral("font"), QStringLiteral("rounded")), chrome);
    m_font->setObjectName(QStringLiteral("font"));
    column->addWidget(
        new SettingsRow(L(QStringLiteral("widget.card.font"), QStringLiteral("Font")), std::nullopt, false, m_font, chrome, rows));
    return rows;
}

// Brings the whole page in line with the model: first the controls that stay, then the parts that
// may be rebuilt, and the stage at the end. It is run for any change and does not ask what
// changed, so each step has to cope with nothing having changed.
void WidgetDetailPane::refresh()
{
    // A step below may cause another changed signal, for instance when a view writes a setting
    // while it is being made. Such a nested call is dropped, or the parts would be rebuilt while
    // they are being built.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const int count = m_model->count();
    const int limit = m_model->limit();
    m_sizes->refresh();
    m_remove->setVisible(count >= 1);
    // A count above the limit is full as well. With a limit of 2 and two copies placed, the button
    // reads "Limit reached: 2 of 2 on Desktop" in English.
    const bool full = count >= limit;
    // The cast holds because buildActionBar() makes this button as a DetailSymbolButton and
    // nothing replaces it.
    auto* place = static_cast<DetailSymbolButton*>(m_place);
    if (full)
        place->setContent(QStringLiteral("checkmark.circle"),
                          L(QStringLiteral("widget.limitReached"), QStringLiteral("Limit reached: %1$d of %2$d on Desktop"),
                            count, limit));
    else
        place->setContent(QStringLiteral("plus.rectangle.on.rectangle"),
                          L(QStringLiteral("placement.title"), QStringLiteral("Place on Desktop")));
    m_place->setEnabled(!full);
    // The dimming applies only at the limit: a widget under an effect is drawn
    // through an offscreen picture, which a still of the window leaves out.
    auto* dim = static_cast<QGraphicsOpacityEffect*>(m_place->graphicsEffect());
    dim->setOpacity(full ? kLimitOpacity : 1.0);
    dim->setEnabled(full);
    // The hint explains how to place, so it goes when no further copy can be placed.
    m_hint->setVisible(!full);

    // The slider reads its value through the binding, so a repaint is enough. Its value label
    // holds plain text and has to be written: a scale of 1.25 gives "125 %", in the same form as
    // the row's own formatter.
    m_scale->slider()->update();
    if (m_scale->valueLabel())
        m_scale->valueLabel()->setText(QString::number(std::lround(m_model->scaleReading() * 100)) + QStringLiteral(" %"));
    m_lock->toggle()->refresh();
    const QString tint = m_model->setting(QStringLiteral("tint"), QStringLiteral("theme"));
    // Set from the stored value and not left to the click, so the ring also follows a change of
    // copy. With no tint stored the theme swatch is ringed.
    for (QAbstractButton* swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->objectName() == tint);
    if (m_font)
        m_font->refresh();
    if (m_appearance->summaryLabel())
        m_appearance->summaryLabel()->setText(m_model->appearanceSummary());

    refreshCopies();
    refreshLiveCard();
    refreshOptions();
    refreshClickRows();
    m_stage->refresh();
    m_refreshing = false;
}

// Throws the picker away and builds it again from the current copies. Numbers, labels and
// selection can all change with one edit, so no chip is kept.
void WidgetDetailPane::refreshCopies()
{
    const Theme& chrome = m_chrome;
    auto* box = static_cast<QVBoxLayout*>(m_copies->layout());
    // This can run inside a click on one of these very chips: the click changes the editing id,
    // the model signals, and the page refreshes. Deleting the chip at once would pull it from
    // under its own handler, so it is hidden now and deleted later.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item but not its widget, so the item is deleted
        // separately.
        delete item;
    }
    const QList<WidgetInstance> copies = m_model->siblings();
    m_copies->setVisible(copies.size() >= 2);
    // One copy leaves nothing to choose, so the box stays hidden and empty.
    if (copies.size() < 2)
        return;
    const auto current = m_model->placed();
    auto* holder = new QWidget(m_copies);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* chips = new QWidget(holder);
    auto* flow = new FlowLayout(6, chips);
    flow->addWidget(UI::label(L(QStringLiteral("widget.copy"), QStringLiteral("Copy")), UI::font(11, QFont::DemiBold),
                              UI::ink(chrome, &Theme::textSecondary), chips));
    int position = 0;
    for (int i = 0; i < copies.size(); ++i) {
        // placed() picks from the same list of siblings, so with copies present one chip is marked
        // and `position` ends at 1 or more. With the second of three selected, the hint says copy
        // 2 of 3.
        const bool selected = current && copies[i].id == current->id;
        if (selected)
            position = i + 1;
        auto* chip = new DetailCopyChip(i + 1, WidgetRegistry::copyLabel(copies[i]), selected, chrome, chips);
        chip->setObjectName(QStringLiteral("copy-%1").arg(i + 1));
        // The handler keeps the id and not the index, as an index would mean another copy once the
        // order changes.
        const QUuid id = copies[i].id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { m_model->setEditingID(id); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);
    column->addWidget(UI::label(L(QStringLiteral("widget.copy.hint"),
                                  QStringLiteral("You are editing copy %d of %d. Right-click a widget on the desktop "
                                                 "and choose “Widget Settings…” to jump straight to it."),
                                  position, int(copies.size())),
                                UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), holder, true));
    box->addWidget(holder);
    // A widget made while its parent is already on screen does not appear at once by itself, so it
    // is shown explicitly.
    holder->show();
}

// Puts in the view with the kind's own options. It is tied to one instance id and stays as long as
// that id is edited, so changed settings alone never replace a field someone is typing in.
void WidgetDetailPane::refreshOptions()
{
    const WidgetInstance edited = m_model->instance();
    // The draft counts as an instance too, by its draft id. Going from one id to another replaces
    // the view; a change of chrome forces the same by clearing m_optionsFor.
    if (m_optionsView && m_optionsFor == edited.id)
        return;
    if (m_optionsView) {
        // Hidden at once so that old and new view are not seen together, and deleted later because
        // the change may come from a control inside the old view.
        m_optionsView->hide();
        m_optionsView->deleteLater();
    }
    m_optionsFor = edited.id;
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(m_kind);
    const Theme& chrome = m_chrome;
    QWidget* view = nullptr;
    // The view edits through this binding and does not touch the model directly. Its functions
    // check that the model still exists, which matters for an old view waiting to be deleted.
    WidgetInstanceBinding binding = m_model->binding();
    binding.picture = m_context.picture;
    // A view the kind made for this page comes first, then the general settings view of its
    // definition. If neither yields a view, the note below takes the place.
    if (const auto& pageView = WidgetRegistry::traits(m_kind).pageOptionsView)
        view = pageView(binding, m_context.settings, chrome);
    else if (definition && definition->makeSettingsView)
        view = definition->makeSettingsView(binding, chrome);
    if (!view) {
        view = UI::label(L(QStringLiteral("widget.options.none"), QStringLiteral("No options for this widget yet.")),
                         UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), nullptr, true);
        view->setObjectName(QStringLiteral("noOptions"));
    }
    m_optionsView = view;
    m_optionsBox->addWidget(view);
    view->show();
}

void WidgetDetailPane::refreshLiveCard()
{
    const auto& make = WidgetRegistry::traits(m_kind).pageLiveCard;
    // Most steps below depend on a factory; a kind without one leaves the box empty for good,
    // since the kind of a page does not change.
    if (!make)
        return;
    // Made again for another edited copy, so it switches that copy.
    const WidgetInstance edited = m_model->instance();
    if (m_liveCard && m_liveFor == edited.id)
        return;
    if (m_liveCard) {
        m_liveCard->hide();
        m_liveCard->deleteLater();
    }
    m_liveFor = edited.id;
    // The factory may return no card. The pointer is then null and the early return above does not
    // apply, so the next refresh asks again.
    m_liveCard = make(m_model->binding(), m_context.settings, m_chrome);
    if (m_liveCard) {
        m_liveBox->addWidget(m_liveCard);
        m_liveCard->show();
    }
}

// Whether the size and placement rows are too wide to share one line at the box's present width.
// The layout gives the answer, so this cannot drift from what it does.
bool WidgetDetailPane::actionBarIsNarrow() const
{
    const QWidget* box = m_controls->parentWidget();
    return box && !m_controls->fitsInRow(box->contentsRect().width());
}

// Updates the summary line each time, but the rows below only when needed. A key made of the id,
// the action and whether it is the default decides between updating the present rows and making
// new ones.
void WidgetDetailPane::refreshClickRows()
{
    const WidgetInstance edited = m_model->instance();
    const auto shown = WidgetClickChoice::shown(m_kind, edited.settings);
    if (m_click->summaryLabel())
        m_click->summaryLabel()->setText(WidgetClickChoice::summary(m_kind, edited.settings));
    // Rebuilt only when what it shows changes, so typing keeps the field.
    const QString key = uuidText(edited.id) + QLatin1Char('|') + shown.action + QLatin1Char('|')
        + (shown.isDefault ? QStringLiteral("d") : QString());
    // A kind that opens an app by default has "…|app|d"; choosing that action explicitly gives
    // "…|app|" and new rows, since the placeholder differs. The target is left out of the key on
    // purpose: with it, each typed letter would replace the field.
    if (m_clickRows && key == m_clickShownKey) {
        if (m_clickAction)
            m_clickAction->refresh();
        const QString target = m_model->setting(QStringLiteral("clickTarget"));
        // Writing the text moves the caret to the end, so it is done only when the stored target
        // differs from what the field shows, as after a change from elsewhere.
        if (m_target && m_target->text() != target)
            m_target->setText(target);
        return;
    }
    m_clickShownKey = key;
    if (m_clickRows) {
        // The change often comes from a segment inside these rows, so they have to outlive its
        // click handler.
        m_clickRows->hide();
        m_clickRows->deleteLater();
    }
    const Theme& chrome = m_chrome;
    auto* rows = new QWidget;
    m_clickRows = rows;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_clickBox->addWidget(rows);
    rows->show();
    // For a kind that is typed into, the note is all there is: no action and no target are
    // offered.
    if (const auto note = WidgetClickChoice::typingNote(m_kind)) {
        QLabel* line = UI::label(*note, UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), rows, true);
        line->setContentsMargins(16, 16, 16, 16);
        column->addWidget(line);
        return;
    }
    // Nothing stored marks what the desktop runs; only a choice writes.
    m_clickAction = new SettingsSegmented(WidgetClickChoice::values(), &WidgetClickChoice::label,
                                          settingBind(m_model, QStringLiteral("clickAction"), shown.action), chrome);
    m_clickAction->setObjectName(QStringLiteral("clickAction"));
    const bool none = shown.action == QLatin1String("none");
    column->addWidget(new SettingsRow(L(QStringLiteral("widget.action.label"), QStringLiteral("Action")), std::nullopt, !none,
                                      m_clickAction, chrome, rows));
    if (none) {
        // Action "none" has no target field. The pointer is cleared because the previous field is
        // on its way out with the old rows, and the next refresh with the same key would otherwise
        // use it.
        m_target = nullptr;
        return;
    }
    auto* targetBox = new QWidget(rows);
    auto* targetColumn = new QVBoxLayout(targetBox);
    targetColumn->setContentsMargins(16, 12, 16, 12);
    targetColumn->setSpacing(7);
    m_target = new QLineEdit(targetBox);
    m_target->setObjectName(QStringLiteral("clickTarget"));
    m_target->setFont(UI::font(13));
    m_target->setText(m_model->setting(QStringLiteral("clickTarget")));
    // With the default in force the placeholder shows the target the desktop would use. With a
    // stored choice it shows an example for that action, such as "App name, e.g. Firefox".
    m_target->setPlaceholderText(shown.isDefault ? shown.target : WidgetClickChoice::placeholder(shown.action));
    // textEdited fires for typing but not for setText(), so the update further up does not write
    // back. Each edit is stored at once and comes round through refresh(), which finds the same
    // key and keeps this field.
    connect(m_target, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model->setSetting(QStringLiteral("clickTarget"), text); });
    targetColumn->addWidget(m_target);
    targetColumn->addWidget(UI::label(L(QStringLiteral("widget.action.hint"),
                                        QStringLiteral("Clicking this widget on the desktop runs the action.")),
                                      UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), targetBox, true));
    column->addWidget(targetBox);
}

// Runs from the model's onPlaced, when the new copy is already the edited one and the page has
// been refreshed. The callback to show the desktop goes first, and listeners to placedOnDesktop
// hear of it last, with the focus already moved.
void WidgetDetailPane::placed()
{
    if (m_onShowDesktop)
        m_onShowDesktop();
    const QString text = L(QStringLiteral("widget.added"), QStringLiteral("Added to Desktop"));
    m_announcement->setText(text);
    // Text and name are set before the alert goes out, so that a screen reader handling the event
    // finds the message in place.
    m_announcement->setAccessibleName(text);
    QAccessibleEvent alert(m_announcement, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    focusSizePicker();
    emit placedOnDesktop();
}

void WidgetDetailPane::focusSizePicker()
{
    // After placing, the size is the next choice: the place button that had
    // the focus may be disabled at the limit.
    if (QAbstractButton* selected = m_sizes->button(rawValue(m_model->size())))
        selected->setFocus(Qt::OtherFocusReason);
}

void WidgetDetailPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Called on each showing, but appear() takes its seed only while nothing is placed and the
    // draft is untouched, so later calls change nothing.
    m_model->appear();
}

// One button starts and stops the film: a click during play only stops it, and the next one starts
// it again from the script.
void WidgetDetailPane::toggleDemo()
{
    if (m_player->isPlaying()) {
        m_player->stop();
        return;
    }
    const auto film = InteractionDemo::script(m_kind);
    // A kind without a script has nothing to play, and the page is not scrolled either.
    if (!film)
        return;
    // The film plays on the stage: it eases to the top of the view first.
    for (QWidget* w = m_stage->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            // The stage's top in the coordinates of the scrolled content is the scroll position
            // that brings it to the upper edge: a stage 120 pixels down needs the value 120.
            if (scroll->widget())
                UI::easeScroll(scroll, m_stage->mapTo(scroll->widget(), QPoint()).y(), UI::Curve::easeInOut(showMeSeconds));
            // Only the nearest scroll area around the stage is moved; any further out stays where
            // it is.
            break;
        }
    // Reduced motion applies if either the platform's preference or the application's own switch
    // asks for it.
    m_player->play(*film, platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled());
}

void WidgetDetailPane::hideEvent(QHideEvent* event)
{
    // Leaving the page ends its film.
    m_player->stop();
    QWidget::hideEvent(event);
    // The page gone from the screen (not merely faded while placing) ends a session.
    if (PlacementPort* port = PlacementPort::current(); port && window()->isHidden())
        port->cancel();
}

void WidgetDetailPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The stage may take up to half of the visible height, see stageFit(), so it has to learn of
    // each resize. At a height of 800 that is 400; from 940 upwards the cap of 470 holds.
    m_stage->setViewportHeight(height());
}

} // namespace qv
