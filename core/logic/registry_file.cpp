/*
 * Loads a node tree into memory and answers path lookups from it. Open checks the header, the node
 * table and each reachable node in local vectors, and only a complete success replaces the
 * root-only tree that it starts with. FindNode then walks from node 0, one FindChild per path
 * name, and the value getters copy from the data kept under the same node number. m_nodes and
 * m_data must therefore always have equal length and hold at least the root.
 */
#include "core/logic/registry_file.h"

#include <cstring>

#include "base/file_reader.h"

const char* const kRegistrySignature = "Registry ver:1.0 (1999-9-28)";

namespace {

// The range [base + offset, + length) lies inside a file of fileSize bytes.
bool RangeInside(int64_t base, int64_t offset, int64_t length, int64_t fileSize)
{
    // The sum is made in 64 bits, so 32-bit offsets cannot overflow it. Length is compared with
    // the space left: start 90 and length 20 fail in a file of 100 bytes.
    int64_t start = base + offset;
    return length >= 0 && start >= 0 && start <= fileSize && length <= fileSize - start;
}

}  // namespace

CRegistryFile::CRegistryFile(const char* signature) : m_signature(signature ? signature : "")
{
    m_nodes.reserve(16);
    ResetToRoot();
}

void CRegistryFile::ResetToRoot()
{
    m_nodes.clear();
    m_data.clear();
    REGISTRYNODE root{};
    strcpy(root.name, "Root");
    root.prevSibling = root.nextSibling = root.parent = root.firstChild = kRegistryNoNode;
    root.inUse = 1;
    m_nodes.push_back(root);
    m_data.emplace_back();
}

int CRegistryFile::Open(const char* path, bool create)
{
    // Done before anything can fail, so each early return leaves an object that can still be
    // queried.
    ResetToRoot();
    if (create || !path) return 0;
    CFileReader file;
    switch (file.Open(path)) {
    case FileReadResult::Missing: return 0;
    case FileReadResult::Failed: return -1;
    case FileReadResult::Ok: break;
    }
    const int64_t size = static_cast<int64_t>(file.Size());
    REGISTRYHEADER header;
    if (!file.Reader().Bytes(&header, sizeof(header))) return -1;
    // The terminator must be found inside the field first, as the comparison after it reads the
    // signature as a C string.
    if (strnlen(header.signature, sizeof(header.signature)) == sizeof(header.signature) ||
        m_signature != header.signature)
        return -1;
    const int count = header.nodeCount;
    // At least one node is required because lookups start at node 0. The table range is checked
    // before memory is taken for it.
    if (count < 1 || count > kRegistryMaxNodes ||
        !RangeInside(0, header.nodeTableOffset, static_cast<int64_t>(count) * sizeof(REGISTRYNODE), size))
        return -1;

    std::vector<REGISTRYNODE> nodes(static_cast<size_t>(count));
    if (!file.Reader(static_cast<size_t>(header.nodeTableOffset))
             .Bytes(nodes.data(), nodes.size() * sizeof(REGISTRYNODE)))
        return -1;
    std::vector<std::vector<uint8_t>> data(nodes.size());

    // Every node reachable from the root is visited once; a link out of the table or back to a
    // visited node means the file is corrupt, and nothing of it is kept.
    std::vector<char> visited(nodes.size(), 0);
    std::vector<int> stack{0};
    auto linkOk = [count](int32_t link) { return link == kRegistryNoNode || (link >= 0 && link < count); };
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        // A second arrival means a cycle or two links to one node; without this test a cycle would
        // never end the loop.
        if (visited[n]) return -1;
        visited[n] = 1;
        REGISTRYNODE& node = nodes[n];
        // Forces a terminator, since FindChild compares the name as a C string.
        node.name[sizeof(node.name) - 1] = 0;
        node.dataPointer = 0;
        if (node.type != 0 && node.type != 64 && node.dataLength != 0) {
            // A negative length passes the test for nonzero above and is refused here, before the
            // resize.
            if (!RangeInside(header.dataBase, node.dataOffset, node.dataLength, size)) return -1;
            data[n].resize(node.dataLength);
            CWireReader value =
                file.Reader(static_cast<size_t>(static_cast<int64_t>(header.dataBase) + node.dataOffset));
            if (!value.Bytes(data[n].data(), node.dataLength)) return -1;
        }
        if (!linkOk(node.firstChild) || !linkOk(node.nextSibling)) return -1;
        if (node.nextSibling != kRegistryNoNode) stack.push_back(node.nextSibling);
        if (node.firstChild != kRegistryNoNode) stack.push_back(node.firstChild);
    }
    // Links of nodes that the walk never reached are never followed; cut them so that nothing can.
    for (int n = 0; n < count; ++n) {
        if (!visited[n]) nodes[n].firstChild = nodes[n].nextSibling = kRegistryNoNode;
    }
    m_nodes.swap(nodes);
    m_data.swap(data);
    return 0;
}

int CRegistryFile::FindChild(int parent, const std::string& name, bool wantKey) const
{
    const int count = GetNodeCount();
    int child = m_nodes[parent].firstChild;
    // The step limit ends the search after as many siblings as there are nodes, even if the links
    // formed a loop.
    for (int steps = 0; child >= 0 && child < count && steps < count; ++steps) {
        const REGISTRYNODE& node = m_nodes[child];
        bool rightType = wantKey ? IsRegistryKeyType(node.type) : IsRegistryValueType(node.type);
        if (rightType && name == node.name) return child;
        child = node.nextSibling;
    }
    return kRegistryNoNode;
}

int CRegistryFile::FindNode(const char* path) const
{
    if (!path || !*path) return kRegistryNoNode;
    std::vector<std::string> names;
    const char* p = path;
    for (;;) {
        const char* sep = strchr(p, '\\');
        if (!sep) {
            if (*p) names.emplace_back(p);
            break;
        }
        // A leading or doubled separator yields an empty name, which is looked up like any other
        // and not skipped.
        names.emplace_back(p, sep);
        p = sep + 1;
    }
    const size_t len = strlen(path);
    const bool lastIsKey = path[len - 1] == '\\';
    if (names.empty()) return kRegistryNoNode;
    int node = 0;
    for (size_t i = 0; i < names.size() && node != kRegistryNoNode; ++i) {
        bool last = i + 1 == names.size();
        node = FindChild(node, names[i], last ? lastIsKey : true);
    }
    return node;
}

int CRegistryFile::GetValueLength(const char* path) const
{
    int node = FindNode(path);
    if (node == kRegistryNoNode || m_data[node].empty()) return -1;
    return static_cast<int>(m_data[node].size());
}

int CRegistryFile::GetValue(const char* path, void* buffer, int size) const
{
    int node = FindNode(path);
    if (node == kRegistryNoNode || m_data[node].empty() || !buffer || size <= 0) return -1;
    const std::vector<uint8_t>& data = m_data[node];
    size_t n = data.size() < static_cast<size_t>(size) ? data.size() : static_cast<size_t>(size);
    memcpy(buffer, data.data(), n);
    if (IsRegistryTextType(m_nodes[node].type)) {
        char* text = static_cast<char*>(buffer);
        // The terminator goes after the copied bytes, or over the last one when the buffer is
        // full: six bytes of text in a buffer of 4 leave three characters.
        text[n < static_cast<size_t>(size) ? n : static_cast<size_t>(size) - 1] = 0;
    }
    return 0;
}
