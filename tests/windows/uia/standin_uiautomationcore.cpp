// A stand-in for Windows' uiautomationcore.dll, for the UI Automation test under wine
// (tests/windows/uia_test.py) alone. Wine's own answers that no client listens, so Qt raises no
// event at all; this one answers that a client does, and records what a client would get: every
// event, property change, notification and structure change raised, each with the properties of
// the element it was raised for, and, whenever the program is sent WM_GETOBJECT for its root
// (tests/windows/uia/probe.cpp), the whole tree of elements below the window. Each record is one
// line of JSON appended to the file named by KELVORE_UIA_RECORD.
//
// The properties are read inside the calls, on the program's GUI thread: wine deadlocks when
// another thread calls into Qt's providers. It implements only what Qt 6.4 and the program call,
// declared here from the documented interface.
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// The interfaces, as far as they are called here, in their documented order.
struct UiaRect {
    double left;
    double top;
    double width;
    double height;
};

struct ElementProvider : IUnknown { // IRawElementProviderSimple
    virtual HRESULT STDMETHODCALLTYPE get_ProviderOptions(int* options) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPatternProvider(int pattern, IUnknown** provider) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyValue(int property, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(ElementProvider** host) = 0;
};

struct Fragment : IUnknown { // IRawElementProviderFragment
    virtual HRESULT STDMETHODCALLTYPE Navigate(int direction, Fragment** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FragmentRoot(IUnknown** root) = 0;
};

struct ValuePattern : IUnknown { // IValueProvider
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};

constexpr GUID kElementProviderId = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
constexpr GUID kFragmentId = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
constexpr GUID kValuePatternId = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
// Asks a provider whether it is one of this DLL's host providers; nobody else knows it.
constexpr GUID kHostProviderId = {
    0x6b1c55d2, 0x3a04, 0x4f7e, {0x9d, 0x21, 0x5e, 0x0c, 0x8a, 0x77, 0x41, 0x90}};

constexpr int kValuePattern = 10002;
constexpr int kControlTypeProperty = 30003;
constexpr int kNameProperty = 30005;
constexpr int kAutomationIdProperty = 30011;
constexpr int kIsDialogProperty = 30174;
constexpr int kNextSibling = 1;
constexpr int kFirstChild = 3;
constexpr int kComboBox = 50003;
constexpr LPARAM kRootObjectId = -25;

// The provider of an HWND as such, which UIA combines with the window's own provider. It says
// only which window it stands for.
class HostProvider final : public ElementProvider {
public:
    explicit HostProvider(HWND window) : window_(window) {}
    [[nodiscard]] HWND window() const { return window_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        if (IsEqualGUID(id, IID_IUnknown) || IsEqualGUID(id, kElementProviderId) ||
            IsEqualGUID(id, kHostProviderId)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long left = --references_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(int* options) override {
        *options = 1; // client side
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(int /*pattern*/, IUnknown** provider) override {
        *provider = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(int /*property*/, VARIANT* value) override {
        VariantInit(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(ElementProvider** host) override {
        *host = nullptr;
        return S_OK;
    }

private:
    HWND window_;
    long references_ = 1;
};

// --- JSON ------------------------------------------------------------------------------------

std::string utf8(const wchar_t* text, int length) {
    if (!text || length <= 0) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string quoted(BSTR text) {
    return quoted(utf8(text, text ? static_cast<int>(SysStringLen(text)) : 0));
}

std::string json(const VARIANT& value) {
    switch (value.vt) {
    case VT_BSTR:
        return quoted(value.bstrVal);
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_BOOL:
        return value.boolVal ? "true" : "false";
    default:
        return "null";
    }
}

void record(const std::string& line) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"KELVORE_UIA_RECORD", path, MAX_PATH)) {
        return;
    }
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// --- what an element says --------------------------------------------------------------------

std::string property(ElementProvider* element, int id) {
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetPropertyValue(id, &value))) {
        return "null";
    }
    std::string out = json(value);
    VariantClear(&value);
    return out;
}

std::string valueOf(ElementProvider* element) {
    IUnknown* pattern = nullptr;
    if (FAILED(element->GetPatternProvider(kValuePattern, &pattern)) || !pattern) {
        return "null";
    }
    std::string out = "null";
    ValuePattern* value = nullptr;
    if (SUCCEEDED(pattern->QueryInterface(kValuePatternId, reinterpret_cast<void**>(&value)))) {
        BSTR text = nullptr;
        if (SUCCEEDED(value->get_Value(&text))) {
            out = quoted(text);
            SysFreeString(text);
        }
        value->Release();
    }
    pattern->Release();
    return out;
}

std::string windowTitle(HWND window) {
    wchar_t title[256];
    return utf8(title, GetWindowTextW(window, title, 256));
}

// The element's control type, name, value, automation id and whether it is a dialog, as JSON
// fields; or, for a host provider of this DLL, the title of its window.
std::string fields(ElementProvider* element) {
    HostProvider* host = nullptr;
    if (SUCCEEDED(element->QueryInterface(kHostProviderId, reinterpret_cast<void**>(&host)))) {
        std::string out = "\"host\":" + quoted(windowTitle(host->window()));
        host->Release();
        return out;
    }
    return "\"type\":" + property(element, kControlTypeProperty) +
           ",\"name\":" + property(element, kNameProperty) + ",\"value\":" + valueOf(element) +
           ",\"id\":" + property(element, kAutomationIdProperty) +
           ",\"dialog\":" + property(element, kIsDialogProperty);
}

std::string element(ElementProvider* provider) {
    if (!provider) {
        return "null";
    }
    // Appended, not added to a literal: GCC 12 warns wrongly about the latter when optimising.
    std::string out = "{";
    out += fields(provider);
    out += "}";
    return out;
}

// Every element below the fragment, depth first, with its place on the screen; the entries of a
// drop-down's pop-up list are left out.
void walk(Fragment* fragment, int depth, std::string& out) {
    ElementProvider* simple = nullptr;
    if (FAILED(fragment->QueryInterface(kElementProviderId, reinterpret_cast<void**>(&simple)))) {
        return;
    }
    UiaRect rect{};
    fragment->get_BoundingRectangle(&rect);
    char place[96];
    std::snprintf(place, sizeof place, ",\"depth\":%d,\"left\":%.0f,\"top\":%.0f", depth, rect.left,
                  rect.top);
    if (out.back() != '[') {
        out += ",";
    }
    out += "{" + fields(simple) + place + "}";
    const bool comboBox = property(simple, kControlTypeProperty) == std::to_string(kComboBox);
    simple->Release();
    if (comboBox) {
        return;
    }
    Fragment* child = nullptr;
    if (FAILED(fragment->Navigate(kFirstChild, &child))) {
        return;
    }
    while (child) {
        walk(child, depth + 1, out);
        Fragment* next = nullptr;
        if (FAILED(child->Navigate(kNextSibling, &next))) {
            next = nullptr;
        }
        child->Release();
        child = next;
    }
}

} // namespace

extern "C" {

[[gnu::dllexport]] BOOL WINAPI UiaClientsAreListening() {
    return TRUE;
}

[[gnu::dllexport]] HRESULT WINAPI UiaHostProviderFromHwnd(HWND window, ElementProvider** provider) {
    if (!provider) {
        return E_INVALIDARG;
    }
    *provider = window ? new HostProvider(window) : nullptr;
    return window ? S_OK : E_INVALIDARG;
}

// The window hands over its root provider, with a reference for UIA. Asked for the root, as the
// probe asks, the tree below it is recorded.
[[gnu::dllexport]] LRESULT WINAPI UiaReturnRawElementProvider(HWND window, WPARAM probe,
                                                              LPARAM object,
                                                              ElementProvider* root) {
    if (!root) {
        return 0;
    }
    if (object == kRootObjectId) {
        Fragment* fragment = nullptr;
        if (SUCCEEDED(root->QueryInterface(kFragmentId, reinterpret_cast<void**>(&fragment)))) {
            std::string elements = "[";
            walk(fragment, 0, elements);
            fragment->Release();
            record("{\"call\":\"tree\",\"probe\":" + std::to_string(probe) + ",\"window\":" +
                   quoted(windowTitle(window)) + ",\"elements\":" + elements + "]}");
        }
    }
    root->Release();
    return 0;
}

[[gnu::dllexport]] HRESULT WINAPI UiaRaiseAutomationEvent(ElementProvider* provider, int id) {
    record("{\"call\":\"event\",\"event\":" + std::to_string(id) +
           ",\"element\":" + element(provider) + "}");
    return S_OK;
}

[[gnu::dllexport]] HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(ElementProvider* provider,
                                                                         int id, VARIANT oldValue,
                                                                         VARIANT newValue) {
    record("{\"call\":\"property\",\"property\":" + std::to_string(id) +
           ",\"old\":" + json(oldValue) + ",\"new\":" + json(newValue) +
           ",\"element\":" + element(provider) + "}");
    return S_OK;
}

[[gnu::dllexport]] HRESULT WINAPI UiaRaiseStructureChangedEvent(ElementProvider* provider,
                                                                int change, int* /*id*/,
                                                                int /*idLength*/) {
    record("{\"call\":\"structure\",\"change\":" + std::to_string(change) +
           ",\"element\":" + element(provider) + "}");
    return S_OK;
}

[[gnu::dllexport]] HRESULT WINAPI UiaRaiseNotificationEvent(ElementProvider* provider, int kind,
                                                            int processing, BSTR text,
                                                            BSTR activity) {
    record("{\"call\":\"notification\",\"kind\":" + std::to_string(kind) +
           ",\"processing\":" + std::to_string(processing) + ",\"text\":" + quoted(text) +
           ",\"activity\":" + quoted(activity) + ",\"element\":" + element(provider) + "}");
    return S_OK;
}

} // extern "C"
