// The three swaying trees as their rows run them: each stands on the backdrop's ground, one in
// each third of the frame, the large one in the middle.
#include <gtest/gtest.h>

#include "data/programs.h"
#include "run_row.h"
#include "show/reveal.h"
#include "show/show_table.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"

namespace {

// The top of the backdrop's dark ground band is at -5/6; the trees stand inside it.
constexpr float kGround = -0.88f;
constexpr float kThird = 16.0f / 9.0f / 3.0f;

TEST(TreeRows, EachTreeStandsOnTheGroundInItsOwnThird) {
    struct Tree {
        uint32_t row;
        float fromX, toX;  // the third its base stands in
    };
    const Tree trees[] = {{28, -3 * kThird, -kThird}, {29, -kThird, kThird}, {27, kThird, 3 * kThird}};
    TurtleVm vm;
    LineBuilder builder;
    for (const Tree& tree : trees) {
        const ShowEntry& row = ShowTable[tree.row];
        ASSERT_EQ(row.program, kProgramSwayingTree);
        for (float t : {row.start, 112.0f, row.end - 0.001f}) {
            ASSERT_TRUE(runRow(vm, builder, row, t));
            // The trunk's first point, after the strip's leading adjacency point.
            ASSERT_GT(builder.vertices.count, 1u);
            const Vec3 base = builder.vertices[1].position;
            const float x = base.x * row.scaleX + row.offsetX;
            const float y = base.y * row.scaleY + row.offsetY;
            EXPECT_NEAR(y, kGround, 0.01f) << "row " << tree.row << " at " << t;
            EXPECT_GT(x, tree.fromX) << "row " << tree.row << " at " << t;
            EXPECT_LT(x, tree.toX) << "row " << tree.row << " at " << t;
        }
    }
}

}  // namespace
