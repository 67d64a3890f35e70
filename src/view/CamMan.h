#pragma once
// The camera manager of a 3D view: a request never sets the view's camera itself but hands a
// start and a target record here, and every frame `process` makes the record in between until
// the target is reached. In the city view it also fades the decor and restaurant buildings
// that stand between the camera and the centre of the screen while they are in the way.
#include "scene/ViewCamera.h"

#include <cstdint>

class Actor;

// The eye-and-target form of an orbit record; only a temporary of the conversions.
#pragma pack(push, 1)
struct CameraPose {
    int32_t projection;
    D3DVECTOR eye;
    D3DVECTOR target;
    float roll;
    float fov_factor;
    float ortho_scale;

    void set_from_orbit(const ViewCamera& cam);
    ViewCamera* get_orbit(ViewCamera* out) const;
};
#pragma pack(pop)

class CamMan {
public:
    enum : int32_t { TIMING_LINEAR = 1, TIMING_EASED = 2, TIMING_FUNCTION = 3 };
    enum : int32_t { PATH_STRAIGHT = 1, PATH_FUNCTION = 2 };
    static constexpr uint8_t FADED_ALPHA = 64;

    // Progress (0 to 1) for the elapsed ms of a move.
    using TimingFn = float (*)(uint32_t elapsed, CamMan* man);
    // Fills `current` for progress p; `data` are the two words stored with the function.
    using PathFn = void (*)(ViewCamera* current, CamMan* man, const ViewCamera* target, float p,
                            int32_t* data);

    struct FadeNode {
        Actor* actor = nullptr; // null: the empty node that ends the list
        FadeNode* prev = nullptr;
        FadeNode* next = nullptr;
        uint8_t seen = 0;
        int32_t owner_type = 0;
        int32_t owner_id = 0;
    };

    ViewCamera start = {};
    ViewCamera target = {};
    ViewCamera current = {};
    int32_t timing = 0;
    int32_t duration = 0; // ms
    TimingFn timing_fn = nullptr;
    float accel_share = 0;
    float brake_share = 0;
    int32_t path = 0;
    PathFn path_fn = nullptr;
    int32_t path_data[2] = {};
    float progress = 0; // 1: idle
    uint32_t start_time = 0;
    int32_t no_fade = 0;
    FadeNode* fade_list = nullptr;
    int32_t fade_count = 0;

    CamMan() = default;
    ~CamMan() { deinit(); }
    // A copy takes the camera records and timing; its fade list is its own, made by init.
    CamMan(const CamMan& other) { *this = other; }
    CamMan& operator=(const CamMan& other);

    void init();
    void deinit();
    void reset_timing();
    // Starts a move; callers wanting other timing overwrite the fields right after.
    void set_state(const ViewCamera* start_cam, const ViewCamera* target_cam);
    // One step: 0 while idle, else 1 (the caller then shows `current`).
    int32_t process();
    // The share of a move done after t of T ms with the eased profile.
    static float eased_progress(float t, float T, float a, float b);
    // Interpolates `out` between the two records, the heading the short way round.
    static void interpolate(ViewCamera* out, const ViewCamera& from, const ViewCamera& to, float p);

    void fade_occluders(const ViewCamera& cam);
    void mark_faded(Actor* actor);
    void restore_unfaded();
    // The live actors of the node's owner (a static array the next call overwrites).
    static Actor** owner_actors(const FadeNode* node, int32_t* count);
};
