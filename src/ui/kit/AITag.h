#pragma once

#include <QColor>
#include <QWidget>

namespace qv {

// A tiny white-lettered capsule beside a feature's name, always its ideal
// size; on an accent background a darkening capsule in place of its colours.
class CapsuleTag : public QWidget {
    Q_OBJECT
public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool onAccent() const { return m_onAccent; }
    void setOnAccent(bool onAccent)
    {
        m_onAccent = onAccent;
        update();
    }

protected:
    CapsuleTag(const QString& text, qreal points, qreal padding, const QString& symbol, bool onAccent,
               QWidget* parent);
    virtual QBrush fill(const QRectF& rect) const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    qreal m_points;
    qreal m_padding;
    QString m_symbol;
    bool m_onAccent;
};

// "sparkles AI" on a violet-to-pink capsule.
class AITag : public CapsuleTag {
    Q_OBJECT
public:
    static QColor violet() { return QColor::fromRgbF(0.55f, 0.42f, 1.0f); }
    static QColor pink() { return QColor::fromRgbF(0.96f, 0.45f, 0.71f); }
    explicit AITag(bool onAccent = false, QWidget* parent = nullptr);

protected:
    QBrush fill(const QRectF& rect) const override;
};

// "BETA" on a blue-violet-to-purple capsule, top to bottom.
class BetaTag : public CapsuleTag {
    Q_OBJECT
public:
    explicit BetaTag(bool onAccent = false, QWidget* parent = nullptr);

protected:
    QBrush fill(const QRectF& rect) const override;
};

} // namespace qv
