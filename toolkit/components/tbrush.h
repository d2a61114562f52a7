#pragma once

#include <QColor>
#include <QObject>

namespace tempolumen::toolkit {

// A figure's fill, stored as "Brush.Color".
class TBrush {
    Q_GADGET
    Q_PROPERTY(QColor Color MEMBER Color)
public:
    QColor Color = Qt::white;
};

} // namespace tempolumen::toolkit
