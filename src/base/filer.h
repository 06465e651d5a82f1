#pragma once
// The little-endian typed reader and writer through which everything that
// saves writes save files. It wraps a stream it does not own, or, faster for
// states kept in memory, a string it appends to or bytes it reads.

#include "base/geometry.h"

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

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
    // Appends to `out`, which outlives the filer.
    explicit TmoxFiler(std::string& out) : text_out_(&out) {}
    // Reads `in`, which outlives the filer.
    explicit TmoxFiler(std::string_view in) : text_in_(in), reads_text_(true) {}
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
    std::string* text_out_ = nullptr;
    std::string_view text_in_;
    std::size_t text_pos_ = 0;
    bool reads_text_ = false;
};

} // namespace lumbrix
