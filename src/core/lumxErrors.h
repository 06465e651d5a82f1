#pragma once
// Exceptions of the quest core. Messages are cp1251 text.

#include "base/filer.h"

#include <stdexcept>
#include <string>

namespace lumbrix {

// A quest run-time error: reported with the statement's location and skipped.
class ELUMXRunTimeError : public std::runtime_error {
public:
    explicit ELUMXRunTimeError(const std::string& message) : std::runtime_error(message) {}
};

// An error in an expression; its message starts with "Ошибка в выражении: ".
class ELUMXExpressionError : public ELUMXRunTimeError {
public:
    explicit ELUMXExpressionError(const std::string& message) : ELUMXRunTimeError(message) {}
};

// A quest file that cannot be decoded.
class ELUMXLoadError : public std::runtime_error {
public:
    explicit ELUMXLoadError(const std::string& message) : std::runtime_error(message) {}
};

// A text that numeric reading cannot take as a number (a PAUSE time, an
// argument of a built-in procedure). Like a division by zero it is no quest
// error: it leaves the interpreter, and the host shows it in every mode.
class ELUMXConversionError : public std::runtime_error {
public:
    explicit ELUMXConversionError(const std::string& message) : std::runtime_error(message) {}
};

// One Execute ran more statements than the interpreter's limit allows. Not
// a quest error: it leaves the interpreter and reaches the host.
class ELUMXStatementLimit : public std::runtime_error {
public:
    explicit ELUMXStatementLimit(const std::string& message) : std::runtime_error(message) {}
};

} // namespace lumbrix
