// Decisions of the trading command that need no window: which upgrade backup folder comes next, and
// the program list of connect.cfg's [EXTERN] section. Windows-free.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// The entries matching "*_bak": the largest number that starts a folder's name, above 0 and below
// limit (any number for limit 0); names beginning with '.' and plain files are skipped; 0 for none.
int LatestBackupNumber(const std::vector<FolderEntry>& entries, int limit);

// The backup numbers the trading command tries, highest first, at most four.
std::vector<int> BackupTryOrder(const std::vector<FolderEntry>& entries);
