#pragma once
// What stands behind a button, link, menu entry or clickable decorator: a
// target location, a kind and parameter texts, found by an action key.

#include "core/lumxValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxFiler;

// The kind of a target: plain, written with a leading "!", or with "%".
// Dialects whose buttons and links carry code add two kinds without a
// label: code to run (the one parameter is the code) and a menu of actions
// (the first parameter is a label prefix, the others the actions, each
// leading to the label prefix + action).
enum TLUMXActionKind : std::uint8_t {
    akPlain = 0,
    akLocal = 1,
    akMenu = 2,
    akCode = 3,
    akActionList = 4,
};

// A parameter as written; `Value` is set once the parameter was evaluated
// (a button's parameters are evaluated when it is first performed).
struct TLUMXActionParam {
    std::string Text;
    std::optional<TLUMXValue> Value;
};

class ILUMXActionData {
public:
    virtual ~ILUMXActionData() = default;
    virtual std::uint8_t Kind() const = 0;
    // Label index of the target; below 0 means none.
    virtual std::int32_t LabelIdx() const = 0;
    virtual std::vector<TLUMXActionParam>& Params() = 0;
    virtual const std::vector<TLUMXActionParam>& Params() const = 0;
    // Label index, kind, parameter count and the parameter texts (never
    // their values).
    virtual void SaveTo(TmoxFiler& filer) const = 0;
};

using TLUMXActionPtr = std::shared_ptr<ILUMXActionData>;

class TLUMXActionData : public ILUMXActionData {
public:
    TLUMXActionData(std::int32_t label_idx, std::uint8_t kind,
                    const std::vector<std::string>& param_texts = {});

    std::uint8_t Kind() const override { return kind_; }
    std::int32_t LabelIdx() const override { return label_idx_; }
    std::vector<TLUMXActionParam>& Params() override { return params_; }
    const std::vector<TLUMXActionParam>& Params() const override { return params_; }
    void SaveTo(TmoxFiler& filer) const override;

private:
    std::int32_t label_idx_;
    std::uint8_t kind_;
    std::vector<TLUMXActionParam> params_;
};

// The text an action key is made of: kind digit, "-", label index, and "-"
// with each parameter text.
std::string ActionKeyText(const ILUMXActionData& action);

// MD5 of the key text as four little-endian 32-bit words, each written as
// eight upper-case hexadecimal digits. Equal targets with equal parameter
// texts give equal keys.
std::string ActionKey(const ILUMXActionData& action);

// Actions by key, in key order.
using TLUMXActionTable = std::map<std::string, TLUMXActionPtr, std::less<>>;

// A choice button or a menu entry; an empty key marks a phantom that leads
// nowhere.
struct TLUMXButton {
    std::string Caption;
    std::string Key;

    bool operator==(const TLUMXButton&) const = default;
};

} // namespace lumbrix
