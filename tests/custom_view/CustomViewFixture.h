/*
 * Gives the tests one route from JSON to something they can check: widget() decodes a definition,
 * tile() builds a laid-out view from it, and picture() or text() reads the result back as pixels
 * or text frames. The environment pins the clock and turns on snapshot mode, so that results do
 * not depend on the time of the run.
 */
#pragma once

#include "custom/document/CustomHostAccess.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/view/CustomRowsView.h"
#include "custom/view/CustomTileMetrics.h"
#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"
#include "look/Theme.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <variant>

namespace qv::customview {

// Bad JSON records a failure and returns an empty definition, so the test runs on but cannot pass.
// ASSERT macros are no option here, since they need a function that returns void.
inline CustomWidgetDefinition widget(const QString& json)
{
    const auto decoded = CustomWidgetImporter::decode(json);
    if (!std::holds_alternative<CustomWidgetDefinition>(decoded)) {
        ADD_FAILURE() << "Fixture widget did not read: " << json.toStdString();
        return {};
    }
    return std::get<CustomWidgetDefinition>(decoded);
}

// The user's yes for each source of the widget on this computer or its network.
inline CustomWidgetDefinition allowedHomeSources(CustomWidgetDefinition d)
{
    for (const CustomSource& s : d.allSources())
        CustomHostAccess::confirm(d.id, s.url);
    return d;
}

inline ViewEnvironment pictureEnvironment(bool dark = false)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetTheme = dark ? Theme::appChromeDark() : Theme::appChrome();
    env.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    env.pinnedTime = QDateTime(QDate(2026, 3, 14), QTime(9, 41));
    return env;
}

// A tile of the widget, found by its own kind, laid out in the room the host gives it.
inline std::unique_ptr<CustomWidgetView> tile(const std::optional<CustomWidgetDefinition>& d, WidgetSize size,
                                              const ViewEnvironment& env = pictureEnvironment(),
                                              CustomWidgetView::Sources sources = {})
{
    const QString kind = d ? d->kind() : QStringLiteral("custom.00000000-0000-0000-0000-000000000001");
    // A definition source set by the caller wins. The default captures its own copy of d, so the
    // view may outlive the argument, and with no d it finds nothing.
    if (!sources.definition)
        sources.definition = [d](const QString& k) -> std::optional<CustomWidgetDefinition> {
            if (d && d->kind() == k)
                return d;
            return std::nullopt;
        };
    auto v = std::make_unique<CustomWidgetView>(kind, size, env, std::move(sources));
    // Size first, then layout: the view is never shown, so no resize event arrives to do it.
    v->resize(CustomTileMetrics::tileRoom(size).toSize());
    v->relayout();
    return v;
}

// DrawChildren leaves out the window background, so the ground stays visible wherever the view
// paints nothing.
inline QImage picture(CustomWidgetView& v, const QColor& ground)
{
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(ground);
    QPainter p(&img);
    v.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

inline std::vector<kit::Layout::TextFrame> texts(const CustomWidgetView& v) { return v.bodyLayout().texts(); }

// Wrapped lines are joined with a space, so a text is found however it was broken; the first match
// wins.
inline std::optional<kit::Layout::TextFrame> text(const CustomWidgetView& v, const QString& line)
{
    for (const auto& t : texts(v))
        if (t.lines.join(QLatin1Char(' ')) == line)
            return t;
    return std::nullopt;
}

} // namespace qv::customview
