/*
 * Checks a bank that gathers requests for numbered sounds and, when processed, plays them in the
 * free effect slots, and a player that keeps a folder's music track going. The fixture writes two
 * wave archives before the audio layer starts. Sound numbers run from 1 through the first archive
 * and on into the second, while the bank's arrays count from 0, so sound 6 is entry 5. Requests
 * last until the next process(), which has to follow them. The option switches are global, so a
 * test that turns one off turns it on again.
 */
#include "AudioLayerSupport.h"
#include "audio/MusicFolderPlayer.h"
#include "audio/SoundEffectBank.h"
#include "audio/SoundLevel.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <algorithm>

namespace {

// The two wave archives: `first` and `second` member names, each a short wave.
void write_archives(const FileTestDir& dir, std::vector<std::string> first, std::vector<std::string> second) {
    // The tests count on alphabetical order for the numbers: with three names in the first
    // archive, CASH, second in the other one, is 3 + 2 = 5.
    for (auto* names : {&first, &second})
        std::sort(names->begin(), names->end());
    auto image = [](const std::vector<std::string>& names, const char* file) {
        std::vector<mvdata::Member> members;
        for (const std::string& n : names)
            members.push_back({n, pcm_wave(2048, 3000)});
        return mvdata::archive_image(members, true, file);
    };
    dir.write("RESOURCE/A_WAVE1.RES", image(first, "A_WAVE1.RES"));
    dir.write("RESOURCE/A_WAVE2.RES", image(second, "A_WAVE2.RES"));
}

class SoundEffectBankTest : public AudioLayerTest {
protected:
    void SetUp() override {
        // Written before the base set-up, so the archives are on the disk by the time anything is
        // started.
        write_archives(dir, {"BELL", "DOOR", "STEP"}, {"BELL", "CASH", "FRY", "POUR", "RING"});
        AudioLayerTest::SetUp();
    }
};

// Copied into a vector so that a whole row can be compared with a literal; place 0 belongs to
// sound 1.
std::vector<int> counts(const SoundEffectBank& bank) {
    return std::vector<int>(bank.play_counts.begin(), bank.play_counts.end());
}

} // namespace

TEST(SoundEffectEntryTest, KeepsTheFourLoudestRequests) {
    SoundEffectEntry e;
    for (int32_t v : {30, 50, 20, 40})
        e.add_request(v, v);
    // The answer is a slot, not a volume: the 50 stands in slot 1.
    EXPECT_EQ(e.loudest_request(), 1);
    e.add_request(20, 1); // not louder than the quietest: dropped
    e.add_request(35, 2); // replaces the 20
    ASSERT_EQ(e.request_count, 4);
    // These are the slots as they stand, not a ranking. The 35 is in slot 0 and the 30, added
    // first, in slot 2, so callers cannot rely on the order of arrival.
    const int32_t expected[4] = {35, 50, 30, 40};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(e.requests[i].volume, expected[i]) << i;
    // Takes out the 50 and moves the later ones down, which brings the 30 to slot 1. The slot 5
    // asked for further down does not exist and is ignored.
    e.remove_request(1);
    EXPECT_EQ(e.request_count, 3);
    EXPECT_EQ(e.requests[1].volume, 30);
    e.remove_request(5);
    EXPECT_EQ(e.request_count, 3);
}

TEST_F(SoundEffectBankTest, NumbersNamesAndRequests) {
    SoundEffectBank bank(&audio);
    bank.init();
    ASSERT_TRUE(bank.enabled);
    EXPECT_EQ(bank.first_count, 3);
    EXPECT_EQ(bank.total, 8);
    EXPECT_EQ(bank.find("BELL"), 1); // in both archives: the first wins
    EXPECT_EQ(bank.find("CASH"), 5);
    EXPECT_EQ(bank.find("NONE"), 0);
    // The name comes with a length and is padded with spaces, which do not count as part of it.
    EXPECT_EQ(bank.find_counted("FRY       ", 10), 6);
    EXPECT_STREQ(bank.get_member_entry(6)->name, "FRY");
    // After init() sound 1 has its image in memory, but sound 6 of the second archive has none,
    // even though it was just looked up twice.
    EXPECT_NE(bank.entries[0].image, nullptr);
    EXPECT_EQ(bank.entries[5].image, nullptr);

    // A volume of 9 is dropped and 10 is taken: the limit lies between the two.
    bank.request(2, 9, 0);
    EXPECT_EQ(bank.entries[1].request_count, 0);
    bank.request(2, 10, 0);
    EXPECT_EQ(bank.entries[1].request_count, 1);
    // With the effects switched off a request is dropped at once and not kept for later, so the
    // count stays 1 after the switch is back on.
    game_option.effects_switch = 0;
    bank.request_named("DOOR", 50, 0);
    game_option.effects_switch = 1;
    EXPECT_EQ(bank.entries[1].request_count, 1);
    // Plays straight away, without a request or a call of process().
    EXPECT_NE(bank.play_now("CASH", SoundLevel(80, 0)), 0);
    audio.stop_all();

    // 8 free slots, 3 sounds, 6 requests: everything plays.
    audio.master_volume = 100;
    // Drops the request for sound 2 left from above, which would otherwise take a slot of its own.
    bank.clear_requests();
    for (int32_t s : {1, 1, 4, 4, 6, 6})
        bank.request(s, 50, 0);
    bank.process();
    EXPECT_EQ(audio.count_free_effect_slots(), 2);
    EXPECT_EQ(counts(bank), (std::vector<int>{2, 0, 0, 2, 0, 2, 0, 0}));
    EXPECT_EQ(bank.entries[0].request_count, 0);
}

