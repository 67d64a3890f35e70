#pragma once
// The places walkers come from, global `walker_emitter_array`, numbered from 1. Only the
// look-up by id stands here.
#include "core/IdTable.h"
#include "traffic/WalkerEmitter.h"

class WalkerEmitterArray : public IdTable<WalkerEmitter> {};

extern WalkerEmitterArray walker_emitter_array;
