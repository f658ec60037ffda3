/*
 * Holds the look in memory and moves it between the standard preferences, the theme file and the
 * palettes file. A constructor fills the members directly; later changes go through setters that
 * assign, emit, and then write the preference while m_persists is on. The theme takes its own
 * path: select() assigns it and save() writes the file, then tells the sync object, if there is
 * one. News from the other process comes in through reloadFromOtherProcess(), which uses the same
 * setters with m_persists off. The later methods compute the theme and colours to draw with from
 * this state and change none of it, apart from the two that edit the per-display map.
 */
#include "ThemeStore.h"

#include "Metrics.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/FileSync.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"
#include "settings/PrefsSync.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cmath>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcTheme, "quorvane.theme")

namespace qv {

namespace {

const QString KeyGlassStrength = QStringLiteral("quorvane.glassStrength");
// The corner and outline values are read back through Metrics functions, so the setters here write
// under Metrics' own keys.
const QString& KeyTileCorner = Metrics::tileCornerKey;
const QString KeyGlassClear = QStringLiteral("quorvane.glassClear");
const QString KeyGlassLiquid = QStringLiteral("quorvane.glassLiquid");
const QString KeyGlassTint = QStringLiteral("quorvane.glassTint");
const QString KeyUniformColors = QStringLiteral("quorvane.uniformColors");
const QString KeyExactColors = QStringLiteral("quorvane.exactColors");
const QString& KeyOutlineWidth = Metrics::outlineWidthKey;
const QString& KeyOutlineColor = Metrics::outlineColorKey;
const QString KeyPerDisplay = QStringLiteral("quorvane.perDisplayThemes");

// A theme is well under a kilobyte and twelve palettes a few; anything near
// this size is not ours.
constexpr qint64 MaxLookFileBytes = 2 * 1024 * 1024;

// A value counts as on when it is a bool and true; the number 1 or the text "true" reads as off,
// and so does a value of any other type.
bool flagValue(const Preferences& prefs, const QString& key)
{
    const QVariant v = prefs.object(key);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// A value that is not text, or text GlassTints does not know, falls back to the default tint.
GlassTint tintValue(const Preferences& prefs)
{
    const QVariant v = prefs.object(KeyGlassTint);
    if (v.typeId() != QMetaType::QString)
        return ThemeStore::defaultGlassTint;
    return GlassTints::fromRaw(v.toString()).value_or(ThemeStore::defaultGlassTint);
}

} // namespace

// Members are assigned directly here, so loading neither emits signals nor writes preferences.
// m_fileURL has to be set before readThemeFile(), which returns nothing without it.
ThemeStore::ThemeStore(const std::optional<QString>& filePath, QObject* parent)
    : QObject(parent)
{
    m_uniformColors = flagValue(prefs(), KeyUniformColors);
    m_exactColors = flagValue(prefs(), KeyExactColors);
    m_outlineWidth = Metrics::storedOutlineWidth(prefs());
    m_outlineColor = Metrics::storedOutlineColor(prefs());
    m_perDisplay = loadPerDisplay();

    const bool isDefault = !filePath;
    m_fileURL = isDefault ? defaultURL() : *filePath;
    if (isDefault) {
        m_palettesURL = defaultPalettesURL();
    } else {
        // The palettes sit beside the given theme file: "look.json" gives "look.palettes.json",
        // and "look.v2.json" gives "look.v2.palettes.json", since completeBaseName() drops just
        // the last suffix.
        const QFileInfo info(*m_fileURL);
        m_palettesURL = info.dir().filePath(info.completeBaseName() + QStringLiteral(".palettes.json"));
    }
    readPersonalPalettes();
    readLookKeys();
    m_current = readThemeFile(true).value_or(Theme::defaultTheme());

    if (isDefault) {
        // A store on its own path skips this block and keeps m_themeSync null, so its saves notify
        // nobody. Both hooks lead to the same reload, which is harmless to repeat because it
        // assigns differences only.
        const bool active = AppRoles::current() != AppRole::Single;
        m_themeSync = new FileSync(*m_fileURL, ProcessBridge::Channel::theme, active,
                                   [this] { reloadFromOtherProcess(); }, this);
        PrefsSync::shared().addReloader(this, [this] { reloadFromOtherProcess(); });
    }
}

// readLookKeys() is not called, so the glass settings and tile corner keep their member defaults
// (strength 0, corner 18, frosted, dark). m_fileURL stays empty, which turns save() and the
// reading of a theme file into no-ops.
ThemeStore::ThemeStore(Illustration, const Theme& theme, QObject* parent)
    : QObject(parent)
{
    m_uniformColors = flagValue(prefs(), KeyUniformColors);
    m_exactColors = flagValue(prefs(), KeyExactColors);
    m_outlineWidth = Metrics::storedOutlineWidth(prefs());
    m_outlineColor = Metrics::storedOutlineColor(prefs());
    m_perDisplay = loadPerDisplay();
    // Must come before setUniformColors(false) below; with persistence still on, that call would
    // overwrite the user's stored switch.
    m_persists = false;
    m_current = theme;
    setUniformColors(false);
}

ThemeStore::~ThemeStore() = default;

// The standard preferences are shared, so a store on its own theme file still reads and writes the
// same look keys as the default one. Returning a non-const reference from a const method lets
// loadPerDisplay() be const.
Preferences& ThemeStore::prefs() const
{
    return Preferences::standard();
}

QString ThemeStore::defaultURL()
{
    return QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("theme.json"));
}

QString ThemeStore::defaultPalettesURL()
{
    return QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("personal-palettes.json"));
}

