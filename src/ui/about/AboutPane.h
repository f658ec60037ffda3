#pragma once

#include "look/Theme.h"
#include "ui/about/AboutModel.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

// The About page: the icon (the desktop theme's, else the drawn mark), the
// name, the one version and the owner line; the partner card; the credits of
// what this build uses; the cards the notices bring (wish form, tip, notices
// for this page); and the support links. Links to the maker's website are
// left out when the build names none.
class AboutPane : public QWidget {
    Q_OBJECT
public:
    using Credit = AboutModel::Credit;
    // What this build uses, in order.
    static QList<Credit> credits() { return AboutModel::credits(); }

    using Environment = AboutModel::Environment;
    static Environment standard() { return AboutModel::standard(); }

    // Who makes the cards between the credits and the links (the notices'
    // wish form, tip card and notices of this page); none leaves the place empty.
    using CardMaker = std::function<QList<QWidget*>(const Theme& chrome)>;
    static void setCardMaker(CardMaker maker);

    AboutPane(bool embedInScroll, Environment environment, const Theme& chrome, QWidget* parent = nullptr);

    QString version() const { return m_model.version(); }

private:
    QWidget* header();
    QWidget* partnerCard();
    QWidget* creditsCard();
    QWidget* linksCard();
    QWidget* linkRow(const AboutModel::Link& link);

    AboutModel m_model;
    Theme m_chrome;
};

} // namespace qv
