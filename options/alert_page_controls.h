// Control helpers shared by the alert settings pages: the sound option with its file controls and numbers
// in edits (the list-view helpers are ui/list_view_rows.h).
#pragma once

#include <windows.h>

#include <string>

#include "ui/list_view_rows.h"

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

std::string WindowTextOf(HWND window);
// The edit's text as a number; text that is not a number reads as 0.
double EditNumber(HWND page, int id);
void SetEditNumber(HWND page, int id, double value);
void CheckBox(HWND page, int id, bool on);
bool IsChecked(HWND page, int id);
