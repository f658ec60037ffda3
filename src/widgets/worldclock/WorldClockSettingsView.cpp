#include "widgets/worldclock/WorldClockSettingsView.h"

#include "settings/Localization.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

QWidget* worldClockRow(const QString& title, QWidget* control, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(15);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name()));
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(control);
    return row;
}

} // namespace

WorldClockSettingsView::WorldClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                               QWidget* parent)
    : QWidget(parent)
{
    m_format = new SegmentedSelector({{QStringLiteral("24h"), L(QStringLiteral("clock.24h"), QStringLiteral("24-hour"))},
                                      {QStringLiteral("12h"), L(QStringLiteral("clock.12h"), QStringLiteral("12-hour"))}},
                                     bind(instance, QStringLiteral("format"), QStringLiteral("24h")), chrome, this);
    m_format->setObjectName(QStringLiteral("format"));
    m_seconds = new SegmentedSelector({{QStringLiteral("show"), L(QStringLiteral("common.show"), QStringLiteral("Show"))},
                                       {QStringLiteral("hide"), L(QStringLiteral("common.hide"), QStringLiteral("Hide"))}},
                                      bind(instance, QStringLiteral("seconds"), QStringLiteral("show")), chrome, this);
    m_seconds->setObjectName(QStringLiteral("seconds"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(worldClockRow(L(QStringLiteral("clock.timeFormat"), QStringLiteral("Time format")), m_format,
                                   chrome, this));
    stack->addWidget(worldClockRow(L(QStringLiteral("worldclock.secondHand"), QStringLiteral("Second hand")),
                                   m_seconds, chrome, this));
    stack->addStretch(1);
}

} // namespace qv
