// Texture-coordinate curves and the stage transform built from them.
#include "render/TexStageAnim.h"
#include "render/UvCurveCompose.h"
#include "render/UvCurveConst.h"
#include "render/UvCurveCosine.h"
#include "render/UvCurveLinear.h"
#include "render/UvCurveSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(UvCurve, LinearRampsThenHolds) {
    UvCurveLinear ramp(0.0f, 0.0f, 1.0f, 1000);
    EXPECT_FLOAT_EQ(ramp.evaluate(500), 0.5f);
    EXPECT_FLOAT_EQ(ramp.evaluate(1000), 1.0f);
    EXPECT_FLOAT_EQ(ramp.evaluate(5000), 1.0f);
    UvCurveLinear shifted(0.25f, 2.0f, 0.0f, 400);
    EXPECT_FLOAT_EQ(shifted.evaluate(100), 0.25f + 1.5f);
}

TEST(UvCurve, ConstantIgnoresTime) {
    UvCurveConst c(0.5f, 0.25f, 0);
    EXPECT_EQ(c.evaluate(0), 0.75f);
    EXPECT_EQ(c.evaluate(123456), 0.75f);
}

TEST(UvCurve, SineAndCosineStartAQuarterApart) {
    UvCurveSine sine(0.5f, 1.0f, 2.0f, 1000, 0);
    UvCurveCosine cosine(0.5f, 1.0f, 2.0f, 1000, 0);
    EXPECT_NEAR(sine.evaluate(0), 0.5f, 1e-6f);
    EXPECT_NEAR(cosine.evaluate(0), 2.5f, 1e-6f);
    EXPECT_NEAR(sine.evaluate(250), 2.5f, 1e-5f);
    EXPECT_NEAR(cosine.evaluate(250), 0.5f, 1e-5f);
    // Two periods over the duration, holding the last value afterwards.
    UvCurveSine twice(0.0f, 2.0f, 1.0f, 1000, 0);
    EXPECT_NEAR(twice.evaluate(125), 1.0f, 1e-5f);
    EXPECT_NEAR(twice.evaluate(3000), twice.evaluate(1000), 1e-6f);
}

TEST(UvCurve, ZeroDurationsHoldStill) {
    // Bad data: nothing may divide by the duration.
    UvCurveLinear flat(0.5f, 0.25f, 1.0f, 0);
    UvCurveSine sine(0.5f, 1.0f, 2.0f, 0, 300);
    UvCurveCosine cosine(0.5f, 1.0f, 2.0f, 0, 300);
    for (uint32_t t : {0u, 1u, 999999u}) {
        EXPECT_EQ(flat.evaluate(t), 0.75f);
        EXPECT_EQ(sine.evaluate(t), 0.5f);
        EXPECT_EQ(cosine.evaluate(t), 0.5f);
    }
}

TEST(UvCurve, ComposePlaysCurvesInTurn) {
    UvCurveLinear first(0.0f, 0.0f, 1.0f, 1000);
    UvCurveLinear second(0.0f, 10.0f, 20.0f, 2000);
    UvCurveCompose compose;
    EXPECT_EQ(compose.evaluate(10), 0.0f); // empty
    EXPECT_EQ(compose.push(&first), 1000u);
    EXPECT_EQ(compose.push(&second), 3000u);
    EXPECT_FLOAT_EQ(compose.evaluate(500), 0.5f);
    EXPECT_FLOAT_EQ(compose.evaluate(1000), 1.0f); // the end of the first curve still belongs to it
    EXPECT_FLOAT_EQ(compose.evaluate(1500), second.evaluate(500));
    EXPECT_FLOAT_EQ(compose.evaluate(9000), 20.0f);
    EXPECT_EQ(compose.offset, 0.0f);
}

TEST(UvCurve, CurvesLiveInTheMemoryManager) {
    UvCurve* c = new UvCurveLinear(0.0f, 0.0f, 1.0f, 1000);
    EXPECT_FLOAT_EQ(c->evaluate(250), 0.25f);
    delete c; // through the virtual destructor, back to mem
    auto* compose = new UvCurveCompose();
    compose->push(compose); // refers, never owns
    delete compose;
}

TEST(TexStageAnim, MatrixCarriesTheCurveValues) {
    UvCurveLinear u(0.0f, 0.0f, 1.0f, 1000);
    UvCurveLinear v(0.0f, 0.0f, 2.0f, 2000);
    TexStageAnim anim(&u, &v);
    EXPECT_EQ(anim.loop_u, 1);
    EXPECT_EQ(anim.address_v, 1);
    D3DMATRIX m;
    anim.get_matrix(m, 1250);
    // u loops: 1250 wraps to 250, and v goes on from the wrapped time.
    EXPECT_FLOAT_EQ(m._31, 0.25f);
    EXPECT_FLOAT_EQ(m._32, 0.25f);
    EXPECT_EQ(m._11, 1.0f);
    EXPECT_EQ(m._33, 1.0f);
    EXPECT_EQ(m._41, 0.0f);

    anim.loop_u = 0;
    anim.get_matrix(m, 1250);
    EXPECT_FLOAT_EQ(m._31, 1.0f); // holds at the end
    EXPECT_FLOAT_EQ(m._32, 1.25f);

    // v only; a constant of duration 0 never wraps.
    UvCurveConst still(0.0f, 0.5f, 0);
    TexStageAnim v_only(nullptr, &still);
    v_only.get_matrix(m, 77777);
    EXPECT_EQ(m._31, 0.0f);
    EXPECT_EQ(m._32, 0.5f);

    TexStageAnim none;
    EXPECT_EQ(none.u_curve, nullptr);
    EXPECT_EQ(none.v_curve, nullptr);
}
