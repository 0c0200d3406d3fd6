#include "ui/BarProgress.h"

#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>

namespace quarvel {

void BarProgress::SetMaximum(std::int32_t count) {
    maximum_ = count;
    step_ = std::max<std::int32_t>(1, count / kSteps);
    shown_ = 0;
    QMetaObject::invokeMethod(
        &deliveries_,
        [bar = QPointer(&bar_), count] {
            if (bar) bar->setMaximum(count);
        },
        Qt::QueuedConnection);
}

void BarProgress::SetValue(std::int32_t value) {
    if (value != maximum_ && shown_ != 0 && value - shown_ < step_) return;
    shown_ = value;
    QMetaObject::invokeMethod(
        &deliveries_,
        [bar = QPointer(&bar_), value] {
            if (bar) bar->setValue(value);
        },
        Qt::QueuedConnection);
}

}  // namespace quarvel
