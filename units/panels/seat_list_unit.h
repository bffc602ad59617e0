// The broker seat lists of the extended markets over their common base CSeatListUnit: BTURN_UNIT
// (CBturnUnit, side 0) and STURN_UNIT (CSturnUnit, side 1). Their data come only with the server
// information's deep-quote grant; without it they draw their labels and send nothing.
#pragma once

#include <string>

#include "units/panels/logic/book_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

// The broker seats queued on one side of an extended-market instrument of class 2 (edition "welmora";
// request kind 1 on the extended host); the hovered entry's name at the bottom.
class CSeatListUnit : public CPanelUnit {
public:
    CSeatListUnit(const UNITINIT* init, uint8_t side);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    int Count() const { return m_count; }
    int Selected() const { return m_selected; }
    const BrokerSeat& Entry(int i) const { return m_entries[i]; }
    bool AnswerArrived() const { return m_answerArrived; }
    // What the last paint drew at the bottom ("" nothing) and how many entries it showed.
    const std::string& BottomText() const { return m_bottom; }
    int Shown() const { return m_shown; }

private:
    bool Gate() const;
    void FetchEntries(bool answer, bool request, const HostAnswer* hostAnswer);
    void DrawList(CDC& dc);

    uint8_t m_side;
    BrokerSeat m_entries[kBrokerSeatRoom] = {};
    int m_count = 0;
    int m_selected = 0;
    bool m_answerArrived = false;
    std::string m_bottom;
    int m_shown = 0;
};

class CBturnUnit : public CSeatListUnit {
public:
    explicit CBturnUnit(const UNITINIT* init);
};

class CSturnUnit : public CSeatListUnit {
public:
    explicit CSturnUnit(const UNITINIT* init);
};

}  // namespace units::panels
