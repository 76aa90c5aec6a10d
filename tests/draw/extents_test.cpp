// What the drawing of a staff reaches, column by column: boxes, slanted lines and curves, the
// highest and lowest ink over a stretch of x, and how far two staves must move apart so that
// their ink keeps clear.
#include "draw/extents.h"

#include <gtest/gtest.h>

namespace {

class ExtentsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_reach(); }
};

}  // namespace

TEST_F(ExtentsTest, InkIsRecordedWhereItStands) {
  EXPECT_TRUE(staff_reach.empty);
  EXPECT_EQ(reach_top(0, 100), -1000);
  EXPECT_EQ(reach_bottom(0, 100), 1000);

  reach_box(10, 14, 30, 36);         // a head over the staff
  reach_line(40, -5, 60, -15, 3, 0); // a beam falling to the right, 3 thick below its line
  reach_curve(80, 26, 90, 40, 110, 40, 120, 26, 1);  // a slur over the notes
  reach_x(-30, -12);                 // a label: no height of its own
  reach_text(200, 38, 20, 12);       // a chord symbol

  EXPECT_FLOAT_EQ(reach_top(10, 14), 36);
  EXPECT_EQ(reach_top(20, 30), -1000);          // nothing there
  EXPECT_FLOAT_EQ(reach_bottom(40, 41.9), -9);  // the beam's first column, less its thickness
  EXPECT_FLOAT_EQ(reach_bottom(58, 60), -18);   // and its last
  EXPECT_NEAR(reach_top(98, 102), 36.5 + 1, 0.01);  // the top of the arch, 1 out
  EXPECT_NEAR(reach_top(200, 220), 38 + 0.72 * 12, 1e-4);
  EXPECT_NEAR(reach_bottom(200, 220), 38 - 0.22 * 12, 1e-4);
  EXPECT_FLOAT_EQ(staff_reach.lowest, -18);
  EXPECT_NEAR(staff_reach.highest, 46.64, 1e-4);
  EXPECT_FLOAT_EQ(staff_reach.left, -30);
  EXPECT_FLOAT_EQ(staff_reach.right, 220);

  // x before the staff's start counts in its first column; numbers that are not finite are
  // not recorded
  reach_box(-5, -1, 50, 60);
  EXPECT_FLOAT_EQ(reach_top(0, 1), 60);
  reach_box(0, 1e300 * 1e300, 70, 80);
  reach_line(0, 0, 0.0 / 0.0, 5, 1, 1);
  EXPECT_FLOAT_EQ(staff_reach.highest, 60);

  clear_reach();
  EXPECT_TRUE(staff_reach.empty);
  EXPECT_EQ(staff_reach.lowest, 0);
  EXPECT_EQ(reach_top(0, 1000), -1000);
}

TEST_F(ExtentsTest, StavesMoveApartOnlyWhereTheirInkWouldMeet) {
  // the upper staff: a low note at x 100 (down to -30), elsewhere down to -5
  reach_box(0, 300, -5, 24);
  reach_box(96, 104, -30, 0);
  const STAFF_REACH upper = staff_reach;
  struct Case {
    const char* what;
    double x0, x1, top;  // the ink of the lower staff rising over its top line
    float shift;
    float need;
    bool text = false;  // a text over the staff: it keeps 9 from the upper ink, not 4
  };
  // 46 from the upper bottom line to the lower top line, 4 kept between the inks
  const Case cases[] = {
      {"chord symbols away from the low note", 120, 300, 47, 0, 0},
      {"chord symbols over it", 0, 300, 47, 0, 30 + 23 + 4 - 46.0f},
      {"a high note under the low one", 100, 108, 45, 0, 30 + 21 + 4 - 46.0f},
      {"a high note far from it", 200, 208, 45, 0, 0},
      {"within the clearance sideways", 106, 110, 45, 0, 30 + 21 + 4 - 46.0f},
      {"the upper line indented 50 further", 150, 158, 45, -50, 30 + 21 + 4 - 46.0f},
      {"a text under the low note", 90, 110, 40, 0, 30 + 16 + 9 - 46.0f, true},
      {"a text within 4 of it sideways", 106, 120, 40, 0, 30 + 16 + 9 - 46.0f, true},
      {"a text away from it", 120, 300, 40, 0, 0, true},
      {"a text just over the top line under it", 0, 300, 26, 0, 0, true},
  };
  for (const Case& c : cases) {
    clear_reach();
    reach_box(0, 300, 0, 24);
    if (c.text) reach_text_box(c.x0, c.x1, 30, c.top);
    else reach_box(c.x0, c.x1, 24, c.top);
    EXPECT_NEAR(reach_overlap(upper, staff_reach, 46, c.shift, 4, 9), c.need, 1e-4) << c.what;
  }
  // a text inside the staff is only ink
  clear_reach();
  reach_text_box(96, 104, 10, 20);
  EXPECT_TRUE(staff_reach.text.empty() || staff_reach.text[48] < 24);
  EXPECT_FLOAT_EQ(reach_top(96, 104), 20);
}
