// Thin wrappers of the standard and common controls. Each is a CWnd: made with Create, or bound to a dialog's
// control with DDX_Control / SubclassDlgItem. Owner-drawn kinds reach their virtual DrawItem (and
// MeasureItem) through reflection; a wrapper that does not override them leaves the message to its parent.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include "framework/datetime.h"
#include "framework/imagelist.h"
#include "framework/wnd.h"

// Registers the common control classes and loads the rich edit 2.0 library, once per process.
void FwInitControls();

// Owner-draw reflection shared by the wrappers: calls DrawItem / MeasureItem / CompareItem / DeleteItem of
// `self` unless they are the wrapper's own empty defaults.
class FwOwnerDrawn {
protected:
    // Protected, so code outside the hierarchy cannot delete a wrapper through an FwOwnerDrawn
    // pointer; a wrapper is destroyed as itself or as a CWnd.
    virtual ~FwOwnerDrawn() = default;
    // The default draws nothing and only raises m_declined, which is how an unhandled call is told
    // from a handled one. An override that also calls this base version raises the flag too, and
    // so marks its own work as declined.
    virtual void DrawItem(LPDRAWITEMSTRUCT) { m_declined = true; }
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) { m_declined = true; }
    // In WM_COMPAREITEM a result of 0 means that the two items sort as equal, so the value alone
    // cannot say "not handled"; the flag carries that.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT)
    {
        m_declined = true;
        return 0;
    }
    virtual void DeleteItem(LPDELETEITEMSTRUCT) { m_declined = true; }
    // TRUE when the message was an owner-draw message that the derived class handled.
    BOOL ReflectOwnerDraw(UINT message, LPARAM lParam, LRESULT* result);

private:
    // The defaults above set this and nothing in the class body clears it, so it describes a
    // particular call only if it was reset before that call. It is private: a derived wrapper can
    // affect it only by calling a default.
    bool m_declined = false;
};

class CStatic : public CWnd, public FwOwnerDrawn {
    FW_DECLARE_DYNAMIC(CStatic)
public:
    // Labels made without an id share 0xFFFF, so a lookup by id cannot tell them apart. Pass a
    // distinct id for a static that must be found again.
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Returns the icon shown before, or null. The control does not take ownership: the caller
    // keeps the new icon alive while it is shown and disposes of the old one if it created it. The
    // static needs the SS_ICON style.
    HICON SetIcon(HICON icon)
    {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // The image type passed here must agree with the control's style, SS_BITMAP in this case. The
    // previous bitmap comes back so that the caller can delete it.
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
    using FwOwnerDrawn::DrawItem;
    // The using declaration above makes the protected DrawItem public. It is the only hook
    // republished here because an SS_OWNERDRAW static asks its parent just for drawing, not for
    // item sizes or comparisons.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CButton : public CWnd, public FwOwnerDrawn {
    FW_DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2), the last only for three-state
    // buttons. A push button reports 0.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Sends no BN_CLICKED to the parent, so code that reacts to clicks must be run by the caller.
    // Checking a radio button this way does not clear the others of its group.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // A bit mask, not a plain check value: the check state is in the low two bits, with BST_PUSHED
    // (4) and BST_FOCUS (8) above it. A checked button held down with the focus gives 1 + 4 + 8 =
    // 13, so mask before comparing with BST_CHECKED.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes only the pressed look; the check state stays as it was and no click is reported.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // Button styles live in the low word and the WS_ window styles in the high word. WS_CHILD |
    // WS_VISIBLE | BS_AUTOCHECKBOX is 0x50000003, which the mask reduces to 3. Flags such as
    // BS_MULTILINE remain in the result along with the button type.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    // Replaces the button styles rather than adding to them. To change one flag, start from
    // GetButtonStyle and pass the combined value.
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Returns the previous icon, which still belongs to whoever created it; the button does not
    // destroy images given to it.
    HICON SetIcon(HICON icon)
    {
        return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    using FwOwnerDrawn::DrawItem;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
    FW_DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Zero does not mean "no text": it selects the control's largest limit. The limit holds back
    // what the user types or pastes, but neither shortens text already present nor restricts text
    // set by the program.
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
    // EM_SETLIMITTEXT and EM_LIMITTEXT are the same message, so this and LimitText overwrite each
    // other's value; only the argument type differs.
    void SetLimitText(UINT maxChars) { SendMessage(EM_SETLIMITTEXT, maxChars); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // With nothing selected the text is inserted at the caret. Leaving canUndo at FALSE means that
    // Undo cannot take the change back.
    void ReplaceSel(const char* text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    // Deletes the selected text only, without putting it on the clipboard; it does not empty the
    // control.
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int GetLine(int index, CString& text) const;
    // Gives the index of the line's first character, or -1 when the line is past the end. The
    // default -1 asks for the line that holds the caret; the cast turns it into an all-ones
    // WPARAM, which the control recognizes.
    int LineIndex(int line = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
    }
    int LineLength(int charIndex = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(charIndex)));
    }
    // The default -1 gives the line where the selection starts, or the caret's line when nothing
    // is selected.
    int LineFromChar(int charIndex = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex)));
    }
    // The message wants characters in wParam and lines in lParam, the reverse of the parameter
    // order here. Both are relative amounts, and the message works only in multiline controls.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    // The cast prevents sign extension. Where char is signed, 0xB7 is -73 and would widen to a
    // huge WPARAM; through unsigned char it stays 183. Passing 0 removes the mask character, so
    // the text becomes readable.
    void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    // Both margins are in pixels and travel as 16-bit halves of one value, left in the low word: 4
    // and 6 become 0x00060004.
    void SetMargins(UINT left, UINT right)
    {
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
    }
};

