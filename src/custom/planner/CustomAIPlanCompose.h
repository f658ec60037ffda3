#pragma once

#include "CustomAIPlanFetch.h"
#include "CustomAIPlanReading.h"
#include "CustomAIPlanShared.h"
#include "custom/document/CustomWidgetDefinition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// A plan composed into a checked custom widget.
namespace qv::CustomAIPlan {

struct Composed {
    CustomWidgetDefinition widget; // sanitised
    QStringList leftOut;           // what the widget does not show, each once
    QStringList missing;           // "URL: message" per address that did not answer
    QStringList notes;             // the kept lines' notes, in order
};

// The plan grounded on the wish, resolved, checked against each address's
// answer (every address asked once, one at a time) and laid out; none when no
// line is left. Never throws.
QCoro::Task<std::optional<Composed>> compose(Plan plan, QString wish, QDateTime now, Fetch fetch,
                                             Surroundings around = {});

// The plan's name when it is a usable name, else a name made from the wish.
QString name(const std::optional<QString>& planName, const QString& wish);
// A widget name from the wish: its first four words, trimmed of ".,:;!?", at
// most 26 characters, the first upper-cased; "My widget" when nothing is left.
QString wishName(const QString& from);

} // namespace qv::CustomAIPlan
