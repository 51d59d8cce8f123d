#pragma once
// Small value types shared by the grid base and the data grid: sets of flags, rectangles
// in the platform's exclusive-right/bottom form, cell coordinates, shift states and key codes.
#include <QRect>
#include <cstdint>
#include <initializer_list>

namespace grid {

// A set of enumeration members stored as bits (ordinal i is bit i), as the platform's sets.
template <typename E>
class Flags {
public:
    constexpr Flags() = default;
    constexpr Flags(std::initializer_list<E> members) {
        for (E m : members) bits_ |= Bit(m);
    }
    static constexpr Flags FromInt(uint32_t bits) { Flags f; f.bits_ = bits; return f; }
    constexpr uint32_t ToInt() const { return bits_; }
    constexpr bool Has(E m) const { return (bits_ & Bit(m)) != 0; }
    constexpr void Include(E m) { bits_ |= Bit(m); }
    constexpr void Exclude(E m) { bits_ &= ~Bit(m); }
    constexpr void Set(E m, bool on) { on ? Include(m) : Exclude(m); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const Flags&) const = default;
    constexpr Flags operator|(Flags o) const { return FromInt(bits_ | o.bits_); }
    constexpr Flags operator&(Flags o) const { return FromInt(bits_ & o.bits_); }
    constexpr Flags operator^(Flags o) const { return FromInt(bits_ ^ o.bits_); }

private:
    static constexpr uint32_t Bit(E m) { return uint32_t(1) << static_cast<int>(m); }
    uint32_t bits_ = 0;
};

// Rectangle with exclusive Right and Bottom, so that the painting arithmetic reads as written.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    void Inflate(int dx, int dy) { Left -= dx; Top -= dy; Right += dx; Bottom += dy; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    bool operator==(const TRect&) const = default;
};

struct TGridCoord {
    int X = -1;
    int Y = -1;
    bool operator==(const TGridCoord&) const = default;
};

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

enum class TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Flags<TGridDrawStateItem>;

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Flags<TShiftStateItem>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Virtual-key codes the keyboard handling speaks in.
namespace vk {
constexpr int VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
              VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
              VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
              VK_F2 = 113;
}  // namespace vk

// Where the item at index i is after the item at `from` moved to `to` in one list: the moved
// one at `to`, those in between one place toward `from`, the rest where they were.
constexpr int MovedIndex(int i, int from, int to) {
    if (i == from) return to;
    if (from < to && i > from && i <= to) return i - 1;
    if (to < from && i >= to && i < from) return i + 1;
    return i;
}

// Key plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 for a key above 255.
inline uint16_t ShortCut(int key, TShiftState shift) {
    if (key & 0xFF00) return 0;
    uint16_t r = uint16_t(key);
    if (shift.Has(TShiftStateItem::ssShift)) r |= 0x2000;
    if (shift.Has(TShiftStateItem::ssCtrl)) r |= 0x4000;
    if (shift.Has(TShiftStateItem::ssAlt)) r |= 0x8000;
    return r;
}

}  // namespace grid
