#include "WidgetDetailPane.h"

#include "WidgetClickChoice.h"
#include "WidgetDetailModel.h"
#include "WidgetPreviewStage.h"
#include "desktop/DesktopPanel.h"
#include "desktop/DesktopPlacement.h"
#include "kit/SymbolLibrary.h"
#include "look/Theme.h"
#include "look/WidgetTint.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/WidgetRegistry.h"
#include "services/WidgetPrivacyText.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/SymbolIcon.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsGroup.h"
#include "widgets/common/WidgetPrivacyCard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {

constexpr double kChipLabelWidth = 86;
constexpr double kLimitOpacity = 0.62;

QFont detailFont(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QLabel* detailText(const QString& text, double points, const QColor& color, QWidget* parent, bool wrap = false,
                   QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(detailFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The kind's symbol on a rounded tile of its colour, beside the page title.
class DetailBadge : public QWidget {
public:
    DetailBadge(QString symbol, QColor color, QWidget* parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_color(std::move(color))
    {
        setFixedSize(42, 42);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        SymbolLibrary::instance().draw(painter, m_symbol, QRectF(rect()).adjusted(9, 9, -9, -9), Qt::white);
    }

private:
    QString m_symbol;
    QColor m_color;
};

// One copy of the kind: its number and a short label that tells it apart.
class DetailCopyChip : public QAbstractButton {
public:
    DetailCopyChip(int number, std::optional<QString> label, bool selected, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_number(QString::number(number))
        , m_selected(selected)
        , m_chrome(chrome)
    {
        QFont small = detailFont(10.5);
        const QFontMetricsF metrics(small);
        m_label = label ? metrics.elidedText(*label, Qt::ElideMiddle, kChipLabelWidth) : QString();
        m_empty = !label;
        if (m_empty)
            m_label = L(QStringLiteral("widget.copy.empty"), QStringLiteral("empty"));
        setCheckable(true);
        setChecked(selected);
        setAccessibleName(m_number + QLatin1Char(' ') + m_label);
        setCursor(Qt::PointingHandCursor);
        const double width = QFontMetricsF(detailFont(11, QFont::DemiBold)).horizontalAdvance(m_number) + 4
            + metrics.horizontalAdvance(m_label) + 10;
        setFixedSize(int(std::ceil(std::max(width, 24.0))), 20);
    }

    const QString& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        QColor fill = (m_selected ? m_chrome.accent : m_chrome.textSecondary).toQColor();
        fill.setAlphaF(m_selected ? 0.22f : 0.10f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        QColor ink = (m_selected ? m_chrome.accent : m_chrome.textSecondary).toQColor();
        QRectF r = QRectF(rect()).adjusted(5, 0, -5, 0);
        const QFont number = detailFont(11, QFont::DemiBold);
        painter.setFont(number);
        painter.setPen(ink);
        painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, m_number);
        r.setLeft(r.left() + QFontMetricsF(number).horizontalAdvance(m_number) + 4);
        painter.setFont(detailFont(10.5));
        if (m_empty)
            ink.setAlphaF(ink.alphaF() * 0.55f);
        painter.setPen(ink);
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
        setFixedSize(28, 28);
        setCheckable(true);
        setToolTip(WidgetTints::title(tint));
        setAccessibleName(WidgetTints::title(tint));
        setObjectName(WidgetTints::rawValue(tint));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(3, 3, 22, 22);
        const auto color = WidgetTints::color(m_tint);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color ? color->toQColor() : m_chrome.accent.toQColor());
        painter.drawEllipse(circle);
        if (!color)
            SymbolLibrary::instance().draw(painter, QStringLiteral("paintbrush.fill"), circle.adjusted(6, 6, -6, -6),
                                           Qt::white);
        painter.setBrush(Qt::NoBrush);
        if (isChecked()) {
            painter.setPen(QPen(m_chrome.textPrimary.toQColor(), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        } else {
            painter.setPen(QPen(m_chrome.separator.toQColor(), 1));
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

    bool hitButton(const QPoint& pos) const override { return QRectF(3, 3, 22, 22).contains(pos); }

private:
    WidgetTint m_tint;
    Theme m_chrome;
};

// A row that shows or hides its content, with a one-line summary.
class DetailDisclosure : public QWidget {
public:
    DetailDisclosure(const QString& title, QLabel*& summary, QWidget* content, const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_content(content)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* header = new QPushButton(this);
        header->setFlat(true);
        header->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(16, 12, 16, 12);
        m_chevron = new QLabel(header);
        row->addWidget(detailText(title, 11.5, chrome.textPrimary.toQColor(), header));
        row->addStretch(1);
        summary = detailText(QString(), 10, chrome.textSecondary.toQColor(), header);
        row->addWidget(summary);
        row->addWidget(m_chevron);
        header->setMinimumHeight(44);
        column->addWidget(header);
        column->addWidget(content);
        const bool open = qEnvironmentVariableIsSet("QVX_OPEN_MORE");
        setOpen(open);
        connect(header, &QPushButton::clicked, this, [this] { setOpen(!m_content->isVisibleTo(this)); });
    }

    void setOpen(bool open)
    {
        m_content->setVisible(open);
        m_chevron->setText(open ? QStringLiteral("▾") : QStringLiteral("▸"));
    }

private:
    QWidget* m_content;
    QLabel* m_chevron = nullptr;
};

} // namespace

WidgetDetailPane::WidgetDetailPane(const QString& kind, const Context& context, std::function<void()> onShowDesktop,
                                   std::optional<QUuid> focusID, bool embedInScroll, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_onShowDesktop(std::move(onShowDesktop))
    , m_kind(kind)
{
    Q_ASSERT(context.grid);
    setObjectName(QStringLiteral("WidgetDetailPane"));
    m_model = new WidgetDetailModel(*context.grid, kind, focusID, this);
    m_model->onPlaced = [this](const WidgetInstance&) { placed(); };

    const Theme chrome = Theme::windowChrome(context.dark, false);
    auto* content = new QWidget;
    content->setMaximumWidth(1120);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(26);
    m_column->addWidget(buildHeader());

    m_copies = new QWidget(content);
    m_copies->setObjectName(QStringLiteral("copyPicker"));
    new QVBoxLayout(m_copies);
    m_copies->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_copies);

    auto* stageGroup = new QWidget(content);
    auto* stageColumn = new QVBoxLayout(stageGroup);
    stageColumn->setContentsMargins(0, 0, 0, 0);
    stageColumn->setSpacing(16);
    ViewEnvironment base;
    base.themeStore = context.theme;
    base.tickerReference = context.ticker;
    base.gridStore = nullptr; // the preview never writes run state into the arrangement
    base.colorScheme = context.dark ? ColorScheme::dark : ColorScheme::light;
    base.chrome = chrome;
    m_stage = new WidgetPreviewStage(*m_model, base, context.settings, stageGroup);
    stageColumn->addWidget(m_stage);
    stageColumn->addWidget(buildActionBar());
    m_column->addWidget(stageGroup);

    m_column->addWidget(buildStyleGroup());
    auto* optionsContent = new QWidget;
    m_optionsBox = new QVBoxLayout(optionsContent);
    m_optionsBox->setContentsMargins(16, 16, 16, 16);
    m_column->addWidget(new SettingsGroup(L(QStringLiteral("widget.card.options"), QStringLiteral("Options")),
                                          std::nullopt, optionsContent, chrome, content));
    m_column->addWidget(buildMoreGroup());
    m_column->addWidget(new WidgetPrivacyCard(kind, chrome, WidgetPrivacyText::ipLocationHosts(Preferences::standard()),
                                              content));
    m_column->addStretch(1);

    // Heard by assistive technology when a copy lands on the desktop.
    m_announcement = new QLabel(content);
    m_announcement->setObjectName(QStringLiteral("announcement"));
    m_announcement->setFixedSize(1, 1);
    m_column->addWidget(m_announcement);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addWidget(content, 1, Qt::AlignTop);
    if (embedInScroll) {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(centred);
        outer->addWidget(scroll);
    } else {
        outer->addWidget(centred);
    }

    connect(m_model, &WidgetDetailModel::changed, this, &WidgetDetailPane::refresh);
    refresh();
}

WidgetDetailPane::~WidgetDetailPane()
{
    // The page going ends a placement it may have left open.
    DesktopPlacement::shared().cancel();
}

WidgetSize WidgetDetailPane::previewSize(const QString& kind) { return WidgetDetailModel::previewSize(kind); }

QWidget* WidgetDetailPane::buildHeader()
{
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(m_kind);
    if (definition) {
        auto* badge = new DetailBadge(definition->metadata.symbol, chrome.accent.toQColor(), header);
        badge->setObjectName(QStringLiteral("badge"));
        row->addWidget(badge);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = detailText(definition ? definition->metadata.displayName : m_kind, 19,
                             chrome.textPrimary.toQColor(), header, false, QFont::Bold);
    title->setObjectName(QStringLiteral("title"));
    titles->addWidget(title);
    titles->addWidget(detailText(L(QStringLiteral("widget.sub.desktop"), QStringLiteral("Desktop Widget")), 10,
                                 chrome.textSecondary.toQColor(), header));
    row->addLayout(titles);
    row->addStretch(1);
    return header;
}

QWidget* WidgetDetailPane::buildActionBar()
{
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    auto* bar = new QWidget;
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    controls->addWidget(detailText(L(QStringLiteral("widget.size"), QStringLiteral("Size")), 9,
                                   chrome.textSecondary.toQColor(), bar, false, QFont::DemiBold));
    auto* group = new QButtonGroup(bar);
    QWidget* last = nullptr;
    for (WidgetSize size : m_model->sizeOptions()) {
        auto* button = new QPushButton(spanHint(size), bar);
        button->setObjectName(QStringLiteral("size-") + rawValue(size));
        button->setCheckable(true);
        button->setToolTip(label(size));
        button->setAccessibleName(label(size));
        button->setFocusPolicy(Qt::StrongFocus);
        group->addButton(button);
        controls->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, size] { m_model->selectSize(size); });
        m_sizes.insert(size, button);
        if (last)
            setTabOrder(last, button);
        last = button;
    }
    controls->addStretch(1);

    m_remove = new QPushButton(SymbolIcon::make(QStringLiteral("trash")), QString(), bar);
    m_remove->setObjectName(QStringLiteral("removeFromDesktop"));
    m_remove->setToolTip(L(QStringLiteral("widget.removeFromDesktop"), QStringLiteral("Remove from Desktop")));
    m_remove->setAccessibleName(m_remove->toolTip());
    m_remove->setFocusPolicy(Qt::StrongFocus);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_model->remove();
        focusSizePicker();
    });
    controls->addWidget(m_remove);

    m_place = new QPushButton(bar);
    m_place->setObjectName(QStringLiteral("placeOnDesktop"));
    m_place->setFocusPolicy(Qt::StrongFocus);
    m_place->setGraphicsEffect(new QGraphicsOpacityEffect(m_place));
    connect(m_place, &QPushButton::clicked, this, [this] {
        if (m_context.theme)
            m_model->startPlacement(*m_context.theme, DesktopPanel::toGlobalPoints(QCursor::pos()), false);
    });
    controls->addWidget(m_place);
    if (last) {
        setTabOrder(last, m_remove);
        setTabOrder(m_remove, m_place);
    }
    column->addLayout(controls);

    m_hint = detailText(L(QStringLiteral("placement.hint"),
                          QStringLiteral("Drag to place. Use the arrow keys to adjust, Return to confirm, or Esc to cancel.")),
                        10, chrome.textSecondary.toQColor(), bar, true);
    m_hint->setObjectName(QStringLiteral("placementHint"));
    column->addWidget(m_hint);
    return bar;
}

QWidget* WidgetDetailPane::buildStyleGroup()
{
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("changeStyle"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(L(QStringLiteral("widget.style.change.help"),
                         QStringLiteral("Opens Settings & Design, where Frosted, Solid, Clear and Liquid are.")));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    auto* brush = new QLabel(button);
    brush->setPixmap(SymbolIcon::make(QStringLiteral("paintbrush.pointed.fill")).pixmap(16, 16));
    row->addWidget(brush);
    row->addWidget(detailText(L(QStringLiteral("widget.style.change"), QStringLiteral("Change Style")), 11.5,
                              chrome.textPrimary.toQColor(), button));
    row->addStretch(1);
    row->addWidget(detailText(QStringLiteral("›"), 11.5, chrome.textSecondary.toQColor(), button));
    button->setMinimumHeight(52);
    connect(button, &QPushButton::clicked, this, [] { NoticeHub::shared().post(Notices::openGlass); });
    return new SettingsGroup(std::nullopt, std::nullopt, button, chrome);
}

QWidget* WidgetDetailPane::buildMoreGroup()
{
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DetailDisclosure(L(QStringLiteral("widget.group.look"), QStringLiteral("Appearance")),
                                           m_appearanceSummary, buildAppearanceRows(), chrome, content));
    auto* clickContent = new QWidget;
    m_clickBox = new QVBoxLayout(clickContent);
    m_clickBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new DetailDisclosure(L(QStringLiteral("widget.card.onClick"), QStringLiteral("On Click")),
                                           m_clickSummary, clickContent, chrome, content));
    m_appearanceSummary->setObjectName(QStringLiteral("appearanceSummary"));
    m_clickSummary->setObjectName(QStringLiteral("clickSummary"));
    return new SettingsGroup(std::nullopt, std::nullopt, content, chrome);
}

QWidget* WidgetDetailPane::buildAppearanceRows()
{
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    const QColor primary = chrome.textPrimary.toQColor();
    const QColor secondary = chrome.textSecondary.toQColor();
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(12);

    auto* scaleRow = new QHBoxLayout;
    auto* scaleTitles = new QVBoxLayout;
    scaleTitles->addWidget(detailText(L(QStringLiteral("widget.scale.free"), QStringLiteral("Free scale")), 11.5, primary, rows));
    scaleTitles->addWidget(detailText(
        L(QStringLiteral("widget.scale.hint"),
          QStringLiteral("The size class sets the shape, this sets how big it is drawn. It still snaps to the grid.")),
        10, secondary, rows, true));
    scaleRow->addLayout(scaleTitles, 1);
    m_scale = new QSlider(Qt::Horizontal, rows);
    m_scale->setObjectName(QStringLiteral("tileScale"));
    m_scale->setRange(20, 50); // twentieths: 1 to 2.5 in steps of 0.05
    m_scale->setMinimumWidth(160);
    scaleRow->addWidget(m_scale);
    m_scaleValue = detailText(QString(), 10, secondary, rows);
    m_scaleValue->setMinimumWidth(44);
    scaleRow->addWidget(m_scaleValue);
    connect(m_scale, &QSlider::valueChanged, this, [this](int twentieths) {
        if (!m_refreshing)
            m_model->setScale(twentieths / 20.0);
    });
    column->addLayout(scaleRow);

    m_lock = new QCheckBox(L(QStringLiteral("widget.lock"), QStringLiteral("Lock Position")), rows);
    m_lock->setObjectName(QStringLiteral("locked"));
    m_lock->setToolTip(L(QStringLiteral("widget.lock.hint"),
                         QStringLiteral("The widget stays where it is: dragging does nothing until you unlock it.")));
    connect(m_lock, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_model->setLocked(on);
    });
    column->addWidget(m_lock);

    column->addWidget(detailText(L(QStringLiteral("widget.card.tint"), QStringLiteral("Colour")), 11.5, primary, rows));
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(5);
    for (WidgetTint tint : WidgetTints::all()) {
        auto* swatch = new DetailSwatch(tint, chrome, rows);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, tint] { m_model->setSetting(QStringLiteral("tint"), WidgetTints::rawValue(tint)); });
        swatches->addWidget(swatch);
        m_swatches.append(swatch);
    }
    swatches->addStretch(1);
    column->addLayout(swatches);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(detailText(L(QStringLiteral("widget.card.font"), QStringLiteral("Font")), 11.5, primary, rows));
    fontRow->addStretch(1);
    QList<SegmentedSelector::Option> fonts;
    for (const char* f : {"rounded", "default", "mono", "serif"})
        fonts.append({QString::fromLatin1(f), WidgetDetailModel::fontTitle(QString::fromLatin1(f))});
    m_font = new SegmentedSelector(fonts, bind(m_model->binding(), QStringLiteral("font"), QStringLiteral("rounded")),
                                   chrome, rows);
    m_font->setObjectName(QStringLiteral("font"));
    fontRow->addWidget(m_font);
    column->addLayout(fontRow);
    return rows;
}

