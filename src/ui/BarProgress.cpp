#include "ui/BarProgress.h"

#include <QProgressBar>

namespace quarvel {

void BarProgress::SetMaximum(std::int32_t count) {
    bar_.setMaximum(count);
}

void BarProgress::SetValue(std::int32_t value) {
    bar_.setValue(value);
}

}  // namespace quarvel
