#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace qv {

class AppSettings;
class GridStore;
class ThemeStore;
class TickCoordinator;

// The table of promotional and store scenes the captures draw. Each entry is
// filled by the scene's own code when it is built (`install`); an empty entry
// makes its capture answer "not available in this build".
namespace PromoScenes {

// The product's web address as the published pictures print it.
inline const QString webAddress = QStringLiteral("quorvane.example");

enum class Scene {
    ad,       // an advertising layout: variant 0–7
    shot,     // a promotional split screen: variant 0–5, rich, optional liquid side
    store,    // a store screenshot: kind "live", "grid", "themes" or "stacks", language
    lockshot, // the lock-screen store screenshot, language
};

// The liquid-glass side of a promotional screenshot: its own theme store in
// the liquid style and the wallpaper picture behind it.
struct LiquidSide {
    ThemeStore* theme = nullptr;
    QImage image;
    double scale = 2;
};

// What a scene maker is handed; the stores outlive the view it makes.
struct Inputs {
    ThemeStore* theme = nullptr;
    TickCoordinator* clock = nullptr;
    GridStore* grid = nullptr;
    AppSettings* settings = nullptr;
    double scale = 2;
    int variant = 0;
    bool rich = true;
    QString shot; // a store screenshot: "live", "grid", "themes" or "stacks"
    QString lang;
    std::optional<LiquidSide> liquid;
};

// Makes the scene's view (at its own size); null when it cannot.
using Maker = std::function<std::unique_ptr<QWidget>(const Inputs&)>;

void install(Scene scene, Maker maker);
// The installed maker; empty when the scene is not in this build.
const Maker& maker(Scene scene);
bool available(Scene scene);

} // namespace PromoScenes
} // namespace qv
