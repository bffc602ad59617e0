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
    uint32_t mark;
    uint32_t reserved;
    uint64_t room;
};
constexpr uint32_t kArrayMark = 0x5A43464Cu;

ArrayHeader* HeaderOf(const float* data)
{
    return reinterpret_cast<ArrayHeader*>(const_cast<char*>(reinterpret_cast<const char*>(data)) - sizeof(ArrayHeader));
}

std::string ReadWholeFile(const std::string& path, bool* exists)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    *exists = f != nullptr;
    if (!f) return text;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    return text;
}

}  // namespace

size_t OutputArrayRoom(const float* data)
{
    if (!data) return 0;
    const ArrayHeader* h = HeaderOf(data);
    return h->mark == kArrayMark ? static_cast<size_t>(h->room) : 0;
}

// --- CalcEngine ---

int CalcEngine::Load(const std::string& userFolder)
{
    m_userFile = userFolder;
    if (!m_userFile.empty() && m_userFile.back() != '\\' && m_userFile.back() != '/') m_userFile += '\\';
    m_userFile += USER_FORMULA_FILE;
    bool exists = false;
    const std::string text = ReadWholeFile(m_userFile, &exists);
    const zcalc::FormulaLoadReport report = formulas.Load(text);
    m_loadedCount = zcalc::CountFormulaDefinitions(formulas.UserText());
    m_loadedEdits = formulas.Edits();
    m_keepFile = false;
    if (report.damaged == 0) return CALC_LOAD_OK;
    // The damaged text is kept aside before the file is ever rewritten without it; when it cannot
    // be, the file is not rewritten at all.
    if (!WriteFileReplacing(m_userFile + ".bad", text)) {
        m_keepFile = true;
        return CALC_LOAD_DAMAGED_KEPT;
    }
    return CALC_LOAD_DAMAGED_SET_ASIDE;
}

