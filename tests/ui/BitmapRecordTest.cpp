// The bitmap record classes: sizes, addresses, records from the memory manager.
#include "ui/Bitmap.h"
#include "ui/BitmapD.h"
#include "ui/BitmapM.h"
#include "ui/BitmapT.h"
#include "ui/BitmapW.h"

#include <gtest/gtest.h>

// Checks the size and address arithmetic of five record types, in each of which a 4-byte head with
// width and height is followed directly by the pixels, and then how a one-byte-per-pixel record
// reads back sprite pixels. Records from create go back through mem_del, while those set up with
// init live on the stack.
TEST(BitmapRecord, SizesAndAddresses) {
    EXPECT_EQ(BitmapM::size_for(3, 3), 6u); // 9 bits round up to 2 bytes
    EXPECT_EQ(BitmapT::size_for(2, 2), 16u);
    EXPECT_EQ(Bitmap::size_for(5, 3), 19u);
    EXPECT_EQ(BitmapW::size_for(5, 3), 34u);
    // The sum is 4294705160, just below 2^32, so it still fits 32 unsigned bits.
    EXPECT_EQ(BitmapD::size_for(32767, 32767), 4u + 4u * 32767u * 32767u);
    EXPECT_EQ(BitmapD::size_for(-3, 5), 4u); // no pixels, never less than the head

    BitmapD* d = BitmapD::create(10, 10);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), 404u);
    EXPECT_EQ(d->width(), 10);
    EXPECT_EQ(d->pitch(), 40);
    // 4 for the head, 40 for row 0 and 4 for column 0 make 48.
    EXPECT_EQ(d->pixel_address(1, 1), reinterpret_cast<uint8_t*>(d) + 48);
    const uint8_t* head = reinterpret_cast<uint8_t*>(d);
    EXPECT_EQ(head[0], 10);
    EXPECT_EQ(head[2], 10);
    mem_del(d);

    BitmapT* t = BitmapT::create(3, 2);
    EXPECT_EQ(t->pitch(), 9);
    EXPECT_EQ(t->pixel_address(2, 1), reinterpret_cast<uint8_t*>(t) + 4 + 15);
    mem_del(t);
    BitmapW w{};
    w.init(7, 2);
    EXPECT_EQ(w.pitch(), 14);
    EXPECT_EQ(w.size(), 32u);
    BitmapM m{};
    m.init(4, 4);
    EXPECT_EQ(m.size(), 6u);
}

TEST(BitmapRecord, SpritePixelOfARecord) {
    // 3 x 1: index 4, a clear pixel, a shadow.
    Bitmap* b = Bitmap::create(3, 1);
    ASSERT_EQ(b->size(), 7u);
    uint8_t* data = b->pixel_address(0, 0);
    data[0] = 0x04;
    data[1] = 0xFF;
    data[2] = 0xEF;
    EXPECT_EQ(b->sprite_pixel_at(0, 0), 4);
    EXPECT_EQ(b->sprite_pixel_at(1, 0), 0xFF);
    EXPECT_EQ(b->sprite_pixel_at(2, 0), 0xEF);
    mem_del(b);
}
