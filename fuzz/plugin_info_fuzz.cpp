// The description record a selection plug-in fills (PluginInfo), read back as the plug-in dialog lists it.
// Input: the record's bytes as the plug-in left them (any length; the rest of the 662 bytes zero). Texts
// stay within their fields, at most four parameters, each with its maximum not below its minimum and its
// default between them; a typed value is always clamped into the range.
#include <cstdlib>
#include <string>

#include "analysis/logic/plugin_select_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PluginDescription d = ReadPluginInfo(data, size);
    if (d.name.size() > 80 || d.designer.size() > 30 || d.target.size() > 130 || d.notes.size() > 300) std::abort();
    if (d.paramCount < 0 || d.paramCount > kPluginMaxParams) std::abort();
    for (const PluginParam& p : d.params) {
        if (p.name.size() > 14 || p.maximum < p.minimum || p.initial < p.minimum || p.initial > p.maximum) std::abort();
        const std::string typed(reinterpret_cast<const char*>(data), size < 24 ? size : 24);
        const int v = PluginParamFromText(p, typed.c_str());
        if (v < p.minimum || v > p.maximum) std::abort();
    }
    int edits[kPluginMaxParams] = {1, 2, 3, 4};
    int32_t values[kPluginMaxParams];
    PluginRunValues(d, edits, values);
    for (int k = d.paramCount; k < kPluginMaxParams; ++k)
        if (values[k] != 0) std::abort();
    return 0;
}
