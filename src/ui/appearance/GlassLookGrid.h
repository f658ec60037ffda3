#pragma once

#include "host/AccessibleControls.h"
#include "host/GlassLook.h"
#include "look/Theme.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

class LiquidGlassTileBackground;

// One card of the look grid: a sample tile in its look over the preview
// wallpaper and the look's title; the selected card is outlined in the accent.
class GlassLookCard : public QAbstractButton, public accessible::PressSource {
    Q_OBJECT
public:
    static constexpr double swatchHeight = 54;
    static constexpr const char* space = "glassLookSample";

    // No look: the default card (a gear over the wallpaper).
    GlassLookCard(std::optional<GlassLook> look, const QString& title, const Theme& chrome, bool snapshot,
                  QWidget* parent = nullptr);
    ~GlassLookCard() override;
    std::optional<GlassLook> look() const { return m_look; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    void accessiblePress() override { click(); }
    std::optional<bool> accessibleChosen() const override { return m_selected; }
    void setHeld(bool held);
    // While the desktop asks for solid surfaces every sample is a solid tile.
    void setReduceTransparency(bool reduce);
    // The swatch and the sample tile inside this card.
    QRectF swatchRect() const;
    QRectF sampleRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSample(QPainter& painter, const QRectF& swatch);

    std::optional<GlassLook> m_look;
    QString m_title;
    Theme m_chrome;
    bool m_snapshot;
    bool m_selected = false;
    bool m_held = false;
    bool m_reduceTransparency = false;
    LiquidGlassTileBackground* m_liquid = nullptr;
};

// The six glass looks (and, with a default title, a first card for "no look
// of its own") in as many columns of at least 112 points as fit. It marks the
// look it is given and reports clicks; it changes nothing itself.
class GlassLookGrid : public QWidget {
    Q_OBJECT
public:
    GlassLookGrid(std::optional<GlassLook> selected, const std::optional<QString>& defaultTitle,
                  std::function<void()> onDefault, std::function<void(GlassLook)> onSelect, const Theme& chrome,
                  bool snapshot = false, QWidget* parent = nullptr);

    void setSelected(std::optional<GlassLook> look);
    void setHeld(bool held);
    void setReduceTransparency(bool reduce);
    const QList<GlassLookCard*>& cards() const { return m_cards; }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::optional<GlassLook> m_selected;
    QList<GlassLookCard*> m_cards;
};

} // namespace qv