TEST_F(SoundEffectBankTest, RoundRobinWithinTheFreeSlots) {
    SoundEffectBank bank(&audio);
    bank.init();
    // Six effects hold six slots: two stay free. Their keys go on from the effects that
    // earlier tests played.
    const std::vector<uint8_t> w = pcm_wave(LoopbackDevice::RATE, 100);
    // The keys tell these six effects from those the bank starts, so that the clean-up at the end
    // of a frame leaves them playing.
    std::vector<int32_t> held;
    for (int i = 0; i < 6; i++) {
        held.push_back(audio.play_effect_image(w.data(), 0, 0));
        ASSERT_NE(held.back(), 0);
    }
    // Five sounds ask for two slots. Entries 1 and 2 are served first, then 3 and 4, and the
    // counts add up over these frames. In the third frame entries 5 to 7 have no request, the
    // search comes round to entry 0, the counts start over, and only that entry shows a play.
    const std::vector<std::vector<int>> frames = {
        {0, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}};
    // Places in the arrays, not sound numbers. The search goes on behind the last one served,
    // which is why the first frame begins with entry 1.
    const int32_t served[] = {2, 4, 0};
    for (size_t f = 0; f < frames.size(); f++) {
        // Requested again in each frame because process() empties the lists, also for sounds that
        // found no slot.
        for (int32_t s = 1; s <= 5; s++)
            bank.request(s, 50, 0);
        bank.process();
        EXPECT_EQ(counts(bank), frames[f]) << f;
        EXPECT_EQ(bank.last_served, served[f]) << f;
        // What the bank played this frame ends before the next.
        for (Audio::EffectSlot& e : audio.effects)
            if (e.source && std::find(held.begin(), held.end(), e.key) == held.end())
                audio.stop_effect(e.key);
    }
}

TEST_F(SoundEffectBankTest, MusicFolderPlayerRepeatsTheTrackWithoutACd) {
    dir.write("MUSIC/DEMO.WAV", pcm_wave(4096, 5000));
    MusicFolderPlayer player;
    // Stopping before init() is answered with -1.
    EXPECT_EQ(player.stop(), -1);
    player.init();
    ASSERT_TRUE(player.enabled);
    sys.cd_drive = 0;
    player.process();
    // Track 0 asks whether anything plays at all; other numbers ask for that one track.
    ASSERT_TRUE(player.is_playing(0));
    EXPECT_TRUE(player.is_playing(1));
    EXPECT_FALSE(player.is_playing(3));
    const int32_t first = player.handle;
    // The track plays out; the next frame starts it again.
    for (int i = 0; i < 8; i++) {
        // The player's process() is left out of this loop on purpose: it would start the track
        // again and hide its end.
        listen(1024);
        audio.service_streams();
    }
    EXPECT_FALSE(player.is_playing(0));
    player.process();
    EXPECT_TRUE(player.is_playing(1));
    EXPECT_NE(player.handle, first);
    // CD first: the CD cannot play, so the file streams once instead.
    EXPECT_TRUE(player.play(1, MusicFolderPlayer::MODE_CD_FIRST));
    EXPECT_EQ(player.mode, 0);
    EXPECT_TRUE(player.play(2, MusicFolderPlayer::MODE_MUSIC_STREAM));
    // In this mode the handle is plain 1 and not the key of a stream.
    EXPECT_EQ(player.handle, 1);
    // With the music switch off the track stops and nothing starts.
    game_option.music_switch = 0;
    // One call both stops the playing track and sets the track number back to 0.
    player.process();
    game_option.music_switch = 1;
    EXPECT_FALSE(player.is_playing(0));
    EXPECT_EQ(player.track, 0);
    // With the file gone play() reports failure.
    std::filesystem::remove(std::filesystem::path(dir.dir) / "MUSIC/DEMO.WAV");
    EXPECT_FALSE(player.play(1, 0));
    player.deinit();
}
