#pragma once
// The little-endian typed reader and writer through which everything that
// saves writes save files. It wraps a stream it does not own.

#include "core/lumxValue.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace lumbrix {

struct TmoxFilerPoint {
    float X = 0;
    float Y = 0;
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
    TmoxFilerPoint ReadPoint();
    std::string ReadString();
    void ReadBytes(void* data, std::size_t size);

    void WriteBool(bool value);
    void WriteByte(std::uint8_t value);
    void WriteInt(std::int32_t value);
    void WriteCardinal(std::uint32_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WritePoint(TmoxFilerPoint value);
    void WriteString(const std::string& value);
    void WriteBytes(const void* data, std::size_t size);

    // A quest value: tag 1 and a string, or tag 2 and a double (empty reads
    // back as 0). Reading another tag leaves `value` unchanged.
    void ReadValue(TLUMXValue& value);
    void WriteValue(const TLUMXValue& value);

private:
    std::istream* in_ = nullptr;
    std::ostream* out_ = nullptr;
};

// The filer the quest core creates; it adds nothing.
class TLUMXFiler : public TmoxFiler {
public:
    using TmoxFiler::TmoxFiler;
};

} // namespace lumbrix
