#pragma once

#include "model/InteractionDemo.h"
#include "model/StackCue.h"
#include "model/WidgetBadge.h"
#include "model/WidgetCategory.h"
#include "model/WidgetPrivacy.h"
#include "model/WidgetShowcase.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"
#include "model/WidgetOption.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace qv {

class AppSettings;
struct WidgetInstanceBinding;
struct Theme;

// What only one widget kind knows, beside its metadata. A built kind defines
// its traits in its own folder and installs them with its metadata at
// start-up (WidgetRegistry::install). A kind with no traits reads the
// defaults.
struct WidgetTraits {
    struct Text {
        QString key;     // the string key
        QString english; // what the key falls back to

        // A sentence that is its own key.
        static Text ownKey(const QString& english) { return {english, english}; }
    };
    using Label = std::function<std::optional<QString>(const WidgetInstance&)>;
    using SettingsRule = std::function<bool(const WidgetSettings&)>;

    // Settings keys holding what the user put into one copy; another copy of
    // the kind starts without them.
    QSet<QString> contentKeys;
    // A short text that tells this copy apart from other copies of its kind.
    Label copyLabel;

    // Shown over the locked screen unless the user hides it; else the reason
    // it is off by default, where there is one.
    bool showsOnLockScreen = false;
    std::optional<Text> lockScreenNote;
    // Left out of the catalogue unless the program was started with
    // "--with-held-widgets".
    bool heldBack = false;
    // Settings a new copy starts with, each unless the placement gives its own.
    WidgetSettings newCopySettings;
    // What the kind keeps of one copy outside its settings, dropped when that
    // copy is deleted from the desktop.
    std::function<void(const QUuid&)> forgetCopy;
    // The lock screen's gallery never offers it (a tool worked by hand, a camera).
    bool offLockGallery = false;
    // Never drawn over the locked screen, whatever its settings say.
    bool neverOnLockScreen = false;

    // The cue that brings a card of this kind forward in a stack, and the
    // settings key holding when its running countdown ends (seconds since 1970).
    std::optional<StackCue> stackCue;
    QString runningUntilKey;

    // The kind takes start, pause and reset commands from shortcuts and the
    // actions service; `startsWithMinutes` marks the one a start with minutes
    // ("Start Timer") goes to. `absentNote` is what such a command says when
    // no copy of the kind is on the desktop.
    bool takesRunCommands = false;
    bool startsWithMinutes = false;
    std::optional<Text> absentNote;

    // The catalogue group, what the kind reads and where its data goes, and
    // how many copies one desktop holds. Kinds not built yet leave them empty
    // and are answered from the model's tables.
    std::optional<WidgetCategory> category;
    std::optional<WidgetPrivacy> privacy;
    std::optional<int> maxInstances;

    // Sizes at which the tile is laid out in a fixed frame (points at scale 1)
    // instead of its span.
    QMap<WidgetSize, QSizeF> fixedFrames;
    // The kind has the note looks (TileOptions::noteLook): paper, frosted, clear.
    bool noteLooks = false;
    // The tile is typed into: a click on it reaches the tile and never runs a click action.
    bool takesTyping = false;
    // What the click-action choice says of such a tile; none: the note's wording.
    std::optional<Text> typingNote;
    // The tile keeps the clipboard history, which other tiles read only while one is placed.
    bool recordsClipboard = false;
    // Settings keys that make the tile run a command. A shared board drops
    // them; a setup picked from outside keeps them with `commandHeldKey` set
    // to "1", and the tile runs nothing held until the user allows that exact
    // command on this machine.
    QSet<QString> commandKeys;
    static inline const QString commandHeldKey = QStringLiteral("commandHeld");
    // Settings keys listing desktop entries (paths, one a line) the tile
    // launches; a setup picked from outside keeps only the entries that lie
    // in the XDG application folders.
    QSet<QString> launchEntryKeys;
    // Settings keys holding web addresses (one a line) the tile reads; a
    // shared board's confirmation names those on this computer's own network.
    QSet<QString> fetchedAddressKeys;
    // Settings under which the tile is a round mirror without glass, or a sky
    // that fills the whole tile.
    SettingsRule circleChrome;
    SettingsRule fillsSky;
    // Settings the kind's page draws its preview with until the user picks
    // their own; never stored with a placed copy.
    WidgetSettings pageStageSeed;

    // The kind's page in the settings window.
    // What the page shows in place of the kind's settings view (a parentless
    // widget) in the window's chrome; empty: the settings view.
    std::function<QWidget*(const WidgetInstanceBinding&, AppSettings*, const Theme& chrome)> pageOptionsView;
    // The kind's live card, which the page shows right under its size and
    // placement bar (its options view then leaves its own out); empty: none.
    std::function<QWidget*(const WidgetInstanceBinding&, AppSettings*, const Theme& chrome)> pageLiveCard;
    // What shared code once looked up by the kind's id: its place in the
    // catalogue, the retired kinds it stands in for, its page, its click and its badge.
    // Where the kind stands in the catalogue, smaller first; none: after the others.
    std::optional<double> catalogPlace;
    // Retired kind ids read as this kind; a copy of one with a size becomes this kind at that size.
    QList<QPair<QString, std::optional<WidgetSize>>> retiredKinds;
    // The size the kind's page previews; none: large where allowed, else the default size.
    std::optional<WidgetSize> previewSize;
    // How the kind is used: its how-to steps and the film its page plays.
    QList<WidgetInteractionGuide::StepText> guideSteps;
    std::optional<InteractionDemo> film;
    // The desktop applications a click on the tile opens, the first installed wins.
    QStringList applications;
    // Preference set true once the user places a copy; empty for none.
    QString userPlacedKey;
    // Glyph, colours and art of the kind's badge.
    WidgetBadge badge;
    // "Get Weather" reads its place and units from the first copy of such a kind.
    bool givesWeatherPlace = false;
    // The kind a new "Control Timer" shortcut names until the user picks another.
    bool controlledByDefault = false;
    // The kind's places in the program's own pictures, tours and demo scenes.
    QList<ShowcaseSlot> showcases;
    // Settings the program's own boards and store pictures (`pictureSettings`)
    // and its films (`filmSettings`) show the kind with; never stored with a
    // placed copy. Empty: the kind's defaults.
    WidgetSettings pictureSettings;
    WidgetSettings filmSettings;
    // The kind the store edition's pictures and films show in this kind's
    // place (that edition has no such tile), by the size of the place; empty:
    // the kind itself.
    std::function<QString(WidgetSize)> storeStandIn;
    // Every option the kind's tile and settings view read; a built kind
    // declares it (an empty list when it has none), kinds not built have none.
    std::optional<WidgetSchema> options;

    // Copy-label rules several kinds share: the stored value of `key` as it
    // stands; its last path component ("/home/me/Trips/" gives "Trips"; none
    // for an empty value); a time zone's city ("America/New_York" gives
    // "New_York"; an empty zone gives an empty label).
    static Label storedText(const QString& key);
    static Label lastPathComponent(const QString& key);
    static Label zoneName(const QString& key);
};

} // namespace qv
