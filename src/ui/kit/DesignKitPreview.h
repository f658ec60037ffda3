#pragma once

#include "look/Theme.h"

#include <QWidget>

namespace qv {

class SettingsSliderRow;

// A page showing every piece of the settings kit with sample texts and
// working sample state; the capture tool draws it. 460 points wide.
class DesignKitPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageWidth = 460;

    explicit DesignKitPreview(const Theme& chrome, QWidget* parent = nullptr);

    // The sample state.
    QString segment = QStringLiteral("analog");
    QString three = QStringLiteral("24");
    bool toggleA = true;
    bool toggleB = false;
    double slider = 1.7;
    QString wide = QStringLiteral("two");

    // "170 %": the slider's value label.
    static QString percent(double value);

    // 460 wide and as high as the page needs at that width.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme m_chrome;
};

} // namespace qv
