#pragma once

#include "kit/Motion.h"
#include "widgets/calculator/CalculatorEngine.h"
#include "widgets/common/LaidOutTileView.h"

#include <QList>
#include <optional>

namespace qv {

class DrawnButtonArea;

// The calculator tile: the display with the pending expression over the
// number, the twenty keys and, on huge and grand with the tape on, the tape
// of the last calculations, each a click away from the display. Its engine
// lives in the view and is never saved; pictures and previews show the
// example engine and their keys do nothing.
class CalculatorView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int flashMilliseconds = 110;

    CalculatorView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~CalculatorView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // What the tile shows: the engine typed from "_keys" while an interaction
    // demo plays, else its own.
    const CalculatorEngine& engine() const;
    const CalculatorEngine& ownEngine() const { return m_own; }
    bool showsTape() const;
    // Keys and tape lines act only on a placed tile.
    bool interactive() const;
    std::optional<CalculatorKey> flashedKey() const { return m_flash; }

    // What a click does (also through the drawn buttons).
    void press(const CalculatorKey& key);
    void recallLine(int index);
    void clearTape();
    // Tape lines scrolled away at the bottom (0: the newest is shown).
    int tapeScroll() const { return m_tapeScroll; }
    void scrollTape(int steps);

    // "key-<label>", "display", "caption", "number", "tape", "clearTape", "line.<i>".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    // A film's pressed keys.
    kit::Motion& motion() { return m_motion; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void seedDemo();
    void relayout();
    void placeAreas();

    CalculatorEngine m_own;
    std::optional<CalculatorKey> m_flash;
    int m_tapeScroll = 0;
    // The demo film's engine, typed once per seed.
    mutable std::optional<QString> m_filmKeys;
    mutable CalculatorEngine m_film;
    // A film's pressed keys ease in and out.
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    QList<DrawnButtonArea*> m_keys;
    DrawnButtonArea* m_clearTape = nullptr;
    QWidget* m_tapeArea = nullptr;
    QList<DrawnButtonArea*> m_lines;
};

} // namespace qv
