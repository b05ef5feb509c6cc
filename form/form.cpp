#include "form/form.h"

#include <algorithm>

namespace form {

std::vector<const Control*> focusCycle(const Window& window) {
    std::vector<const Control*> cycle;
    for (const Control& c : window.controls) {
        if (takesFocus(c.kind)) {
            cycle.push_back(&c);
        }
    }
    // Not std::ranges::sort: the web build's library has none yet.
    std::sort(cycle.begin(), cycle.end(),
              [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
    return cycle;
}

} // namespace form
