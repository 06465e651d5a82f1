#pragma once
// The properties of decorators that quests read and write through their
// decor_<name>_<property> variables. A property that the decorator's kind
// does not have is not handled: the variable then acts as an ordinary one.

#include "core/lumxValue.h"

#include <optional>
#include <string_view>

namespace lumbrix {

class TlxBaseDecorator;

// `property` is upper case. None when the kind lacks the property.
std::optional<TLUMXValue> ReadDecorProperty(TlxBaseDecorator& decorator, std::string_view property);
// True when handled. A value that the property cannot read raises
// ELUMXRunTimeError.
bool WriteDecorProperty(TlxBaseDecorator& decorator, std::string_view property,
                        const TLUMXValue& value);

} // namespace lumbrix
