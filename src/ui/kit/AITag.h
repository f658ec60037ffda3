#pragma once

#include <QColor>
#include <QWidget>

namespace qv {

// "sparkles AI" on a violet-to-pink capsule; on an accent background a
// darkening capsule instead. Always its ideal size.
class AITag : public QWidget {
    Q_OBJECT
public:
    static QColor violet() { return QColor::fromRgbF(0.55f, 0.42f, 1.0f); }
    static QColor pink() { return QColor::fromRgbF(0.96f, 0.45f, 0.71f); }

    explicit AITag(bool onAccent = false, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_onAccent;
    QString m_text;
};

// "BETA" on a blue-violet-to-purple capsule, top to bottom.
class BetaTag : public QWidget {
    Q_OBJECT
public:
    explicit BetaTag(bool onAccent = false, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_onAccent;
    QString m_text;
};

} // namespace qv
