#pragma once

#include <QStringList>

class QWidget;

namespace qv {

// A diagnostic count of a widget tree: one line per class met, sorted by
// class name, with how many there are, how many of them are hidden, and the
// graphics effects they carry ("qv::WidgetHostView ×1 hidden=0 effects=[]").
namespace WidgetTreeCensus {

QStringList census(const QWidget* root);

} // namespace WidgetTreeCensus
} // namespace qv
