/*
 * Picks upgrade backups by number, highest first, each search taking the number found before as
 * its exclusive limit, so folders numbered 3, 7, 5 and 7 give 7, 5, 3.
 */
#include "app/logic/trading_rules.h"

#include <cstdlib>

int LatestBackupNumber(const std::vector<FolderEntry>& entries, int limit)
{
    int best = 0;
    for (const FolderEntry& e : entries) {
        if (!e.isFolder || e.name.empty() || e.name[0] == '.') continue;
        // "12_bak" gives 12; a name starting with a letter gives 0 and is skipped below.
        const long number = std::strtol(e.name.c_str(), nullptr, 10);
        if (number <= 0 || number > 0x7FFFFFFF) continue;
        if ((limit == 0 || number < limit) && number > best) best = static_cast<int>(number);
    }
    return best;
}

std::vector<int> BackupTryOrder(const std::vector<FolderEntry>& entries)
{
    std::vector<int> order;
    int number = LatestBackupNumber(entries, 0);
    while (number > 0 && order.size() < 4) {
        order.push_back(number);
        number = LatestBackupNumber(entries, number);
    }
    return order;
}
