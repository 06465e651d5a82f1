/*
 * Keeps the wait points in one deque, with position_ as the index of the current one and bytes_ as
 * a running total of their sizes. Undo and Redo only move the index, while Record and Trim also
 * add or remove points and adjust the total as they go. Whatever takes points away has to leave
 * position_ on an existing point, or at 0 when none is left.
 */
#include "game/lxTimeline.h"

#include "base/filer.h"

#include <algorithm>

namespace lumbrix {

// --- Wait points ------------------------------------------------------------------

std::size_t TlxWaitPoint::Bytes() const {
    // Strings count by capacity, not length, as that is the memory they hold.
    std::size_t bytes = sizeof(TlxWaitPoint) + State.capacity() + Random.capacity();
    for (const TlxAnswer& answer : Answers)
        bytes += sizeof(TlxAnswer) + answer.Shown.capacity();
    return bytes;
}

void TlxWaitPoint::WriteExtras(TmoxFiler& filer) const {
    filer.WriteString(Random);
    filer.WriteSingle(Scroll);
    filer.WriteInt(static_cast<std::int32_t>(Answers.size()));
    for (const TlxAnswer& answer : Answers) {
        filer.WriteByte(answer.Kind);
        filer.WriteString(answer.Shown);
    }
}

// Reads the fields in the order WriteExtras wrote them, so the two must change together. A count
// of 0 or less gives no answers.
void TlxWaitPoint::ReadExtras(TmoxFiler& filer) {
    std::string random = filer.ReadString();
    const float scroll = filer.ReadSingle();
    std::vector<TlxAnswer> answers;
    for (std::int32_t n = filer.ReadInt(); n > 0; --n) {
        TlxAnswer answer;
        const std::uint8_t kind = filer.ReadByte();
        // The byte is checked before the cast, so a value above Reload never becomes a TKind.
        if (kind > TlxAnswer::Reload)
            throw EmoxStreamError("unknown answer");
        answer.Kind = static_cast<TlxAnswer::TKind>(kind);
        answer.Shown = filer.ReadString();
        answers.push_back(std::move(answer));
    }
    // Members change only after every read has succeeded: an exception part way leaves the point
    // as it was.
    Random = std::move(random);
    Scroll = scroll;
    Answers = std::move(answers);
}

// --- The timeline -----------------------------------------------------------------

void TlxTimeline::SetLimits(std::size_t points, std::size_t bytes) {
    max_points_ = std::max<std::size_t>(points, 1);
    max_bytes_ = bytes;
    Trim();
}

bool TlxTimeline::Record(TlxWaitPoint point) {
    if (const TlxWaitPoint* current = Current(); current && current->SameState(point))
        return false;
    if (CanRedo() && points_[position_ + 1].SameState(point)) {
        // The reader made the choice made before: the outcome is the one
        // that came next, and the later points still follow it.
        ++position_;
        TlxWaitPoint& next = points_[position_];
        // The size comes off with the old answers and goes back with the new ones. The stored
        // state, generator and scroll stay.
        bytes_ -= next.Bytes();
        next.Answers = std::move(point.Answers);
        bytes_ += next.Bytes();
        return true;
    }
    // Later points go first, so that the new one lands right after the current. At position 1 of
    // four points, points 2 and 3 are dropped and the new one gets index 2.
    DropAfterCurrent();
    bytes_ += point.Bytes();
    points_.push_back(std::move(point));
    position_ = points_.size() - 1;
    Trim();
    return true;
}

const TlxWaitPoint* TlxTimeline::Current() const {
    return points_.empty() ? nullptr : &points_[position_];
}

TlxWaitPoint* TlxTimeline::Current() {
    return points_.empty() ? nullptr : &points_[position_];
}

const TlxWaitPoint* TlxTimeline::Undo() {
    if (!CanUndo())
        return nullptr;
    --position_;
    return &points_[position_];
}

const TlxWaitPoint* TlxTimeline::Redo() {
    if (!CanRedo())
        return nullptr;
    ++position_;
    return &points_[position_];
}

void TlxTimeline::Clear() {
    points_.clear();
    position_ = 0;
    bytes_ = 0;
}

void TlxTimeline::DropAfterCurrent() {
    while (CanRedo()) {
        bytes_ -= points_.back().Bytes();
        points_.pop_back();
    }
}

void TlxTimeline::Trim() {
    while (points_.size() > 1 && (points_.size() > max_points_ || bytes_ > max_bytes_)) {
        // The oldest goes; the current point is never the only one left to go.
        if (position_ == 0) {
            // The current point is at the front here, so the far end of the redo points gives way
            // and position_ stays 0.
            bytes_ -= points_.back().Bytes();
            points_.pop_back();
            continue;
        }
        bytes_ -= points_.front().Bytes();
        points_.pop_front();
        // Every index moves down by one with the front gone. With a limit of 2 and three points at
        // position 2, the current point ends up at 1.
        --position_;
    }
}

} // namespace lumbrix
