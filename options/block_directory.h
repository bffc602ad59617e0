// The block directory as the block page and the block chooser change it: creating, deleting and renaming a
// user block take effect in the directory (BlockCfg) and on disk at once. Each asks the user what it
// needs (the name dialog, the question before a deletion) and tells him what went wrong; the caller
// refills its lists and marks the blocks changed when the answer says so. List numbers: 0 the
// self-selected stocks, 1 the condition stocks, 2 + k user block k.
#pragma once

#include <string>
#include <vector>

class CWnd;

// Whose rules apply: the page also keeps new names apart from the region, industry and system block
// names, and words its refusals a little differently.
enum class BlockEditor { Page, Chooser };

// "自选股", "条件股", then the name of every directory record: the block list in list order.
std::vector<std::string> BlockListNames();
// The names a new or renamed block may not take besides the block list's: the regions, the industries
// and the system blocks.
std::vector<std::string> ReservedRangeNames();

// Runs the name dialog and creates the block; its list number, or -1 when nothing was created.
int CreateUserBlock(CWnd* owner, BlockEditor editor);
// Asks and deletes block `listNumber` (>= 2); true when it is gone.
bool DeleteUserBlock(CWnd* owner, int listNumber);
// Runs the name dialog on block `listNumber` (>= 2) and renames it; true when renamed.
bool RenameUserBlock(CWnd* owner, int listNumber, BlockEditor editor);
