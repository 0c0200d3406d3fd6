/*
 * Lets concurrent writers share one stream without mixing their tags: text is either passed on at
 * once or stored per tag until Turn or Take collects it. One mutex guards the turn, the stored
 * texts, the failures and the writes to the stream.
 */
#include "cli/OrderedOutput.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileSystem.h"

namespace quarvel::cli {

OrderedOutput::OrderedOutput(std::FILE* out, std::size_t tags, bool direct)
    : out_(out), direct_(direct), kept_(tags), failures_(tags) {}

void OrderedOutput::Put(std::size_t tag, std::string_view text) {
    // After a failure the tag's further text is dropped: its report says so once.
    if (text.empty() || !failures_[tag].empty()) return;
    if (!WriteText(out_, text)) failures_[tag] = std::strerror(errno);
}

void OrderedOutput::Write(std::size_t tag, std::string_view text) {
    const std::lock_guard lock(mutex_);
    if (direct_ && tag == turn_) {
        Put(tag, text);
    } else {
        kept_[tag] += text;
    }
}

void OrderedOutput::Turn(std::size_t tag) {
    const std::lock_guard lock(mutex_);
    turn_ = tag;
    // Without `direct` the kept text stays for Take. A turn past the last tag is accepted and
    // writes nothing.
    if (!direct_ || tag >= kept_.size()) return;
    Put(tag, kept_[tag]);
    std::string().swap(kept_[tag]);
}

std::string OrderedOutput::Take(std::size_t tag) {
    const std::lock_guard lock(mutex_);
    return std::exchange(kept_[tag], std::string());
}

std::string OrderedOutput::Failure(std::size_t tag) {
    const std::lock_guard lock(mutex_);
    return failures_[tag];
}

}  // namespace quarvel::cli
