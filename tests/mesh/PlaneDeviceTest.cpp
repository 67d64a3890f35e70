// The mesh's device buffers: built only when vertices or faces changed or a buffer is
// missing, holding the plane's arrays, shared by instances until they change, and built
// again after a device reset.
#include "mesh/PlaneBuild.h"

#include "platform/gfx/GfxBuffer.h"
#include "render/DeviceFixture.h"
#include "render/VertexShaderManager.h"
#include "shell/Sys.h"

#include <cstring>

namespace {
// Builds on the device fixture, since the buffers under test need a live device to be created and
// locked.
class PlaneDevice : public DeviceFixture {
protected:
    // The buffers hold exactly the plane's vertex and face arrays.
    static void expect_buffers_hold(const Plane& p) {
        // These asserts return from this helper alone, so a missing buffer is reported here
        // without a null access and the calling test goes on.
        ASSERT_NE(p.vertex_buffer, nullptr);
        ASSERT_NE(p.index_buffer, nullptr);
        // The helper is for format 1 planes, with 36 bytes a vertex, and for faces of three 16-bit
        // indices, 6 bytes each.
        const size_t vsize = size_t(p.vertex_count) * 36;
        const size_t isize = size_t(p.face_count) * 6;
        GfxBufferDesc d;
        p.vertex_buffer->get_desc(&d);
        EXPECT_EQ(d.size, vsize);
        EXPECT_EQ(d.fvf, vertex_format_info(1)->fvf);
        EXPECT_EQ(d.usage & GFX_USAGE_DYNAMIC, 0u);
        EXPECT_EQ(d.pool, uint32_t(GFX_POOL_DEFAULT));
        p.index_buffer->get_desc(&d);
        EXPECT_EQ(d.size, isize);
        EXPECT_EQ(d.format, uint32_t(GFX_FMT_INDEX16));
        void* bits = nullptr;
        ASSERT_EQ(p.vertex_buffer->lock(0, 0, &bits, GFX_LOCK_READONLY), GFX_OK);
        EXPECT_EQ(std::memcmp(bits, p.vertices[0], vsize), 0);
        p.vertex_buffer->unlock();
        ASSERT_EQ(p.index_buffer->lock(0, 0, &bits, GFX_LOCK_READONLY), GFX_OK);
        EXPECT_EQ(std::memcmp(bits, p.faces, isize), 0);
        p.index_buffer->unlock();
    }
};
} // namespace

TEST_F(PlaneDevice, RebuildOnlyForVerticesFacesOrAMissingBuffer) {
    Plane p;
    build_quad(p);
    EXPECT_EQ(p.device_entry.list, nullptr);
    EXPECT_EQ(p.rebuild_buffers(), 1);
    expect_buffers_hold(p);
    EXPECT_NE(p.device_entry.list, nullptr) << "listed with its first buffer";
    EXPECT_EQ(p.change_flags, 0u);
    EXPECT_EQ(p.pass2_state, 1);
    GfxBuffer* vb = p.vertex_buffer;
    // The first call cleared the change flags and both buffers exist, so there is nothing left to
    // do.
    EXPECT_EQ(p.rebuild_buffers(), 0);

    p.set_changed(Plane::CHANGED_MATERIALS);
    EXPECT_EQ(p.rebuild_buffers(), 0) << "a material change costs no buffer work";
    EXPECT_EQ(p.modified, 1);

    // Writing straight into the array tells the plane nothing. Without set_changed the buffer
    // would keep the old z.
    static_cast<VertexLit*>(p.vertices[0])[2].z = 7;
    p.set_changed(Plane::CHANGED_VERTICES);
    EXPECT_EQ(p.rebuild_buffers(), 1);
    EXPECT_EQ(p.vertex_buffer, vb) << "a buffer large enough is kept";
    expect_buffers_hold(p);

    // A third face raises the index data from 12 to 18 bytes. The index buffer may be replaced for
    // that, so its pointer is not compared, while the vertex buffer must stay.
    p.add_faces(1, Plane::FACE_SPARE);
    p.set_face(2, 0, 1, 2, 3);
    p.set_changed(Plane::CHANGED_FACES);
    EXPECT_EQ(p.rebuild_buffers(), 1);
    EXPECT_NE(p.index_buffer, nullptr);
    EXPECT_EQ(p.vertex_buffer, vb);
    expect_buffers_hold(p);

    // The change flags are clear at this point, so the null pointer alone has to trigger the
    // rebuild.
    p.vertex_buffer->release();
    p.vertex_buffer = nullptr;
    EXPECT_EQ(p.rebuild_buffers(), 1) << "a missing buffer is made again";
    expect_buffers_hold(p);

    // A plane drawn through the dynamic buffers keeps no buffers of its own.
    Plane dyn(1, 1);
    build_quad(dyn);
    // The result tells that changes were taken in, not that a buffer exists: it is 1 here with no
    // vertex buffer, and 0 on the next call.
    EXPECT_EQ(dyn.rebuild_buffers(), 1);
    EXPECT_EQ(dyn.vertex_buffer, nullptr);
    EXPECT_EQ(dyn.rebuild_buffers(), 0);

    p.clear();
    EXPECT_EQ(p.device_entry.list, nullptr);
    EXPECT_EQ(p.vertex_buffer, nullptr);
}

