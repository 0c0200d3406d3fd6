#pragma once

#include <QObject>
#include <cstdint>

#include "frontend/ProgressDisplay.h"

class QProgressBar;

namespace quarvel {

// ProgressBar1 as the commands' ProgressDisplay, fed from the thread that builds the mesh:
// each report (the commands pace them) is handed to the window's thread in order. The bar is
// never reset afterwards.
class BarProgress final : public ProgressDisplay {
public:
    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    QProgressBar& bar_;
    // Reports still on their way when the bar's owner goes are dropped with this.
    QObject deliveries_;
};

}  // namespace quarvel
