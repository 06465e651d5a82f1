#pragma once
// The little-endian typed reader and writer through which everything that
// saves writes save files. It wraps a stream it does not own.

#include "base/geometry.h"

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace lumbrix {

// A typed stream that ends early or cannot be read or written.
class EmoxStreamError : public std::runtime_error {
public:
    explicit EmoxStreamError(const std::string& message) : std::runtime_error(message) {}
};

class TmoxFiler {
public:
    explicit TmoxFiler(std::istream& in) : in_(&in) {}
    explicit TmoxFiler(std::ostream& out) : out_(&out) {}
    virtual ~TmoxFiler() = default;

    // Reads throw EmoxStreamError when the stream ends early; writes throw it
    // when the stream fails.
    bool ReadBool();
    std::uint8_t ReadByte();
    std::int32_t ReadInt();
    std::uint32_t ReadCardinal();
    float ReadSingle();
    double ReadDouble();
    TmoxPoint ReadPoint();
    std::string ReadString();
    void ReadBytes(void* data, std::size_t size);
    // Reading has reached the end of the stream: nothing follows.
    bool AtEnd();

    void WriteBool(bool value);
    void WriteByte(std::uint8_t value);
    void WriteInt(std::int32_t value);
    void WriteCardinal(std::uint32_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WritePoint(TmoxPoint value);
    void WriteString(const std::string& value);
    void WriteBytes(const void* data, std::size_t size);

private:
    std::istream* in_ = nullptr;
    std::ostream* out_ = nullptr;
};

} // namespace lumbrix
