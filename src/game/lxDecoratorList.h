#pragma once
// The quest's decorators by name, in depth order: the list owns them, finds
// them by name in any letter case, keeps them sorted by depth (furthest back
// first), updates them every frame and saves them with the game.

#include "game/lxDecorator.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TlxContext;
class TmoxFiler;

class TlxDecoratorList {
public:
    TlxDecoratorList() = default;
    ~TlxDecoratorList();
    TlxDecoratorList(const TlxDecoratorList&) = delete;
    TlxDecoratorList& operator=(const TlxDecoratorList&) = delete;

    // Registers the decorator under the name; one of that name (in any case)
    // is freed and replaced. Sorts the list.
    TlxBaseDecorator& Add(std::string name, std::unique_ptr<TlxBaseDecorator> decorator);
    // -1 when none.
    int IndexOf(std::string_view name) const;
    TlxBaseDecorator* Find(std::string_view name) const;
    TlxBaseDecorator& Decorator(int index) const { return *entries_[Slot(index)].Decorator; }
    const std::string& Name(int index) const { return entries_[Slot(index)].Name; }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Delete(int index);
    void Clear();

    // By depth, highest first; decorators of equal depth keep their order.
    void Sort();
    // Updates every decorator and frees those that died.
    void UpdateAll(float delta);

    // Decorators at depth 0 and further back lie under the GUI (the text
    // pane, the buttons, the menus); nearer ones, at negative depths, over
    // it. Each pass draws the visible decorators of its side, furthest back
    // first, and leaves out the cursor decorator, which is drawn last of all.
    void DrawUnderGUI(const TlxBaseDecorator* cursor);
    void DrawOverGUI(const TlxBaseDecorator* cursor);
    // Input goes to the decorators over the GUI, then to the GUI, then to
    // those under it. Each pass offers the event to the visible action
    // sources of its side, nearest first, until one consumes it.
    void OfferEventOverGUI(TmoxInputEvent& event, const TlxBaseDecorator* cursor);
    void OfferEventUnderGUI(TmoxInputEvent& event, const TlxBaseDecorator* cursor);

    // What the keyboard reaches: the key targets of the visible action
    // sources (the cursor's left out), in reading order (top to bottom, then
    // left to right), by the decorators' names.
    struct TKeyTarget {
        std::string Name;
        TmoxRect Rect;
    };
    std::vector<TKeyTarget> KeyTargets(const TlxBaseDecorator* cursor) const;
    // Clicks the named decorator's key target; false when it has none now.
    bool ActivateKeyTarget(std::string_view name);
    // Whether a key target lies under the point.
    bool KeyTargetAt(float x, float y, const TlxBaseDecorator* cursor) const;

    // Where the random parameters of scripts draw from (0 <= r < 1); none
    // gives every range its lower end.
    void SetRandomSource(std::function<double()> random) { random_ = std::move(random); }
    const std::function<double()>& RandomSource() const { return random_; }
    // The name under which the decorator is registered, empty when none.
    std::string NameOf(const TlxBaseDecorator* decorator) const;

    // Count; per decorator its name, type code and record.
    void SaveToFiler(TmoxFiler& filer) const;
    // Reads a saved list in place of this one; a damaged list raises
    // ELUMXRunTimeError or EmoxStreamError and leaves this one as it was.
    void LoadFromFiler(TmoxFiler& filer, TlxContext& context);
    // Takes every decorator of `other`, in place of this list's own.
    void TakeFrom(TlxDecoratorList& other);

private:
    struct TEntry {
        std::string Name;
        std::unique_ptr<TlxBaseDecorator> Decorator;
    };

    static std::size_t Slot(int index) { return static_cast<std::size_t>(index); }
    // Entries [first, last) of the list, nearest first.
    void OfferEvent(TmoxInputEvent& event, const TlxBaseDecorator* cursor, std::size_t first,
                    std::size_t last);
    // The index of the first decorator in front of the GUI.
    std::size_t FirstOverGUI() const;

    std::vector<TEntry> entries_;
    std::function<double()> random_;
};

} // namespace lumbrix
