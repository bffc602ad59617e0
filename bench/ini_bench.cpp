// ini_bench [rounds]: a user.ini written back as the client's close writes it: the file read, 150 new keys set
// (15 new sections of 10 keys each) and the text made again. The file is one line of 0, 64 KiB, 256 KiB and
// 1 MiB (a damaged or hostile file), or 1 MiB of ordinary lines. A write classifies only its own line, so the
// time grows with the file, not with the file times the keys. Windows-free (also native).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ini_document.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One close: read, 150 keys, the text again. Returns the text's length (kept, so nothing is left out).
size_t WriteBack(const std::string& file)
{
    CIniDocument doc(file);
    for (int section = 0; section < 15; ++section) {
        const std::string name = "Section" + std::to_string(section);
        for (int key = 0; key < 10; ++key)
            doc.SetString(name.c_str(), ("Key" + std::to_string(key)).c_str(), std::to_string(section * 10 + key));
    }
    return doc.Text().size();
}

std::string OrdinaryLines(size_t bytes)
{
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) {
        if (n % 20 == 0) text += "[Old" + std::to_string(n / 20) + "]\r\n";
        text += "Value" + std::to_string(n % 20) + "=" + std::to_string(n * 7919) + "\r\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"empty document", std::string()},
        {"one line of 64 KiB", std::string(64 << 10, 'x')},
        {"one line of 256 KiB", std::string(256 << 10, 'x')},
        {"one line of 1 MiB", std::string(1 << 20, 'x')},
        {"1 MiB of ordinary lines", OrdinaryLines(1 << 20)},
    };
    std::printf("user.ini written back with 150 new keys, median of %d rounds\n", rounds);
    for (const Case& c : cases) {
        std::vector<double> times;
        size_t length = 0;
        for (int r = 0; r < rounds; ++r) {
            const double start = Now();
            length = WriteBack(c.file);
            times.push_back(Now() - start);
        }
        std::printf("  %-26s %9.2f ms  (%zu bytes written)\n", c.name, Median(times) * 1000, length);
    }
    return 0;
}
