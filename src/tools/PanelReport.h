#pragma once

#include "model/GridLayout.h"
#include "model/WidgetInstance.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace qv {

// The lines the desktop panel capture writes about the panel it found, in
// the platform's value forms: numbers in their shortest round-trip form with
// a fractional digit ("204.0"), rectangles "(x, y, w, h)", sizes "(w, h)",
// present optionals "Optional(…)" and absent ones "nil". Each line ends in a
// line feed.
namespace PanelReport {

QString number(double value);
QString rect(const QRectF& rect);
QString size(const QSizeF& size);
QString optionalRect(const std::optional<QRectF>& rect);
QString optionalSize(const std::optional<QSizeF>& size);

// "panel frame=… content=… instance=<size name or ?> want=<tile size or nil>".
QString panelLine(const std::optional<QRectF>& frame, const QRectF& content,
                  const std::optional<WidgetInstance>& instance);
// "no panel for <UUID> size=<size name> instances=["kind:size", …]".
QString noPanelLine(const QUuid& id, const std::optional<WidgetInstance>& instance, const GridLayout& layout);

} // namespace PanelReport
} // namespace qv
