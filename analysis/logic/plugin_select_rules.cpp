// Plug-in screening's windows-free rules (see plugin_select_rules.h).
#include "analysis/logic/plugin_select_rules.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns a plug-in's raw record into bounded strings and ordered ranges, then applies those ranges
// to edited values. Texts end at their first zero byte or at the field's end, so an unterminated
// field does not run into the next. ReadPluginInfo orders each range before ClampPluginParam
// relies on it.
std::string PluginField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

PluginDescription ReadPluginInfo(const uint8_t* record, size_t size)
{
    PluginInfo info;
    // Zeroed first, so a null or short record leaves zeros.
    std::memset(&info, 0, sizeof info);
    if (record) std::memcpy(&info, record, size < sizeof info ? size : sizeof info);
    PluginDescription d;
    d.name = PluginField(info.name, sizeof info.name);
    d.designer = PluginField(info.designer, sizeof info.designer);
    d.target = PluginField(info.target, sizeof info.target);
    d.notes = PluginField(info.notes, sizeof info.notes);
    const int count = info.paramCount;
    d.paramCount = count < 0 ? 0 : count > kPluginMaxParams ? kPluginMaxParams : count;
    for (int k = 0; k < kPluginMaxParams; ++k) {
        const PluginParamInfo p = info.params[k];
        PluginParam& out = d.params[k];
        out.name = PluginField(p.name, sizeof p.name);
        out.minimum = p.minimum;
        out.maximum = p.maximum < p.minimum ? p.minimum : p.maximum;
        // Needs the range already set in out: minimum 10, maximum 5 and initial 3 become 10, 10
        // and 10.
        out.initial = ClampPluginParam(out, p.initial);
    }
    return d;
}

int ClampPluginParam(const PluginParam& param, long long value)
{
    // Compared as long long before narrowing, so a number too large for int ends at the bound.
    if (value < param.minimum) return param.minimum;
    if (value > param.maximum) return param.maximum;
    return static_cast<int>(value);
}

int PluginParamFromText(const PluginParam& param, const char* text)
{
    // Null or non-numeric text counts as 0 and is then clamped, giving 5 in a range of 5 to 50.
    return ClampPluginParam(param, text ? std::strtoll(text, nullptr, 10) : 0);
}

void PluginRunValues(const PluginDescription& plugin, const int edits[kPluginMaxParams], int32_t out[kPluginMaxParams])
{
    for (int k = 0; k < kPluginMaxParams; ++k) out[k] = k < plugin.paramCount ? edits[k] : 0;
}