void ThemeStore::readLookKeys()
{
    const Preferences& p = prefs();
    m_glassStrength = p.numberObject(KeyGlassStrength).value_or(0);
    // Clamped as it is read, so the store, its slider and the tile metrics
    // never disagree about a value written out of range by something else.
    m_tileCorner = Metrics::storedTileCorner(p);
    m_glassClear = flagValue(p, KeyGlassClear);
    m_glassLiquid = flagValue(p, KeyGlassLiquid);
    m_glassTint = tintValue(p);
}

// Gives nothing for a missing file, without a log line, as that is no error. A file that fails to
// parse or to form a theme is logged, and with `quarantine` it is also moved aside. The caller
// decides what stands in: the constructor takes the default theme, a reload keeps the current one.
std::optional<Theme> ThemeStore::readThemeFile(bool quarantine)
{
    if (!m_fileURL)
        return std::nullopt;
    nlohmann::ordered_json doc;
    const JsonFile::ReadResult result = JsonFile::read(*m_fileURL, doc, MaxLookFileBytes);
    if (result.status == JsonFile::ReadStatus::Missing)
        return std::nullopt;
    // Starts as the read error; Theme::fromJson() gets to replace it when the file itself was read
    // well, so the log names the stage that failed.
    QString why = result.error;
    std::optional<Theme> theme;
    if (result.status == JsonFile::ReadStatus::Ok)
        theme = Theme::fromJson(doc, &why);
    if (theme)
        return theme;
    // Moved aside before the next save could replace the user's theme.
    if (!quarantine)
        qCWarning(lcTheme, "The theme file could not be read (%s).", qUtf8Printable(why));
    else if (!AppPaths::quarantineUnreadable(*m_fileURL).isEmpty())
        qCWarning(lcTheme, "The theme file could not be read (%s); it was moved aside and the default theme is used.",
                  qUtf8Printable(why));
    else
        qCWarning(lcTheme, "The theme file could not be read (%s) and could not be moved aside; it is left as it is "
                           "and the default theme is used.",
                  qUtf8Printable(why));
    return std::nullopt;
}

