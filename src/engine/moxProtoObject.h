#pragma once
// The base of engine objects that several owners share: textures, sprites,
// decorators, the font pool. Owners hold std::shared_ptr (whose count is
// atomic); the destructor is the release hook, run once when the last owner
// lets go. Interfaces are asked for with QueryInterface.

#include <memory>

namespace lumbrix {

class TmoxProtoObjectPrim : public std::enable_shared_from_this<TmoxProtoObjectPrim> {
public:
    TmoxProtoObjectPrim() = default;
    virtual ~TmoxProtoObjectPrim() = default;
    TmoxProtoObjectPrim(const TmoxProtoObjectPrim&) = delete;
    TmoxProtoObjectPrim& operator=(const TmoxProtoObjectPrim&) = delete;

    // The object as `I`, sharing ownership, or null when it does not
    // implement `I` (or is not owned by a shared_ptr).
    template <class I> std::shared_ptr<I> QueryInterface() {
        auto self = weak_from_this().lock();
        return std::dynamic_pointer_cast<I>(self);
    }

    // Number of owners right now.
    long RefCount() const { return weak_from_this().use_count(); }
};

class TmoxProtoObject : public TmoxProtoObjectPrim {};

} // namespace lumbrix
