#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

class ThemeStore;

// The ready-made desktops' sample pictures as the board renderer draws them,
// kept in the cache folder once per program build and look. The renderer
// lives above this layer: the application installs it at start-up (it draws
// in a process of its own, so never on this thread); without one the tiles
// keep their symbols. Main thread.
class PresetArt : public QObject {
    Q_OBJECT
public:
    // What the pictures depend on besides the program.
    struct Look {
        QString theme; // a built-in theme's id
        QString glass; // "frosted", "clear" or "liquid"
        QString tint;  // "auto", "light" or "dark"
        friend bool operator==(const Look&, const Look&) = default;
        // The look of a store; the default look without one.
        static Look of(const ThemeStore* store);
    };
    using Done = std::function<void(bool ok, const QString& why)>;
    // Draws every ready-made desktop into `folder` as "desktop-<id>.png" for
    // `look`, and calls `done` once, on the main thread.
    using Renderer = std::function<void(const QString& folder, const Look& look, Done done)>;

    static void setRenderer(Renderer renderer);
    static bool hasRenderer();
    static PresetArt& shared();

    // Names this build of the program: its version and its executable's size and time.
    static QString buildStamp();
    // The folder of one build and look, below the cache folder.
    static QString folderFor(const Look& look, const QString& stamp = buildStamp());

    // The picture of preset `id` in `look`; null while it is being drawn
    // (changed() follows) or when it cannot be drawn.
    QImage picture(const QString& id, const Look& look);
    // Whether a drawing for `look` is under way.
    bool isDrawing(const Look& look) const { return m_drawing.contains(folderFor(look)); }

signals:
    void changed();

private:
    // The folder's pictures when every preset's decodes whole.
    static std::optional<QHash<QString, QImage>> readFolder(const QString& folder);
    void draw(const QString& folder, const Look& look);
    void dropOtherBuilds(const QString& keep) const;

    QHash<QString, QHash<QString, QImage>> m_loaded; // by folder, then preset id
    QSet<QString> m_drawing;
    QSet<QString> m_failed; // drawn in vain once this run: not tried again
};

} // namespace qv
