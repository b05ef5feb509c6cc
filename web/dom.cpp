/*
 * Wraps the few DOM calls the page needs over emscripten::val: finding and creating elements,
 * setting text, attributes, styles and classes, and routing browser events into C++. listen keeps
 * each handler in one vector that lasts as long as the page and binds the exported dispatch
 * function to that handler's index. When the event fires, dispatch receives the index and calls
 * the handler stored there. Handlers are never removed, so every bound index stays valid.
 */
#include "web/dom.h"

#include <emscripten/bind.h>
#include <vector>

namespace web {
namespace {

// A function-local static is built on first use, so the vector exists before the first listen
// call, whatever order static objects are initialised in.
std::vector<std::function<void(val)>>& handlers() {
    static std::vector<std::function<void(val)>> all;
    return all;
}

// The one entry from the browser's events into C++. Each listener is this function with its
// handler's number bound in front of the event, so no script text is made at run time and the
// page's Content-Security-Policy can forbid eval.
void dispatch(int handler, val event) {
    // at() throws on an index that was never handed out, instead of reading past the vector.
    handlers().at(static_cast<std::size_t>(handler))(std::move(event));
}

// Exports dispatch on the module object, where listen finds it by name.
EMSCRIPTEN_BINDINGS(kelvore_events) {
    emscripten::function("dispatch", &dispatch);
}

} // namespace

std::string str(std::string_view text) {
    return std::string(text);
}

val document() {
    return val::global("document");
}

val byId(std::string_view id) {
    return document().call<val>("getElementById", str(id));
}

// With an empty id the element gets no id at all. It always goes after parent's existing children.
val create(const val& parent, const char* tag, std::string_view id) {
    val element = document().call<val>("createElement", std::string(tag));
    if (!id.empty()) {
        element.set("id", str(id));
    }
    parent.call<void>("append", element);
    return element;
}

void setText(const val& element, std::string_view utf8) {
    setProperty(element, "textContent", str(utf8));
}

void setAttribute(const val& element, const char* name, std::string_view value) {
    element.call<void>("setAttribute", std::string(name), str(value));
}

void removeAttribute(const val& element, const char* name) {
    element.call<void>("removeAttribute", std::string(name));
}

void setHidden(const val& element, bool hidden) {
    setProperty(element, "hidden", hidden);
}

bool isHidden(const val& element) {
    return element["hidden"].as<bool>();
}

void setStyle(const val& element, const char* property, const std::string& value) {
    element["style"].call<void>("setProperty", std::string(property), value);
}

void addClass(const val& element, const char* name) {
    element["classList"].call<void>("add", std::string(name));
}

// The handler's index is its position just after push_back: with two handlers already stored, the
// new one is at size 3 minus 1, index 2. Binding with a null this puts that number in front, so
// the browser's call becomes dispatch(2, event).
void listen(const val& target, const char* type, std::function<void(val)> handler) {
    handlers().push_back(std::move(handler));
    const val listener =
        val::module_property("dispatch")
            .call<val>("bind", val::null(), static_cast<int>(handlers().size() - 1));
    target.call<void>("addEventListener", std::string(type), listener);
}

// A null or undefined element, as relatedTarget is when the focus goes nowhere, gives false
// without calling contains.
bool within(const val& container, const val& element) {
    return !element.isNull() && !element.isUndefined() && container.call<bool>("contains", element);
}

} // namespace web
