#pragma once
// One effect channel of the sound manager: a source and the actor whose sound it plays.
class Actor;
class AlSource;

class SoundChannel {
public:
    AlSource* source = nullptr;
    Actor* owner = nullptr; // null when free or when the sound belongs to no actor
};
