// Plug-in screening (插件选股) without windows: the description record a selection plug-in fills, read
// back bounded, and the parameter rules of the dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct PluginParamInfo {
    char name[14];
    int32_t minimum;
    int32_t maximum;
    int32_t initial;
    int32_t unused;
};
// What a selection plug-in's GetCopyRightInfo fills.
struct PluginInfo {
    char name[80];
    char designer[30];
    char target[130];  // what it selects
    char notes[300];
    int16_t paramCount;
    PluginParamInfo params[4];
};
#pragma pack(pop)
static_assert(sizeof(PluginParamInfo) == 30, "plug-in parameters are 30 bytes");
static_assert(sizeof(PluginInfo) == 662, "PluginInfo is 662 bytes");

constexpr int kPluginMaxParams = 4;
constexpr int kPluginMaxListed = 100;

struct PluginParam {
    std::string name;
    int minimum = 0;
    int maximum = 0;
    int initial = 0;
};
// The description as the dialog uses it: texts cut at their fields, the count clamped to 0-4, a maximum
// below its minimum raised to it, the default clamped between them.
struct PluginDescription {
    std::string name, designer, target, notes;
    int paramCount = 0;
    PluginParam params[kPluginMaxParams];
};
// From the record as the plug-in left it (`size` bytes of it, the rest read as zero).
PluginDescription ReadPluginInfo(const uint8_t* record, size_t size);

// A parameter's edit text read as an integer and clamped to the parameter's range.
int ClampPluginParam(const PluginParam& param, long long value);
int PluginParamFromText(const PluginParam& param, const char* text);
// The values passed to a run: the edits' values for the parameters the plug-in has, 0 beyond.
void PluginRunValues(const PluginDescription& plugin, const int edits[kPluginMaxParams], int32_t out[kPluginMaxParams]);
