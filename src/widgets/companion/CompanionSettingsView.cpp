/*
 * Builds the companion's settings as one column: growth switch, grid of animals, name, accessory,
 * then night and hunger switches. Controls write to the widget's stored options through bindings,
 * and the column keeps no separate copy of the choices. The animal grid works in a loop: a click
 * stores the choice, then refreshTiles reads it back and marks the matching tile. The tile and
 * name field classes paint themselves on a shared plate so they look alike.
 */
#include "widgets/companion/CompanionSettingsView.h"

#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/companion/CompanionOptions.h"
#include "widgets/companion/CompanionWidget.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {

namespace {

// On unless exactly "0" (growth: only exactly "1"); written "1" or "0".
Binding<bool> companionFlag(const WidgetInstanceBinding& instance, const WidgetOption& option, bool onlyOne)
{
    // Both closures hold their own copy of this binding, so they do not depend on the local after
    // the function returns. For a stored "yes" the growth switch reads off and the others read on,
    // since each compares with one exact text.
    const SettingsBinding text = bind(instance, option);
    return {[text, onlyOne] { return onlyOne ? text.get() == QStringLiteral("1") : text.get() != QStringLiteral("0"); },
            [text](const bool& on) { text.set(on ? QStringLiteral("1") : QStringLiteral("0")); }};
}

// The plate is painted from its own origin at the given size, so the painter is moved to the
// rectangle's corner first and restored after. A scale of 0 or less falls back to 1.
void raisedPlate(QPainter& p, const QRectF& r, double corner, const QColor& fill, double scale)
{
    p.save();
    p.translate(r.topLeft());
    PlateMaterial{InsettableShape::rounded(corner), QBrush(fill), true, 2, 1, scale > 0 ? scale : 1}.paint(p, r.size());
    p.restore();
}

// One animal of the grid: its emoji over its name on a raised plate.
class CompanionSpeciesTile : public QAbstractButton {
public:
    CompanionSpeciesTile(CompanionWidget::Species species, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_species(species)
        , m_chrome(chrome)
    {
        // Checkable only to hold the selected look. No button group makes the tiles exclusive;
        // refreshTiles does that.
        setCheckable(true);
        setMinimumHeight(50);
        // A very small minimum lets the four columns shrink with the panel instead of forcing it
        // wider.
        setMinimumWidth(10);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("companion.species.") + CompanionWidget::rawValue(species));
        // The title is painted by hand rather than set as button text, so assistive tools need it
        // given here.
        setAccessibleName(CompanionWidget::title(species));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {60, 50}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 1.5 wide selection outline, so the stroke is not cut off at the
        // widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const QColor accent = m_chrome.accent.toQColor();
        // A chosen tile is tinted with the accent at 22 %, the rest with the text colour at 6 %,
        // so both follow the theme.
        const QColor fill = TileTheme::withOpacity(isChecked() ? accent : m_chrome.textPrimary.toQColor(), isChecked() ? 0.22 : 0.06);
        // A raised plate, its edge and shade included.
        raisedPlate(p, r, 9, fill, devicePixelRatioF());
        if (isChecked())
            p.strokePath(InsettableShape::continuousRoundedRect(r, 9), QPen(accent, 1.5));
        QFont emoji = font();
        emoji.setPixelSize(22);
        p.setFont(emoji);
        p.setPen(m_chrome.textPrimary.toQColor());
        // The emoji fills a band from 4 to 32 below the top and the title the next 14, which fits
        // the fixed height of 50. Changing one band means moving the other.
        p.drawText(QRectF(r.left(), r.top() + 4, r.width(), 28), Qt::AlignCenter, CompanionWidget::emoji(m_species));
        QFont title = font();
        title.setPixelSize(10);
        title.setWeight(QFont::Medium);
        p.setFont(title);
        p.drawText(QRectF(r.left(), r.top() + 32, r.width(), 14), Qt::AlignCenter, CompanionWidget::title(m_species));
    }

private:
    CompanionWidget::Species m_species;
    Theme m_chrome;
};

// The name field on the same raised plate as the animals above it.
class CompanionNameField : public QLineEdit {
public:
    CompanionNameField(const Theme& chrome, QWidget* parent) : QLineEdit(parent), m_chrome(chrome) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before the base class paints. Qt allows one active
            // painter per widget, and QLineEdit::paintEvent opens its own to draw text and cursor
            // over the plate.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            raisedPlate(p, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8,
                        TileTheme::withOpacity(m_chrome.textPrimary.toQColor(), 0.06), devicePixelRatioF());
        }
        QLineEdit::paintEvent(event);
    }

private:
    Theme m_chrome;
};

QLabel* rowLabel(const QString& text, const Theme& chrome, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps a translated label containing markup characters from being read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(UI::font(13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, UI::color(chrome.textPrimary));
    label->setPalette(palette);
    return label;
}

} // namespace

