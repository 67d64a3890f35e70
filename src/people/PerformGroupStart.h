#pragma once
// A restaurant furnished with a stage starts a game with a performance group on it.
#include <cstdint>

class Firm;

// Every stage of the restaurant's storeys that has no group hires the first group of the
// restaurant's city (or of no city) that the stage can host, and the group takes the stage.
// The number of groups hired.
int32_t hire_start_performers(Firm* firm);
