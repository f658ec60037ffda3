#pragma once

#include "host/ViewEnvironment.h"
#include "kit/Font.h"

#include <QColor>
#include <QEasingCurve>
#include <QWidget>

class QVariantAnimation;

namespace qv {

// How a rolling number animates a change of its text.
struct RollingAnimation {
    int durationMs = 350;
    QEasingCurve curve = QEasingCurve::OutCubic;
};

// A one-line text, usually a number, in monospaced digits that shrinks (down
// to 40%) rather than wraps. When motion is allowed a new text rolls in from
// below while the old one rolls out upward; otherwise it is replaced at once.
class RollingNumber : public QWidget {
    Q_OBJECT
public:
    using Animation = RollingAnimation;

    static constexpr double minimumScale = 0.4;

    RollingNumber(const QString& text, const kit::Font& font, Animation animation = {},
                  const ViewEnvironment& environment = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    bool isRolling() const;

    QSize sizeHint() const override;

public slots:
    void setEnvironment(const qv::ViewEnvironment& environment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::Font font() const { return m_font.monospacedDigit(); }

    QString m_text;
    QString m_previous;
    kit::Font m_font;
    Animation m_animation;
    ViewEnvironment m_environment;
    QColor m_color = Qt::white;
    QVariantAnimation* m_roll = nullptr;
    double m_progress = 1;
};

} // namespace qv
