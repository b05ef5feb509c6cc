#include "ui/desktop/colour_scheme.h"

#include "ui/desktop/colour_scheme_system.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <optional>
#include <utility>
#include <vector>

namespace desktop {
namespace {

struct Scheme {
    bool (*query)() = &system::highContrast;
    // Read once, and again at each change: the windows ask for every control they colour.
    std::optional<bool> highContrast;
    std::vector<std::function<void()>> followers;
};

Scheme& scheme() {
    static Scheme instance;
    return instance;
}

void changed() {
    scheme().highContrast.reset();
    for (const auto& follower : scheme().followers) {
        follower();
    }
}

// Qt tells the application object of a new palette after it has taken it; the windows hear of it
// later, each for itself.
class PaletteWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange) {
            changed();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool highContrast() {
    Scheme& s = scheme();
    if (!s.highContrast) {
        s.highContrast = s.query();
    }
    return *s.highContrast;
}

void replaceHighContrastQuery(bool (*query)()) {
    scheme().query = query ? query : &system::highContrast;
    changed();
}

void followColourScheme(std::function<void()> follower) {
    Scheme& s = scheme();
    if (s.followers.empty()) {
        QCoreApplication* app = QCoreApplication::instance();
        app->installEventFilter(new PaletteWatcher(app));
        system::followHighContrast(&changed);
    }
    s.followers.push_back(std::move(follower));
}

} // namespace desktop
