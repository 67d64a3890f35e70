#pragma once
// A building interior. Only its cooking contest stands here until the interiors are built.
class CookContest;

class Place {
public:
    CookContest* cook_contest = nullptr; // null when the place holds none
};