class CListBox : public CWnd, public FwOwnerDrawn {
    FW_DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // In a box with LBS_SORT the new item lands at its sorted place, so use the returned index,
    // not the count, for a following SetItemData. Failures are negative: LB_ERR or LB_ERRSPACE. An
    // owner-drawn box without LBS_HASSTRINGS stores the pointer itself as the item's data, and the
    // text must then outlive the item.
    int AddString(const char* text)
    {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    // Index -1 appends. The position is taken as given even in a box with LBS_SORT, so mixing this
    // with AddString can break the order.
    int InsertString(int index, const char* text)
    {
        return static_cast<int>(
            SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    // Returns how many items remain, or LB_ERR. Items behind the deleted one move down by one, so
    // delete several from the highest index to the lowest.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // Meant for single-selection boxes, where LB_ERR means that nothing is selected. A
    // multiple-selection box returns the item with the focus, whether or not it is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // Index -1 clears the selection and returns LB_ERR although nothing failed. The parent gets no
    // LBN_SELCHANGE for a change made this way.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
    // For multiple-selection boxes only. The flag goes in wParam and the index in lParam, unlike
    // the neighbouring messages; index -1 applies the flag to the whole list.
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // `items` must have room for maxItems ints; GetSelCount gives the size needed. Returns the
    // number written, or LB_ERR in a single-selection box, so check the count before using it as a
    // size.
    int GetSelItems(int maxItems, int* items) const
    {
        return static_cast<int>(
            SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
    }
    int GetText(int index, CString& text) const;
    // Counts characters without the terminating null, so a buffer needs one more. LB_ERR (-1) for
    // a bad index would turn into a size of 0 if 1 were added unchecked.
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    // Matches the start of an item, ignoring case. The search begins after startAfter and wraps
    // around to the top, so it can come back to startAfter itself; -1 searches from the first
    // item.
    int FindString(int startAfter, const char* text) const
    {
        return static_cast<int>(
            SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // The whole item must match, still ignoring case: "Tab" finds "TAB" but not "Table", which
    // FindString would accept.
    int FindStringExact(int startAfter, const char* text) const
    {
        return static_cast<int>(
            SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // Finds by prefix like FindString and selects the match. Without a match it returns LB_ERR and
    // leaves the selection alone.
    int SelectString(int startAfter, const char* text)
    {
        return static_cast<int>(
            SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // An invalid index yields LB_ERR, which reads as all ones here and cannot be told from a
    // stored value of all ones.
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    // Wide enough for a pointer, but the list box does not free what it points to; the owner of
    // the data must do so when the item goes away.
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    // The width the items may scroll through sideways, in pixels.
    void SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
    int GetItemHeight(int index) const
    {
        return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
    }
    // The index matters only with LBS_OWNERDRAWVARIABLE; otherwise it must be 0 and the height
    // applies to the whole list. The height is in pixels and is passed in the low word.
    int SetItemHeight(int index, UINT height)
    {
        return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)));
    }
    // The rectangle is in the list box's client coordinates, and it is filled even for an item
    // scrolled out of view.
    int GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<int>(
            SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // The item nearest to the point; `outside` tells whether the point lies outside the items.
    UINT ItemFromPoint(CPoint p, BOOL& outside) const;
    using FwOwnerDrawn::CompareItem;
    using FwOwnerDrawn::DeleteItem;
    using FwOwnerDrawn::DrawItem;
    using FwOwnerDrawn::MeasureItem;
    // A list box can use the four owner-draw hooks, so all are republished. With
    // LBS_OWNERDRAWFIXED the size is asked for while the box is being created; a wrapper bound
    // afterwards to a dialog's control misses that request, so set the height with SetItemHeight
    // instead of relying on MeasureItem.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CComboBox : public CWnd, public FwOwnerDrawn {
    FW_DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With CBS_SORT the item goes to its sorted place and the returned index says where. CB_ERR
    // and CB_ERRSPACE, both negative, report failure.
    int AddString(const char* text)
    {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, const char* text)
    {
        return static_cast<int>(
            SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    // CB_ERR also covers text typed into the edit field that was not picked from the list, so it
    // does not mean that the combo box is blank.
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // Index -1 removes the selection and empties the edit field, returning CB_ERR as its normal
    // result. No CBN_SELCHANGE is sent.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const
    {
        return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    }
    int FindString(int startAfter, const char* text) const
    {
        return static_cast<int>(
            SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int startAfter, const char* text) const
    {
        return static_cast<int>(
            SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int startAfter, const char* text)
    {
        return static_cast<int>(
            SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    // Index -1 asks for the height of the selection field rather than of a list item. For list
    // items use 0 unless the box is CBS_OWNERDRAWVARIABLE.
    int GetItemHeight(int index) const
    {
        return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
    }
    // Takes the same special index as GetItemHeight: -1 sets the selection field, which is sized
    // separately from the list items.
    int SetItemHeight(int index, UINT height)
    {
        return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    // A minimum only: the list is never narrower than the combo box itself, so a smaller width has
    // no visible effect.
    int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
    BOOL LimitText(int maxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars))); }
    // Both positions are cut to 16 bits. The usual "select all" call (0, -1) packs to 0xFFFF0000,
    // whose high word the control reads as -1, the end of the text; a start of -1 removes the
    // selection.
    BOOL SetEditSel(int start, int end)
    {
        return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
    }
    using FwOwnerDrawn::CompareItem;
    using FwOwnerDrawn::DeleteItem;
    using FwOwnerDrawn::DrawItem;
    using FwOwnerDrawn::MeasureItem;
    // As with a list box, a fixed-height combo from a dialog template requests its item size
    // during creation, before a wrapper can be bound, so MeasureItem does not see that request.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CListCtrl : public CWnd, public FwOwnerDrawn {
    FW_DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column)
    {
        return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column)));
    }
    int GetColumnWidth(int column) const
    {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    }
    // Only the low word carries the width, which still works for the negative special values:
    // LVSCW_AUTOSIZE (-1) is sent as 0x0000FFFF and the control reads the low word as a signed
    // 16-bit number, -1 again.
    BOOL SetColumnWidth(int column, int width)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
    }
    int InsertItem(int index, const char* text, int image = -1);
    // Inserts whole items only, so iSubItem must be 0; further columns are filled afterwards. In a
    // sorted list the returned index can differ from iItem, and -1 means failure.
    int InsertItem(const LVITEMA* item)
    {
        return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItem(const LVITEMA* item)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    // The caller sets mask, iItem and iSubItem first, plus pszText and cchTextMax when asking for
    // text. The control may redirect pszText to its own storage instead of filling the buffer, so
    // read the text through item->pszText.
    BOOL GetItem(LVITEMA* item) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    // An ordinary method, not an override: the owner-draw hook of the same name takes an
    // LPDELETEITEMSTRUCT, is hidden by this declaration and is not brought back by the using
    // declaration below.
    BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // For an LVS_OWNERDATA list this sets the number of items shown. For other lists it only
    // reserves memory, adds no items and leaves GetItemCount unchanged.
    void SetItemCount(int count) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)); }
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    UINT GetItemState(int item, UINT mask) const
    {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
    }
    BOOL SetItemState(int item, UINT state, UINT mask);
    // The start item itself is not considered, and -1 starts before the first one. To walk the
    // selection, begin with -1 and feed each result back in with LVNI_SELECTED until -1 is
    // returned.
    int GetNextItem(int start, int flags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    BOOL EnsureVisible(int item, BOOL partialOk)
    {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    // Counts only rows that fit completely in list or report view, so a partly visible last row is
    // left out. In the icon views it is the total number of items.
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    int HitTest(CPoint p, UINT* flags = nullptr) const;
    // The caller fills info->pt in client coordinates; the control writes iItem, iSubItem and
    // flags back. Returns the item index, or -1 when no item is hit.
    int SubItemHitTest(LVHITTESTINFO* info) const
    {
        return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // When destroyed, a list view also destroys its image lists unless it has LVS_SHAREIMAGELISTS.
    // A list that is used elsewhere or freed by its owner needs that style.
    CImageList* SetImageList(CImageList* list, int type);
    CImageList* GetImageList(int type) const
    {
        return CImageList::FromHandle(
            reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(type))));
    }
    // The zero wParam means "no mask", so the whole extended style is replaced. With
    // LVS_EX_GRIDLINES (0x01) set, passing LVS_EX_FULLROWSELECT (0x20) leaves only 0x20; to keep
    // both, combine with GetExtendedStyle and pass 0x21. Returns the previous style.
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c))); }
    BOOL SetTextColor(COLORREF c)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(c)));
    }
    BOOL SetTextBkColor(COLORREF c)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(c)));
    }
    CWnd* GetHeaderCtrl() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))); }
    // `compare` receives the item data of two items, not their indexes, with `data` as its third
    // argument. Items therefore need meaningful SetItemData values first; after the sort, indexes
    // saved earlier may refer to other items.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
    }
    BOOL RedrawItems(int first, int last)
    {
        return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
    }
    BOOL Update(int item) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(item))); }
    // The search begins after `start`, and -1 includes the first item. With LVFI_PARAM in
    // info->flags it looks for item data, a way to find an item again after sorting has moved it.
    int FindItem(LVFINDINFOA* info, int start = -1) const
    {
        return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
    }
    using FwOwnerDrawn::DrawItem;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CTreeCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(TVINSERTSTRUCTA* insert)
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
    }
    // Removes the item's whole subtree too, so handles kept for its descendants become invalid
    // along with its own.
    BOOL DeleteItem(HTREEITEM item)
    {
        return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    // The single step behind the navigation helpers below. The relation goes in wParam and the
    // item in lParam; null means that there is no such item, which ends a walk.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    // Null clears the selection. Unlike SetCurSel of the list box, this notifies the parent, which
    // can refuse the change in TVN_SELCHANGING, so a handler that selects again can re-enter.
    BOOL SelectItem(HTREEITEM item)
    {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    // Returns FALSE when nothing changed, for example for an item without children.
    // TVE_COLLAPSERESET must be combined with TVE_COLLAPSE and also deletes the child items.
    BOOL Expand(HTREEITEM item, UINT code)
    {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    // FALSE is not a failure: the control returns nonzero only if it scrolled without expanding a
    // parent. An item already in view gives FALSE.
    BOOL EnsureVisible(HTREEITEM item)
    {
        return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
    }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // This message takes the item handle in wParam, unlike the deleting, selecting and expanding
    // ones, which take it in lParam.
    UINT GetItemState(HTREEITEM item, UINT mask) const
    {
        return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // Looks for children actually inserted. An item that shows an expand button through cChildren
    // but is filled only on expansion gives FALSE until then.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(CPoint p, UINT* flags = nullptr) const;
    // Sorts by text and only the direct children of `item`; deeper levels need a call of their
    // own.
    BOOL SortChildren(HTREEITEM item)
    {
        return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
    }
    // A tree view does not destroy its image lists, unlike a list view without
    // LVS_SHAREIMAGELISTS, so the owner must keep the list alive while it is in use and free it
    // afterwards.
    CImageList* SetImageList(CImageList* list, int type);
    CImageList* GetImageList(int type) const
    {
        return CImageList::FromHandle(
            reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(type))));
    }
    // Returns the previous color, or all ones (-1) if the system color was in use. Passing that
    // value back restores the system color, so save and restore works without a special case.
    COLORREF SetBkColor(COLORREF c)
    {
        return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(c)));
    }
    COLORREF SetTextColor(COLORREF c)
    {
        return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(c)));
    }
    // In pixels; a value below the control's minimum is raised to that minimum.
    void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
};

class CTabCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertItem(int index, const char* text, int image = -1);
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // Sends neither TCN_SELCHANGING nor TCN_SELCHANGE, so the caller must switch the visible page
    // itself. Returns the previous index, or -1.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
    // Without TCS_BUTTONS, moving the focus also selects the tab and does send the selection
    // notifications, in contrast to SetCurSel.
    void SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(index)); }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(
            SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // Converts in place. FALSE shrinks a tab control's rectangle to the area left for a page; TRUE
    // goes the other way, from a wanted page area to the control size that it needs.
    void AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
    // The caller sets item->mask, and a buffer with its size when asking for text. As with list
    // views, pszText may point elsewhere on return.
    BOOL GetItem(int index, TCITEMA* item) const
    {
        return static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, TCITEMA* item)
    {
        return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    CString GetItemText(int index) const;
    CSize SetItemSize(CSize size);
    void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
    // Returns the previous minimum; -1 goes back to the default width.
    int SetMinTabWidth(int width) { return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, width)); }
    int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
    int HitTest(TCHITTESTINFO* info) const
    {
        return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    CImageList* SetImageList(CImageList* list);
};

class CSpinButtonCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The up-down message wants the upper bound in the low word: 0 to 100 is sent as 0x00000064.
    // CProgressCtrl::SetRange packs its bounds the other way round, so the two bodies are not
    // interchangeable. An upper bound below the lower one is allowed and reverses the arrows.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    // With a buddy, the control reads the number from the buddy's text. No error pointer is
    // passed, so a text that is not a valid number is not reported to the caller.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
    // A null buddy detaches the current one. The previous buddy is returned.
    CWnd* SetBuddy(CWnd* buddy)
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // Only 10 and 16 are accepted; 0 is returned for anything else, otherwise the previous base.
    int SetBase(int base) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base))); }
    // `accel` must hold `count` entries in ascending order of nSec, the time after which each
    // increment takes over.
    BOOL SetAccel(int count, UDACCEL* accel)
    {
        return static_cast<BOOL>(
            SendMessage(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
    }
};

class CProgressCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Lower bound in the low word: 0 to 100 is sent as 0x00640000. Ranges beyond a short need
    // SetRange32.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Advances by the SetStep amount, 10 unless changed. Passing the maximum starts the bar over
    // from the beginning, so it does not stop at full.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    // Has no visible effect while the bar is drawn with visual styles. Returns the previous color,
    // or CLR_DEFAULT.
    COLORREF SetBarColor(COLORREF c)
    {
        return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(c)));
    }
    COLORREF SetBkColor(COLORREF c)
    {
        return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(c)));
    }
};

class CDateTimeCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // GDT_VALID, or GDT_NONE for a picker with DTS_SHOWNONE whose box is clear.
    DWORD GetTime(CTime& time) const;
    // GDT_VALID is 0, so compare with it explicitly; testing the result as a boolean inverts the
    // meaning. `time` holds a date only in that case, and GDT_ERROR arrives as 0xFFFFFFFF.
    DWORD GetTime(SYSTEMTIME* time) const
    {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    BOOL SetTime(const CTime* time);
    // Null clears the check box, which works only with DTS_SHOWNONE. A bare nullptr is ambiguous
    // with the CTime overload and does not compile; pass a typed null pointer.
    BOOL SetTime(const SYSTEMTIME* time)
    {
        return static_cast<BOOL>(
            SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
    }
    // Either bound may be null (no limit on that side).
    BOOL SetRange(const CTime* minTime, const CTime* maxTime);
    // Both bounds: range[0] the earliest day, range[1] the latest.
    BOOL SetRange(const SYSTEMTIME (&range)[2])
    {
        // Both flags are set, so the control reads both entries. The array reference in the
        // signature makes the compiler insist on exactly two.
        return static_cast<BOOL>(SendMessage(DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
    }
    // Null returns the picker to the default format of its style.
    BOOL SetFormat(const char* format)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format)));
    }
};

class CHotKeyCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Only the low byte of each argument survives: F5 (0x74) with HOTKEYF_CONTROL (0x02) gives
    // 0x0274. The modifiers are HOTKEYF_ flags, in which Shift is 1 and Alt is 4; the MOD_ flags
    // of RegisterHotKey have those two swapped, so translate between them.
    void SetHotKey(WORD virtualKey, WORD modifiers) { SendMessage(HKM_SETHOTKEY, MAKEWORD(virtualKey, modifiers)); }
    DWORD GetHotKey() const { return static_cast<DWORD>(SendMessage(HKM_GETHOTKEY)); }
    void GetHotKey(WORD& virtualKey, WORD& modifiers) const;
    // `invalid` holds HKCOMB_ flags for the combinations to refuse, while `modifiers` holds the
    // HOTKEYF_ flags that the control puts in their place.
    void SetRules(WORD invalid, WORD modifiers) { SendMessage(HKM_SETRULES, invalid, MAKELPARAM(modifiers, 0)); }
};

class CToolTipCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool covering `rect` of `wnd` (its whole client area when null), with an id unique within `wnd`.
    BOOL AddTool(CWnd* wnd, const char* text, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    // A tool is known by its window and id together, so removal and updates need the same pair
    // that was given to AddTool.
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    // For tools that are not subclassed by the tooltip: hand over the mouse messages before they
    // are dispatched, or the tip does not learn that the pointer is over the tool.
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // Setting a width also turns on multi-line tips, without which line breaks in the text are not
    // honoured. -1 removes the limit again.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    // Sets the three delays together from the initial one: the tip stays ten times as long and
    // reappears after a fifth. 500 ms gives 500, 5000 and 100.
    void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delay)); }
    // Sets one delay, chosen by a TTDT_ value, in milliseconds. It is passed in the low word as a
    // signed short, so keep it at or below 32767.
    void SetDelayTime(DWORD which, int delay) { SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(delay, 0)); }
    // The tooltip color messages take the color in wParam, unlike the list, tree and progress ones
    // above, which use lParam.
    void SetTipBkColor(COLORREF c) { SendMessage(TTM_SETTIPBKCOLOR, c); }
    void SetTipTextColor(COLORREF c) { SendMessage(TTM_SETTIPTEXTCOLOR, c); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    CString GetText(CWnd* wnd, UINT_PTR toolId = 0) const;
    // Hides the tip now on screen; the tool stays registered and can show it again.
    void Pop() { SendMessage(TTM_POP); }

private:
    void FillToolInfo(TTTOOLINFOA& info, CWnd* wnd, UINT_PTR toolId) const;
};

