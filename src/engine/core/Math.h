#pragma once
// Small value types shared by every layer of the runtime.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(Vec3 a, Vec3 b) = default;
};

// An axis-aligned rectangle; x grows to the right, y grows downwards (screen form).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Local placement of an object relative to its parent (world units, y up, degrees about z).
struct Transform {
    Vec3 localPosition;
    float rotation = 0.0f;
    Vec2 localScale{1.0f, 1.0f};
};

}  // namespace engine
