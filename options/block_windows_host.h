// What the block windows need of the application: "Block.cfg" written and the stock tree rebuilt after
// the directory changed, the keyboard wizard's sources and the hand-off of a stock to the views. The
// application implements it; tests implement it with a small host.
#pragma once

class CStockDataMgr;
struct KeyWizardSources;

class IBlockWindowsHost {
public:
    // "Block.cfg" written from the directory (BlockCfg); the user is told when it cannot be.
    virtual void SaveBlockDirectory() = 0;
    // The main frame's stock tree is built again from the block directory.
    virtual void RefreshStockTree() = 0;
    // The stock table of the market session the windows list.
    virtual CStockDataMgr& Stocks() = 0;
    // What the keyboard wizard searches.
    virtual const KeyWizardSources& WizardSources() = 0;
    // A stock chosen in a result list: the active custom layout view takes it, else the composite chart.
    virtual void ShowStock(const char* code, int market) = 0;

protected:
    ~IBlockWindowsHost() = default;
};
