// The scroll-bar skins of the chef assignment window, the customer panel and the dialogue chef
// selector: each paints from its own screen's bitmap set, in the layer passes its skin draws in.
#include "core/Mem.h"
#include "render/DeviceFixture.h"
#include "render/TextureManager.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "ui/BmpRes.h"
#include "ui/HScrollBar.h"
#include "ui/ScriptedInput.h"
#include "ui/VScrollBar.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// Each screen's set filled with its skin's pieces, every piece on its own texel row of the
// sample's DEMO texture so that each quad tells its piece.
class StaffSkins : public DeviceFixture {
protected:
    Texture* texture = nullptr;
    // A name's index here is also its entry index in the sets and its texel row in DEMO. The list
    // must stay unchanged between fill() and painted(), or quads would be read back under wrong
    // names.
    std::vector<std::string> names;

    void SetUp() override {
        DeviceFixture::SetUp();
        scripted::reset();
        for (const char* base : {"vback_tp", "vback_ct", "vback_bt", "sbvtop", "sbvcen", "sbvbot", "back_lf",
                                 "back_ct", "back_rt"})
            names.push_back(base);
        // These follow the nine plain names, so the thumb pieces start at index 9: "vb_tp_dn" is
        // 9, "vb_tp_hl" 10 and "vb_tp_up" 11.
        for (const char* prefix : {"vb_tp_", "vb_ct_", "vb_bt_", "b_lf_", "b_ct_", "b_rt_"})
            for (const char* suffix : {"dn", "hl", "up"})
                names.push_back(std::string(prefix) + suffix);
        for (const char* prefix : {"sbvtop_", "sbvcen_", "sbvbot_"})
            for (const char* suffix : {"d", "o", "u"})
                names.push_back(std::string(prefix) + suffix);
        texture = texture_manager.get("DEMO");
        texture_manager.flush_loads();
        for (BmpRes* set : {&chef_assignment_res, &customer_panel_res, &customer_select_chef_res})
            fill(*set);
        view_2d.clear();
    }
    void TearDown() override {
        view_2d.clear();
        for (BmpRes* set : {&chef_assignment_res, &customer_panel_res, &customer_select_chef_res})
            set->free();
        texture_manager.release(texture);
        scripted::reset();
        DeviceFixture::TearDown();
    }
    // Builds the set by hand instead of loading it: the entries come zeroed from mem_alloc_zero,
    // so fields not assigned below stay zero, and the set owns them until TearDown frees it.
    void fill(BmpRes& set) {
        set.count = int32_t(names.size());
        set.entries = static_cast<BmpEntry*>(mem_alloc_zero(sizeof(BmpEntry) * names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            BmpEntry& e = set.entries[i];
            std::strcpy(e.name, names[i].c_str());
            std::strcpy(e.texture, "DEMO");
            // Source corners are inclusive: x from 0 to 8 gives the width of 9, and equal y values
            // give the height of 1.
            e.src_x1 = 0, e.src_y1 = int16_t(i), e.src_x2 = 8, e.src_y2 = int16_t(i);
            e.width = 9, e.height = 1;
        }
        set.loaded = 1;
    }
    // The pieces painted, by name, in order.
    std::vector<std::string> painted() {
        // Reads each quad's source row back as an index into names, so a quad from row 11 reports
        // "vb_tp_up". The batch is cleared afterwards, so each call returns only what was painted
        // since the previous one.
        std::vector<std::string> out;
        for (const BatchQuad& q : batch_quads(view_2d))
            out.push_back(names[size_t(q.src_y1)]);
        view_2d.clear();
        return out;
    }
};
} // namespace

TEST_F(StaffSkins, EachScreenPaintsItsOwnSkinInItsPasses) {
    VScrollBar vbar;
    vbar.init(100, 50, 109, 249, 1, nullptr, 0, 1, 1);
    vbar.set_range(0, 1, 0); // a thumb over the whole track: the long form
    HScrollBar hbar;
    hbar.init(40, 300, 239, 309, 1, nullptr, 0, 1, 1);
    hbar.set_range(0, 1, 0);
    struct Case {
        const char* what;
        std::function<int32_t(uint8_t)> paint;
        std::vector<std::string> pieces;
        // True when the skin paints again in layers 2 and 4, as the customer panel's does; the
        // other two paint in layer 1 alone.
        bool every_pass;
    };
    // The lambdas give the three draw functions one signature and capture the bars by reference,
    // so both bars must outlive this table. Each piece list is in paint order, the three track
    // pieces before the three thumb pieces in their "up" state.
    const Case cases[] = {
        {"chef assignment", [&](uint8_t l) { return ChefAss::draw_scroll_bar(&vbar, l); },
         {"vback_tp", "vback_ct", "vback_bt", "vb_tp_up", "vb_ct_up", "vb_bt_up"}, false},
        {"customer panel", [&](uint8_t l) { return CustomIn::draw_scroll_bar(&vbar, l); },
         {"sbvtop", "sbvcen", "sbvbot", "sbvtop_u", "sbvcen_u", "sbvbot_u"}, true},
        {"chef selector", [&](uint8_t l) { return Cust4Sel::draw_hscroll_bar(&hbar, l); },
         {"back_lf", "back_ct", "back_rt", "b_lf_up", "b_ct_up", "b_rt_up"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.paint(1), 1);
        EXPECT_EQ(painted(), c.pieces);
        for (uint8_t layer : {uint8_t(2), uint8_t(4)}) {
            // The return value must agree with the painting: 1 when the pass drew, 0 when it left
            // the batch empty.
            EXPECT_EQ(c.paint(layer), c.every_pass ? 1 : 0);
            // Only the number of quads is compared here, six or none; names and order are checked
            // in layer 1. Calling painted() also empties the batch for the next pass.
            EXPECT_EQ(painted().size(), c.every_pass ? c.pieces.size() : 0u);
        }
    }
    vbar.deinit();
    hbar.deinit();
}
