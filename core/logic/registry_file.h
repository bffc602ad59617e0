// The client's own hierarchical registry file ("block.dat"): a header, a table of 100-byte nodes
// linked by child and sibling numbers, and the value data. The file comes from the host through the
// login download, so every link and every data range it names is checked before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct REGISTRYHEADER {
    char signature[64];       // NUL-terminated text, compared exactly
    int32_t nodeTableOffset;  // +64
    int32_t dataBase;         // +68 offsets of the node data count from here
    int32_t nodeCount;        // +72
    uint8_t rest[8];          // carried unread
};
static_assert(sizeof(REGISTRYHEADER) == 84, "registry header is 84 bytes");

struct REGISTRYNODE {
    char name[64];        // NUL-terminated, compared case-sensitively
    int32_t type;         // 0..63 a key, 64..127 a value; 0 and 64 carry no data; 3 and 67 text
    int32_t dataPointer;  // +68 room for the data pointer of the writer's memory image
    int32_t dataLength;   // +72
    int32_t dataOffset;   // +76 from the data base
    int32_t prevSibling;  // +80 -1 none
    int32_t nextSibling;  // +84
    int32_t parent;       // +88
    int32_t firstChild;   // +92
    int32_t inUse;        // +96
};
static_assert(sizeof(REGISTRYNODE) == 100, "registry node is 100 bytes");
#pragma pack(pop)

constexpr int kRegistryMaxNodes = 4096;
constexpr int kRegistryNoNode = -1;
extern const char* const kRegistrySignature;  // "Registry ver:1.0 (1999-9-28)"

inline bool IsRegistryKeyType(int type) { return type >= 0 && type <= 63; }
inline bool IsRegistryValueType(int type) { return type >= 64 && type <= 127; }
inline bool IsRegistryTextType(int type) { return type == 3 || type == 67; }

class CRegistryFile {
public:
    explicit CRegistryFile(const char* signature);

    // 0 loaded (a missing file, or the create flag, gives a reader holding only the root node
    // "Root"); -1 when the file has another signature, is truncated, names data outside itself, or
    // links its nodes out of range or in a cycle. A failed load also leaves only the root node.
    int Open(const char* path, bool create);

    // path: names separated by '\'; every name but the last is a child key; the last is a key when
    // the path ends with '\', else a value. 0 copied (up to size bytes; text ends with 0 within the
    // buffer); -1 not found or no data.
    int GetValue(const char* path, void* buffer, int size) const;
    // Number of data bytes of the node the path names; -1 not found or no data.
    int GetValueLength(const char* path) const;

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }

private:
    void ResetToRoot();
    int FindNode(const char* path) const;
    int FindChild(int parent, const std::string& name, bool wantKey) const;

    std::string m_signature;
    std::vector<REGISTRYNODE> m_nodes;
    std::vector<std::vector<uint8_t>> m_data;  // per node; empty for nodes without data
};
