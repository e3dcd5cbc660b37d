// Small value types shared by every host interface.
#pragma once

#include <cstdint>

namespace mirabu::host {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Linear colour with channels in [0, 1].
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;

    // 0xRRGGBB or 0xRRGGBBAA written as in a style sheet.
    static constexpr Color Rgb(std::uint32_t rgb, float alpha = 1.0f) {
        return Color{float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                     float(rgb & 0xff) / 255.0f, alpha};
    }
};

// Axis-aligned rectangle in world pixels: centre and full size.
struct Rect {
    float cx = 0.0f;
    float cy = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool contains(float x, float y) const {
        return x >= cx - w * 0.5f && x <= cx + w * 0.5f && y >= cy - h * 0.5f && y <= cy + h * 0.5f;
    }
};

}  // namespace mirabu::host
