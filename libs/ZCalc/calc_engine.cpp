// CalcEngine, the engine behind CalcInterface (libs/ZCalc/calc_engine.h): the user's formula file read and
// written back, the current input and its fetch, the calculation of one formula. The exported class over it
// is calc_interface.cpp.
#include "libs/ZCalc/calc_engine.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "libs/ZCalc/logic/formula_context.h"

namespace {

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