TEST_F(PlaneDevice, InstancesShareBuffersUntilTheyChange) {
    Plane src;
    build_quad(src);
    src.rebuild_buffers();
    Plane inst;
    inst.init_instance(&src, 1);
    EXPECT_EQ(inst.vertex_buffer, src.vertex_buffer);
    EXPECT_EQ(inst.index_buffer, src.index_buffer);
    // One reference is held by the source and one by the instance, so either can let go without
    // pulling the buffer from the other.
    EXPECT_EQ(src.vertex_buffer->get_ref_count(), 2u);
    EXPECT_NE(inst.device_entry.list, nullptr);
    EXPECT_EQ(inst.rebuild_buffers(), 0) << "an instance builds nothing";

    // Changing a face of an instance drops both shared buffers at once, before any rebuild. The
    // reversed vertex order makes its faces differ from the source's, so the last two checks would
    // notice if one wrote into the other's buffer.
    inst.set_face(0, 0, 2, 1, 0);
    EXPECT_EQ(inst.vertex_buffer, nullptr);
    EXPECT_EQ(inst.index_buffer, nullptr);
    EXPECT_EQ(src.vertex_buffer->get_ref_count(), 1u);
    EXPECT_EQ(inst.rebuild_buffers(), 1);
    EXPECT_NE(inst.index_buffer, src.index_buffer);
    expect_buffers_hold(inst);
    expect_buffers_hold(src);
}

TEST_F(PlaneDevice, ResetInstanceLetsGoOfTheSharedBuffers) {
    Plane src;
    build_quad(src);
    src.rebuild_buffers();
    Plane inst;
    inst.init_instance(&src, 1);
    // Reset must end the sharing as well as empty the plane, or the refill below would go into
    // buffers the source still uses.
    inst.reset();
    EXPECT_EQ(inst.is_instance, 0);
    EXPECT_EQ(inst.vertex_buffer, nullptr);
    EXPECT_EQ(inst.index_buffer, nullptr);
    EXPECT_EQ(src.vertex_buffer->get_ref_count(), 1u);

    // Refilled, it builds buffers of its own; the source's stay as they were.
    build_points(inst, {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}});
    inst.add_faces(1, Plane::FACE_SPARE);
    inst.set_face(0, 0, 0, 1, 2);
    inst.set_changed(Plane::CHANGED_ALL);
    EXPECT_EQ(inst.rebuild_buffers(), 1);
    EXPECT_NE(inst.vertex_buffer, src.vertex_buffer);
    expect_buffers_hold(inst);
    expect_buffers_hold(src);
}

TEST_F(PlaneDevice, DeviceResetRebuildsListedPlanesButNotInstances) {
    Plane src;
    build_quad(src);
    src.rebuild_buffers();
    Plane inst;
    inst.init_instance(&src, 1);

    // The order matters: after the loss check_device answers 1, and the buffers can be made again
    // once restore_device has brought it back to 0.
    device()->simulate_device_loss();
    ASSERT_EQ(sys3d.check_device(), 1);
    sys.restore_device();
    ASSERT_EQ(sys3d.check_device(), 0);

    // The source was not touched after the loss, so its buffers were rebuilt by the restore
    // itself, through the list it joined with its first buffer.
    expect_buffers_hold(src);
    EXPECT_EQ(src.vertex_buffer->get_ref_count(), 1u);
    EXPECT_NE(src.vertex_buffer, nullptr);
    EXPECT_EQ(inst.vertex_buffer, nullptr) << "an instance waits for its next draw";
    EXPECT_EQ(inst.index_buffer, nullptr);
}

TEST_F(PlaneDevice, BonePaletteFillsTheBoneRegistersOfTheBoundShader) {
    Plane p;
    p.create(1, 0, 1, 90);
    // Each bone gets its own translation, 1 to 90, so a register shows which bone filled it.
    for (int b = 0; b < 90; ++b) {
        p.bones[b].world = identity_matrix();
        p.bones[b].world._41 = float(b + 1);
    }
    VertexShaderRecord record{};
    for (int32_t& r : record.registers)
        r = -1;
    // The palette starts at register 10 and a bone takes three registers. Forty bones fill 10 to
    // 129, so the marker at 130 sits just past the last one.
    record.registers[Plane::BONE_PALETTE_CONSTANT] = 10;
    sys3d.vs_manager->current = &record;
    const float marker[4] = {-7, -7, -7, -7};
    device()->set_vertex_shader_constant_f(130, marker, 1);
    p.upload_bone_palette();
    // The record is a local variable, so the manager must not keep pointing to it once the test
    // returns.
    sys3d.vs_manager->current = nullptr;

    float regs[256][4];
    device()->get_vertex_shader_constant_f(0, &regs[0][0], 256);
    // Each bone's first transposed row: its x column, whose fourth value is the translation.
    for (int b = 0; b < 40; ++b)
        EXPECT_EQ(regs[10 + 3 * b][3], float(b + 1)) << b;
    // The row holds 40 bones: the later blocks are not sent.
    EXPECT_EQ(regs[130][0], -7.0f);
}
