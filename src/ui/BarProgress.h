#pragma once

#include "frontend/ProgressDisplay.h"

class QProgressBar;

namespace quarvel {

// ProgressBar1 as the commands' ProgressDisplay: each report goes to the bar; the bar is never
// reset afterwards.
class BarProgress final : public ProgressDisplay {
public:
    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    QProgressBar& bar_;
};

}  // namespace quarvel
