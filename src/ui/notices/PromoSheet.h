#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace qv {

class Preferences;

// The maker's two other applications, each offered once in a sheet over the
// settings window. A product is pending until its sheet was seen, and only
// when this build names its web page (QV_BRIMLET_URL, QV_HALYARD_URL, https):
// a default build names none, so the window never presents them.
struct PromoProduct {
    enum class Which { brimlet, halyard };
    Which which;
    static PromoProduct brimlet() { return {Which::brimlet}; }
    static PromoProduct halyard() { return {Which::halyard}; }

    QString name() const;
    QString seenKey() const;
    // The product's page; none when the build names no https address.
    std::optional<QUrl> url() const;
    bool isPending(Preferences& preferences) const;
    bool isPending() const;
    void markSeen(Preferences& preferences) const;
};

namespace BrimletPromo {
bool isPending();
}
namespace HalyardPromo {
bool isPending();
}

// One product's sheet: 640 points wide, a picture stage of 640 × 330 on the
// preview wallpaper, the product's name with a link pill, a title, a
// paragraph, (for Brimlet) fact chips, "Maybe later" (Escape) and the open
// button (Return). Always dark, with the accent of the theme in effect. It
// marks the product seen when shown on screen and on either button.
class PromoSheet : public QWidget {
    Q_OBJECT
public:
    PromoSheet(PromoProduct product, QColor accent, std::function<void()> onClose, QWidget* parent = nullptr);
    QAbstractButton* openButton() const { return m_open; }
    QAbstractButton* laterButton() const { return m_later; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void markSeen();
    PromoProduct m_product;
    Theme m_theme;
    QAbstractButton* m_open;
    QAbstractButton* m_later;
};

} // namespace qv
