// The walk that deletes a registry key with everything below it, over an abstract key store so that the
// refusals of a real registry can be played in a test. Windows-free.
#pragma once

#include <string>

class IUninstallKeys {
public:
    virtual ~IUninstallKeys() = default;
    virtual bool Exists(const std::string& path) = 0;
    // The name of the index-th sub-key of path: false when there is none; true with an empty name
    // when the name cannot be read (longer than the system allows).
    virtual bool SubKey(const std::string& path, unsigned index, std::string* name) = 0;
    // Deletes the key alone (one without sub-keys); false when it could not be deleted.
    virtual bool Delete(const std::string& path) = 0;
};

// Deletes the sub-keys first, then the key. A sub-key that is still there after its own walk (denied,
// held, unreadable) is stepped over, never tried again, and keeps its parents.
void DeleteUninstallKeyTree(IUninstallKeys& keys, const std::string& path);
