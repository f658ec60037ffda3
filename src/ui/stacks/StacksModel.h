#pragma once

#include "model/WidgetInstance.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

class GridStore;

// What the Widget Stacks page shows, apart from its views: the four steps,
// the two rules, and the members of the stack the window was sent to (kinds
// the registry no longer knows left out). It writes nothing.
class StacksModel : public QObject {
    Q_OBJECT
public:
    struct Step {
        int id = 0;
        QString symbol;
        QColor color;
        QString title;
        QString text;
    };
    // Built afresh, texts looked up on each call.
    static QList<Step> steps();
    static QList<Step> rules();

    struct Member {
        WidgetInstance instance;
        QString name;
        QString symbol;
    };

    StacksModel(GridStore* grid, std::optional<QUuid> focusedStack, QObject* parent = nullptr);

    // The focused stack's members in stack order; empty without one.
    QList<Member> members() const;

signals:
    // The arrangement changed: the members may have.
    void membersChanged();

private:
    QPointer<GridStore> m_grid;
    std::optional<QUuid> m_focusedStack;
};

} // namespace qv
