#pragma once

#include <string>

namespace quarvel {

// Asks the system to back a large text's reserve with huge pages, where it offers them (Linux
// madvise); elsewhere, and below four huge pages, nothing happens. A large text is written
// once from start to end; on huge pages that costs a five-hundredth of the page faults, which
// at a few hundred thousand vertices is a third of the OBJ build's time. Only touched pages
// become resident, so the unused reserve still costs none; the last huge page is resident
// whole, which only a text of a few huge pages would notice.
void PreferHugePages(std::string& text);

}  // namespace quarvel
