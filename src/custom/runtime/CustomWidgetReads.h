#pragma once

#include "custom/document/CustomElement.h"
#include "custom/document/CustomSource.h"
#include "model/WidgetSize.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qv {

struct CustomWidgetDefinition;

// What a definition's texts read: the texts that may hold tokens, the
// service groups they need, whether they show the machine's readings.
namespace CustomWidgetReads {

QStringList readTemplates(const CustomWidgetDefinition& definition);
QSet<QString> appGroups(const CustomWidgetDefinition& definition);
bool needsSystemValues(const CustomWidgetDefinition& definition);

// Everything a tick asks of a definition, worked out once per definition:
// a tick then costs what the tile shows, not what the definition holds.
struct Facts {
    QList<CustomSource> sources; // allSources
    QStringList templates;       // readTemplates
    QSet<QString> groups;        // appGroups
    bool systemValues = false;   // needsSystemValues
    bool readsUptime = false;    // a text or path names the uptime: it is read from /proc
    QSet<QString> fileSourceNames;
    bool readsCalendarList = false;
    QHash<QString, QStringList> choiceOptions;
    QHash<QString, std::optional<double>> timerLengths; // by timer name, the first element's minutes
    bool hasAlerts = false;
    // The sparklines, with the row's flat index and the element's index in its row.
    struct Sparkline {
        int row = 0;
        int index = 0;
        CustomElement element;
    };
    QList<Sparkline> sparklines;
    // What the tile shows of the time and the stores beside its tokens.
    QList<CustomElement> turningChoices; // choices that turn on their own ("every")
    QList<CustomElement> timers;         // timer elements
    bool showsSeconds = false;           // a clock face or a timer
    bool showsClockFace = false;
    bool showsDay = false;               // a month grid or a week strip
    bool listsEntries = false;           // lists and tables: their entries' texts may follow the time
    bool showsPictures = false;          // image elements
    // Anything shown may change with the time alone (beyond the minute of a
    // list and the day): a time token, a relative date, a timer, a clock
    // face, a turning choice, an alert, the calendar.
    bool followsClock = false;
    // Where elements take a number beside their text (a gauge's share, a
    // colour rule): each element's path and text, and each charted item's
    // first token.
    struct Numbered {
        std::optional<QString> path, text;
    };
    QList<Numbered> numbered;
    QStringList itemTokens;
};

// The facts of a definition, kept while the definition stays the same (its
// rows shared, its sources, link and alerts equal): every call with a copy
// of one stored definition finds them; a changed one has them made anew.
std::shared_ptr<const Facts> facts(const CustomWidgetDefinition& definition);
// The facts of the rows a tile of `size` can draw: those shown at that size
// up to the last that rows view may reach (it draws at most
// CustomRow::maximumRows; a row without a condition always counts).
std::shared_ptr<const Facts> drawnFacts(const CustomWidgetDefinition& definition, WidgetSize size);

} // namespace CustomWidgetReads
} // namespace qv
