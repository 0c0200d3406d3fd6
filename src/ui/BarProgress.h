#pragma once

#include "export/ObjText.h"

class QProgressBar;

namespace quarvel {

// ProgressBar1 as the commands' ProgressSink: each report goes to the bar; the bar is never
// reset afterwards.
class BarProgress final : public ProgressSink {
public:
    explicit BarProgress(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(std::int32_t count) override;
    void SetValue(std::int32_t value) override;

private:
    QProgressBar& bar_;
};

}  // namespace quarvel