// Called from the constructor alone; a reload does not read the palettes again. On a missing or
// unreadable file the list stays empty.
void ThemeStore::readPersonalPalettes()
{
    nlohmann::ordered_json doc;
    const JsonFile::ReadResult result = JsonFile::read(m_palettesURL, doc, MaxLookFileBytes);
    if (result.status == JsonFile::ReadStatus::Missing)
        return;
    QString why = result.error;
    std::optional<QList<PersonalPalette>> list;
    if (result.status == JsonFile::ReadStatus::Ok)
        list = PersonalPalette::listFromJson(doc, &why);
    if (!list) {
        if (!AppPaths::quarantineUnreadable(m_palettesURL).isEmpty())
            qCWarning(lcTheme, "The personal palettes could not be read (%s); the file was moved aside.",
                      qUtf8Printable(why));
        else
            qCWarning(lcTheme, "The personal palettes could not be read (%s) and the file could not be moved aside; "
                               "it is left as it is.",
                      qUtf8Printable(why));
        return;
    }
    m_palettes = PersonalPalette::validated(*list);
}

void ThemeStore::setCurrent(const Theme& theme)
{
    m_current = theme;
    emit currentChanged();
}

// Infinity and NaN are dropped without a signal; finite values are kept as given, with no
// clamping. A NaN would also differ from itself in the reload's comparison and so look like a
// change each time.
void ThemeStore::setGlassStrength(double value)
{
    if (!std::isfinite(value))
        return;
    m_glassStrength = value;
    emit glassStrengthChanged();
    if (m_persists)
        prefs().setValue(KeyGlassStrength, value);
}

void ThemeStore::setTileCorner(double value)
{
    // Clamped before it is stored, so no observer ever sees an out-of-range corner.
    const double c = Metrics::clampCorner(value);
    m_tileCorner = c;
    emit tileCornerChanged();
    if (m_persists)
        prefs().setValue(KeyTileCorner, c);
}

void ThemeStore::setGlassClear(bool on)
{
    m_glassClear = on;
    emit glassClearChanged();
    if (m_persists)
        prefs().setValue(KeyGlassClear, on);
}

void ThemeStore::setGlassLiquid(bool on)
{
    m_glassLiquid = on;
    emit glassLiquidChanged();
    if (m_persists)
        prefs().setValue(KeyGlassLiquid, on);
}

void ThemeStore::setGlassTint(GlassTint tint)
{
    m_glassTint = tint;
    emit glassTintChanged();
    if (m_persists)
        prefs().setValue(KeyGlassTint, GlassTints::rawValue(tint));
}

// Two stored flags encode three styles. Liquid wins when both are set, and neither means frosted.
GlassStyle ThemeStore::glassStyle() const
{
    if (m_glassLiquid)
        return GlassStyle::liquid;
    return m_glassClear ? GlassStyle::clear : GlassStyle::frosted;
}

// Each flag is set and announced by itself, so a slot can run between the two: going from liquid
// to clear, glassStyle() reads frosted after the first call and clear after the second.
void ThemeStore::setGlassStyle(GlassStyle style)
{
    setGlassLiquid(style == GlassStyle::liquid);
    setGlassClear(style == GlassStyle::clear);
}

// Forgetting the lender means an owner that lent a colour earlier can no longer clear this one
// through takeBackAccent().
void ThemeStore::setAccentOverride(const std::optional<ThemeColor>& color)
{
    m_accentOverride = color;
    m_accentLender = 0;
    emit accentOverrideChanged();
}

void ThemeStore::lendAccent(quint64 owner, const ThemeColor& color)
{
    if (owner == 0)
        return;
    // The lender is part of the comparison: a second owner lending the very same colour still
    // takes over and announces, while the first owner repeating its colour does nothing.
    const bool same = m_accentLender == owner && m_accentOverride && m_accentOverride->red == color.red
        && m_accentOverride->green == color.green && m_accentOverride->blue == color.blue
        && m_accentOverride->opacity == color.opacity;
    if (same)
        return;
    m_accentOverride = color;
    m_accentLender = owner;
    emit accentOverrideChanged();
}

