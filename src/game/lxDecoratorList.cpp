/*
 * Owns the named decorators of a scene and keeps them sorted from back to front, the order that
 * everything else here builds on. Drawing walks the list forwards and events walk it backwards, so
 * what is drawn last is asked first. FirstOverGUI splits the list into the part under the GUI and
 * the part over it. Updating frees the decorators that have died; until then drawing, events, key
 * targets and saving pass over them. Loading builds a separate list and takes it over only when
 * the whole record has been read.
 */
#include "game/lxDecoratorList.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "game/lxButtonDecorators.h"
#include "game/lxClickArea.h"
#include "game/lxContext.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTextDecorator.h"

#include <algorithm>
#include <stdexcept>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// Being noreturn, it can end a branch of LoadDecorator that has no value to return.
[[noreturn]] void Damaged() {
    throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
}

std::unique_ptr<TlxBaseDecorator> LoadDecorator(std::int32_t type, TmoxFiler& filer,
                                                TlxContext& context) {
    IlxResources& resources = context.Resources();
    switch (type) {
    case dtText:
        return TlxTextDecorator::Load(filer, context);
    case dtRectangle:
        return TlxRectangleDecorator::Load(filer);
    case dtImage:
        return TlxSpriteDecorator::Load(filer, resources);
    case dtAnimation:
        return TlxAnimationDecorator::Load(filer, resources);
    case dtGIF:
        return TlxGIFDecorator::Load(filer, resources);
    case dtClickArea:
        return TlxClickAreaDecorator::Load(filer, context);
    case dtImageButton:
        return TlxImageButtonDecorator::Load(filer, context);
    case dtTextButton:
        return TlxTextButtonDecorator::Load(filer, context);
    default:
        // The record's length is not known, so nothing after it can be read.
        Damaged();
    }
}

} // namespace

TlxDecoratorList::~TlxDecoratorList() = default;

// The decorator must not be null. A name already in the list, in whatever letter case, keeps its
// entry and spelling, but the old decorator is freed, so pointers to it become invalid.
TlxBaseDecorator& TlxDecoratorList::Add(std::string name,
                                        std::unique_ptr<TlxBaseDecorator> decorator) {
    // Taken before the pointer is moved away. It stays valid through the sort, which moves the
    // owning pointers and not the objects.
    TlxBaseDecorator& added = *decorator;
    decorator->SetOwner(this);
    const int index = IndexOf(name);
    if (index >= 0)
        entries_[Slot(index)].Decorator = std::move(decorator);
    else
        entries_.push_back({std::move(name), std::move(decorator)});
    Sort();
    return added;
}

