// Control helpers shared by the alert settings pages: the sound option with its file controls, the
// pages' 16 x 16 image lists, list-view rows and numbers in edits.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

class IAlertPagesHost;
class CWnd;

// The three sound options (0 none, 1 speaker, 2 file) and the path edit (at most 78 characters).
void SetSoundControls(HWND page, int mode, const char* path);
int SoundModeOf(HWND page);
std::string SoundPathOf(HWND page);
// The path edit, ".." and "测试" are enabled only while "指定声音文件" is chosen.
void EnableSoundFileControls(HWND page);
void BrowseSoundFile(IAlertPagesHost& host, CWnd* page);
void TestSoundFile(IAlertPagesHost& host, CWnd* page);

// An image list of 16 x 16 icons from the program's resources; an icon the program lacks is drawn
// (a small coloured mark) so that the rows keep their pictures apart.
HIMAGELIST MakeAlertImageList(const int* iconIds, const COLORREF* fallbackColours, int count);

void AddListColumn(HWND list, int column, const char* title, int width);
int InsertListRow(HWND list, int row, const char* text, int image, LPARAM data);
void SetListCell(HWND list, int row, int column, const char* text);
std::string ListCellText(HWND list, int row, int column);
std::vector<int> SelectedListRows(HWND list);
void SelectAndFocusRow(HWND list, int row);
LPARAM ListRowData(HWND list, int row);

std::string WindowTextOf(HWND window);
// The edit's text as a number; text that is not a number reads as 0.
double EditNumber(HWND page, int id);
void SetEditNumber(HWND page, int id, double value);
void CheckBox(HWND page, int id, bool on);
bool IsChecked(HWND page, int id);
