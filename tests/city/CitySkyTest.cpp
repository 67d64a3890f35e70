// The city map's sky: what the sky box loader gives the scene for a model, for "none" and for
// no name.
#include "city/CityMap.h"
#include "mesh/Plane.h"
#include "render/GameFolderDevice.h"
#include "scene/Scene.h"
#include "scene/SkyBox.h"

#include <gtest/gtest.h>

namespace {
class CitySky : public GameFolderDevice {};
} // namespace

TEST_F(CitySky, TheMapsSkyIsTheSkyBoxLoadersSky) {
    Scene city, reference;
    city.init();
    reference.init();
    CityMap::load_sky("MODEL\\SKY\\SKY01.SMO", &city);
    SkyBox::load_sky(&reference, "MODEL\\SKY\\SKY01.SMO");
    ASSERT_NE(city.sky, nullptr);
    ASSERT_NE(reference.sky, nullptr);
    EXPECT_EQ(city.sky->face_count, reference.sky->face_count);
    EXPECT_EQ(city.sky->material_count, reference.sky->material_count);
    EXPECT_EQ(city.sky_overlay != nullptr, reference.sky_overlay != nullptr);
    const Plane* overlay = city.sky_overlay;

    // "NONE" clears the sky and keeps the overlay; no name clears the sky as well.
    CityMap::load_sky("NONE", &city);
    EXPECT_EQ(city.sky, nullptr);
    EXPECT_EQ(city.sky_overlay, overlay);
    CityMap::load_sky("MODEL\\SKY\\SKY01.SMO", &city);
    ASSERT_NE(city.sky, nullptr);
    CityMap::load_sky("", &city);
    EXPECT_EQ(city.sky, nullptr);
    city.deinit();
    reference.deinit();
}
