#pragma once

#include <string>

namespace quarvel::objtext {

// A large text is written once from start to end; on huge pages that costs a five-hundredth of
// the page faults, which at a few hundred thousand vertices is a third of the build's time.
// Only touched pages become resident, so the unused reserve still costs none; the last huge
// page is resident whole, which only a text of a few huge pages would notice.
void PreferHugePages(std::string& text);

}  // namespace quarvel::objtext
