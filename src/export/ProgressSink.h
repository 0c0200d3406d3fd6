#pragma once

#include <cstdint>

namespace quarvel {

// Receives the builder's progress: the lightmap count once, then n + 1 before lightmap n.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetMaximum(std::int32_t count) = 0;
    virtual void SetValue(std::int32_t value) = 0;
};

// A ProgressSink for callers that do not show progress.
class NoProgress final : public ProgressSink {
public:
    void SetMaximum(std::int32_t) override {}
    void SetValue(std::int32_t) override {}
};

}  // namespace quarvel
