/*
 * Posts each report as a queued call on deliveries_, so the reporting thread never waits for the
 * bar. The call holds a QPointer, which is null once the bar is destroyed.
 */
#include "ui/BarProgress.h"

#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>

namespace quarvel {

void BarProgress::SetMaximum(std::int32_t count) {
    QMetaObject::invokeMethod(
        &deliveries_,
        [bar = QPointer(&bar_), count] {
            if (bar) bar->setMaximum(count);
        },
        Qt::QueuedConnection);
}

void BarProgress::SetValue(std::int32_t value) {
    QMetaObject::invokeMethod(
        &deliveries_,
        [bar = QPointer(&bar_), value] {
            if (bar) bar->setValue(value);
        },
        Qt::QueuedConnection);
}

}  // namespace quarvel
