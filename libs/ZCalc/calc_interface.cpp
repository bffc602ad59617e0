// CalcInterface: the engine's exported class over CalcEngine.
#include "libs/ZCalc/calc_interface.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "libs/ZCalc/calc_engine.h"
#include "libs/ZCalc/logic/formula_context.h"

namespace {

// Header in front of every output array: a mark and the number of floats that follow.
struct ArrayHeader {
    // Holds kArrayMark while the caller has the array and 0 once it has been given back, so one
    // block is never taken into the pool twice.
    uint32_t mark;
    uint32_t reserved;
    // Set when the block is allocated and kept through reuse: a block reused for a smaller request
    // still tells its full room.
    uint64_t room;
};
constexpr uint32_t kArrayMark = 0x5A43464Cu;

// The header takes 4 + 4 + 8 = 16 bytes, so the first value lies 16 bytes into the block.
// Freefloat must step back by this much to give the allocator the pointer it handed out.
ArrayHeader* HeaderOf(const float* data)
{
    return reinterpret_cast<ArrayHeader*>(const_cast<char*>(reinterpret_cast<const char*>(data)) - sizeof(ArrayHeader));
}

}  // namespace

size_t OutputArrayRoom(const float* data)
{
    if (!data) return 0;
    const ArrayHeader* h = HeaderOf(data);
    return h->mark == kArrayMark ? static_cast<size_t>(h->room) : 0;
}

// --- CalcInterface ---

CalcInterface::CalcInterface() : m_pData(nullptr), m_engine(new CalcEngine) {}

// The formulas are saved while the engine still exists. The pool holds raw memory that the vector
// does not release, so each block is deleted by hand; arrays the caller still holds are not in the
// pool and are not freed here.
CalcInterface::~CalcInterface()
{
    m_engine->Save();
    for (void* block : m_engine->arrayPool) ::operator delete(block);
    delete m_engine;
}

int CalcInterface::Init(const char* homeFolder, const char* userFolder, const char*, const char*)
{
    // The home folder must be given but is not used any further. The 0 returned here is
    // CALC_LOAD_FAILED.
    if (!homeFolder || !userFolder || !*userFolder) return 0;
    return m_engine->Load(userFolder);
}

void CalcInterface::RegisterDataIO(DATAIOFUNC dataIO) { m_engine->dataIO = dataIO; }

tag_INDEXINFO* CalcInterface::operator[](uint8_t kind) { return m_engine->formulas.Records(kind); }

int CalcInterface::GetIndexNum(uint8_t kind) { return m_engine->formulas.Count(kind); }

tag_INDEXINFO* CalcInterface::GetIndexInfo(uint8_t kind, int index) { return m_engine->formulas.Record(kind, index); }

tag_INDEXINFO* CalcInterface::GetIndexInfo(uint8_t kind, const char* name)
{
    return m_engine->formulas.Record(kind, m_engine->formulas.Find(kind, name));
}

int CalcInterface::GetIndexNo(uint8_t kind, const char* name) { return m_engine->formulas.Find(kind, name); }

int CalcInterface::GetTypeNum() { return zcalc::IndicatorTypeCount(); }

const char* CalcInterface::GetTypeName(int type) { return zcalc::IndicatorTypeName(type); }

int CalcInterface::GetTreeInfo(FormulaTreeNode* buffer, int kind, int)
{
    const zcalc::CategoryNode* nodes = nullptr;
    int count = zcalc::TreeNodes(kind, &nodes);
    if (!buffer) return count;
    for (int i = 0; i < count; ++i) {
        // Clearing the whole node also ends the name with a zero: strncpy copies at most 35 of the
        // 36 characters and adds no end mark to a name it has to cut.
        std::memset(&buffer[i], 0, sizeof buffer[i]);
        buffer[i].id = nodes[i].id;
        buffer[i].parent = nodes[i].parent;
        std::strncpy(buffer[i].name, nodes[i].name, sizeof buffer[i].name - 1);
    }
    return count;
}

// No exception leaves the engine: the client calls it from window code. A failed input leaves no bars.
int CalcInterface::InputData(const char* code, int market, int period, const CALCBAR* bars, int count, int, int)
{
    // Stays -1 when SetBars throws, which is the failure answer.
    int n = -1;
    try {
        n = m_engine->SetBars(code, market, period, bars, count);
    } catch (...) {
        m_engine->SetBars(code, market, period, nullptr, 0);
    }
    // m_pData follows the engine's input and becomes null when no bars were taken, so the client
    // cannot go on reading the bars of an earlier input through it.
    m_pData = n > 0 ? const_cast<CALCBAR*>(m_engine->input) : nullptr;
    return n;
}

namespace {

// Shared by both InputDataInfo forms. After an exception it drops the input and answers 0, not the
// -1 of InputData; either way the callers set m_pData to null.
int FetchInput(CalcEngine& engine, const char* code, int market, int period, int count, tag_NTime from, tag_NTime to,
               int adjust, int variant)
{
    try {
        return engine.Fetch(code, market, period, count, from, to, adjust, variant);
    } catch (...) {
        engine.SetBars(code, market, period, nullptr, 0);
        return 0;
    }
}

}  // namespace

