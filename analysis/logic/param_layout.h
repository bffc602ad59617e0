// The parameter panel's text layout: a formula's parameter text laid out as prose rows of a fixed
// width with the room of an edit box at each "Param#" marker. Windows-free: the panel paints the rows
// and places its six boxes where this says.
#pragma once

#include <string>
#include <vector>

constexpr int kParamPlaces = 6;

struct ParamPlace {
    int row = -1;
    int column = -1;
};

struct ParamLayout {
    std::vector<std::string> rows;
    // places[k]: where the box of parameter k starts (the k-th marker of the text, whatever its digit);
    // row -1 for a parameter without a marker. Markers beyond the sixth get no box and no room.
    ParamPlace places[kParamPlaces];
    int placeCount = 0;
};

// Lays out the text (lines split at CR LF) in rows of `columns` bytes with `boxCells` bytes of room at
// each marker ("Param#" and the digit behind it). A marker whose box would not fit in the rest of its row
// starts the next row; a double-byte character never straddles two rows (a blank takes the row's last
// byte instead).
ParamLayout LayoutParamText(const std::string& text, int columns, int boxCells);

// An up-down click: the value above the maximum becomes the minimum and below the minimum the maximum.
float WrapParamValue(float value, float minValue, float maxValue);
// An applied edit: the value clamped into the parameter's range.
float ClampParamValue(float value, float minValue, float maxValue);
// An edit's text as a number; text that is not a number reads as 0.
double ParamTextValue(const std::string& text);
// "%5.f" of a value with the blanks trimmed, as the panel and the condition list show it.
std::string ParamValueText(float value);
