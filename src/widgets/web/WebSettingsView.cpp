/*
 * Builds the settings column of one web tile and writes edits back through the instance binding.
 * Typing, Return and leaving the field all lead to commitAddress(), which stores the text and then
 * has refreshWarning() judge the stored address. The zoom goes through a two-way binding that also
 * updates the percent label, while the two selectors are handed the binding directly.
 */
#include "widgets/web/WebSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsField.h"
#include "widgets/web/WebOptions.h"
#include "widgets/web/WebWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace qv {

WebSettingsView::WebSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    const QColor primary = UI::color(chrome.textPrimary);
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    stack->addWidget(UI::label(L(QStringLiteral("web.url"), QStringLiteral("Address")), UI::font(11, QFont::DemiBold), primary, this));
    m_address = settingsField(chrome, QStringLiteral("example.com"), this, 12);
    m_address->setObjectName(WebOptions::url().key);
    m_address->setText(bind(m_instance, WebOptions::url()).get());
    m_commit.setSingleShot(true);
    m_commit.setInterval(commitDelayMs);
    connect(&m_commit, &QTimer::timeout, this, &WebSettingsView::commitAddress);
    // textEdited reports only the user's edits, not setText(), so filling the field above starts
    // no commit. Each key restarts the full delay.
    connect(m_address, &QLineEdit::textEdited, this, [this] { m_commit.start(); });
    connect(m_address, &QLineEdit::editingFinished, this, &WebSettingsView::commitAddress);
    stack->addWidget(m_address);
    m_warning = UI::label(L(QStringLiteral("web.bad.detail"), QStringLiteral("Only http and https pages can be shown.")), UI::font(10),
                          QColor::fromRgbF(1, 0.23f, 0.19f, 0.85f), this);
    m_warning->setObjectName(QStringLiteral("web.warning"));
    m_warning->setWordWrap(true);
    m_warning->setProperty(OptionStack::hintProperty, true);
    stack->addWidget(m_warning);

    auto* zoomRow = new QWidget(this);
    auto* zoomLine = new QHBoxLayout(zoomRow);
    zoomLine->setContentsMargins(0, 0, 0, 0);
    zoomLine->setSpacing(8);
    zoomLine->addWidget(UI::label(L(QStringLiteral("web.zoom"), QStringLiteral("Zoom")), UI::font(11, QFont::DemiBold), primary, zoomRow));
    zoomLine->addStretch(1);
    const QFont digits = UI::font(11, QFont::DemiBold);
    m_zoomValue = UI::label(QString(), digits, primary, zoomRow);
    m_zoomValue->setObjectName(QStringLiteral("web.zoomValue"));
    zoomLine->addWidget(m_zoomValue);
    stack->addWidget(zoomRow);
    const WidgetInstanceBinding binding = m_instance;
    Binding<double> zoom{[binding] {
                             const WidgetInstance i = binding.get();
                             return WebWidget::zoom(&i);
                         },
                         [this](const double& v) {
                             // Two decimals are enough for the slider's steps of 0.05 and match
                             // the form of the option's fallback, "1.00".
                             bind(m_instance, WebOptions::zoom()).set(QString::asprintf("%.2f", v));
                             m_zoomValue->setText(percent(v));
                         }};
    m_slider = new SettingsSlider(zoom, SliderModel{0.5, 2.0, 0.05}, chrome, this);
    m_slider->setObjectName(WebOptions::zoom().key);
    m_slider->setAccessibleName(L(QStringLiteral("web.zoom"), QStringLiteral("Zoom")));
    // The setter above updates the label only when a zoom is stored, so the starting value is
    // written here.
    m_zoomValue->setText(percent(zoom.get()));
    stack->addWidget(m_slider);

    m_reload = optionSelector(WebOptions::reload(), m_instance, chrome, this);
    stack->addWidget(new OptionRow(L(QStringLiteral("web.reload"), QStringLiteral("Reload")), m_reload, chrome, this));
    m_clicks = optionSelector(WebOptions::interactive(), m_instance, chrome, this);
    stack->addWidget(new OptionRow(L(QStringLiteral("web.interactive"), QStringLiteral("Clicks")), m_clicks, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("web.note"),
                                  QStringLiteral("The page gets its own cookie store, kept only while the app runs, and can neither "
                                                 "open windows nor navigate away on its own.")),
                                chrome, this));
    // An address stored earlier may already be refused, so the warning is settled before the first
    // edit.
    refreshWarning();
}

QString WebSettingsView::percent(double zoom)
{
    // Rounding matters because the product can fall just short: 1.15 * 100 is slightly below 115
    // in binary and would be cut to 114.
    return L(QStringLiteral("web.zoom.percent"), QStringLiteral("%d %%"), int(std::round(zoom * 100)));
}

void WebSettingsView::commitAddress()
{
    // Return or leaving the field may come while the pause is still running; stopping it avoids a
    // second commit for the same text.
    m_commit.stop();
    const SettingsBinding url = bind(m_instance, WebOptions::url());
    // Leaving the field can end an edit that changed nothing, and then no write is made.
    if (url.get() != m_address->text())
        url.set(m_address->text());
    refreshWarning();
}

void WebSettingsView::refreshWarning()
{
    const QString address = bind(m_instance, WebOptions::url()).get();
    // An empty address is not an error, so it gets no warning. The test reads the stored value,
    // not the field, so a half-typed address is not judged before it is committed.
    m_warning->setVisible(!address.isEmpty() && !WebWidget::url(address));
}

} // namespace qv
