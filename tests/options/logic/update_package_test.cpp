// The transfer of a data update package: pieces fill the announced length and nothing more; the names
// of the packages and the progress text.
#include <gtest/gtest.h>

#include "options/logic/update_package.h"

namespace {

TEST(UpdatePackageTransfer, PiecesFillTheAnnouncedLengthAndNothingMore)
{
    CPackageTransfer t;
    EXPECT_FALSE(t.Start(0));
    EXPECT_FALSE(t.Start(-5));
    EXPECT_FALSE(t.Start(kMaxUpdatePackageBytes + 1));
    EXPECT_FALSE(t.Active());
    ASSERT_TRUE(t.Start(5000));
    EXPECT_EQ(t.RoomLeft(), 5001u);
    EXPECT_EQ(t.Took(2048), CPackageTransfer::STEP_MORE);
    EXPECT_EQ(t.Took(2048), CPackageTransfer::STEP_MORE);
    // 904 bytes are left: a whole piece does not fit.
    EXPECT_EQ(t.Took(2048), CPackageTransfer::STEP_REFUSED);
    EXPECT_EQ(t.Took(-1), CPackageTransfer::STEP_REFUSED);
    EXPECT_EQ(t.Received(), 4096);
    EXPECT_EQ(t.Took(900), CPackageTransfer::STEP_SHORT);
    ASSERT_TRUE(t.Start(5000));
    t.Took(2048);
    t.Took(2048);
    EXPECT_EQ(t.Took(904), CPackageTransfer::STEP_COMPLETE);
    ASSERT_TRUE(t.Start(2048));
    EXPECT_EQ(t.Took(2048), CPackageTransfer::STEP_MORE);
    EXPECT_EQ(t.RoomLeft(), 1u);
    EXPECT_EQ(t.Took(0), CPackageTransfer::STEP_COMPLETE);
    EXPECT_EQ(UpdatePackageName(DATA_UPDATE_REFORM), "ggdata.zip");
    EXPECT_EQ(UpdatePackageName(DATA_UPDATE_PAGES), "cloud.zip");
    EXPECT_EQ(UpdateProgressText(1024, 4096), "更新信息 25%");
}

}  // namespace
