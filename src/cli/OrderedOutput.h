#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::cli {

// Standard output shared by the tags of a batch, in the order of the command line: with
// `direct`, the tag whose turn it is writes straight through, so that a tag's rows reach the
// reader as they are known; a later tag's text (every tag's, without `direct`) waits, kept,
// until its turn.
class OrderedOutput {
public:
    OrderedOutput(std::FILE* out, std::size_t tags, bool direct = true);

    // Tag `tag`'s text: written now on its turn, kept until then otherwise.
    void Write(std::size_t tag, std::string_view text);
    // Makes it tag `tag`'s turn, every tag before it done: with `direct`, writes what it kept.
    void Turn(std::size_t tag);
    // What tag `tag` kept and has not written, taken out for its report.
    std::string Take(std::size_t tag);
    // The system's reason when writing tag `tag`'s text failed; empty when it did not.
    std::string Failure(std::size_t tag);

private:
    void Put(std::size_t tag, std::string_view text);  // with the lock held

    std::mutex mutex_;
    std::FILE* out_;
    bool direct_;
    std::size_t turn_ = 0;
    std::vector<std::string> kept_;
    std::vector<std::string> failures_;
};

}  // namespace quarvel::cli
