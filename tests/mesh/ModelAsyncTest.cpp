// Models loaded in the background against the blocking load: the sample chair with its
// level, the table with its shadow parts, the skinned person and the smoke sprite; missing
// and damaged files; loads waited for or given up; instances of animated and sprite models.
#include "MeshRecordBytes.h"
#include "SampleModels.h"
#include "PlaneCompare.h"

#include "core/AsyncFileMan.h"
#include "core/Misc.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/SpriteDef.h"
#include "platform/MessageBox.h"
#include "render/GameFolderDevice.h"
#include "render/TextureManager.h"
#include "shell/SysEn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Stands in for the real clock through Misc::time_source. Each reading moves it on by 3, so time
// measured with it depends on how often it is read and not on the speed of the machine. Nothing
// resets it, so readings carry on from one test to the next.
uint32_t model_now = 0;
uint32_t model_clock() {
    return model_now += 3;
}

// Puts the file manager in thread mode and offers two helpers: run drives one background load to
// its end, and expect_same_model holds the result against a blocking load of the same file.
class ModelBackground : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        scan_sample_model_folders();
        model_load_cap = 500.0f;
        platform_message_box_reset_log();
        // The manager is stopped before its mode changes and started afterwards, so the mode does
        // not change under a running manager.
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_THREAD;
        async_file_man.start();
        Misc::time_source = model_clock;
    }
    void TearDown() override {
        // The order matters: the fake clock goes first, texture loads still queued are flushed
        // while the file manager is running, and only then is the manager stopped and its mode put
        // back for other tests.
        Misc::time_source = nullptr;
        texture_manager.flush_loads();
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_UNDECIDED;
        GameFolderDevice::TearDown();
    }
    // Polls the load until the model is idle and returns the number of steps taken. The cap of
    // 100000 steps, each followed by a sleep of at least 50 microseconds, lets a load that does
    // not end fail the is_idle check after 5 seconds or more instead of hanging the test.
    static int32_t run(Model& m, const char* path, int32_t kind, int32_t hw, int32_t flags) {
        m.load_async(path, kind, hw, flags);
        int32_t steps = 0;
        while (!m.is_idle() && steps < 100000) {
            m.load_step();
            ++steps;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        EXPECT_TRUE(m.is_idle());
        // Idle has to mean that nothing is left over. The tests use run for loads that succeed and
        // for loads that fail, so these pointers must be null after both.
        EXPECT_EQ(m.pending_mesh, nullptr);
        EXPECT_EQ(m.animated_state, nullptr);
        EXPECT_EQ(m.static_state, nullptr);
        for (AsyncFile* read : m.level_reads)
            EXPECT_EQ(read, nullptr);
        return steps;
    }
    static void expect_same_model(const Model& a, const Model& b) {
        EXPECT_EQ(a.loaded, b.loaded);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.is_static, b.is_static);
        EXPECT_EQ(a.bound_radius, b.bound_radius);
        EXPECT_EQ(a.bound_centre.x, b.bound_centre.x);
        // Both sides must agree on having a mesh before either is dereferenced; the skin and the
        // parts are guarded the same way. A failed ASSERT leaves this helper only, and the calling
        // test goes on.
        ASSERT_EQ(a.mesh == nullptr, b.mesh == nullptr);
        if (!a.mesh) return;
        expect_same_plane(*a.mesh, *b.mesh);
        EXPECT_EQ(a.mesh->buffer_mode, b.mesh->buffer_mode);
        EXPECT_EQ(a.mesh->texture_transform, b.mesh->texture_transform);
        ASSERT_EQ(a.skin == nullptr, b.skin == nullptr);
        if (a.skin) {
            expect_same_skin(*a.skin, *b.skin);
            EXPECT_EQ(a.skin->lod_count, b.skin->lod_count);
        }
        // Pointers to members let both parts go through the same checks.
        for (Plane* Plane::*part : {&Plane::part_s, &Plane::part_v}) {
            ASSERT_EQ(a.mesh->*part == nullptr, b.mesh->*part == nullptr);
            if (a.mesh->*part) {
                expect_same_plane(*(a.mesh->*part), *(b.mesh->*part));
                EXPECT_EQ((a.mesh->*part)->buffer_mode, (b.mesh->*part)->buffer_mode);
            }
        }
        ASSERT_EQ(a.sprite == nullptr, b.sprite == nullptr);
    }
};

} // namespace

TEST_F(ModelBackground, SampleModelsGiveTheBlockingModels) {
    // The low four bits of flags pick level files, bit k-1 for level k: 0xF asks for all four
    // levels, 3 for the first two.
    struct Case {
        const char* path;
        int32_t kind, hw, flags;
    } cases[] = {
        {"MODEL\\INTERIOR\\ITEM\\CHAIR.SMO", Model::STATIC, 0, 0xF},
        {"MODEL\\INTERIOR\\ITEM\\TABLE.SMO", Model::STATIC, 0, Model::PART_S | Model::PART_V | 3},
        {"MODEL\\INTERIOR\\UNIT\\PERSON.AM1", Model::ANIMATED, 1, 3},
        {"MODEL\\INTERIOR\\UNIT\\PERSON.AM1", Model::ANIMATED, 0, 0},
        {"MODEL\\INTERIOR\\ITEM\\SMOKE.SPR", Model::SPRITE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " hw " + std::to_string(c.hw));
        Model blocking, background;
        blocking.load(c.path, c.kind, c.hw, c.flags);
        const int32_t steps = run(background, c.path, c.kind, c.hw, c.flags);
        // A mesh load has to take at least five steps, which shows that its work is spread over
        // several calls; for a sprite one step is enough.
        EXPECT_GT(steps, c.kind == Model::SPRITE ? 0 : 4);
        expect_same_model(blocking, background);
        EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();
    }
}