void WidgetDetailPane::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const int count = m_model->count();
    const int limit = m_model->limit();
    const WidgetSize size = m_model->size();
    for (auto it = m_sizes.cbegin(); it != m_sizes.cend(); ++it)
        it.value()->setChecked(it.key() == size);
    m_remove->setVisible(count >= 1);
    const bool full = count >= limit;
    if (full) {
        m_place->setText(L(QStringLiteral("widget.limitReached"), QStringLiteral("Limit reached: %1$d of %2$d on Desktop"),
                           count, limit));
        m_place->setIcon(SymbolIcon::make(QStringLiteral("checkmark.circle")));
    } else {
        m_place->setText(L(QStringLiteral("placement.title"), QStringLiteral("Place on Desktop")));
        m_place->setIcon(SymbolIcon::make(QStringLiteral("plus.rectangle.on.rectangle")));
    }
    m_place->setEnabled(!full);
    static_cast<QGraphicsOpacityEffect*>(m_place->graphicsEffect())->setOpacity(full ? kLimitOpacity : 1.0);
    m_hint->setVisible(!full);

    m_scale->setValue(int(std::lround(m_model->scaleReading() * 20)));
    m_scaleValue->setText(QString::number(std::lround(m_model->scaleReading() * 100)) + QStringLiteral(" %"));
    m_lock->setChecked(m_model->isLocked());
    const QString tint = m_model->setting(QStringLiteral("tint"), QStringLiteral("theme"));
    for (QAbstractButton* swatch : std::as_const(m_swatches))
        swatch->setChecked(swatch->objectName() == tint);
    if (m_font)
        m_font->refresh();
    m_appearanceSummary->setText(m_model->appearanceSummary());

    refreshCopies();
    refreshOptions();
    refreshClickRows();
    m_stage->refresh();
    m_refreshing = false;
}