bool CalcEngine::WriteFileReplacing(const std::string& path, const std::string& text)
{
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

bool CalcEngine::Save()
{
    if (m_userFile.empty() || m_keepFile) return false;
    std::string text = formulas.UserText();
    // Fewer definitions than were read, with no change by the user, would lose some of them.
    if (formulas.Edits() == m_loadedEdits && zcalc::CountFormulaDefinitions(text) < m_loadedCount) return false;
    return WriteFileReplacing(m_userFile, text);
}

int CalcEngine::SetBars(const char* code, int market, int period, const CALCBAR* src, int count)
{
    if (count < 0 || (count > 0 && !src)) return -1;
    input = count > 0 ? src : nullptr;
    barCount = count;
    m_code = code ? std::string(code, strnlen(code, 8)) : std::string();
    m_market = market;
    m_period = period >= 0 && period < CALC_PERIOD_COUNT ? period : 4;
    m_capitalKnown = false;
    m_eval.SetInput(input, barCount, 0);
    return count;
}

int CalcEngine::Fetch(const char* code, int market, int period, int count, tag_NTime from, tag_NTime to, int adjust,
                      int variant)
{
    input = nullptr;
    barCount = 0;
    m_eval.SetInput(nullptr, 0, 0);
    if (!dataIO || !code || period < 0 || period >= CALC_PERIOD_COUNT) return 0;
    int wanted = count;
    if (wanted < 0) {
        wanted = dataIO(code, static_cast<int16_t>(market), static_cast<int16_t>(period), nullptr, -1, from, to,
                        static_cast<uint8_t>(adjust), static_cast<uint32_t>(variant));
    }
    wanted = std::min(wanted, 32767);  // the provider's count is 16 bits
    if (wanted < 1) return 0;
    // Fetched straight into the engine's own bars (kept between inputs: no heap churn per stock).
    if (fetched.size() < static_cast<size_t>(wanted)) fetched.resize(static_cast<size_t>(wanted));
    int got =
        dataIO(code, static_cast<int16_t>(market), static_cast<int16_t>(period), fetched.data(),
               static_cast<int16_t>(wanted), from, to, static_cast<uint8_t>(adjust), static_cast<uint32_t>(variant));
    if (got < 1) return 0;
    got = std::min(got, wanted);
    input = fetched.data();
    barCount = got;
    m_code = std::string(code, strnlen(code, 8));
    m_market = market;
    m_period = period;
    m_capitalKnown = false;
    m_eval.SetInput(input, barCount, 0);
    return got;
}

// Tradable share capital in lots, from the base-information record (float LTAG x 10000 at 49).
double CalcEngine::Capital()
{
    if (!m_capitalKnown) {
        m_capitalKnown = true;
        m_capital = 0;
        unsigned char base[201] = {};
        tag_NTime none{};
        if (dataIO && !m_code.empty() &&
            dataIO(m_code.c_str(), static_cast<int16_t>(m_market), 105, base, 1, none, none, 0, 0) == 1) {
            float shares;
            std::memcpy(&shares, base + 49, 4);
            m_capital = shares > 0 ? shares / 100.0 : 0;
        }
        m_eval.SetCapital(m_capital);
    }
    return m_capital;
}

int CalcEngine::Calc(int kind, int index, float** outputs)
{
    m_refusal.clear();
    if (!outputs) return -1;
    tag_INDEXINFO* rec = formulas.Record(kind, index);
    const zcalc::Program* prog = formulas.ProgramOf(kind, index);
    size_t need = zcalc::OutputRoom(barCount);
    bool ok = rec && prog && !(rec->stateFlags & CALC_STATE_NOT_COMPILED) && barCount > 0;
    if (ok) {
        for (size_t k = 0; k < prog->outputs.size(); ++k)
            if (outputs[k] && OutputArrayRoom(outputs[k]) < need) ok = false;
    }
    if (!ok) {
        // What a failed calculation leaves: no value wherever the array is known to have room.
        float nodata = CalcNoData();
        for (int k = 0; k < CALC_MAX_LINES; ++k) {
            size_t room = OutputArrayRoom(outputs[k]);
            std::fill(outputs[k], outputs[k] + std::min(room, static_cast<size_t>(std::max(barCount, 0))), nodata);
        }
        return -1;
    }
    if (prog->inputsUsed & (1u << zcalc::IN_CAPITAL)) Capital();
    double params[CALC_MAX_PARAMS] = {};
    for (int p = 0; p < rec->paramCount && p < CALC_MAX_PARAMS; ++p) {
        params[p] = rec->params[p].value[m_period];
    }
    if (m_eval.Run(*prog, params, outputs, static_cast<int>(prog->outputs.size())) == 0) return 0;
    m_refusal = m_eval.Error();
    return -1;
}

// --- CalcInterface ---

CalcInterface::CalcInterface() : m_pData(nullptr), m_engine(new CalcEngine) {}

CalcInterface::~CalcInterface()
{
    m_engine->Save();
    for (void* block : m_engine->arrayPool) ::operator delete(block);
    delete m_engine;
}

int CalcInterface::Init(const char* homeFolder, const char* userFolder, const char*, const char*)
{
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
    int n = -1;
    try {
        n = m_engine->SetBars(code, market, period, bars, count);
    } catch (...) {
        m_engine->SetBars(code, market, period, nullptr, 0);
    }
    m_pData = n > 0 ? const_cast<CALCBAR*>(m_engine->input) : nullptr;
    return n;
}

namespace {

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
    tag_NTime none{};
    int n = FetchInput(*m_engine, code, market, period, count, none, none, adjust, variant);
    m_pData = n > 0 ? const_cast<CALCBAR*>(m_engine->input) : nullptr;
    return n;
}

int CalcInterface::InputDataInfo(const char* code, int market, int period, tag_NTime from, tag_NTime to, int adjust,
                                 int variant)
{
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
        if (h->room >= room && h->room <= room * 2) {
            pool[i] = pool.back();
            pool.pop_back();
            h->mark = kArrayMark;
            float* data = reinterpret_cast<float*>(h + 1);
            std::fill(data, data + h->room, 0.0f);
            return data;
        }
    }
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
    h->mark = 0;
    std::vector<void*>& pool = m_engine->arrayPool;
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
        m_engine->ClearRefusal();
        return -1;
    }
}

const char* CalcInterface::CalcRefusal() { return m_engine->Refusal().c_str(); }

int CalcInterface::PopupDlg(int kind, int index, int16_t period, bool passwordTyped)
{
    int changed =
        kind == 5 ? RunFormulaManager(*m_engine) : RunFormulaEditor(*m_engine, kind, index, period, passwordTyped);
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
        for (int k = 0; k < lineCount && k < CALC_MAX_LINES; ++k) lines[k] = nullptr;
        return false;
    }
}
