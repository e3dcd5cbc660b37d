/*
 * Replays a frame's draw list through SDL along one of three paths: nothing, the whole list, or
 * only the rectangles that changed. The choice rests on comparing the new list with the one kept
 * from the last frame, which means something only while the frame size stays the same and the old
 * pixels are still valid. Each path ends by swapping the two lists, so the next frame has
 * something to compare with and the caller gets back an empty vector.
 */
#include "platform/render/sdl_executor.h"

#include <unordered_map>

namespace mirabu::render {

// Rotated copies are refused because `dst` describes them before the turn, so their corners could
// leave gaps. In an 800 × 600 frame, an opaque `dst` at (-2, -2) sized 804 × 604 passes.
bool SdlExecutor::coversWindow(const Op& op, int frameW, int frameH) {
    return !op.blend && !op.hasClip && op.kind != Op::Kind::CopyRotated && op.dst.x <= 0 && op.dst.y <= 0 &&
           op.dst.x + op.dst.w >= frameW && op.dst.y + op.dst.h >= frameH;
}

void SdlExecutor::run(const Op& op, const SDL_Rect* limit, RenderStats& stats) {
    SDL_Rect clip;
    bool clipped = false;
    if (op.hasClip && limit) {
        // An op wholly outside the limit returns here and is not counted as a draw call.
        if (!SDL_IntersectRect(&op.clip, limit, &clip)) return;
        clipped = true;
    } else if (op.hasClip || limit) {
        clip = op.hasClip ? op.clip : *limit;
        clipped = true;
    }
    // The clip is renderer state left over from the op before, so it is set every time, to null as
    // well.
    SDL_RenderSetClipRect(sdl_, clipped ? &clip : nullptr);
    switch (op.kind) {
        case Op::Kind::Clear:
        case Op::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(sdl_, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl_, op.r, op.g, op.b, op.a);
            SDL_RenderFillRectF(sdl_, &op.dst);
            break;
        }
        case Op::Kind::Copy:
        case Op::Kind::CopyRotated:
            SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
            SDL_SetTextureAlphaMod(op.texture, op.a);
            SDL_SetTextureBlendMode(op.texture, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            if (op.kind == Op::Kind::CopyRotated)
                SDL_RenderCopyExF(sdl_, op.texture, nullptr, &op.dst, op.angle, nullptr, SDL_FLIP_NONE);
            else if (op.hasSrc) {
                const SDL_Rect dst{int(op.dst.x), int(op.dst.y), int(op.dst.w), int(op.dst.h)};
                SDL_RenderCopy(sdl_, op.texture, &op.src, &dst);
            } else
                SDL_RenderCopyF(sdl_, op.texture, nullptr, &op.dst);
            break;
    }
    ++stats.drawCalls;
}

bool SdlExecutor::sameList(const std::vector<Op>& ops) const {
    if (ops.size() != previous.size()) return false;
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (!ops[i].sameAs(previous[i])) return false;
    return true;
}

void SdlExecutor::execute(std::vector<Op>& ops, int frameW, int frameH, RenderStats& stats) {
    // The clear is skipped when the first draw covers the window opaquely (the backdrop).
    const std::size_t first = ops.size() > 1 && coversWindow(ops[1], frameW, frameH) ? 1 : 0;
    // A new size forces a whole draw, since the old rectangles and pixels belong to another
    // layout.
    const bool comparable = !invalid && !previous.empty() && frameW == previousW && frameH == previousH;
    invalid = false;
    bool full = !partial || !comparable;
    std::vector<SDL_Rect> dirty;
    stats.unchanged = false;
    if (!partial && skipUnchanged && comparable && sameList(ops)) {
        stats.unchanged = true;
        std::swap(previous, ops);
        ops.clear();
        return;
    }
    if (!full) {
        // Ops present in both lists, in the same order, draw the same pixels; the others
        // (new, gone or changed) mark their rectangles dirty.
        std::unordered_multimap<std::size_t, std::size_t> old;
        old.reserve(previous.size());
        for (std::size_t i = 0; i < previous.size(); ++i) old.emplace(previous[i].hash(), i);
        std::vector<bool> matchedOld(previous.size(), false);
        long lastMatched = -1;
        for (const Op& op : ops) {
            bool found = false;
            auto range = old.equal_range(op.hash());
            for (auto it = range.first; it != range.second; ++it) {
                // Each old op pairs with one new op at most: if the new list holds an op twice and
                // the old one once, the second copy becomes dirty.
                if (!matchedOld[it->second] && previous[it->second].sameAs(op)) {
                    matchedOld[it->second] = true;
                    // Old A, B against new B, A: B matches index 1, then A matches index 0, which
                    // is lower. Overlaps may now look different though neither op is dirty, so all
                    // is redrawn.
                    if (long(it->second) < lastMatched) full = true;  // reordered
                    lastMatched = long(it->second);
                    found = true;
                    break;
                }
            }
            if (!found) addDirty(dirty, op.bounds());
        }
        // What vanished must be painted over too, so its old rectangle counts.
        for (std::size_t i = 0; i < previous.size(); ++i)
            if (!matchedOld[i]) addDirty(dirty, previous[i].bounds());
    }
    if (full) {
        for (std::size_t i = first; i < ops.size(); ++i) run(ops[i], nullptr, stats);
    } else {
        stats.unchanged = dirty.empty();
        const SDL_Rect screen{0, 0, frameW, frameH};
        for (const SDL_Rect& d : dirty) {
            SDL_Rect cut;
            if (!SDL_IntersectRect(&d, &screen, &cut)) continue;
            for (std::size_t i = 0; i < ops.size(); ++i) {
                const SDL_Rect b = ops[i].bounds();
                // Op 0 runs for every dirty rectangle, so each is rebuilt from the bottom of the
                // list up.
                if (i == 0 || SDL_HasIntersection(&b, &cut)) run(ops[i], &cut, stats);
            }
        }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    previousW = frameW;
    previousH = frameH;
    std::swap(previous, ops);
    ops.clear();
}

}  // namespace mirabu::render
