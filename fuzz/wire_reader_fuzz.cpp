// The bounded reader and the packed numbers: a script of reads from the input's first bytes over the
// rest, and the round trip of every packed number it meets.
#include <cmath>

#include "net/logic/packed.h"
#include "base/wire_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t scriptLength = data[0] % 16 < size ? data[0] % 16 : size - 1;
    const uint8_t* script = data + 1;
    CWireReader in(data + 1 + scriptLength, size - 1 - scriptLength);
    for (int step = 0; step < 256 && !in.AtEnd(); ++step) {
        uint8_t op = scriptLength ? script[step % scriptLength] : static_cast<uint8_t>(step);
        uint8_t buffer[16];
        switch (op % 9) {
        case 0: in.Byte(); break;
        case 1: in.U16(); break;
        case 2: in.I16(); break;
        case 3: in.U32(); break;
        case 4: in.I32(); break;
        case 5: in.F32(); break;
        case 6: in.Bytes(buffer, op % 17); break;
        case 7: in.Peek(buffer, op % 17); break;
        case 8: {
            const double v = in.Packed();
            if (!in.Failed() && std::fabs(v) < 9.0e15) {
                uint8_t packed[kMaxPackedBytes];
                double back = 0;
                size_t n = PackNumber(static_cast<int64_t>(v), packed);
                if (UnpackNumber(packed, n, &back) != n || back != v) __builtin_trap();
            }
            break;
        }
        }
        if (in.Failed() && in.Byte() != 0) __builtin_trap();  // a failed reader yields 0 for good
    }
    return 0;
}