TEST_F(ModelBackground, MissingAndDamagedFiles) {
    // A missing main file ends the load with nothing loaded (the blocking load would end
    // the program).
    Model missing;
    run(missing, "MODEL\\INTERIOR\\ITEM\\NOPE.SMO", Model::STATIC, 0, 0);
    EXPECT_EQ(missing.loaded, 0);
    EXPECT_EQ(missing.mesh, nullptr);
    // A damaged main record shows the blocking load's message and ends the load.
    const std::string dir = std::filesystem::temp_directory_path() / ("mvmodel" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in("MODEL/INTERIOR/ITEM/TABLE.SMO", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first half of the table's bytes stays intact, so the data runs out part-way through the
    // file.
    bytes.resize(bytes.size() / 2);
    const std::string cut = dir + "/CUT.SMO";
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Model blocking, background;
    blocking.load(cut.c_str(), Model::STATIC, 0, 0);
    const std::string message = platform_message_box_last_text();
    EXPECT_NE(message.find("CUT.SMO is damaged"), std::string::npos) << message;
    // The log is emptied after the blocking load's text was copied, so a match below can only come
    // from a message that the background load showed itself.
    platform_message_box_reset_log();
    run(background, cut.c_str(), Model::STATIC, 0, 0);
    EXPECT_EQ(platform_message_box_last_text(), message);
    EXPECT_EQ(background.loaded, 0);
    std::filesystem::remove_all(dir);
}

TEST_F(ModelBackground, PendingLoadsAreWaitedForOrGivenUp) {
    Model blocking, waited;
    blocking.load("MODEL\\INTERIOR\\UNIT\\PERSON.AM1", Model::ANIMATED, 1, 0);
    waited.load_async("MODEL\\INTERIOR\\UNIT\\PERSON.AM1", Model::ANIMATED, 1, 0);
    // One step leaves the load unfinished, since a mesh load takes at least five, so the blocking
    // load below meets a model that is still busy.
    waited.load_step();
    waited.load("MODEL\\INTERIOR\\UNIT\\PERSON.AM1", Model::ANIMATED, 1, 0);
    EXPECT_TRUE(waited.is_idle());
    expect_same_model(blocking, waited);

    Model given_up;
    given_up.load_async("MODEL\\INTERIOR\\ITEM\\CHAIR.SMO", Model::STATIC, 0, 0xF);
    // Three steps are again fewer than the five a mesh load needs, so cancel_load really
    // interrupts something.
    for (int i = 0; i < 3; ++i)
        given_up.load_step();
    given_up.cancel_load();
    EXPECT_TRUE(given_up.is_idle());
    EXPECT_EQ(given_up.loaded, 0);
    EXPECT_EQ(given_up.mesh, nullptr);
    EXPECT_EQ(given_up.pending_mesh, nullptr);
    // A model destroyed half-way releases what is pending.
    auto* dropped = new Model;
    dropped->load_async("MODEL\\INTERIOR\\ITEM\\CHAIR.SMO", Model::STATIC, 0, 0xF);
    dropped->load_step();
    dropped->load_step();
    // No check follows: the destructor has to cope with the unfinished load, and TearDown then
    // flushes and stops the managers behind it.
    delete dropped;
}

TEST_F(ModelBackground, InstancesOfEveryKind) {
    Model person, chair;
    person.load("MODEL\\INTERIOR\\UNIT\\PERSON.AM1", Model::ANIMATED, 0, 0);
    chair.load("MODEL\\INTERIOR\\ITEM\\CHAIR.SMO", Model::STATIC, 0, 0);
    struct Case {
        int32_t kind;
        Plane* source;
        int32_t is_static;
    } cases[] = {
        {Model::STATIC, chair.mesh, 1},
        {Model::ANIMATED, person.mesh, 0},
        {Model::SPRITE, chair.mesh, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Model instance;
        // The name comes from the path alone: folder, level suffix and extension are cut, so
        // BODY#2.SMO gives BODY. The geometry comes from the source plane, which stays with chair
        // or person; both outlive the instance.
        instance.load_instance("MODEL\\X\\BODY#2.SMO", c.kind, c.source);
        EXPECT_EQ(instance.loaded, 1);
        EXPECT_EQ(instance.kind, c.kind);
        EXPECT_EQ(instance.is_static, c.is_static);
        EXPECT_STREQ(instance.name, "BODY");
        EXPECT_EQ(instance.get_mesh(), c.source);
        EXPECT_EQ(instance.skin, nullptr);
        EXPECT_EQ(instance.sprite, nullptr);
        // Static and animated instances are bounded by the shared vertices, never a point.
        if (c.kind != Model::SPRITE) {
            EXPECT_GT(instance.bound_radius, 0.0f);
        }
    }
    // Without a source plane there is nothing to share, and the model stays unloaded.
    Model none;
    none.load_instance("X.SMO", Model::STATIC, nullptr);
    EXPECT_EQ(none.loaded, 0);
}
