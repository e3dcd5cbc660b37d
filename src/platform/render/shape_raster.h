// Rasterises a procedural Shape (rounded rectangle or ellipse, vertical gradient, inner
// stroke, soft drop shadow) into straight-alpha RGBA pixels. Pure CPU code, no SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "host/ui.h"

namespace mirabu::render {

struct ShapeRaster {
    int width = 0;      // pixels, including the margin
    int height = 0;
    int marginLeft = 0;  // pixels between the raster's edge and the shape's rectangle
    int marginTop = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha, row-major
};

// `pixelW` × `pixelH` is the shape's rectangle on screen; `unitsToPixels` converts the
// shape's own units (radius, stroke, shadow) to pixels. The raster grows by a margin
// wide enough for the shadow.
ShapeRaster RasteriseShape(const host::Shape& shape, int pixelW, int pixelH, float unitsToPixels);

}  // namespace mirabu::render
