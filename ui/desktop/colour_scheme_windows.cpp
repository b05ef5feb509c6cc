#include "ui/desktop/colour_scheme_system.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>

namespace desktop::system {
namespace {

// Windows tells every top-level window when High Contrast is turned on or off. Qt takes the new
// system colours from the WM_SYSCOLORCHANGE that comes with it, which may come first or last; the
// answer of highContrast() changes with this message.
class HighContrastFilter final : public QAbstractNativeEventFilter {
public:
    explicit HighContrastFilter(void (*changed)()) : changed_(changed) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType == "windows_generic_MSG") {
            const auto* msg = static_cast<const MSG*>(message);
            if (msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETHIGHCONTRAST) {
                changed_();
            }
        }
        return false;
    }

private:
    void (*changed_)();
};

} // namespace

bool highContrast() {
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof(settings);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, settings.cbSize, &settings, 0) &&
           (settings.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void followHighContrast(void (*changed)()) {
    static HighContrastFilter filter(changed);
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

} // namespace desktop::system
