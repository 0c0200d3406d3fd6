#pragma once

#include <string>
#include <vector>

#include "loader/MaterialTable.h"

namespace quarvel::testing {

// Collects the names handed over, in order.
class CollectedNames : public NameSink {
public:
    void AddName(const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
};

}  // namespace quarvel::testing