// Rich edit 2.0 ("RichEdit20A").
class CRichEditCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CRichEditCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // When useSystem is nonzero the color argument is ignored and the system window background is
    // used.
    COLORREF SetBackgroundColor(BOOL useSystem, COLORREF c)
    {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, useSystem, static_cast<LPARAM>(c)));
    }
    BOOL SetDefaultCharFormat(CHARFORMATA& format);
    BOOL SetSelectionCharFormat(CHARFORMATA& format);
    DWORD GetSelectionCharFormat(CHARFORMATA& format) const;
    BOOL SetParaFormat(PARAFORMAT& format);
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    void ReplaceSel(const char* text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    CString GetSelText() const;
    // Counts a line break as two characters, while rich edit 2.0 positions count it as one. "ab",
    // a break and "cd" have length 6, yet "c" is at position 3, so do not use this length as a
    // position in multi-line text.
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    // Here 0 restores the default of 64K characters, not an unlimited size as the name of the
    // default might suggest; pass a larger number for long documents.
    void LimitText(long maxChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, maxChars); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    // The control reports EN_CHANGE, EN_SELCHANGE and similar events only if their ENM_ bits are
    // set, and starts with none. The call replaces the whole mask and returns the old one, so a
    // caller can silence events during an update and restore them afterwards.
    DWORD SetEventMask(DWORD mask)
    {
        return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask)));
    }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    // Passes the index in lParam through the extended message, so positions beyond 64K work.
    long LineFromChar(long charIndex) const { return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, charIndex)); }
    int LineIndex(int line = -1) const
    {
        return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
    }
    BOOL LineScroll(int lines, int chars = 0)
    {
        return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines));
    }
    void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }
    // Searches find->chrg and writes the match to find->chrgText; returns its start, or -1.
    // FR_DOWN must be among the flags to search forward, otherwise rich edit 2.0 searches
    // backward.
    long FindText(DWORD flags, FINDTEXTEXA* find) const
    {
        return static_cast<long>(SendMessage(EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(find)));
    }
    void Copy() { SendMessage(WM_COPY); }
    // `operation` is an ECOOP_ value that decides how the ECO_ flags combine with the current
    // ones: ECOOP_SET replaces them, ECOOP_OR adds to them.
    void SetOptions(WORD operation, DWORD flags) { SendMessage(EM_SETOPTIONS, operation, static_cast<LPARAM>(flags)); }
};
