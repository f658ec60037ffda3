/*
 * Builds the settings page of a Now Playing tile: one row per choice, with notes between them. The
 * selectors work through the instance binding, and the tint row gets a wrapped binding that
 * resolves the older key when read. The chosen mode decides whether the source row and the manual
 * note or the live note is shown. The rows and notes must exist before showMode() first runs,
 * because it uses their pointers unchecked.
 */
#include "widgets/nowplaying/NowPlayingSettingsView.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/nowplaying/NowPlayingModel.h"
#include "widgets/nowplaying/NowPlayingOptions.h"

#include <QLabel>

namespace qv {

namespace {

// A value without a translation key, such as a player's brand, keeps its label as written.
QList<QPair<QString, QString>> labelled(const WidgetOption& option)
{
    QList<QPair<QString, QString>> out;
    for (const WidgetOptionValue& v : option.values)
        out.append({v.value, v.labelKey.isEmpty() ? v.label : L(v.labelKey, v.label)});
    return out;
}

} // namespace

NowPlayingSettingsView::NowPlayingSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    const auto row = [&](const WidgetOption& option, SegmentedSelector* selector) {
        // Remembered so that selector() can find it by key later.
        m_selectors << selector;
        auto* r = new OptionRow(L(option.labelKey, option.label), selector, chrome, this);
        stack->addWidget(r);
        return r;
    };

    SegmentedSelector* mode = optionSelector(NowPlayingOptions::mode(), instance, chrome, this);
    row(NowPlayingOptions::mode(), mode);
    m_sourceRow = row(NowPlayingOptions::source(), optionSelector(NowPlayingOptions::source(), instance, chrome, this));
    m_manualNote = optionHint(L(QStringLiteral("np.manualNote"),
                                QStringLiteral("Manual shows demo tracks. They\u2019re marked \u201cDemo\u201d on the widget, not real playback.")),
                              chrome, this);
    stack->addWidget(m_manualNote);
    m_liveNote = optionHint(L(QStringLiteral("np.note"), QStringLiteral("Shows and controls what\u2019s playing in any media player on this computer.")),
                            chrome, this);
    stack->addWidget(m_liveNote);

    // The tint shows what the tile uses, the older "tint" key included; a
    // choice writes "brandTint" alone.
    const WidgetOption& tint = NowPlayingOptions::brandTint();
    // Copied because the lambda below outlives this constructor's reference parameter.
    const WidgetInstanceBinding source = instance;
    const SettingsBinding resolved(
        WidgetInstanceBinding{[source] {
                                  WidgetInstance i = source.get();
                                  WidgetSettings s = i.settings.value_or(WidgetSettings{});
                                  // Changes only the copy being read, so opening the page stores
                                  // nothing. A tile holding just "tint" = "off" reads as
                                  // "brandTint" = "off" and shows "Keep theme" as chosen.
                                  s.insert(QStringLiteral("brandTint"), NowPlayingModel::tintMode(s));
                                  i.settings = s;
                                  return i;
                              },
                              source.set, source.reload, source.services},
        tint.key, tint.fallback);
    row(tint, optionSelector(labelled(tint), resolved, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("np.tintNote"),
                                  QStringLiteral("When on, your widgets\u2019 accent follows the playing app. Spotify, for example, turns them green.")),
                                chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("np.coverNote"), QStringLiteral("\u201cMatch cover\u201d takes this widget\u2019s colours from the album cover.")),
                                chrome, this));

    // The first state is set directly, since the connection below only reports later choices. If
    // the selector has nothing selected, the option's own reading of the settings decides.
    showMode(mode->selectedValue().isEmpty() ? NowPlayingOptions::mode().text(instance.get().settings.value_or(WidgetSettings{}))
                                             : mode->selectedValue());
    connect(mode, &SegmentedSelector::chosen, this, &NowPlayingSettingsView::showMode);
}

void NowPlayingSettingsView::showMode(const QString& mode)
{
    // Any text but "manual" gets the live layout of the page, even though the model follows
    // players for "auto" alone.
    const bool manual = mode == QLatin1String("manual");
    m_sourceRow->setVisible(manual);
    m_manualNote->setVisible(manual);
    m_liveNote->setVisible(!manual);
}

// Asks isHidden() because isVisible() is also false while a parent is not yet shown; this answer
// holds before the page appears.
bool NowPlayingSettingsView::showsSource() const { return !m_sourceRow->isHidden(); }

SegmentedSelector* NowPlayingSettingsView::selector(const QString& key) const { return selectorFor(m_selectors, key); }

} // namespace qv
