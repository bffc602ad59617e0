// The replacement journal: its text both ways, what undoes each phase, the backup folder names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "upgrade/logic/replace_journal.h"

namespace {

// The journal is checked as a plain value: written to text and read back, cut or altered and
// refused, and turned into undo steps. Those tests share this sample, whose first two files
// existed before the upgrade and whose third did not, so reading and undoing meet both kinds of
// entry. The backup folder names are tested on their own.
ReplaceJournal SampleJournal(JournalPhase phase)
{
    ReplaceJournal j;
    j.phase = phase;
    j.backupFolder = "Update\\2026121319_bak\\";
    j.files = {{"zexw.exe", true}, {"sub\\b.dll", true}, {"new.dat", false}};
    return j;
}

TEST(ReplaceJournal, TextRoundTripsEveryPhase)
{
    for (JournalPhase phase : {JournalPhase::Backup, JournalPhase::Replace, JournalPhase::Done}) {
        const std::string text = FormatJournal(SampleJournal(phase));
        ReplaceJournal back;
        ASSERT_TRUE(ParseJournal(text, &back)) << text;
        EXPECT_EQ(back.phase, phase);
        EXPECT_EQ(back.backupFolder, "Update\\2026121319_bak\\");
        ASSERT_EQ(back.files.size(), 3u);
        EXPECT_EQ(back.files[1].name, "sub\\b.dll");
        EXPECT_TRUE(back.files[1].existed);
        EXPECT_FALSE(back.files[2].existed);
    }
}

TEST(ReplaceJournal, CutOrHostileTextIsNoJournal)
{
    const std::string text = FormatJournal(SampleJournal(JournalPhase::Replace));
    ReplaceJournal back;
    // The prefixes run from the empty text to one that lacks just its last byte, so a journal
    // whose writing broke off is never taken for a shorter one.
    for (size_t cut = 0; cut < text.size(); ++cut) EXPECT_FALSE(ParseJournal(text.substr(0, cut), &back)) << cut;
    for (const char* bad : {"file=1|..\\x.dll", "file=1|C:\\x.dll", "file=2|a.dll", "file=1a.dll"}) {
        std::string t = text;
        t.replace(t.find("file=0|new.dat"), 14, bad);
        EXPECT_FALSE(ParseJournal(t, &back)) << bad;
    }
    std::string folder = text;
    // The three spaces fill the new text up to the 22 bytes it replaces.
    folder.replace(folder.find("Update\\2026121319_bak\\"), 22, "Update\\..\\..\\x_bak\\   ");
    EXPECT_FALSE(ParseJournal(folder, &back));
}

TEST(ReplaceJournal, OnlyTheReplacePhaseIsUndone)
{
    EXPECT_TRUE(PlanUndo(SampleJournal(JournalPhase::Backup)).empty());
    EXPECT_TRUE(PlanUndo(SampleJournal(JournalPhase::Done)).empty());
    const std::vector<UndoStep> steps = PlanUndo(SampleJournal(JournalPhase::Replace));
    // The steps keep the order of the files; existed turns into Restore, its absence into Remove.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, UndoStep::Restore);
    EXPECT_EQ(steps[0].name, "zexw.exe");
    EXPECT_EQ(steps[1].kind, UndoStep::Restore);
    EXPECT_EQ(steps[2].kind, UndoStep::Remove);
    EXPECT_EQ(steps[2].name, "new.dat");
}

TEST(ReplaceJournal, BackupFolderNames)
{
    EXPECT_EQ(BackupFolderName(2007, 2, 6, 14), "Update\\2007020614_bak\\");
    // A name counts with exactly ten digits before _bak, so 7_bak, the eleven digits and the ten
    // letters drop out. Of the rest, day 13 hour 09 beats day 12 hour 23.
    EXPECT_EQ(NewestUpgradeBackup({"2007020614_bak", "2026121309_bak", "2026121223_bak", "7_bak", "20261213099_bak",
                                   "abcdefghij_bak", "."}),
              "2026121309_bak");
    EXPECT_EQ(NewestUpgradeBackup({"7_bak", ".."}), "");
}

}  // namespace
