#pragma once

#include <QObject>
#include <cstdint>

#include "export/ObjText.h"

class QProgressBar;

namespace quarvel {

// ProgressBar1 as the commands' ProgressSink, fed from the thread that builds the mesh: each
// report the bar takes is handed to the window's thread in order. The bar takes the first
// report, then one each time the value has moved by a step of at least 1/kSteps of the whole,
// and the last, so a tag of a million lightmaps costs the window no more than one of a
// thousand. The bar is never reset afterwards.
class BarProgress final : public ProgressSink {
public:
    static constexpr std::int32_t kSteps = 1024;

    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    // Kept by the reporting thread only.
    std::int32_t maximum_ = 0;
    std::int32_t step_ = 1;
    std::int32_t shown_ = 0;

    QProgressBar& bar_;
    // Reports still on their way when the bar's owner goes are dropped with this.
    QObject deliveries_;
};

}  // namespace quarvel
