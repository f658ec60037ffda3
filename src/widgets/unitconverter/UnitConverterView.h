#pragma once

#include "kit/Motion.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/unitconverter/UnitConversion.h"

#include <QHash>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class QLineEdit;

namespace qv {

class CurrencyRatesSource;

// The Unit Converter tile: an amount in a source unit and its conversion in a
// target unit of one category. Wide and banner show two compact rows; large
// and wideTall add category tabs, preset chips and a quick reference. A live
// tile remembers its category and units at once and its amount 0.6 s after
// the last change; pictures, previews and films never write.
class UnitConverterView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int rememberDelayMs = 600;

    UnitConverterView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~UnitConverterView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    const UnitConverterModel& model() const { return m_model; }
    bool compact() const { return m_size == WidgetSize::wide || m_size == WidgetSize::banner; }
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }
    bool remembers() const;
    bool editing() const { return m_editing; }
    QLineEdit* amountField() const { return m_field; }
    QMenu* unitMenu() const { return m_menu; }
    double swapRotation() const { return m_swapRotation; }
    // The tabs' pill, in the tab strip's coordinates: the selected tab's place, and while it slides the place it left.
    struct Pill {
        QRectF from, to;
    };
    const Pill& pill() const { return *m_pill; }
    // The pill's slide, the category symbol's spring, the swap glyph's turn and the rolling figures.
    kit::Motion& motion() { return m_motion; }
    // A laid-out part: "amount", "result", "from", "to", "swap", "cycle",
    // "minus", "plus", "tab-<raw>", "chip-<index>", "ref-<index>".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }
    bool saving() const { return m_save.isActive(); }

    // The controls.
    void selectCategory(ConversionCategory c);
    void nextCategory();
    void swapUnits();
    void step(int sign);
    // An amount set from outside the box (a screen reader): clamped, not a number ignored.
    void enterAmount(double value);
    void choosePreset(double value);
    void chooseUnit(bool source, int index);
    void openUnitMenu(bool source);
    void beginEdit();
    void commitEdit();
    void cancelEdit();
    void scrubTo(double dx);
    void endScrub();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncModel();
    void appear();
    void amountChanged();
    void unitsChanged();
    void remember();
    void refreshRatesIfNeeded();
    void followRates();
    void relayout();
    void placeAreas();
    void endEditing();

    UnitConverterModel m_model;
    std::optional<QUuid> m_restoredFor;
    bool m_shownOnce = false;
    int m_ownCount = 0;
    double m_swapRotation = 0;
    bool m_categoryMoved = false;
    std::shared_ptr<Pill> m_pill = std::make_shared<Pill>();
    std::optional<double> m_dragBase;
    bool m_editing = false;
    QTimer m_save;
    QPointer<CurrencyRatesSource> m_rates;
    QMetaObject::Connection m_ratesConnection;
    DrawnButtonAreas m_areas{this};
    QWidget* m_amountArea = nullptr;
    QLineEdit* m_field = nullptr;
    QPointer<QMenu> m_menu;
    QString m_logged;
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
};

} // namespace qv
