#pragma once

// The rules and the info window as dialogs within the page: browsers block windows that a page
// opens. Both are modeless, one of each at most; closing one removes it, and the next opening
// builds it anew.

#include <emscripten/val.h>

namespace web {

class Dialogs {
public:
    explicit Dialogs(const emscripten::val& parent) : parent_(parent) {}

    void openRules();
    void openInfo();

private:
    emscripten::val parent_;
    emscripten::val rules_ = emscripten::val::null();
    emscripten::val info_ = emscripten::val::null();
    int front_ = 100; // the z-index of the dialog last brought to the front
};

} // namespace web