int CalcInterface::InputDataInfo(const char* code, int market, int period, int count, int adjust, int variant)
{
    // All-zero times mean not set, so the count alone limits the fetch.
    tag_NTime none{};
    int n = FetchInput(*m_engine, code, market, period, count, none, none, adjust, variant);
    m_pData = n > 0 ? const_cast<CALCBAR*>(m_engine->input) : nullptr;
    return n;
}

int CalcInterface::InputDataInfo(const char* code, int market, int period, tag_NTime from, tag_NTime to, int adjust,
                                 int variant)
{
    // Here the two times give the range, and the count -1 sets no limit of its own.
    int n = FetchInput(*m_engine, code, market, period, -1, from, to, adjust, variant);
    m_pData = n > 0 ? const_cast<CALCBAR*>(m_engine->input) : nullptr;
    return n;
}

float* CalcInterface::Allocfloat(uint16_t count)
{
    size_t room = zcalc::OutputRoom(count);
    // Screening runs free and allocate arrays for every stock: reuse the ones given back.
    std::vector<void*>& pool = m_engine->arrayPool;
    for (size_t i = 0; i < pool.size(); ++i) {
        ArrayHeader* h = static_cast<ArrayHeader*>(pool[i]);
        // A pooled block fits when it has at least the room asked for and at most twice that: a
        // request for 700 floats takes a block of 700 to 1400. The upper limit keeps small
        // requests from using up the large blocks.
        if (h->room >= room && h->room <= room * 2) {
            // The last entry fills the gap, which saves moving the others; the order of the pool
            // has no meaning.
            pool[i] = pool.back();
            pool.pop_back();
            h->mark = kArrayMark;
            float* data = reinterpret_cast<float*>(h + 1);
            // The whole room is cleared, not just the part asked for, so no value of the previous
            // calculation shows through.
            std::fill(data, data + h->room, 0.0f);
            return data;
        }
    }
    // The nothrow form answers null when memory runs out, and the caller gets that null instead of
    // an exception.
    void* block = ::operator new(sizeof(ArrayHeader) + room * sizeof(float), std::nothrow);
    if (!block) return nullptr;
    ArrayHeader* h = static_cast<ArrayHeader*>(block);
    h->mark = kArrayMark;
    h->reserved = 0;
    h->room = room;
    float* data = reinterpret_cast<float*>(h + 1);
    std::fill(data, data + room, 0.0f);
    return data;
}

void CalcInterface::Freefloat(float* data)
{
    if (!data) return;
    ArrayHeader* h = HeaderOf(data);
    if (h->mark != kArrayMark) return;  // not ours: leave it
    // The mark goes before the block is pooled: OutputArrayRoom then answers 0 for it, and
    // Allocfloat sets the mark again on reuse.
    h->mark = 0;
    std::vector<void*>& pool = m_engine->arrayPool;
    // The pool keeps up to 64 blocks; beyond that the memory is released at once.
    if (pool.size() < 64)
        pool.push_back(h);
    else
        ::operator delete(h);
}

int CalcInterface::Calc(uint8_t kind, int index, float** outputs)
{
    try {
        return m_engine->Calc(kind, index, outputs);
    } catch (...) {
        // An exception is a failure without a refusal, so the text is emptied and CalcRefusal does
        // not report an old reason for it.
        m_engine->ClearRefusal();
        return -1;
    }
}

const char* CalcInterface::CalcRefusal() { return m_engine->Refusal().c_str(); }

int CalcInterface::PopupDlg(int kind, int index, int16_t period, bool passwordTyped)
{
    int changed =
        kind == 5 ? RunFormulaManager(*m_engine) : RunFormulaEditor(*m_engine, kind, index, period, passwordTyped);
    // Changed formulas are written at once instead of waiting for the destructor.
    if (changed) m_engine->Save();
    return changed;
}

// --- CalcWorker ---

CalcWorker::CalcWorker(CalcInterface& calc) : m_context(new zcalc::CalcContext(calc.m_engine->formulas)) {}

CalcWorker::~CalcWorker() { delete m_context; }

int CalcWorker::InputData(const CALCBAR* bars, int count, double capital)
{
    try {
        return m_context->SetInput(bars, count, capital);
    } catch (...) {
        // The worker's input is emptied, so a later Calc does not run over bars that were only
        // partly taken in.
        m_context->SetInput(nullptr, 0, 0);
        return -1;
    }
}

const float* CalcWorker::Calc(uint8_t kind, int index, const float* params, int paramCount, int line)
{
    try {
        return m_context->Calc(kind, index, params, paramCount, line);
    } catch (...) {
        return nullptr;
    }
}

bool CalcWorker::CalcLines(uint8_t kind, int index, const float* params, int paramCount, int lineCount,
                           const float** lines)
{
    try {
        return m_context->CalcLines(kind, index, params, paramCount, lineCount, lines);
    } catch (...) {
        // No line of a broken-off run is left for the caller to read. The second limit keeps the
        // loop within CALC_MAX_LINES entries whatever lineCount says.
        for (int k = 0; k < lineCount && k < CALC_MAX_LINES; ++k) lines[k] = nullptr;
        return false;
    }
}
