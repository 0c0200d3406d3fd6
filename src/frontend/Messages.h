#pragma once

#include <string>

namespace quarvel {

// What went wrong, and with which file when one is involved (path and reason are then set).
struct Warning {
    std::string text;
    std::string path;
    std::string reason;
};

class MessageShower {
public:
    virtual ~MessageShower() = default;
    virtual void ShowWarning(const Warning& warning) = 0;
};

// A warning's message as both windows show it: the text, then a blank line and "PATH: reason"
// when a file is named, the path with the system's own separators.
std::string WarningText(const Warning& warning);

}  // namespace quarvel
