#pragma once

#include "model/WidgetInstance.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

class LiquidPreviewBackdrop;
class ThemeStore;
class TickCoordinator;
class WidgetHostView;

// The promotional desktop picture: the product's copy over a drawn laptop
// whose screen is covered with live tiles, the same board shown two or three
// times, each copy in another glass look and cut along slanted seams.
namespace PromoBoard {

inline constexpr double canvasWidth = 1600, canvasHeight = 1000;
inline constexpr double screenWidth = 1320, screenHeight = 706;
inline constexpr double boardWidth = 1284, boardHeight = 636;
inline constexpr double pitch = 108;

struct Tile {
    QString kind;
    WidgetSize size = WidgetSize::small;
    int col = 0, row = 0;
    std::optional<WidgetSettings> settings = {};
};

const QList<Tile>& tiles();
const QList<Tile>& tripleTiles();
const QList<Tile>& liveTiles(); // partner scene 3
const QList<Tile>& rowTiles();  // partner scene 2
// The kinds the store edition shows in place of those it leaves out.
Tile storeTile(Tile tile);
// The table a board shows: by partner scene, else three looks or two; the
// store edition's kinds when asked.
QList<Tile> table(bool triple, bool storeEdition, std::optional<int> scene = std::nullopt);
// Where a tile lies on the board: its span times its own scale, from its cell.
QRectF frame(const Tile& tile);

// The three bands of the three-look split, as width fractions (top, bottom)
// of their left and right edges; the seams between them.
struct Band {
    QPointF left, right; // x = top fraction, y = bottom fraction
};
const QList<Band>& bands();
QPainterPath bandPath(const Band& band, const QSizeF& size);
// The region left of the two-look seam (0.4 W at the top to 0.58 W at the
// bottom), or right of it when inverted; 40 points over each side.
QPainterPath leftOfSeam(bool inverted, const QSizeF& size);
// The laptop's base: wider at the top, rounded lower corners.
QPainterPath basePath(const QSizeF& size);

// The menu bar's clock: English whatever the user's language.
QString menuBarClock(const QDateTime& at);
// Whether the first preferred language is German.
bool germanFirst(const QStringList& languages);

// The partner-store scenes' words: kicker, headline and line, German or
// English; `count` is the widget count the first scene names.
struct SceneCopy {
    QString kicker, head, line;
};
SceneCopy sceneCopy(int scene, bool german, qint64 count, bool storeEdition);

// Where a partner scene puts its board: scale, unscaled height, top edge.
struct SceneFrame {
    double scale = 1.1, height = boardHeight, top = 258;
};
SceneFrame sceneFrame(int scene, bool badge);

struct Options {
    bool triple = false;
    std::optional<int> scene; // a partner-store scene (1…5; others draw as 1 without chips)
    std::optional<qint64> storeCount;
    QImage badge; // null: none
    ThemeStore* theme = nullptr;     // the board's own look (clear and liquid bands)
    ThemeStore* darkTheme = nullptr; // the dark frosted band
    ThemeStore* customTheme = nullptr; // partner scene 4's custom tiles and hero (liquid); none: `theme`
    TickCoordinator* ticker = nullptr;
    QStringList languages; // the user's preferred languages, first first
};

} // namespace PromoBoard

// The board as a widget of 1600 × 1000 points, for the picture writer. Its
// tiles run in hidden hosts on a backdrop the size of the laptop's screen, so
// liquid glass refracts the screen's wallpaper; each look has hosts of its own.
class PromoBoardView : public QWidget {
public:
    explicit PromoBoardView(PromoBoard::Options options, QWidget* parent = nullptr);
    ~PromoBoardView() override;

    int hostCount() const { return int(m_hosts.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Host {
        QPointer<WidgetHostView> view;
        QRectF frame; // on the board (in the sizes scene: an id's place)
        int look = 0; // 0 clear, 1 liquid, 2 dark frosted
        QString id;
    };
    void addHosts(const QList<PromoBoard::Tile>& tiles, int look, QWidget* holder, const QTransform& toHolder,
                  double yShift = 0);
    void paintBoard(QPainter& painter, const QRectF& rect, int looks, double scale) const;
    void paintTiles(QPainter& painter, int look) const;

    PromoBoard::Options m_options;
    std::unique_ptr<LiquidPreviewBackdrop> m_holder;
    std::vector<Host> m_hosts;
    struct CustomTile {
        QPointer<WidgetHostView> view;
        QRectF frame; // on the board
    };
    std::vector<CustomTile> m_custom; // partner scene 4
    QPointer<WidgetHostView> m_tea;   // the AI hero's built tile
};

} // namespace qv
