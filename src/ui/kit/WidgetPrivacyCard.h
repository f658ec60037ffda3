#pragma once

#include "look/Theme.h"
#include "model/WidgetPrivacy.h"

#include <QStringList>
#include <QWidget>

namespace qv {

// The privacy facts of a kind as a settings group of three rows: symbol,
// label and the sentence, which wraps while symbol and label stay on its
// first baseline.
class WidgetPrivacyCard : public QWidget {
    Q_OBJECT
public:
    // `hosts`: the hosts the weather services ask, named by the sentences.
    WidgetPrivacyCard(const QString& kind, const Theme& chrome, const WidgetPrivacy::Hosts& hosts,
                      QWidget* parent = nullptr);

    struct Row {
        QString symbol;
        QString label;
        QString value;
    };
    const QList<Row>& rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

} // namespace qv
