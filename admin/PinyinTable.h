#pragma once
// Pinyin initials of the 6,763 GB2312 Chinese characters (levels 1 and 2), generated into
// PinyinTable.cpp by tools/gen-pinyin-table.py.
#include <cstdint>

struct PinyinTableEntry
{
    char16_t code;        // the character (all of GB2312 lies in the Basic Multilingual Plane)
    std::uint8_t initial; // index into kPinyinInitialNames; 0 = no initial consonant or no reading
};

inline constexpr int kPinyinTableSize = 6763;
inline constexpr int kPinyinInitialCount = 24;

// "", "b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h", "j", "q", "x",
// "zh", "ch", "sh", "r", "z", "c", "s", "y", "w"
extern const char* const kPinyinInitialNames[kPinyinInitialCount];
// Sorted by code, for binary search.
extern const PinyinTableEntry kPinyinTable[kPinyinTableSize];
