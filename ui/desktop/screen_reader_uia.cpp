#include "ui/desktop/screen_reader.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>
#include <windows.h>

// Qt 6.4 hands UI Automation its own providers and a few events, but offers no way to announce a
// message. The announcements are raised here, as UIA notifications on the host provider of the
// window's HWND.
namespace desktop::reader {
namespace {

// What the program calls in uiautomationcore.dll, declared from its documented interface (the
// toolchain's headers lack the notification, which exists from Windows 10 version 1709 on). A
// provider is passed on as its IUnknown alone.
enum NotificationKind : int { kActionCompleted = 2, kOther = 4 };
enum NotificationProcessing : int { kImportantAll = 0, kImportantMostRecent = 1 };

class Automation {
public:
    static const Automation& instance() {
        static const Automation automation;
        return automation;
    }

    // Silently nothing where the notification is missing or no client listens.
    void notify(const QWidget& widget, const QString& text, NotificationKind kind,
                NotificationProcessing processing, const wchar_t* activity) const {
        const QWindow* window = widget.window()->windowHandle();
        if (text.isEmpty() || !window || !hostProviderFromHwnd_ || !raiseNotificationEvent_ ||
            !clientsAreListening_ || !clientsAreListening_()) {
            return;
        }
        IUnknown* provider = nullptr;
        if (FAILED(hostProviderFromHwnd_(reinterpret_cast<HWND>(window->winId()), &provider)) ||
            !provider) {
            return;
        }
        BSTR display = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                                         static_cast<UINT>(text.size()));
        BSTR activityId = SysAllocString(activity);
        raiseNotificationEvent_(provider, kind, processing, display, activityId);
        SysFreeString(activityId);
        SysFreeString(display);
        provider->Release();
    }

private:
    using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
    using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);
    using ClientsAreListening = BOOL(WINAPI*)();

    Automation() {
        // Qt has loaded it once a client asked for the windows' providers.
        HMODULE core = GetModuleHandleW(L"uiautomationcore.dll");
        if (!core) {
            core = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        }
        if (core) {
            resolve(core, "UiaHostProviderFromHwnd", hostProviderFromHwnd_);
            resolve(core, "UiaRaiseNotificationEvent", raiseNotificationEvent_);
            resolve(core, "UiaClientsAreListening", clientsAreListening_);
        }
    }

    template <typename Function>
    static void resolve(HMODULE module, const char* name, Function& function) {
        // Through the generic function type, which converts to any other without a warning.
        function =
            reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }

    HostProviderFromHwnd hostProviderFromHwnd_ = nullptr;
    RaiseNotificationEvent raiseNotificationEvent_ = nullptr;
    ClientsAreListening clientsAreListening_ = nullptr;
};

void notify(const QWidget& widget, const QString& text, NotificationKind kind,
            NotificationProcessing processing, const wchar_t* activity) {
    // Qt turns accessibility on when the first client asks for a window's provider; until then
    // nobody listens, and the library need not be loaded.
    if (QAccessible::isActive()) {
        Automation::instance().notify(widget, text, kind, processing, activity);
    }
}

// The names of the visible texts below the interface, with where they stand.
void collectTexts(QAccessibleInterface* iface, std::vector<std::pair<QRect, QString>>& texts) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible) {
            continue;
        }
        const QString name = child->text(QAccessible::Name).trimmed();
        if (child->role() == QAccessible::StaticText && !name.isEmpty()) {
            texts.emplace_back(child->rect(), name);
        }
        collectTexts(child, texts);
    }
}

} // namespace

const ListReading kListReading = ListReading::NameAndValue;

void announce(QObject& /*announcer*/, const QWidget& window, const QString& message,
              const QString& detail) {
    QStringList parts;
    for (const QString& part : {message, detail}) {
        if (!part.trimmed().isEmpty()) {
            parts << part.trimmed();
        }
    }
    notify(window, parts.join(QLatin1Char(' ')), kActionCompleted, kImportantAll,
           L"kelvore.result");
}

void choiceChanged(QWidget& list, const QString& spokenText) {
    // Only the latest of a quick run of arrow keys matters.
    notify(list, spokenText, kOther, kImportantMostRecent, L"kelvore.choice");
}

void controlsChanged(QWidget& /*widget*/) {
    // UI Automation clients ask the providers anew.
}

void nameChanged(QWidget& /*control*/) {
    // UI Automation clients ask the providers anew, and a deal announces nothing.
}

void windowOpened(QWidget& window) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&window);
    if (!iface) {
        return;
    }
    // Read from the top down, as the texts stand on screen.
    std::vector<std::pair<QRect, QString>> texts;
    collectTexts(iface, texts);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.top(), a.first.left()) < std::pair(b.first.top(), b.first.left());
    });
    QStringList parts{window.windowTitle()};
    for (const auto& [rect, text] : texts) {
        parts << text;
    }
    notify(window, parts.join(QStringLiteral(", ")), kOther, kImportantAll, L"kelvore.window");
}

} // namespace desktop::reader