int TlxDecoratorList::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (cp1251::EqualNoCase(entries_[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

TlxBaseDecorator* TlxDecoratorList::Find(std::string_view name) const {
    const int index = IndexOf(name);
    return index >= 0 ? entries_[Slot(index)].Decorator.get() : nullptr;
}

std::string TlxDecoratorList::NameOf(const TlxBaseDecorator* decorator) const {
    for (const TEntry& entry : entries_)
        if (entry.Decorator.get() == decorator)
            return entry.Name;
    return {};
}

// Frees the decorator and shifts later entries down by one; the index must be in range.
void TlxDecoratorList::Delete(int index) {
    entries_.erase(entries_.begin() + index);
}

void TlxDecoratorList::Clear() {
    entries_.clear();
}

void TlxDecoratorList::Sort() {
    // Depths 5, 0, -3 stay in that order, the farthest first. The stable sort leaves entries of
    // equal depth in their earlier order, so the later one is drawn on top.
    std::stable_sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) {
        return a.Decorator->Z() > b.Decorator->Z();
    });
}

void TlxDecoratorList::UpdateAll(float delta) {
    int i = 0;
    while (i < Count()) {
        TlxBaseDecorator& decorator = Decorator(i);
        decorator.Update(delta);
        // After a deletion the next entry has moved to index i, so i must not advance or that
        // entry would miss this update.
        if (decorator.Dead())
            Delete(i);
        else
            ++i;
    }
}

std::size_t TlxDecoratorList::FirstOverGUI() const {
    std::size_t i = 0;
    // Depths 5, 0, -1 give 2: depth 0 still counts as under the GUI. The scan stops at the first
    // negative depth and so needs a sorted list.
    while (i < entries_.size() && entries_[i].Decorator->Z() >= 0)
        ++i;
    return i;
}

void TlxDecoratorList::DrawUnderGUI(const TlxBaseDecorator* cursor) {
    const std::size_t end = FirstOverGUI();
    // A null cursor matches no entry, so nothing is skipped.
    for (std::size_t i = 0; i < end; ++i)
        if (entries_[i].Decorator.get() != cursor)
            entries_[i].Decorator->DrawIfVisible();
}

void TlxDecoratorList::DrawOverGUI(const TlxBaseDecorator* cursor) {
    for (std::size_t i = FirstOverGUI(); i < entries_.size(); ++i)
        if (entries_[i].Decorator.get() != cursor)
            entries_[i].Decorator->DrawIfVisible();
}

void TlxDecoratorList::OfferEvent(TmoxInputEvent& event, const TlxBaseDecorator* cursor,
                                  std::size_t first, std::size_t last) {
    // i runs one above the index, so that the unsigned counter can stop at first even when that is
    // 0. Once a source clears the event, the loop ends without touching the entries again.
    for (std::size_t i = last; i > first && !event.IsEmpty(); --i) {
        TlxBaseDecorator& decorator = *entries_[i - 1].Decorator;
        if (&decorator == cursor || !decorator.Visible() || decorator.Dead())
            continue;
        if (IlxActionSource* source = decorator.GetActionSource())
            source->ProcessEvent(event);
    }
}

void TlxDecoratorList::OfferEventOverGUI(TmoxInputEvent& event, const TlxBaseDecorator* cursor) {
    OfferEvent(event, cursor, FirstOverGUI(), entries_.size());
}

void TlxDecoratorList::OfferEventUnderGUI(TmoxInputEvent& event, const TlxBaseDecorator* cursor) {
    OfferEvent(event, cursor, 0, FirstOverGUI());
}

std::vector<TlxDecoratorList::TKeyTarget>
TlxDecoratorList::KeyTargets(const TlxBaseDecorator* cursor) const {
    // Targets carry copies of the names, not pointers, so they do not dangle when a decorator is
    // freed.
    std::vector<TKeyTarget> targets;
    for (const TEntry& entry : entries_) {
        TlxBaseDecorator& decorator = *entry.Decorator;
        if (&decorator == cursor || !decorator.Visible() || decorator.Dead())
            continue;
        if (IlxActionSource* source = decorator.GetActionSource())
            if (const std::optional<TmoxRect> rect = source->KeyTarget())
                targets.push_back({entry.Name, *rect});
    }
    // Reading order, top to bottom and then left to right: corners (200, 10), (50, 10), (0, 40) as
    // x, y come out as (50, 10), (200, 10), (0, 40).
    std::stable_sort(targets.begin(), targets.end(), [](const TKeyTarget& a, const TKeyTarget& b) {
        return a.Rect.Y1 != b.Rect.Y1 ? a.Rect.Y1 < b.Rect.Y1 : a.Rect.X1 < b.Rect.X1;
    });
    return targets;
}

bool TlxDecoratorList::ActivateKeyTarget(std::string_view name) {
    TlxBaseDecorator* decorator = Find(name);
    // The name may come from an earlier KeyTargets call, so the conditions are tested again.
    if (!decorator || !decorator->Visible() || decorator->Dead())
        return false;
    IlxActionSource* source = decorator->GetActionSource();
    if (!source || !source->KeyTarget())
        return false;
    // Last: the action may free the decorator.
    source->ActivateKeyTarget();
    return true;
}

bool TlxDecoratorList::KeyTargetAt(float x, float y, const TlxBaseDecorator* cursor) const {
    const std::vector<TKeyTarget> targets = KeyTargets(cursor);
    return std::any_of(targets.begin(), targets.end(), [&](const TKeyTarget& target) {
        return target.Rect.X1 <= x && x <= target.Rect.X2 && target.Rect.Y1 <= y &&
               y <= target.Rect.Y2;
    });
}

void TlxDecoratorList::SaveToFiler(TmoxFiler& filer) const {
    // A decorator its script removed is gone, though the list drops it only
    // at its next update.
    int count = 0;
    // The loader reads exactly this many records, so the count must use the same test for dead
    // entries as the loop below.
    for (const TEntry& entry : entries_)
        count += entry.Decorator->Dead() ? 0 : 1;
    filer.WriteInt(count);
    for (const TEntry& entry : entries_) {
        if (entry.Decorator->Dead())
            continue;
        const TlxDecoratorType type = entry.Decorator->TypeCode();
        // LoadDecorator has no case for dtNone, so such a record could not be read back.
        if (type == dtNone)
            throw std::logic_error(std::string("Запись неизвестного типа декоратора!"_cp));
        filer.WriteString(entry.Name);
        filer.WriteInt(type);
        entry.Decorator->SaveToFiler(filer);
    }
}

void TlxDecoratorList::LoadFromFiler(TmoxFiler& filer, TlxContext& context) {
    const std::int32_t count = filer.ReadInt();
    if (count < 0)
        Damaged();
    // If a record fails to load, the exception discards this list and the present decorators stay
    // untouched.
    TlxDecoratorList loaded;
    for (std::int32_t n = 0; n < count; ++n) {
        std::string name = filer.ReadString();
        const std::int32_t type = filer.ReadInt();
        // Records were saved in list order, so the stable sort in Add restores the order among
        // equal depths.
        loaded.Add(std::move(name), LoadDecorator(type, filer, context));
    }
    TakeFrom(loaded);
}

void TlxDecoratorList::TakeFrom(TlxDecoratorList& other) {
    entries_ = std::move(other.entries_);
    other.entries_.clear();
    // The owners still point at the other list, which in LoadFromFiler is a local about to be
    // destroyed.
    for (TEntry& entry : entries_)
        entry.Decorator->SetOwner(this);
}

} // namespace lumbrix
