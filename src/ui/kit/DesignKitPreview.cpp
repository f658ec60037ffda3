/*
 * Builds a sample settings page as one vertical stack: a title, then groups of rows, blocks and
 * buttons. The controls are bound by reference to the page's public members, so using a control
 * changes the sample state directly. The page's own copy of the chrome is kept current by a
 * follower and supplies the background at each repaint.
 */
#include "ui/kit/DesignKitPreview.h"

#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

QString DesignKitPreview::percent(double value)
{
    // Rounding comes before the integer cast because the cast only cuts off: 1.15 * 100 is
    // slightly under 115 in floating point and would otherwise read "114 %".
    return QString::number(qint64(std::round(value * 100))) + QStringLiteral(" %");
}

DesignKitPreview::DesignKitPreview(const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
{
    // Keeps m_chrome current, and the follower's update() then repaints the page, so paintEvent
    // needs no handling of its own for a change.
    UI::followChrome(this, m_chrome);
    UI::applyChrome(this, chrome);
    setFixedWidth(pageWidth);
    // Passing `this` installs the layout on the page, which is what sizeHint later reaches through
    // layout(). With margins of 24 on both sides, 412 of the 460 points are left for the content.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(26);

    stack->addWidget(new PaneTitle(QStringLiteral("Design"),
                                   QStringLiteral("Every control the settings window is built from."), chrome, this));

    auto* rows = new SettingsGroup(QStringLiteral("Rows"), std::nullopt, chrome, this);
    // Binding::over captures the member itself, so the switch reads and writes toggleA. The
    // binding has only a getter and a setter: code that assigns the member directly gives the
    // control no notice of it.
    rows->addRow(new SettingsRow(QStringLiteral("A setting with a switch"), std::nullopt, true,
                                 new SettingsToggle(Binding<bool>::over(toggleA),
                                                    QStringLiteral("A setting with a switch"), std::nullopt, chrome),
                                 chrome));
    rows->addRow(new SettingsRow(QStringLiteral("One with an explanation"),
                                 QStringLiteral("The second line says what it does, quietly."), true,
                                 new SettingsToggle(Binding<bool>::over(toggleB), QStringLiteral("A second setting"),
                                                    std::nullopt, chrome),
                                 chrome));
    // The bound string holds the plain value, "analog" or "digital", and the function only makes
    // its label. Whatever is not "analog" is labelled "Digital".
    rows->addRow(new SettingsRow(
        QStringLiteral("Style"), std::nullopt, true,
        new SettingsSegmented({QStringLiteral("analog"), QStringLiteral("digital")},
                              [](const QString& v) {
                                  return v == QLatin1String("analog") ? QStringLiteral("Analog")
                                                                      : QStringLiteral("Digital");
                              },
                              Binding<QString>::over(segment), chrome),
        chrome));
    // Works on the member `three`, which holds "24" or "12" without the unit; the " h" exists in
    // the label alone.
    rows->addRow(new SettingsRow(
        QStringLiteral("Hours"), std::nullopt, false,
        new SettingsSegmented({QStringLiteral("24"), QStringLiteral("12")},
                              [](const QString& v) {
                                  return v == QLatin1String("24") ? QStringLiteral("24 h") : QStringLiteral("12 h");
                              },
                              Binding<QString>::over(three), chrome),
        chrome));
    stack->addWidget(rows);

    auto* blocks = new SettingsGroup(QStringLiteral("Blocks"),
                                     QStringLiteral("A footer explains a whole group, not one row."), chrome, this);
    // percent is static, so it can be passed as a plain function pointer, and the value 1.7 is
    // shown as "170 %".
    blocks->addRow(new SettingsSliderRow(QStringLiteral("Free scale"),
                                         QStringLiteral("The size class sets the shape, this sets how big it is drawn."),
                                         Binding<double>::over(slider), SliderModel{1, 2.5, 0.05}, &percent, true,
                                         chrome));
    blocks->addRow(new SettingsBlock(
        QStringLiteral("Something wide"), std::nullopt, false,
        new SettingsSegmented({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                               QStringLiteral("four")},
                              [](const QString& v) { return v.left(1).toUpper() + v.mid(1); },
                              Binding<QString>::over(wide), chrome, true),
        chrome));
    stack->addWidget(blocks);

    auto* buttons = new SettingsGroup(QStringLiteral("Buttons"), std::nullopt, chrome, this);
    // A row takes a single widget as its control, so the two buttons are wrapped in a plain one.
    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    // The style's default margins would otherwise add space around the buttons inside the row.
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(7);
    pairRow->addWidget(new KitButton(QStringLiteral("Cancel"), SettingsButtonStyle{false}, chrome, pair));
    pairRow->addWidget(new KitButton(QStringLiteral("Apply"), SettingsButtonStyle{true}, chrome, pair));
    buttons->addRow(new SettingsRow(QStringLiteral("Two weights"), std::nullopt, false, pair, chrome));
    stack->addWidget(buttons);
}

QSize DesignKitPreview::sizeHint() const
{
    // Height is asked for at the fixed page width when some content wraps, since the plain hint
    // could assume another width.
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(pageWidth)
                                                : layout()->totalSizeHint().height();
    return QSize(pageWidth, h);
}

void DesignKitPreview::paintEvent(QPaintEvent*)
{
    // The surface goes down first; child widgets paint after their parent and so appear on top.
    QPainter p(this);
    p.fillRect(rect(), UI::color(m_chrome.surface));
}

} // namespace qv
