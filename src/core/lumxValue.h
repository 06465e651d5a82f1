#pragma once
// The quest value: empty, a 64-bit number or a cp1251 string.

#include <string>
#include <utility>
#include <variant>

namespace lumbrix {

class TLUMXValue {
public:
    TLUMXValue() = default;
    TLUMXValue(double number) : data_(number) {}
    TLUMXValue(int number) : data_(static_cast<double>(number)) {}
    TLUMXValue(std::string text) : data_(std::move(text)) {}
    TLUMXValue(const char* text) : data_(std::string(text)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(data_); }
    bool IsNumber() const { return std::holds_alternative<double>(data_); }
    bool IsString() const { return std::holds_alternative<std::string>(data_); }

    // A number as is, the length of a string, 0 for empty.
    double AsNumber() const {
        if (const double* n = std::get_if<double>(&data_))
            return *n;
        if (const std::string* s = std::get_if<std::string>(&data_))
            return static_cast<double>(s->size());
        return 0;
    }

    // A string as is; the empty string for a number or empty.
    const std::string& AsText() const {
        static const std::string empty;
        const std::string* s = std::get_if<std::string>(&data_);
        return s ? *s : empty;
    }

    bool operator==(const TLUMXValue&) const = default;

private:
    std::variant<std::monostate, double, std::string> data_;
};

} // namespace lumbrix
