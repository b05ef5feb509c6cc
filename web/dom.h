#pragma once

// The few things the page's C++ does to the document, over emscripten::val.

#include <emscripten/val.h>
#include <functional>
#include <string>
#include <string_view>

namespace web {

using emscripten::val;

val document();
val byId(std::string_view id);

// A new element of this tag, appended to parent; with this id where one is given.
val create(const val& parent, const char* tag, std::string_view id = {});

// Sets a property of a JavaScript object.
template <typename Value>
void setProperty(const val& object, const char* name, const Value& value) {
    val(object).set(name, value);
}

void setText(const val& element, std::string_view utf8);
void setAttribute(const val& element, const char* name, std::string_view value);
void removeAttribute(const val& element, const char* name);
void setHidden(const val& element, bool hidden);
[[nodiscard]] bool isHidden(const val& element);
void setStyle(const val& element, const char* property, const std::string& value);
void addClass(const val& element, const char* name);

// Calls handler with the event each time target raises an event of this type. The handlers live
// as long as the page.
void listen(const val& target, const char* type, std::function<void(val)> handler);

// Whether element lies within container (or is it).
[[nodiscard]] bool within(const val& container, const val& element);

std::string str(std::string_view text);

} // namespace web
