/*
 * Recurses depth first, keeping no list: each pass asks the store again what remains.
 */
#include "uninstall/logic/uninstall_key_tree.h"

void DeleteUninstallKeyTree(IUninstallKeys& keys, const std::string& path)
{
    if (!keys.Exists(path)) return;
    unsigned index = 0;  // the sub-keys before this one stay
    std::string name;
    while (keys.SubKey(path, index, &name)) {
        if (name.empty()) {
            ++index;
            continue;
        }
        const std::string child = path + "\\" + name;
        DeleteUninstallKeyTree(keys, child);
        // Deletion shifts later sub-keys down, so index advances only past survivors.
        if (keys.Exists(child)) ++index;
    }
    keys.Delete(path);
}