// If A lends and then B lends, A's call returns false and B's colour stays. When B takes its
// colour back the override is empty; A's is not restored.
bool ThemeStore::takeBackAccent(quint64 owner)
{
    if (owner == 0 || m_accentLender != owner)
        return false;
    m_accentOverride.reset();
    m_accentLender = 0;
    emit accentOverrideChanged();
    return true;
}

void ThemeStore::setUniformColors(bool on)
{
    m_uniformColors = on;
    emit uniformColorsChanged();
    if (m_persists)
        prefs().setValue(KeyUniformColors, on);
}

void ThemeStore::setExactColors(bool on)
{
    m_exactColors = on;
    emit exactColorsChanged();
    if (m_persists)
        prefs().setValue(KeyExactColors, on);
}

void ThemeStore::setOutlineWidth(double value)
{
    const double w = Metrics::clampOutlineWidth(value);
    m_outlineWidth = w;
    emit outlineWidthChanged();
    if (m_persists)
        prefs().setValue(KeyOutlineWidth, w);
}

void ThemeStore::setOutlineColor(const QString& name)
{
    m_outlineColor = name;
    emit outlineColorChanged();
    if (m_persists)
        prefs().setValue(KeyOutlineColor, name);
}

// Replaces the whole map, so a caller changing one display starts from a copy of perDisplay(), as
// setTheme() does.
void ThemeStore::setPerDisplay(const DisplayMap& map)
{
    m_perDisplay = map;
    emit perDisplayChanged();
    if (m_persists)
        savePerDisplay(map);
}

ThemeStore::DisplayMap ThemeStore::loadPerDisplay() const
{
    const QVariant v = prefs().object(KeyPerDisplay);
    if (v.typeId() != QMetaType::QVariantMap)
        return {};
    DisplayMap map;
    const QVariantMap stored = v.toMap();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // One value that is not text discards the whole map, including entries already copied,
        // whereas an empty key just skips its own entry.
        if (it.value().typeId() != QMetaType::QString)
            return {};
        // No display is named by nothing.
        if (!it.key().isEmpty())
            map.insert(it.key(), it.value().toString());
    }
    return map;
}

void ThemeStore::savePerDisplay(const DisplayMap& map)
{
    // An empty map is stored as no key at all, which loadPerDisplay() reads back as an empty map.
    if (map.isEmpty()) {
        prefs().remove(KeyPerDisplay);
        return;
    }
    QVariantMap stored;
    for (auto it = map.begin(); it != map.end(); ++it)
        stored.insert(it.key(), it.value());
    prefs().setValue(KeyPerDisplay, stored);
}

// Whether the theme is written depends on m_fileURL, not on m_persists, which governs the
// preferences. After a failed write the new theme stays in effect in memory and the other process
// is not told.
void ThemeStore::save()
{
    if (!m_fileURL)
        return;
    QString error;
    if (!JsonFile::writeAtomic(*m_fileURL, m_current.toJson(), &error, -1, MaxLookFileBytes)) {
        qCCritical(lcTheme, "Failed to save theme: %s", qUtf8Printable(error));
        return;
    }
    if (m_themeSync) {
        // The look keys written before this theme reach the disk first, so
        // the other process reads them together.
        if (m_persists)
            prefs().sync();
        m_themeSync->didWrite();
    }
}

void ThemeStore::select(const Theme& theme)
{
    setCurrent(theme);
    save();
}

// Looks among the built-in themes only, so the id of a personal palette has no effect here.
void ThemeStore::selectPalette(const QString& id)
{
    if (const Theme* theme = Theme::builtIn(id))
        select(*theme);
}

void ThemeStore::update(const std::function<void(Theme&)>& edit)
{
    Theme copy = m_current;
    if (edit)
        edit(copy);
    // Set after the edit, so an edit cannot keep the old id. A theme that came from a "palette."
    // id thereby stops being looked up as one in resolvedPersonalTheme(). An empty `edit` still
    // turns the current theme into the custom one.
    copy.id = QStringLiteral("custom");
    copy.name = QStringLiteral("Custom");
    select(copy);
}

