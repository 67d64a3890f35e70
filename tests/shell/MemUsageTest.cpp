// The memory-usage profiler: its "Not Inited" report and the byte counting of its tree.
#include "core/File.h"
#include "TextFile.h"
#include "core/FileTestDir.h"
#include "shell/MemUsage.h"
#include "shell/ProfileDef.h"
#include "shell/ProfileEdge.h"
#include "shell/ProfileNode.h"

#include <gtest/gtest.h>

TEST(MemUsage, StaysUninitialisedAndReportsSo) {
    MemUsage mem;
    mem.init(MemUsage::LAST_CLASS);
    EXPECT_EQ(mem.state, 0);
    mem.begin(2); // no tree: nothing happens
    mem.end();
    EXPECT_EQ(mem.current, nullptr);

    struct Case {
        int32_t width, count, result;
    };
    // "Not Inited" is 10 characters, 11 with its terminator, so width 20 takes it and width 10
    // gives 2; a count of 0 leaves no line to write and gives 1.
    for (const Case& c : {Case{20, 1, 0}, Case{10, 1, 2}, Case{20, 0, 1}}) {
        // Zeroed for each case, so a refused call must leave the line an empty string.
        char lines[1][20] = {};
        EXPECT_EQ(mem.write_report_lines(lines[0], c.width, c.count), c.result) << c.width << " " << c.count;
        EXPECT_STREQ(lines[0], c.result == 0 ? "Not Inited" : "");
    }
    mem.deinit();
    EXPECT_EQ(mem.state, 0);
}

TEST(MemUsage, BytesCountForEveryAncestor) {
    ProfileDef defs[MemUsage::LAST_CLASS + 1];
    for (int32_t id = 0; id <= MemUsage::LAST_CLASS; ++id)
        defs[id].id = id;
    auto* root = new ProfileNode(&defs[0], nullptr, nullptr);
    ProfileNode* firm = ProfileNode::enter(root, defs, 2);
    ProfileNode* floor = ProfileNode::enter(firm, defs, 3);
    EXPECT_EQ(ProfileNode::enter(floor, defs, 2), nullptr); // firm inside firm
    // Entering the same class again under the same parent finds the existing node, so its bytes
    // gather in one place.
    EXPECT_EQ(ProfileNode::enter(root, defs, 2), firm);
    floor->add(2048);
    EXPECT_EQ(floor->amount, 2048u);
    EXPECT_EQ(firm->amount, 2048u);
    EXPECT_EQ(root->amount, 2048u);
    // Amounts go up to ancestors, not down: root now holds 4096 while firm keeps 2048.
    root->add(2048);
    EXPECT_EQ(firm->amount, 2048u);

    FileTestDir dir;
    {
        // The inner scope ends the File before its text is read back.
        File file;
        file.file_create(dir.path("mem.txt").c_str(), 1, 0);
        root->write_memory(file, 0);
    }
    // Each share is of the parent's amount: firm 2048 of root's 4096, floor 2048 of firm's 2048.
    // The root itself gets no line.
    EXPECT_EQ(read_text_file(dir.path("mem.txt")),
              ":  50.00% [2.00 KB] Firm\r\n:  :  100.00% [2.00 KB] Floor\r\n");

    delete root; // the nodes leave their definitions' and edges' lists
    EXPECT_EQ(defs[2].first_node, nullptr);
    // The firm-to-floor edge outlasts the nodes; only its node list empties.
    ASSERT_NE(defs[2].first_out, nullptr);
    EXPECT_EQ(defs[2].first_out->first_node, nullptr);
}

TEST(MemUsage, ClassNamesStayInTheirRange) {
    EXPECT_STREQ(get_mem_class_name(0), "Unclassified");
    EXPECT_STREQ(get_mem_class_name(14), "Plane materials");
    EXPECT_STREQ(get_mem_class_name(22), "mem dummy4");
    // Past either end the name is an empty string, not null.
    EXPECT_STREQ(get_mem_class_name(23), "");
    EXPECT_STREQ(get_mem_class_name(-1), "");
}
