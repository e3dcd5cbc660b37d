// Rewrites an SVG document so that it renders at exactly width × height pixels, stretched
// on each axis, as an image that does not keep its aspect is drawn. The rasteriser alone
// only scales uniformly.
#pragma once

#include <string>
#include <string_view>

namespace mirabu::render {

// The document with its root element's width and height set to the given pixels, its
// viewBox kept (or made from the old width and height) and preserveAspectRatio "none".
// Returns the text unchanged when it has no root <svg> element or no size to stretch.
//
// With `part` (fractions of the whole image: x, y, width, height in [0, 1], y down), only
// that part of the image is rendered into the width × height pixels: a large image cut by
// the window's edges is rasterised no larger than what shows.
struct SvgPart {
    double x = 0, y = 0, w = 1, h = 1;
};
std::string StretchedSvg(std::string_view svg, int width, int height, const SvgPart* part = nullptr);

}  // namespace mirabu::render