void ThemeStore::resetToDefault()
{
    select(Theme::defaultTheme());
}

void ThemeStore::reloadFromOtherProcess()
{
    // The setters below would otherwise write each adopted value straight back. The former value
    // is restored at the end instead of plain true, so a store that had persistence off keeps it
    // off. Slots run by these signals also find it off.
    const bool persisted = m_persists;
    m_persists = false;
    Preferences& p = prefs();
    p.sync();

    if (const double v = p.numberObject(KeyGlassStrength).value_or(0); v != m_glassStrength)
        setGlassStrength(v);
    if (const double v = Metrics::storedTileCorner(p); v != m_tileCorner)
        setTileCorner(v);
    if (const bool v = flagValue(p, KeyGlassClear); v != m_glassClear)
        setGlassClear(v);
    if (const bool v = flagValue(p, KeyGlassLiquid); v != m_glassLiquid)
        setGlassLiquid(v);
    if (const GlassTint v = tintValue(p); v != m_glassTint)
        setGlassTint(v);
    if (const bool v = flagValue(p, KeyUniformColors); v != m_uniformColors)
        setUniformColors(v);
    if (const bool v = flagValue(p, KeyExactColors); v != m_exactColors)
        setExactColors(v);
    if (const double v = Metrics::storedOutlineWidth(p); v != m_outlineWidth)
        setOutlineWidth(v);
    if (const QString v = Metrics::storedOutlineColor(p); v != m_outlineColor)
        setOutlineColor(v);
    if (const DisplayMap v = loadPerDisplay(); v != m_perDisplay)
        setPerDisplay(v);

    // setCurrent() is used because select() would save the file again and notify the sync. With no
    // readable theme in the file, the one in memory stays.
    if (const auto theme = readThemeFile(true); theme && *theme != m_current)
        setCurrent(*theme);

    m_persists = persisted;
}

// Needs persistence, since the marker is what makes it run once. The marker is written even when
// nothing has to change, so a style or tint the user picks afterwards survives the next call with
// the same label; a new label resets once more.
void ThemeStore::applyDarkFrostedOnce(const QString& release)
{
    const QString marker = QStringLiteral("quorvane.glassReset.") + release;
    if (!m_persists || flagValue(prefs(), marker))
        return;
    prefs().setValue(marker, true);
    if (glassStyle() != GlassStyle::frosted) {
        setGlassLiquid(false);
        setGlassClear(false);
    }
    if (m_glassTint != GlassTint::dark)
        setGlassTint(GlassTint::dark);
}

// Changes the tint only for a style that is liquid at the time of the call. If
// applyDarkFrostedOnce() has just reset the style to frosted, this call uses up its marker and
// leaves the tint dark.
void ThemeStore::applyLightLiquidOnce(const QString& release)
{
    const QString marker = QStringLiteral("quorvane.liquidLight.") + release;
    if (!m_persists || flagValue(prefs(), marker))
        return;
    prefs().setValue(marker, true);
    if (glassStyle() == GlassStyle::liquid && m_glassTint != GlassTint::light)
        setGlassTint(GlassTint::light);
}

// The theme in effect, per-display themes and widget colours.

Theme ThemeStore::applyAccentRule(Theme theme) const
{
    if (m_uniformColors)
        theme.secondaryAccent.reset();
    else if (m_accentOverride)
        theme.accent = *m_accentOverride;
    return theme;
}

Theme ThemeStore::themed() const
{
    return applyAccentRule(m_current);
}

// A theme chosen by the host keeps its accent even while an override is set; the override reaches
// a widget only through the current theme.
Theme ThemeStore::themed(const std::optional<Theme>& widgetTheme) const
{
    if (!widgetTheme)
        return themed();
    Theme theme = *widgetTheme;
    if (m_uniformColors)
        theme.secondaryAccent.reset();
    return theme;
}

