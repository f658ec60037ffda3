/*
 * Turns the built-in JSON file into desktop presets and works out which of their widgets fit on a
 * desktop. The file is parsed once; the start preset, the listed presets and the starter layout
 * are all read from that one object. Damaged or missing data leads to warnings and empty presets,
 * not to a failure the caller must handle. Planning first filters a preset's entries through the
 * widget registry and then applies the limit per kind.
 */
#include "DesktopPreset.h"

#include "GridLayout.h"
#include "ModelLog.h"
#include "WidgetRegistry.h"
#include "settings/Localization.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace qv {

namespace {

// The ready-made desktops are data: which kinds, where and how, in a file
// built into the program.
const QString kPresetsFile = QStringLiteral(":/presets/desktops.json");

// The result is kept even when reading failed: the empty object then stands for the whole run, the
// file is not tried again and the warning appears once.
const QJsonObject& presetsData()
{
    static const QJsonObject data = [] {
        QFile file(kPresetsFile);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcRegistry, "The ready-made desktops could not be read: %s is missing.",
                      qPrintable(kPresetsFile));
            return QJsonObject();
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // A failed parse gives a null document, so this one test covers broken text as well as a
        // root that is an array.
        if (!document.isObject()) {
            qCWarning(lcRegistry, "The ready-made desktops could not be read: %s at offset %d.",
                      qPrintable(error.errorString()), int(error.offset));
            return QJsonObject();
        }
        return document.object();
    }();
    return data;
}

// Keeps "no settings" apart from "empty settings": a missing or non-object value gives none, while
// {} gives a present but empty map. Values must be written as text in the file, since toString()
// turns a number such as 5 into an empty string.
std::optional<WidgetSettings> settingsOf(const QJsonObject& entry)
{
    const QJsonValue value = entry.value(QStringLiteral("settings"));
    if (!value.isObject())
        return std::nullopt;
    WidgetSettings settings;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        settings.insert(it.key(), it.value().toString());
    return settings;
}

// One placed widget of a file's list; none, with a warning, when its size is unknown.
std::optional<DesktopPreset::Entry> entryOf(const QJsonObject& object)
{
    const QString raw = object.value(QStringLiteral("size")).toString();
    const std::optional<WidgetSize> size = widgetSizeFromRaw(raw);
    const QString kind = object.value(QStringLiteral("kind")).toString();
    if (!size || kind.isEmpty()) {
        qCWarning(lcRegistry, "A ready-made desktop's widget was left out: kind \"%s\", size \"%s\".",
                  qPrintable(kind), qPrintable(raw));
        return std::nullopt;
    }
    // A missing col or row reads as 0, so such an entry lands in the first column or row without a
    // warning.
    return DesktopPreset::Entry{kind, *size, object.value(QStringLiteral("col")).toInt(),
                                object.value(QStringLiteral("row")).toInt(), settingsOf(object)};
}

// Entries that cannot be read are skipped and the others keep their order, which later decides who
// gets the last free place of a limited kind.
QList<DesktopPreset::Entry> entriesOf(const QJsonArray& list)
{
    QList<DesktopPreset::Entry> entries;
    for (const QJsonValue& value : list) {
        if (const auto entry = entryOf(value.toObject()))
            entries.append(*entry);
    }
    return entries;
}

// Titles are localized here, and since the callers keep the presets in statics, the texts stay as
// they were at first use.
DesktopPreset presetOf(const QJsonObject& object)
{
    const auto text = [&object](const char* name) { return object.value(QLatin1String(name)).toString(); };
    return {text("id"), L(text("titleKey"), text("title")), L(text("subtitleKey"), text("subtitle")), text("symbol"),
            entriesOf(object.value(QStringLiteral("entries")).toArray())};
}

// A preset of the file's list by its id; an empty one when the file lacks it.
const DesktopPreset& listed(const QString& id)
{
    static const QList<DesktopPreset> presets = [] {
        QList<DesktopPreset> out;
        for (const QJsonValue& value : presetsData().value(QStringLiteral("presets")).toArray())
            out.append(presetOf(value.toObject()));
        return out;
    }();
    for (const DesktopPreset& preset : presets) {
        if (preset.id == id)
            return preset;
    }
    // Static because a reference is returned; a local object would be gone by the time the caller
    // reads it.
    static const DesktopPreset none;
    return none;
}

} // namespace

// The registry is asked anew at each call, so the result can change while the preset itself stays
// the same.
QList<DesktopPreset::Entry> DesktopPreset::availableEntries() const
{
    QList<Entry> out;
    for (const Entry& e : entries) {
        if (WidgetRegistry::definition(e.kind))
            out.append(e);
    }
    return out;
}

// Walks the entries in order and counts those already accepted along with those on the desktop.
// With a limit of 2, one widget present and three entries of that kind, the first is placed (1 + 0
// < 2), the second is left out (1 + 1 = 2) and named with limit 2, and the third is left out
// without being named again.
DesktopPreset::Placement DesktopPreset::plan(const std::function<int(const QString&)>& countOf) const
{
    Placement placement;
    QHash<QString, int> added;
    for (const Entry& e : availableEntries()) {
        const int limit = WidgetRegistry::maxInstances(e.kind);
        // An empty function counts as a desktop without widgets.
        const int there = (countOf ? countOf(e.kind) : 0) + added.value(e.kind);
        if (there >= limit) {
            // Named once, however many of its entries stay out.
            const bool named = std::any_of(placement.leftOut.cbegin(), placement.leftOut.cend(),
                                           [&e](const Placement::LeftOut& l) { return l.kind == e.kind; });
            if (!named)
                placement.leftOut.append({e.kind, limit});
            continue;
        }
        added[e.kind] += 1;
        placement.placed.append(e);
    }
    return placement;
}

const DesktopPreset& DesktopPreset::start()
{
    static const DesktopPreset preset = presetOf(presetsData().value(QStringLiteral("start")).toObject());
    return preset;
}

const DesktopPreset& DesktopPreset::work()
{
    return listed(QStringLiteral("work"));
}

const DesktopPreset& DesktopPreset::calm()
{
    return listed(QStringLiteral("calm"));
}

const DesktopPreset& DesktopPreset::developer()
{
    return listed(QStringLiteral("developer"));
}

const DesktopPreset& DesktopPreset::aesthetic()
{
    return listed(QStringLiteral("aesthetic"));
}

const QList<DesktopPreset>& DesktopPreset::all()
{
    // Holds copies of the presets, in the order in which they are offered.
    static const QList<DesktopPreset> list{work(), calm(), developer(), aesthetic()};
    return list;
}

// Uses the file's entries as they are, without asking the registry or applying limits. The order
// numbers run from 0 in file order.
GridLayout DesktopPreset::starterLayout()
{
    GridLayout layout;
    int order = 0;
    for (const Entry& e : entriesOf(presetsData().value(QStringLiteral("starter")).toArray()))
        layout.instances.append(WidgetInstance(QUuid::createUuid(), e.kind, e.size, order++, 0, e.col, e.row,
                                               std::nullopt, std::nullopt, e.settings));
    return layout;
}

} // namespace qv
