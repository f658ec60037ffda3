/*
 * Builds the settings panel: a grid of style cells with live previews, then a selector for each
 * further option. Clicks write through a binding to the widget instance, and refresh then reads
 * that instance back to set the checks, repaint the previews and update the selectors. The
 * instance is the one source of truth, so a new control should follow the same order of write
 * first, refresh second.
 */
#include "widgets/simpleclock/SimpleClockSettingsView.h"

#include "host/ViewEnvironment.h"
#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/simpleclock/SimpleClockFace.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// One style's cell: a small preview of the face over the style's title.
class StyleCell : public QAbstractButton {
public:
    StyleCell(SimpleClockStyle style, WidgetInstanceBinding instance, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_style(style)
        , m_instance(std::move(instance))
        , m_chrome(chrome)
    {
        // The style's id doubles as the object name; refresh, styleCell and chosenStyle find cells
        // by it.
        setObjectName(SimpleClockStyles::id(style));
        setAccessibleName(SimpleClockStyles::title(style));
        setCheckable(true);
        setMinimumSize(10, 70);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {80, 70}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        // The inset of 0.75 is half the 1.5 wide border of a chosen cell, so the stroke stays
        // inside the widget.
        const QRectF cell = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const QColor primary = m_chrome.textPrimary.toQColor();

        PlateMaterial plate{InsettableShape::rounded(10), TileTheme::withOpacity(primary, chosen ? 0.1 : 0.05), true,
                            2, 1, devicePixelRatioF() > 0 ? devicePixelRatioF() : 1};
        p.save();
        p.translate(cell.topLeft());
        plate.paint(p, cell.size());
        p.restore();
        p.setPen(chosen ? QPen(m_chrome.accent.toQColor(), 1.5) : QPen(TileTheme::withOpacity(primary, 0.08), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(InsettableShape::continuousRoundedRect(cell, 10));

        // The preview: 30 high plus 5 above and below, 6 in from each side twice.
        const QRectF well(12, 7, width() - 24, 40);
        PlateMaterial dark{InsettableShape::rounded(7), QColor::fromRgbF(0.11f, 0.12f, 0.2f), true, 2, 1,
                           plate.scale};
        p.save();
        p.translate(well.topLeft());
        dark.paint(p, well.size());
        p.restore();

        // Read anew at each paint, so the preview follows the chosen time colour. Style and date
        // are then forced: the cell shows its own style, and the 30 points of height all go to the
        // time.
        const WidgetInstance instance = m_instance.get();
        SimpleClockOptions options = SimpleClockOptions::read(&instance);
        options.faceStyle = m_style;
        options.showDate = false;
        // The preview takes a theme resolved from a default environment, while the cell around it
        // uses the chrome theme. No KeptOutline is set, so an outline preview is fitted afresh.
        const SimpleClockFace face(WidgetSize::small, SimpleClockSettingsView::sampleTime(), options,
                                   TileTheme::resolve(ViewEnvironment()));
        p.save();
        p.translate(well.left() + 6, well.top() + 5);
        p.setClipRect(QRectF(0, 0, well.width() - 12, 30));
        face.paint(p, QSizeF(well.width() - 12, 30));
        p.restore();

        QFont f = font();
        f.setPixelSize(10);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(chosen ? m_chrome.accent.toQColor() : m_chrome.textSecondary.toQColor());
        // In a cell 70 high the well ends at 47, so the title runs from 51 to 63: 12 points for
        // text of 10 pixels.
        const QRectF titleRect(4, well.bottom() + 4, width() - 8, height() - well.bottom() - 11);
        p.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetrics(f).elidedText(SimpleClockStyles::title(m_style), Qt::ElideRight,
                                              int(titleRect.width())));
    }

private:
    SimpleClockStyle m_style;
    WidgetInstanceBinding m_instance;
    Theme m_chrome;
};

} // namespace

SimpleClockSettingsView::SimpleClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* heading = new QLabel(L(QStringLiteral("simpleclock.styles"), QStringLiteral("Style")), this);
    heading->setTextFormat(Qt::PlainText);
    QFont hf = heading->font();
    hf.setPixelSize(12);
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name()));
    stack->addWidget(heading);
    stack->addSpacing(16);

    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    const SettingsBinding style = bind(instance, SimpleClockOptions::style());
    int i = 0;
    for (SimpleClockStyle s : SimpleClockStyles::all()) {
        auto* cell = new StyleCell(s, instance, chrome, this);
        // A checkable button flips itself when clicked, so a click on the chosen style would
        // uncheck it. refresh puts the checks back in line with the instance, and has to come
        // after set to see the new style. It does not start a loop, as setChecked emits no clicked
        // signal.
        connect(cell, &QAbstractButton::clicked, this, [this, style, s] {
            style.set(SimpleClockStyles::id(s));
            refresh();
        });
        // Four cells to a row: the fifth, at i 4, starts row 1 in column 0.
        grid->addWidget(cell, i / 4, i % 4);
        m_cells << cell;
        ++i;
    }
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    stack->addLayout(grid);

    for (const WidgetOption* option : SimpleClockOptions::rows()) {
        auto* selector = optionSelector(*option, instance, chrome, this);
        // One choice refreshes the whole panel, since the time colour also changes the previews.
        connect(selector, &SegmentedSelector::chosen, this, [this] { refresh(); });
        m_selectors << selector;
        stack->addSpacing(16);
        stack->addWidget(new OptionRow(L(option->labelKey, option->label), selector, chrome, this));
    }
    stack->addStretch(1);
    // The cells start unchecked; this first pass marks the stored style.
    refresh();
}

// A fixed time keeps the previews the same from paint to paint. At 9:41 in the morning the 12-hour
// and 24-hour texts are alike.
QDateTime SimpleClockSettingsView::sampleTime()
{
    const QDateTime sample(QDate(2026, 10, 18), QTime(9, 41));
    return sample.isValid() ? sample : QDateTime::currentDateTime();
}

void SimpleClockSettingsView::refresh()
{
    const WidgetInstance instance = m_instance.get();
    const QString chosen = SimpleClockStyles::id(SimpleClockOptions::read(&instance).faceStyle);
    for (QAbstractButton* cell : m_cells) {
        cell->setChecked(cell->objectName() == chosen);
        // setChecked repaints a cell just when its check changes, but a preview can change without
        // that, for instance with the time colour.
        cell->update();
    }
    for (auto* s : m_selectors)
        s->refresh();
}

// Null when no cell has this id.
QAbstractButton* SimpleClockSettingsView::styleCell(const QString& id) const
{
    for (QAbstractButton* cell : m_cells)
        if (cell->objectName() == id)
            return cell;
    return nullptr;
}

// Reports the checks as the last refresh left them, without reading the instance; empty when no
// cell is checked.
QString SimpleClockSettingsView::chosenStyle() const
{
    for (QAbstractButton* cell : m_cells)
        if (cell->isChecked())
            return cell->objectName();
    return {};
}

SegmentedSelector* SimpleClockSettingsView::selector(const QString& key) const
{
    return selectorFor(m_selectors, key);
}

} // namespace qv