// Shade 0 is the accent itself. Positive odd shades fade its opacity, while positive even and all
// negative ones lighten it toward white and are opaque. With an opaque accent, shade 1 has opacity
// 0.84, shade 2 is 16% lighter, shade 3 has opacity 0.68 and shade 4 is 32% lighter.
ThemeColor ThemeStore::tint(const ThemeColor& color, qint64 shade, const Theme* theme) const
{
    if (!m_uniformColors)
        return color;
    // With uniform colours on the override plays no part, so the current
    // theme's accent is the accent in effect.
    const ThemeColor a = theme ? theme->accent : m_current.accent;
    if (shade == 0)
        return a;
    // Magnitude and step in unsigned arithmetic: no shade overflows.
    const quint64 n = shade < 0 ? quint64(0) - quint64(shade) : quint64(shade);
    // Half of n rounded up, times 0.16, so 1 and 2 share a step, as do 3 and 4. The limits below
    // take hold from 6 (0.48 becomes 0.45 lighter) and 7 (opacity 0.36 becomes 0.45).
    const double step = double(n / 2 + (n & 1)) * 0.16;
    if (shade > 0 && (n & 1))
        return {a.red, a.green, a.blue, a.opacity * std::max(1 - step, 0.45)};
    const double f = std::min(step, 0.45);
    return {a.red + f * (1 - a.red), a.green + f * (1 - a.green), a.blue + f * (1 - a.blue), 1};
}

QColor ThemeStore::tint(const QColor& color, qint64 shade, const Theme* theme) const
{
    // Returning early hands the colour back untouched; a trip through ThemeColor would turn one
    // without an RGB form into opaque white.
    if (!m_uniformColors)
        return color;
    return tint(ThemeColor::fromQColor(color), shade, theme).toQColor();
}

// The pointer leads into m_palettes and holds only as long as that list is not changed. The first
// match wins.
const PersonalPalette* ThemeStore::personalPalette(const QString& id) const
{
    for (const PersonalPalette& p : m_palettes)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The id is checked on the given theme or, without one, on the current theme. A "palette." id that
// no longer matches gives the default theme, without the accent rule. For other ids the argument
// comes back as it was, so no theme in means none out.
std::optional<Theme> ThemeStore::resolvedPersonalTheme(const std::optional<Theme>& theme, bool dark) const
{
    const Theme& t = theme ? *theme : m_current;
    if (t.id.startsWith(QLatin1String("palette."))) {
        if (const PersonalPalette* palette = personalPalette(t.id))
            return applyAccentRule(palette->theme(dark));
        return Theme::defaultTheme();
    }
    return theme;
}

// No id, or one that is neither built in nor a personal palette, removes the display's entry, and
// the change is announced even if there was none to remove.
void ThemeStore::setTheme(const std::optional<QString>& id, const QString& displayKey)
{
    if (displayKey.isEmpty())
        return;
    DisplayMap map = m_perDisplay;
    if (id && (Theme::builtIn(*id) || personalPalette(*id)))
        map.insert(displayKey, *id);
    else
        map.remove(displayKey);
    setPerDisplay(map);
}

// Nothing is returned for a display without an entry, and also for a stored id that no longer
// resolves; such an entry stays in the map. A built-in theme is tried before a personal palette,
// whose non-dark form is used.
std::optional<Theme> ThemeStore::theme(const std::optional<QString>& displayKey) const
{
    if (!displayKey)
        return std::nullopt;
    const auto it = m_perDisplay.constFind(*displayKey);
    if (it == m_perDisplay.constEnd())
        return std::nullopt;
    if (const Theme* builtIn = Theme::builtIn(*it))
        return applyAccentRule(*builtIn);
    if (const PersonalPalette* palette = personalPalette(*it))
        return applyAccentRule(palette->theme(false));
    return std::nullopt;
}

void ThemeStore::clearPerDisplayThemes()
{
    setPerDisplay({});
}

} // namespace qv
