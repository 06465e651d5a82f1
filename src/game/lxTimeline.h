#pragma once
// The quest's states at its last waits. A wait point is what a save holds
// (the context's saved state, with the music and the looped sounds) plus
// what a save lacks: the random generator's state, where the pane was
// scrolled when the reader went on, and the reader's answers since the wait
// before, which led to it. Points are values, copied and compared. The
// timeline keeps them in the order they were reached, up to a number and a
// size, the oldest dropped first; undo walks back through them and redo
// forward again, and a point reached by playing on from an earlier one
// drops the points after that one, unless it is the very point that came
// next.

#include "game/lxHostAnswers.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxFiler;

struct TlxWaitPoint {
    std::string State;  // the context's saved state
    std::string Random; // the random generator's state
    // The pane's scroll when the reader went on from here; below 0: at the
    // end of the text.
    float Scroll = -1;
    std::vector<TlxAnswer> Answers;

    // Points are the same when the quest stands the same: the state and the
    // generator. Where the pane stood and how the reader came there do not
    // count.
    bool SameState(const TlxWaitPoint& other) const {
        return State == other.State && Random == other.Random;
    }
    // Memory held, roughly.
    std::size_t Bytes() const;

    // Everything but the state, as a block of a file that holds the state
    // too; Read raises EmoxStreamError for damage.
    void WriteExtras(TmoxFiler& filer) const;
    void ReadExtras(TmoxFiler& filer);
};

class TlxTimeline {
public:
    static constexpr std::size_t kMaxPoints = 200;
    static constexpr std::size_t kMaxBytes = 64u << 20;

    // At most `points` points (at least 1) and `bytes` bytes; the newest
    // point is kept whatever its size.
    void SetLimits(std::size_t points, std::size_t bytes);

    // A point reached by playing. The same state as the current point
    // changes nothing (false). The state of the point after the current one
    // moves there, keeping the points after it; any other state drops them
    // and is added. The answers go with the point.
    bool Record(TlxWaitPoint point);
    // The point the quest stands at; null when there is none.
    const TlxWaitPoint* Current() const;
    TlxWaitPoint* Current();

    bool CanUndo() const { return position_ > 0 && !points_.empty(); }
    bool CanRedo() const { return position_ + 1 < points_.size(); }
    // The point before (after) the current one, which becomes current; null
    // when there is none.
    const TlxWaitPoint* Undo();
    const TlxWaitPoint* Redo();
    void ClearRedo() { DropAfterCurrent(); }
    void Clear();

    std::size_t Count() const { return points_.size(); }
    // Of the current point, from 0.
    std::size_t Position() const { return position_; }
    std::size_t Bytes() const { return bytes_; }

private:
    void DropAfterCurrent();
    void Trim();

    std::deque<TlxWaitPoint> points_;
    std::size_t position_ = 0;
    std::size_t bytes_ = 0;
    std::size_t max_points_ = kMaxPoints;
    std::size_t max_bytes_ = kMaxBytes;
};

} // namespace lumbrix
