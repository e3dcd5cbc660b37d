/*
 * Keeps the list of dirty rectangles short by merging near neighbours.
 */
#include "platform/render/draw_list.h"

namespace mirabu::render {

void addDirty(std::vector<SDL_Rect>& list, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    bool merged = true;
    // A merge enlarges r, which may then reach entries already passed, so the scan restarts.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Grown for the test only: x 0 to 10 merges with a start at 17, not 18.
            SDL_Rect grown{list[i].x - 8, list[i].y - 8, list[i].w + 16, list[i].h + 16};
            if (SDL_HasIntersection(&grown, &r)) {
                SDL_UnionRect(&list[i], &r, &r);
                list.erase(list.begin() + long(i));
                merged = true;
                break;
            }
        }
    }
    list.push_back(r);
    if (list.size() > 6) {
        SDL_Rect all = list[0];
        for (const auto& d : list) SDL_UnionRect(&all, &d, &all);
        list.assign(1, all);
    }
}

}  // namespace mirabu::render
