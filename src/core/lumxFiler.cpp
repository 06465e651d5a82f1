/*
 * Moves quest values through the typed filer: the writer puts one tag byte ahead of the payload,
 * and the reader takes both in that same order.
 */
#include "core/lumxFiler.h"

namespace lumbrix {

void ReadValue(TmoxFiler& filer, TLUMXValue& value) {
    switch (filer.ReadByte()) {
    case 1:
        value = TLUMXValue(filer.ReadString());
        break;
    case 2:
        value = TLUMXValue(filer.ReadDouble());
        break;
    default:
        break;
    }
}

void WriteValue(TmoxFiler& filer, const TLUMXValue& value) {
    if (value.IsString()) {
        filer.WriteByte(1);
        filer.WriteString(value.AsText());
    } else {
        filer.WriteByte(2);
        filer.WriteDouble(value.AsNumber());
    }
}

} // namespace lumbrix
