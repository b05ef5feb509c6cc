// Asks a window for its UI Automation root, as a screen reader does when it starts reading a
// window: sends WM_GETOBJECT for the root to the top-level window with the given title. Qt then
// turns its accessibility on and hands its root provider to uiautomationcore.dll, whose stand-in
// (standin_uiautomationcore.cpp) records the tree below it, marked with NUMBER.
//
//   uia-probe.exe TITLE NUMBER
//
// Exits with 0 once the window has handled the message, 1 if there is no such window or it did
// not answer within five seconds.
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) {
        return 1;
    }
    const auto number = static_cast<WPARAM>(std::wcstoul(argv[2], nullptr, 10));
    // UiaRootObjectId
    constexpr LPARAM kRoot = -25;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_GETOBJECT, number, kRoot, SMTO_ABORTIFHUNG, 5000,
                               &result) != 0
               ? 0
               : 1;
}
