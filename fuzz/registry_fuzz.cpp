// The registry file ("block.dat") from the host: loading, and lookups of the paths the blocks read.
#include <cstdint>
#include <vector>

#include "core/logic/registry_file.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzing::WriteInputFile(data, size, ".dat");
    CRegistryFile registry(kRegistrySignature);
    // A refused file is an ordinary outcome and ends the run; the lookups need an opened registry.
    if (registry.Open(path.c_str(), false) != 0) return 0;
    static const char* const kPaths[] = {"Block\\", "Block\\Val", "Block\\Count", "Root\\", "\\", "", "A\\B\\C"};
    std::vector<uint8_t> buffer(256);
    for (const char* p : kPaths) {
        int length = registry.GetValueLength(p);
        registry.GetValue(p, buffer.data(), static_cast<int>(buffer.size()));
        if (length > 0) {
            // The second read gets a block of exactly the reported length, so a write past that
            // length leaves the block, which the fixed 256-byte buffer would hide for shorter
            // values.
            std::vector<uint8_t> exact(static_cast<size_t>(length));
            registry.GetValue(p, exact.data(), length);
        }
    }
    return 0;
}
