/*
 * Keeps the open views and their titles in two parallel arrays, so each insert, erase or rename
 * uses one shared index. Class counters and four view pointers are kept beside them. Once the list
 * is locked, adding, removing and renaming do nothing.
 */
#include "app/logic/view_list.h"

#include <cstddef>

void CViewList::AddView(const std::string& title, CView* view)
{
    if (m_locked) return;
    views.push_back(view);
    titles.push_back(title);
    previous = current;
    current = view;
    lastAdded = view;
    int c = m_classify ? m_classify(view) : -1;
    if (c >= 0 && c < VIEW_CLASS_COUNT) ++counts[c];
}

void CViewList::RemoveView(CView* view)
{
    if (m_locked || views.empty()) return;
    for (size_t i = 0; i < views.size(); ++i) {
        if (views[i] != view) continue;
        int c = m_classify ? m_classify(view) : -1;
        if (c >= 0 && c < VIEW_CLASS_COUNT) --counts[c];
        views.erase(views.begin() + static_cast<std::ptrdiff_t>(i));
        titles.erase(titles.begin() + static_cast<std::ptrdiff_t>(i));
        if (previous == view) previous = nullptr;
        if (recorded == view) recorded = nullptr;
        if (current == view) current = nullptr;
        if (lastAdded == view) lastAdded = nullptr;
        return;
    }
}

void CViewList::RemoveAll()
{
    views.clear();
    titles.clear();
}

void CViewList::SetViewTitle(const std::string& title, CView* view)
{
    if (m_locked || views.empty()) return;
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i] == view) {
            titles[i] = title;
            return;
        }
}

void CViewList::OnActivateView(int activate, CView* view)
{
    if (!activate) return;
    // The activation of the view just added leaves previous alone: AddView has already moved the
    // old current view there, and this would overwrite it with the new view.
    if (view != lastAdded) previous = current;
    current = view;
}
