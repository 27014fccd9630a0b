#pragma once

#include <QtGlobal>

// A colour as the trainer names it: fixed RGB, or one of the desktop's system colours,
// which only the window can resolve.
struct Color {
    enum Role : quint8 { Rgb, InfoBackground, Desktop, ButtonFace, ScrollBar, WindowText };
    Role role = Rgb;
    quint8 r = 0, g = 0, b = 0;

    static constexpr Color rgb(int r, int g, int b) { return Color{Rgb, quint8(r), quint8(g), quint8(b)}; }
    static constexpr Color system(Role role) { return Color{role, 0, 0, 0}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

namespace Colors {
inline constexpr Color Black = Color::rgb(0, 0, 0);
inline constexpr Color White = Color::rgb(255, 255, 255);
inline constexpr Color Red = Color::rgb(255, 0, 0);
inline constexpr Color Green = Color::rgb(0, 128, 0);
inline constexpr Color Lime = Color::rgb(0, 255, 0);
inline constexpr Color Yellow = Color::rgb(255, 255, 0);
inline constexpr Color Maroon = Color::rgb(128, 0, 0);
inline constexpr Color Olive = Color::rgb(128, 128, 0);
inline constexpr Color Aqua = Color::rgb(0, 255, 255);
inline constexpr Color Fuchsia = Color::rgb(255, 0, 255);
inline constexpr Color Navy = Color::rgb(0, 0, 128);
inline constexpr Color InfoBk = Color::system(Color::InfoBackground);
} // namespace Colors
