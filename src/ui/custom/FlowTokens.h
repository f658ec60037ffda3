#pragma once

#include "custom/values/CustomTokens.h"
#include "look/Theme.h"

#include <QWidget>

namespace qv {

// A list of values as chips in adaptive columns: the token in braces, never
// cut, and its explanation in at most two lines. For reading only.
class FlowTokens : public QWidget {
    Q_OBJECT
public:
    FlowTokens(const QList<CustomTokens::Info>& tokens, const Theme& chrome, QWidget* parent = nullptr);
    int chipCount() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace qv