CompanionSettingsView::CompanionSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    const WidgetOption& growth = CompanionOptions::growth();
    const QString growthTitle = L(growth.labelKey, growth.label);
    // true selects the strict reading, where only "1" turns growth on. The two switches further
    // down pass false.
    m_growth = new SettingsToggle(companionFlag(instance, growth, true), growthTitle, std::nullopt, chrome, this);
    m_growth->setObjectName(growth.key);
    stack->addWidget(new OptionRow(growthTitle, m_growth, chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("companion.growth.note"),
                                  QStringLiteral("Finish a Pomodoro focus session to grow your companion.")),
                                chrome, this));

    stack->addSpacing(OptionStack::rowGap);
    const WidgetOption& species = CompanionOptions::species();
    stack->addWidget(rowLabel(L(species.labelKey, species.label), chrome, this));
    stack->addSpacing(6);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const SettingsBinding speciesText = bind(instance, species);
    int i = 0;
    // Tiles are appended in the order of allSpecies, and refreshTiles pairs them by index, so the
    // order must stay the same. Four go in a row: the fifth, with i = 4, lands in row 1, column 0.
    for (CompanionWidget::Species s : CompanionWidget::allSpecies()) {
        auto* tile = new CompanionSpeciesTile(s, chrome, this);
        // The click has already toggled the tile, so clicking the chosen animal would leave it
        // unmarked. Storing first and then refreshing sets every tile again from the stored value.
        connect(tile, &QAbstractButton::clicked, this, [this, speciesText, s] {
            speciesText.set(CompanionWidget::rawValue(s));
            refreshTiles();
        });
        grid->addWidget(tile, i / 4, i % 4);
        m_tiles.append(tile);
        ++i;
    }
    // Equal stretch keeps the columns equally wide as the panel grows, whatever the length of the
    // titles.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    stack->addLayout(grid);
    // Marks the stored animal when the view opens. It has to come after the loop, once the tiles
    // exist.
    refreshTiles();

    stack->addSpacing(OptionStack::rowGap);
    const WidgetOption& name = CompanionOptions::name();
    stack->addWidget(rowLabel(L(name.labelKey, name.label), chrome, this));
    stack->addSpacing(5);
    m_name = new CompanionNameField(chrome, this);
    m_name->setObjectName(name.key);
    m_name->setPlaceholderText(L(QStringLiteral("companion.name.placeholder"), QStringLiteral("Give it a name")));
    m_name->setFont(UI::font(12.5));
    m_name->setMaxLength(200);
    m_name->setFrame(false);
    m_name->setTextMargins(10, 7, 10, 7);
    // The transparent background lets the plate painted beneath show through, and the colour is
    // written with its alpha so a translucent text colour is kept.
    m_name->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; }")
                              .arg(UI::color(chrome.textPrimary).name(QColor::HexArgb)));
    const SettingsBinding nameText = bind(instance, name);
    m_name->setText(nameText.get());
    // textEdited fires for typing but not for setText, so filling the field above does not write
    // the name back. Each edit is stored at once, with no confirm step.
    connect(m_name, &QLineEdit::textEdited, this, [nameText](const QString& typed) { nameText.set(typed); });
    stack->addWidget(m_name);

    stack->addSpacing(OptionStack::rowGap);
    const WidgetOption& accessory = CompanionOptions::accessory();
    m_accessory = optionSelector(accessory, instance, chrome, this);
    stack->addWidget(new OptionRow(L(accessory.labelKey, accessory.label), m_accessory, chrome, this));

    // The same address test picks the member to fill, which relies on night() returning a
    // reference to one lasting object on each call.
    for (const WidgetOption* option : {&CompanionOptions::night(), &CompanionOptions::hunger()}) {
        const QString title = L(option->labelKey, option->label);
        auto* toggle = new SettingsToggle(companionFlag(instance, *option, false), title, std::nullopt, chrome, this);
        toggle->setObjectName(option->key);
        (option == &CompanionOptions::night() ? m_night : m_hunger) = toggle;
        stack->addSpacing(OptionStack::rowGap);
        stack->addWidget(new OptionRow(title, toggle, chrome, this));
    }

    stack->addSpacing(OptionStack::rowGap);
    stack->addWidget(optionHint(
        L(QStringLiteral("companion.note"),
          QStringLiteral("Click it to pet it. Hover for a treat, a ball, or bedtime. It follows your pointer with its "
                         "eyes, naps from 11 pm to 7 am, and asks for a treat after six hours. Place several, each "
                         "with its own animal.")),
        chrome, this));
    // Takes up spare height at the bottom, so the rows stay together at the top.
    stack->addStretch(1);
}

// Compares the stored text itself with each animal's raw value. If it matches none, no tile is
// marked, and nothing is written back. Calling it again without a change has no further effect on
// the selection.
void CompanionSettingsView::refreshTiles()
{
    const QString stored = bind(m_instance, CompanionOptions::species()).get();
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setChecked(stored == CompanionWidget::rawValue(CompanionWidget::allSpecies()[i]));
        m_tiles[i]->update();
    }
}

} // namespace qv
