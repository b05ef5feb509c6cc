#pragma once

// The rules and the info window as dialogs within the page: browsers block windows that a page
// opens. Both are modeless, one of each at most. Each opening builds its content anew; closing
// closes the dialog, and the focus goes back where it was.

#include <emscripten/val.h>

namespace web {

class Dialogs {
public:
    explicit Dialogs(const emscripten::val& parent);

    void openRules();
    void openInfo();

private:
    struct Dialog {
        emscripten::val element = emscripten::val::undefined();
        // What had the focus when it opened.
        emscripten::val opener = emscripten::val::null();
    };

    // True where it was open already: then it comes to the front and takes the focus.
    bool open(Dialog& dialog, const char* focusSelector);
    void close(Dialog& dialog);

    Dialog rules_;
    Dialog info_;
    int front_ = 100; // the z-index of the dialog last brought to the front
    emscripten::val logo_ = emscripten::val::undefined();
};

} // namespace web
