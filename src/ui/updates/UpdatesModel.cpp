/*
 * Holds the decisions behind the updates page as functions without widgets: which status line,
 * symbol and colour suit the updater's state, whether the check button and pending card appear,
 * which article belongs to a version and which release notes may be listed. The pane fills an
 * Inputs snapshot and passes it in, so nothing here asks the running service. Versions are matched
 * in two ways: articles by exact major.minor text, notes by the update service's comparison.
 */
#include "ui/updates/UpdatesModel.h"

#include "kit/IsolatedText.h"
#include "services/updates/MakerWebsite.h"
#include "settings/Localization.h"

#include <QLocale>
#include <array>

namespace qv::UpdatesModel {

QColor green() { return QColor::fromRgbF(0.2f, 0.8f, 0.5f); }
QColor updateOrange() { return QColor::fromRgbF(1, 0.55f, 0.16f); }
QColor systemOrange() { return QColor::fromRgbF(1, 0.58f, 0); }

namespace {
QString lastCheckedText(const Inputs& in, const std::function<QString(const QDateTime&)>& relative)
{
    if (!in.lastChecked)
        return L(QStringLiteral("updates.detail.fetched"),
                 QStringLiteral("New versions are fetched in the background and installed when you agree."));
    // A caller may pass its own wording for the time; an empty function falls back to the locale's
    // short format.
    const QString when = relative ? relative(*in.lastChecked)
                                  : QLocale().toString(*in.lastChecked, QLocale::ShortFormat);
    return L(QStringLiteral("updates.detail.lastChecked"), QStringLiteral("Last checked %1")).arg(when);
}
} // namespace

QString wrappable(const QString& text) { return kit::breakableRuns(text, 24); }

Status status(const Inputs& in, const std::function<QString(const QDateTime&)>& relative)
{
    const QString seal = QStringLiteral("checkmark.seal.fill");
    const QString arrow = QStringLiteral("arrow.down.circle.fill");
    // Decided before the state is read: without an updater, neither the state nor a pending
    // version has an effect.
    if (!in.updater)
        return {L(QStringLiteral("updates.state.auto"), QStringLiteral("Updates come from your package manager")),
                L(QStringLiteral("updates.detail.auto"), QStringLiteral("Quorvane downloads and installs nothing itself.")),
                seal, green()};
    using S = UpdateService::State;
    switch (in.state) {
    case S::available:
        return {L(QStringLiteral("updates.state.available"), QStringLiteral("Update available: %1")).arg(in.availableVersion),
                L(QStringLiteral("updates.detail.available"), QStringLiteral("A newer version is ready to install.")), arrow,
                updateOrange()};
    case S::failed:
        return {L(QStringLiteral("updates.state.failed"), QStringLiteral("Couldn’t check for updates")), wrappable(in.failure),
                QStringLiteral("exclamationmark.triangle.fill"), systemOrange()};
    case S::checking:
        // A check in progress keeps the look of what is already known: the orange arrow while a
        // version is pending, the green seal otherwise.
        return {L(QStringLiteral("updates.state.checking"), QStringLiteral("Checking for updates…")),
                lastCheckedText(in, relative), in.pending ? arrow : seal, in.pending ? updateOrange() : green()};
    case S::upToDate:
        return {L(QStringLiteral("updates.state.upToDate"), QStringLiteral("You’re up to date")), lastCheckedText(in, relative),
                seal, green()};
    case S::idle:
        break;
    }
    if (in.pending)
        return {L(QStringLiteral("updates.state.pending"), QStringLiteral("An update is waiting")),
                lastCheckedText(in, relative), arrow, updateOrange()};
    return {L(QStringLiteral("updates.state.checksItself"), QStringLiteral("Checks for updates by itself")),
            lastCheckedText(in, relative), seal, green()};
}

bool showsCheckButton(const Inputs& in) { return in.updater; }

// True also guarantees that in.pending holds a value; UpdatesPane::rebuild relies on this when it
// dereferences it.
bool showsPendingCard(const Inputs& in) { return in.updater && in.pending.has_value(); }

std::optional<QString> articleSlug(const QString& version)
{
    static const std::array<std::pair<const char*, const char*>, 6> articles{{
        {"2.24", "quorvane-2-24"},
        {"2.23", "quorvane-2-23"},
        {"2.19", "quorvane-2-19"},
        {"2.18", "quorvane-2-18-shortcuts"},
        {"2.17", "quorvane-2-17-xxl-weather"},
        {"2.16", "quorvane-2-16-liquid-dark"},
    }};
    // "2.24.1" gives "2" and "24" and so finds the key "2.24"; "2" and "2.x" give none. Pieces
    // after the second are not looked at.
    const QStringList pieces = version.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return std::nullopt;
    const auto numeric = [](const QString& piece) {
        if (piece.isEmpty() || piece.size() > 9)
            return false;
        for (const QChar c : piece)
            if (!c.isDigit())
                return false;
        return true;
    };
    if (!numeric(pieces[0]) || !numeric(pieces[1]))
        return std::nullopt;
    const QString key = pieces[0] + QLatin1Char('.') + pieces[1];
    for (const auto& [v, slug] : articles)
        if (key == QLatin1String(v))
            return QString::fromLatin1(slug);
    return std::nullopt;
}

std::optional<QUrl> articleURL(const QString& version, const std::optional<QUrl>& website)
{
    const auto slug = articleSlug(version);
    if (!slug)
        return std::nullopt;
    return MakerWebsite::page(website, QStringLiteral("/news/") + *slug);
}

// 5 notes leave 2 folded; 3 or fewer leave 0, never a negative number.
int earlierCount(int notes) { return notes > shownInFull ? notes - shownInFull : 0; }

QList<ReleaseNote> notesUpTo(const QList<ReleaseNote>& notes, const QString& version)
{
    if (version.isEmpty())
        return notes;
    QList<ReleaseNote> shown;
    // Taken by value, since the tag may be rewritten and the caller's list must stay as it is.
    for (ReleaseNote note : notes) {
        // With version 2.23, a note for 2.24 is dropped, the one for 2.23 gains "Current", and one
        // for 2.19 loses a "Current" it came with; other tags stay.
        const int order = UpdateService::compareVersions(note.version, version);
        if (order > 0)
            continue;
        if (order == 0)
            note.tag = QStringLiteral("Current");
        else if (note.tag == QStringLiteral("Current"))
            note.tag = QString(QLatin1String(""));
        shown.append(std::move(note));
    }
    return shown;
}

std::optional<QString> tagText(const std::optional<QString>& tag)
{
    if (!tag || tag->isEmpty())
        return std::nullopt;
    // "Current" is the marker that notesUpTo writes, so it is compared untranslated and put into
    // the user's language only here; other tags pass unchanged.
    if (*tag == QLatin1String("Current"))
        return L(QStringLiteral("updates.tag.current"), QStringLiteral("Current"));
    return *tag;
}

} // namespace qv::UpdatesModel