void WidgetDetailPane::refreshCopies()
{
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    auto* box = static_cast<QVBoxLayout*>(m_copies->layout());
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<WidgetInstance> copies = m_model->siblings();
    m_copies->setVisible(copies.size() >= 2);
    if (copies.size() < 2)
        return;
    const auto current = m_model->placed();
    auto* holder = new QWidget(m_copies);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(detailText(L(QStringLiteral("widget.copy"), QStringLiteral("Copy")), 8.5,
                              chrome.textSecondary.toQColor(), holder, false, QFont::DemiBold));
    int position = 0;
    for (int i = 0; i < copies.size(); ++i) {
        const bool selected = current && copies[i].id == current->id;
        if (selected)
            position = i + 1;
        auto* chip = new DetailCopyChip(i + 1, WidgetRegistry::copyLabel(copies[i]), selected, chrome, holder);
        chip->setObjectName(QStringLiteral("copy-%1").arg(i + 1));
        const QUuid id = copies[i].id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { m_model->setEditingID(id); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(detailText(L(QStringLiteral("widget.copy.hint"),
                                   QStringLiteral("You are editing copy %d of %d. Right-click a widget on the desktop "
                                                  "and choose “Widget Settings…” to jump straight to it."),
                                   position, int(copies.size())),
                                 10, chrome.textSecondary.toQColor(), holder, true));
    box->addWidget(holder);
}

void WidgetDetailPane::refreshOptions()
{
    const WidgetInstance edited = m_model->instance();
    if (m_optionsView && m_optionsFor == edited.id)
        return;
    if (m_optionsView) {
        m_optionsView->hide();
        m_optionsView->deleteLater();
    }
    m_optionsFor = edited.id;
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(m_kind);
    QWidget* view = definition && definition->makeSettingsView ? definition->makeSettingsView(m_model->binding()) : nullptr;
    if (!view) {
        const Theme chrome = Theme::windowChrome(m_context.dark, false);
        view = detailText(L(QStringLiteral("widget.options.none"), QStringLiteral("No options for this widget yet.")), 10,
                          chrome.textSecondary.toQColor(), nullptr, true);
    }
    view->setObjectName(view->objectName().isEmpty() ? QStringLiteral("options") : view->objectName());
    m_optionsView = view;
    m_optionsBox->addWidget(view);
}

void WidgetDetailPane::refreshClickRows()
{
    const WidgetInstance edited = m_model->instance();
    const auto shown = WidgetClickChoice::shown(m_kind, edited.settings);
    m_clickSummary->setText(WidgetClickChoice::summary(m_kind, edited.settings));
    // Rebuilt only when what it shows changes, so typing keeps the field.
    const QString key = uuidText(edited.id) + QLatin1Char('|') + shown.action + QLatin1Char('|')
        + (shown.isDefault ? QStringLiteral("d") : QString());
    if (m_clickRows && key == m_clickShownKey) {
        if (m_clickAction)
            m_clickAction->refresh();
        if (m_target && m_target->text() != m_model->setting(QStringLiteral("clickTarget")))
            m_target->setText(m_model->setting(QStringLiteral("clickTarget")));
        return;
    }
    m_clickShownKey = key;
    if (m_clickRows) {
        m_clickRows->hide();
        m_clickRows->deleteLater();
    }
    const Theme chrome = Theme::windowChrome(m_context.dark, false);
    auto* rows = new QWidget;
    m_clickRows = rows;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(7);
    m_clickBox->addWidget(rows);
    if (const auto note = WidgetClickChoice::typingNote(m_kind)) {
        column->addWidget(detailText(*note, 10, chrome.textSecondary.toQColor(), rows, true));
        return;
    }
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(detailText(L(QStringLiteral("widget.action.label"), QStringLiteral("Action")), 11.5,
                                    chrome.textPrimary.toQColor(), rows));
    actionRow->addStretch(1);
    QList<SegmentedSelector::Option> options;
    for (const QString& value : WidgetClickChoice::values())
        options.append({value, WidgetClickChoice::label(value)});
    // Nothing stored marks what the desktop runs; a choice writes it.
    m_clickAction = new SegmentedSelector(options, bind(m_model->binding(), QStringLiteral("clickAction"), shown.action),
                                          chrome, rows);
    m_clickAction->setObjectName(QStringLiteral("clickAction"));
    actionRow->addWidget(m_clickAction);
    column->addLayout(actionRow);
    if (shown.action == QLatin1String("none")) {
        m_target = nullptr;
        return;
    }
    m_target = new QLineEdit(rows);
    m_target->setObjectName(QStringLiteral("clickTarget"));
    m_target->setText(m_model->setting(QStringLiteral("clickTarget")));
    m_target->setPlaceholderText(shown.isDefault ? shown.target : WidgetClickChoice::placeholder(shown.action));
    connect(m_target, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model->setSetting(QStringLiteral("clickTarget"), text); });
    column->addWidget(m_target);
    column->addWidget(detailText(L(QStringLiteral("widget.action.hint"),
                                   QStringLiteral("Clicking this widget on the desktop runs the action.")),
                                 10, chrome.textSecondary.toQColor(), rows, true));
}

void WidgetDetailPane::placed()
{
    if (m_onShowDesktop)
        m_onShowDesktop();
    const QString text = L(QStringLiteral("widget.added"), QStringLiteral("Added to Desktop"));
    m_announcement->setText(text);
    m_announcement->setAccessibleName(text);
    QAccessibleEvent alert(m_announcement, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    focusSizePicker();
    emit placedOnDesktop();
}

void WidgetDetailPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->appear();
    focusSizePicker();
}

void WidgetDetailPane::focusSizePicker()
{
    // The size is the next choice after opening, placing or removing: the
    // place and remove buttons that had the focus may be gone or disabled.
    if (QAbstractButton* selected = m_sizes.value(m_model->size()))
        selected->setFocus(Qt::OtherFocusReason);
}

void WidgetDetailPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!isVisible() && window()->isHidden())
        DesktopPlacement::shared().cancel();
}

void WidgetDetailPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_stage->setViewportHeight(height());
}

} // namespace qv
