#pragma once

#include "CaptureResult.h"

#include <QString>
#include <optional>

namespace qv::CustomEditorPicture {

// The template a picture shows: the one with exactly this id, else the first.
QString templateFor(const QString& id);
// QVX_CANVAS_SELECT read against the number of paths: a whole decimal with an
// optional sign, inside 0 … pathCount − 1; anything else selects nothing.
std::optional<int> canvasSelection(const QString& text, int pathCount);

// The custom widget editor with a template's widget, at its natural height,
// 860 points wide at scale 2, on the design tab (or the JSON tab), light or
// dark. Nothing is fetched and no check runs.
CaptureResult render(const QString& path, const QString& templateID, bool json, bool dark);

} // namespace qv::CustomEditorPicture
