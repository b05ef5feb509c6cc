#pragma once

#include "game/format.h"

#include <QLocale>

namespace toolkit {

// The user's number conventions, from Qt's view of the system locale.
class QtNumberLocale final : public game::NumberLocale {
public:
    explicit QtNumberLocale(QLocale locale = QLocale::system()) : locale_(std::move(locale)) {}
    [[nodiscard]] std::string decimalSeparator() const override {
        return locale_.decimalPoint().toStdString();
    }

private:
    QLocale locale_;
};

// The game's UTF-8 texts as Qt strings.
inline QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace toolkit
