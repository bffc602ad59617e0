// The list of open views: every open view with its title, the number of open views of each of the
// twelve view classes, and the current, previous, last-added and recorded views. The views register
// themselves from their first update and leave from their destructors; the main frame empties and
// locks the list at shut-down. Windows-free: the class of a view comes from the classifier given at
// construction (the application tests the views' run-time classes).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CView;

// The twelve view classes, in the order of the counters.
enum ViewClassIndex {
    VIEW_GRID,
    VIEW_TXT,
    VIEW_NEWS,
    VIEW_HIS,
    VIEW_COM,
    VIEW_COM2,
    VIEW_BIGMENU,
    VIEW_IEBROWSER,
    VIEW_CJZX,
    VIEW_JBFX,
    VIEW_DUDER,
    VIEW_EXTERNGN,
    VIEW_CLASS_COUNT
};

class CViewList {
public:
    // classify: the counter index of a view, or -1 for a view of none of the twelve classes.
    explicit CViewList(std::function<int(const CView*)> classify) : m_classify(std::move(classify)) {}

    void AddView(const std::string& title, CView* view);
    // Unregisters the view; the previous, recorded and current views are cleared when they are it,
    // so no reader is left holding a destroyed view.
    void RemoveView(CView* view);
    // Empties both arrays; counters and view pointers stay.
    void RemoveAll();
    void SetViewTitle(const std::string& title, CView* view);
    void OnActivateView(int activate, CView* view);
    void Lock() { m_locked = true; }

    std::vector<CView*> views;
    std::vector<std::string> titles;
    int counts[VIEW_CLASS_COUNT] = {};
    CView* current = nullptr;
    CView* lastAdded = nullptr;
    CView* previous = nullptr;
    CView* recorded = nullptr;
    // The one-shot no-record flag: set by whoever brings back the recorded view, so that the activation
    // that follows does not overwrite it.
    bool noRecordOnce = false;
    bool locked() const { return m_locked; }

private:
    std::function<int(const CView*)> m_classify;
    bool m_locked = false;
};
